#include "quindarel/ControlRegistry.h"

#include <array>
#include <mutex>

#include "core/PortGeometry.h"
#include "quindarel/LibraryLimits.h"

namespace quindarel {
namespace {

// By time slot of the library.
std::array<const SimulatedControl*, kMaxBoards * calllog::kSlotsPerBoard> owners{};
std::mutex ownersLock;

// The port's slot in the table, or -1 for a port no board of the library has.
int tableIndex(int port) {
    if (port < 1 || port > kMaxBoards * calllog::kPortsPerBoard) {
        return -1;
    }
    return calllog::slotIndex(port);
}

}  // namespace

void ControlRegistry::claim(int port, const SimulatedControl* control) {
    const int index = tableIndex(port);
    if (index < 0) {
        return;
    }
    const std::lock_guard lock(ownersLock);
    owners[static_cast<size_t>(index)] = control;
}

void ControlRegistry::withdraw(const SimulatedControl* control) {
    const std::lock_guard lock(ownersLock);
    for (const SimulatedControl*& owner : owners) {
        if (owner == control) {
            owner = nullptr;
        }
    }
}

const SimulatedControl* ControlRegistry::owner(int port) {
    const int index = tableIndex(port);
    if (index < 0) {
        return nullptr;
    }
    const std::lock_guard lock(ownersLock);
    return owners[static_cast<size_t>(index)];
}

}  // namespace quindarel
