#pragma once

namespace quindarel {

class SimulatedControl;

// Which live control the library file's two C functions read a port's call from. A control
// answers for a time slot (both of its ports) from the moment it puts a logger on either,
// until another control does or it is destroyed; so two live controls each answer for their
// own ports. The functions carry no control of their own, hence one table for the process.
class ControlRegistry {
  public:
    static void claim(int port, const SimulatedControl* control);
    // Every claim of a control that goes.
    static void withdraw(const SimulatedControl* control);
    // The control that answers for `port`, or nullptr.
    static const SimulatedControl* owner(int port);
};

}  // namespace quindarel
