#pragma once

#include <memory>

namespace quindarel {

namespace dahdi {
class DahdiSystem;
}

struct ControlOptions {
    // false: the library's clock moves only through SimulatedControl::advance.
    bool realTimeClock = true;
    // What the DAHDI line source calls the kernel through; null: the kernel itself. Tests
    // put a simulated device here.
    std::shared_ptr<dahdi::DahdiSystem> dahdiSystem = nullptr;
};

}  // namespace quindarel
