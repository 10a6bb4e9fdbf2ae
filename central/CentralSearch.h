#pragma once

#include <optional>
#include <string>

#include <QDateTime>
#include <QString>

#include "central/PgConnection.h"

namespace calllog::central {

// What a supervisor searches the central catalogue by; every part is optional.
struct CentralSearch {
    // Calls started in [from, to).
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    QString logger;
    std::optional<int> port;
    // "Entrante" or "Sainte".
    QString direction;
    // Any part of the caller ID, the E1 number or the caller ID reported during the call.
    QString number;
    // The next page: rows that sort after this one (newest first).
    struct After {
        QDateTime startedUtc;
        QString logger;
        QString catalogueId;
        qint64 id = 0;
    };
    std::optional<After> after;
    int limit = 200;
};

// One recording by its logger and its path, for playing it and checking its hash.
struct CentralRecordingLookup {
    QString logger;
    QString recording;
};

// The statement and its bound parameters: values never become SQL text.
struct CentralQuery {
    std::string sql;
    PgParams params;
};

// Rows newest first with logger, host and catalogue_id before the catalogue's columns,
// times in the catalogue's own text (2024-01-31T17:05:12.345Z).
CentralQuery centralSearchQuery(const CentralSearch& search);
CentralQuery centralRecordingQuery(const CentralRecordingLookup& lookup);

}  // namespace calllog::central
