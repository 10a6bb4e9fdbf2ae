/*
 * Flattens what a traffic source reports into one list of kind, port, value and text, in order of
 * arrival. Audio and the latest call data are kept apart by card and slot, and the query methods
 * filter the list by kind and port without changing it.
 */
#include "RecordingSink.h"

#include <spandsp.h>

#include "core/PortGeometry.h"

namespace calllog {

// Event types without a branch here are dropped, so a test cannot see them in the list.
void RecordingSink::post(quindarel::LibraryEvent event) {
    using namespace quindarel::event;
    if (const auto* signal = std::get_if<R2Received>(&event)) {
        events.push_back({'S', signal->port, signal->signal, {}});
    } else if (const auto* tone = std::get_if<DigitDetected>(&event)) {
        events.push_back({'M', tone->port, tone->digit, {}});
    } else if (const auto* caller = std::get_if<CallerId>(&event)) {
        events.push_back({'I', caller->port, 0, caller->number.toStdString()});
    } else if (const auto* progress = std::get_if<LoggerEvent>(&event)) {
        events.push_back({'L', progress->port, progress->loggerStatus, {}});
    }
}

void RecordingSink::callData(int card, int slot, const quindarel::CallData& call) {
    // A later call on the slot replaces this entry, while the list below keeps each report, filed
    // under the slot's forward port.
    calls[{card, slot}] = call;
    const int port = calllog::forwardPort(card, slot);
    events.push_back({'D', port, call.direction,
                      call.callerId.toStdString() + "/" + call.e1Number.toStdString()});
}

void RecordingSink::audio(int card, int slot, const uint8_t* forward, const uint8_t* backward,
                          int samples) {
    // The first block creates the slot's entry and later ones are appended, so block sizes leave
    // no trace in the result.
    auto& both = audioOf[{card, slot}];
    for (int i = 0; i < samples; ++i) {
        both.first.push_back(alaw_to_linear(forward[i]));
        both.second.push_back(alaw_to_linear(backward[i]));
    }
}

std::vector<int> RecordingSink::values(char kind, int port) const {
    std::vector<int> out;
    for (const Event& e : events) {
        if (e.kind == kind && e.port == port) {
            out.push_back(e.value);
        }
    }
    return out;
}

std::string RecordingSink::tones(int port) const {
    std::string out;
    for (int v : values('M', port)) {
        // The value is a character code: 53 adds the digit 5.
        out += static_cast<char>(v);
    }
    return out;
}

std::vector<std::string> RecordingSink::texts(char kind, int port) const {
    std::vector<std::string> out;
    for (const Event& e : events) {
        if (e.kind == kind && e.port == port) {
            out.push_back(e.text);
        }
    }
    return out;
}

}  // namespace calllog
