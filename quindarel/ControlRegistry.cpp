#include "quindarel/ControlRegistry.h"

#include <atomic>

namespace quindarel {
namespace {

std::atomic<SimulatedControl*> live{nullptr};

}  // namespace

void ControlRegistry::enlist(SimulatedControl* control) {
    live.store(control);
}

void ControlRegistry::withdraw(SimulatedControl* control) {
    SimulatedControl* expected = control;
    live.compare_exchange_strong(expected, nullptr);
}

SimulatedControl* ControlRegistry::current() {
    return live.load();
}

}  // namespace quindarel
