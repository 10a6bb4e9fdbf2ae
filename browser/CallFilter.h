#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "browser/CallOutcome.h"

namespace calllog::browser {

// What a search asks for; every field left empty matches every call.
struct CallFilter {
    enum class Direction { Any, Incoming, Outgoing };

    std::optional<QDateTime> startedFrom;  // calls that began at or after
    std::optional<QDateTime> startedTo;    // calls that began at or before
    std::optional<int> port;
    std::optional<int> channel;  // ports N and N + 30
    Direction direction = Direction::Any;
    QString number;  // a part of the caller ID or of the E1 number
    std::optional<CallOutcome> outcome;
    std::optional<int> minimumSeconds;  // of an ended call
    QString logger;                     // the central catalogue's: one logger's calls

    bool operator==(const CallFilter&) const = default;
};

}  // namespace calllog::browser
