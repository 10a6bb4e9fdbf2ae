// What the traffic source reports, turned into the control's events.
#include "core/PortGeometry.h"
#include "quindarel/LibraryLimits.h"
#include "quindarel/SimulatedControl.h"

namespace quindarel {

using board::DispatchId;

void SimulatedControl::r2Signal(int port, int signal) {
    post(LibraryEvent(DispatchId::OnR2Received, port, signal));
}

void SimulatedControl::mfDigit(int port, int digit) {
    post(LibraryEvent(DispatchId::OnDigitDetected, port, digit));
}

void SimulatedControl::callerId(int port, const QString& number) {
    post(LibraryEvent(DispatchId::OnCallerID, port, 0, 0, 0, number));
}

void SimulatedControl::callData(int card, int slot, const CallData& call) {
    if (card < 1 || card > kMaxBoards || slot < 1 || slot > calllog::kSlotsPerBoard) {
        return;
    }
    calls_[static_cast<size_t>((card - 1) * calllog::kSlotsPerBoard + slot - 1)] = call;
}

void SimulatedControl::loggerEvent(int port, int status) {
    post(LibraryEvent(DispatchId::OnLoggerEvent, port, status));
}

void SimulatedControl::e1Alarm(int card, int e1, int code, int data) {
    post(LibraryEvent(DispatchId::OnE1Alarm, card, static_cast<int16_t>(e1), code, data));
}

void SimulatedControl::boardError(int card, int code) {
    post(LibraryEvent(DispatchId::OnErrorDetected, card, code));
}

bool SimulatedControl::wantsAudio(int card, int slot) const {
    return recorder_.wantsAudio(card, slot);
}

void SimulatedControl::audio(int card, int slot, const int16_t* forward, const int16_t* backward,
                             int samples) {
    recorder_.audio(card, slot, forward, backward, samples);
}

}  // namespace quindarel
