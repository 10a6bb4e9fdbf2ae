/*
 * Adds the simulated control's elapsed milliseconds to the start: at 1500, the start plus 1.5
 * seconds.
 */
#include "tests/support/LibraryTimeClock.h"

namespace calllog {

LibraryTimeClock::LibraryTimeClock(const quindarel::SimulatedControl& control, QDateTime start)
    : control_(control), start_(std::move(start)) {}

QDateTime LibraryTimeClock::now() const {
    return start_.addMSecs(control_.nowMs());
}

}  // namespace calllog
