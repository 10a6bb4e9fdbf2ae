#pragma once

#include <functional>

#include "app/Clock.h"

namespace calllog {

// A clock that stands still where the test puts it.
class FixedClock final : public Clock {
  public:
    QDate date{2024, 1, 31};
    QTime time{14, 5, 12};
    // Runs when the date is read, before the call returns: lets a test move the time on.
    std::function<void()> onDateRead;
    // Runs when the time of day is read, as every pane line does before it is written.
    std::function<void()> onTimeRead;

    QDate currentDate() const override {
        if (onDateRead) {
            onDateRead();
        }
        return date;
    }
    QTime currentTime() const override {
        if (onTimeRead) {
            onTimeRead();
        }
        return time;
    }
    // The catalogue's clock follows without counting as a read of the date or time.
    qint64 currentUtcMs() const override { return QDateTime(date, time).toMSecsSinceEpoch(); }
};

}  // namespace calllog
