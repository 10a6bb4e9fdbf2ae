#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace calllog {

// The date and time of day, as the window reads them for its lines and recordings.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDate currentDate() const = 0;
    virtual QTime currentTime() const = 0;
    // The same moment as milliseconds since 1970 UTC, for records kept beyond the panes.
    virtual qint64 currentUtcMs() const { return QDateTime::currentMSecsSinceEpoch(); }
};

}  // namespace calllog
