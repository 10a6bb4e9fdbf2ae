#pragma once

#include <cstdint>
#include <utility>

#include <QString>

#include "board/DispatchId.h"

namespace quindarel {

// One event of the control, waiting for delivery. The numbers are the event's parameters
// in order (Port, Signal...; Card, E1Id, AlarmCode, AlarmData); `text` the caller number.
struct LibraryEvent {
    LibraryEvent() = default;
    LibraryEvent(board::DispatchId event, int first, int second = 0, int third = 0, int fourth = 0,
                 QString number = {})
        : id(event),
          a(static_cast<int16_t>(first)),
          b(static_cast<int16_t>(second)),
          c(static_cast<int16_t>(third)),
          d(static_cast<int16_t>(fourth)),
          text(std::move(number)) {}

    board::DispatchId id{};
    int16_t a = 0;
    int16_t b = 0;
    int16_t c = 0;
    int16_t d = 0;
    QString text;
};

}  // namespace quindarel
