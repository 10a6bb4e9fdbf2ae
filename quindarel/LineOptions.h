#pragma once

#include "quindarel/Settings.h"
#include "quindarel/r2/LineTrafficOptions.h"

namespace quindarel {

// The line generator's options for the library's settings: one link per board, the same
// seed, the idle time between calls and the talk time of an answered one.
inline r2::LineTrafficOptions lineOptions(const Settings& settings) {
    r2::LineTrafficOptions options;
    options.links = settings.boards;
    options.seed = settings.seed;
    options.meanIdleMs = static_cast<int>(3600.0 * 1000.0 / settings.callsPerHour);
    options.meanTalkMs = static_cast<int>(settings.callSeconds * 1000.0);
    return options;
}

}  // namespace quindarel
