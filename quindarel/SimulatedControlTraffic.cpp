// What the traffic source reports: the slots' calls and audio (its events go out as posted).
#include "core/PortGeometry.h"
#include "quindarel/LibraryLimits.h"
#include "quindarel/SimulatedControl.h"

namespace quindarel {

void SimulatedControl::callData(int card, int slot, const CallData& call) {
    if (card < 1 || card > kMaxBoards || slot < 1 || slot > calllog::kSlotsPerBoard) {
        return;
    }
    calls_[static_cast<size_t>(calllog::slotIndex(calllog::forwardPort(card, slot)))] = call;
}

bool SimulatedControl::wantsAudio(int card, int slot) const {
    return recorder_.wantsAudio(card, slot);
}

void SimulatedControl::audio(int card, int slot, const uint8_t* forward, const uint8_t* backward,
                             int samples) {
    recorder_.audio(card, slot, forward, backward, samples);
}

}  // namespace quindarel
