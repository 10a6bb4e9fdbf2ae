#pragma once

#include <QDateTime>

#include "app/Platform.h"
#include "quindarel/SimulatedControl.h"

namespace calllog {

// The window's clock following the simulated library's virtual one from a given start, so
// that time stamps and recording names move with the simulated traffic.
class LibraryTimeClock final : public Clock {
  public:
    LibraryTimeClock(const quindarel::SimulatedControl& control, QDateTime start);
    QDate currentDate() const override { return now().date(); }
    QTime currentTime() const override { return now().time(); }
    qint64 currentUtcMs() const override { return now().toMSecsSinceEpoch(); }

  private:
    QDateTime now() const;

    const quindarel::SimulatedControl& control_;
    QDateTime start_;
};

}  // namespace calllog
