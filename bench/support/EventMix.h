#pragma once

#include <cstdint>
#include <vector>

#include "board/BoardEvents.h"
#include "quindarel/traffic/LibraryEvent.h"

namespace calllog {

// A busy site's board events in the order they arrive: calls on many ports at once, each
// with its R2 signals on both directions, MF digits, caller ID, call progress, line ready
// and line off with the recording's start and stop; E1 alarms raised and cleared now and
// then. The same seed gives the same mix.
class EventMix {
  public:
    EventMix(std::size_t count, unsigned seed);

    std::size_t size() const { return events_.size(); }
    const quindarel::LibraryEvent& at(std::size_t i) const { return events_[i % events_.size()]; }
    // Delivers events [first, first + count) (wrapping around) to the sink.
    void fire(board::BoardEvents& sink, std::size_t first, std::size_t count) const;

  private:
    std::vector<quindarel::LibraryEvent> events_;
};

}  // namespace calllog
