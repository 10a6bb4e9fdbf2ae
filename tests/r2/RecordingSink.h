#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "quindarel/traffic/TrafficSink.h"

namespace calllog {

// Keeps every event a traffic source reports, in order, for comparison.
class RecordingSink : public quindarel::TrafficSink {
  public:
    struct Event {
        char kind;  // 'S' signal, 'M' tone, 'I' caller ID, 'D' call data, 'L' logger event
        int port;
        int value;
        std::string text;
    };

    void post(quindarel::LibraryEvent event) override;
    void callData(int card, int slot, const quindarel::CallData& call) override;
    bool wantsAudio(int /*card*/, int /*slot*/) const override { return wantAudio; }
    void audio(int card, int slot, const uint8_t* forward, const uint8_t* backward,
               int samples) override;

    // What one port saw of one kind: the values, or the tones as a string.
    std::vector<int> values(char kind, int port) const;
    std::string tones(int port) const;
    std::vector<std::string> texts(char kind, int port) const;
    // The last call data of each slot: (card, slot) -> data.
    std::map<std::pair<int, int>, quindarel::CallData> calls;
    std::vector<Event> events;
    bool wantAudio = false;
    std::map<std::pair<int, int>, std::pair<std::vector<int16_t>, std::vector<int16_t>>> audioOf;
};

}  // namespace calllog
