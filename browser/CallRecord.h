#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "browser/CallOutcome.h"

namespace calllog::browser {

// One row of the catalogue as the browser shows it.
struct CallRecord {
    // In a logger's own catalogue its id; in the central one the row's id there, unique
    // over every logger.
    qint64 id = 0;
    QString logger;  // in the central catalogue: the logger that holds the call
    int board = 0;
    int slot = 0;
    int port = 0;
    QString direction;  // "Entrante", "Sainte" or empty for an attempt
    QString callerId;
    QString callerIdReported;
    QString e1Number;
    std::optional<int> lastProgress;
    QString progress;
    QDateTime startedUtc;
    QDateTime readyUtc;  // invalid for an attempt
    QDateTime offUtc;    // invalid while the call lasts
    int localOffsetMinutes = 0;
    std::optional<qint64> durationMs;
    QString recording;  // relative to the program folder, "/" between parts
    std::optional<qint64> bytes;
    QString sha256;
    QString endedBy;
    QString source;  // "logger" or "import"
    QString sourceDetail;
    qint64 revision = 0;

    bool answered() const { return readyUtc.isValid(); }
    bool ended() const { return offUtc.isValid(); }
    CallOutcome outcome() const { return classifyCall(answered(), ended(), lastProgress); }
    // The call's beginning in the local time of the site that logged it.
    QDateTime startedLocal() const;
    QDateTime endedLocal() const;
};

}  // namespace calllog::browser
