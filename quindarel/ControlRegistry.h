#pragma once

namespace quindarel {

class SimulatedControl;

// The live control that the library file's two C functions read from: the one created
// last and not yet destroyed.
class ControlRegistry {
  public:
    static void enlist(SimulatedControl* control);
    static void withdraw(SimulatedControl* control);
    static SimulatedControl* current();
};

}  // namespace quindarel
