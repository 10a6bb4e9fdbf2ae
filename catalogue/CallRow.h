#pragma once

#include <array>
#include <optional>
#include <variant>

#include <QString>

namespace calllog::catalogue {

// A column's value as bound: null, an integer or a text.
using ColumnValue = std::variant<std::monostate, qint64, QString>;
// The columns of `calls` the writer sets, board to ended_by; the revision follows them.
inline constexpr int kRowColumns = 24;
using RowValues = std::array<ColumnValue, kRowColumns>;

// One row of `calls` as the writer holds it until it is written and finished.
struct CallRow {
    qint64 id = 0;  // 0: not in the catalogue yet
    int port = 0;
    std::optional<QString> direction;
    std::optional<QString> callerId;
    std::optional<QString> e1Number;
    std::optional<QString> reportedCallerId;  // OnCallerID's, kept when it differs
    std::optional<qint64> outcome;
    QString progress;
    qint64 startedMs = 0;
    std::optional<qint64> readyMs;
    std::optional<qint64> offMs;
    int localOffsetMin = 0;
    std::optional<QString> recording;  // relative to the program folder
    std::optional<qint64> recordStatus;
    std::optional<qint64> recordStartMs;
    std::optional<qint64> stopStatus;
    std::optional<qint64> recordStopMs;
    std::optional<qint64> recordStopStatus;
    std::optional<qint64> frames;
    std::optional<qint64> bytes;
    std::optional<QString> sha256;
    std::optional<QString> endedBy;

    // What the catalogue holds for the row: an update sets only the columns that differ,
    // so that indexes and the full-text index are touched only when their columns change.
    RowValues written;
    bool awaitingRecordStop = false;
    bool hashPending = false;

    std::optional<qint64> durationMs() const {
        if (!offMs) {
            return std::nullopt;
        }
        return *offMs - readyMs.value_or(startedMs);
    }
    // The reported caller ID when it says something the library's did not.
    std::optional<QString> reportedColumn() const {
        if (reportedCallerId && (!callerId || *reportedCallerId != *callerId)) {
            return reportedCallerId;
        }
        return std::nullopt;
    }
};

}  // namespace calllog::catalogue
