#pragma once

namespace quindarel {

struct ControlOptions {
    // false: the library's clock moves only through SimulatedControl::advance.
    bool realTimeClock = true;
};

}  // namespace quindarel
