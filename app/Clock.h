#pragma once

#include <QDate>
#include <QTime>

namespace calllog {

// The date and time of day, as the window reads them for its lines and recordings.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDate currentDate() const = 0;
    virtual QTime currentTime() const = 0;
};

}  // namespace calllog
