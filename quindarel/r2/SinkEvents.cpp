#include "quindarel/r2/SinkEvents.h"

#include "quindarel/r2/R2Line.h"

namespace quindarel::r2 {

int SinkEvents::portOf(int link, int slot, int dir) {
    return dir == kFromNetwork ? calllog::forwardPort(link + 1, slot)
                               : calllog::backwardPort(link + 1, slot);
}

void SinkEvents::lineSignal(int link, int slot, int dir, int abcd) {
    sink_.r2Signal(portOf(link, slot, dir), abcd);
}

void SinkEvents::mfTone(int link, int slot, int dir, char tone) {
    sink_.mfDigit(portOf(link, slot, dir), tone);
}

void SinkEvents::callerNumber(int link, int slot, const std::string& number) {
    sink_.callerId(portOf(link, slot, kFromNetwork), QString::fromLatin1(number));
}

void SinkEvents::callChanged(int link, int slot, const DecodedCall& call) {
    CallData data;
    data.callerId = QByteArray::fromStdString(call.caller);
    data.e1Number = QByteArray::fromStdString(call.called);
    // Seized from the network: an incoming call.
    data.direction = int16_t(call.seizedBy == kFromNetwork ? 1 : 2);
    sink_.callData(link + 1, slot, data);
}

void SinkEvents::progress(int link, int slot, int code) {
    sink_.loggerEvent(portOf(link, slot, kFromNetwork), code);
}

}  // namespace quindarel::r2
