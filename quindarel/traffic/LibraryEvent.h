#pragma once

#include <cstdint>
#include <variant>

#include <QString>

#include "board/BoardEvents.h"
#include "quindarel/traffic/Overloaded.h"

namespace quindarel {

// The control's events, from the line's decoder and the links' framers to the dispatcher
// that calls the sink: each named, and with its parameters named, as BoardEvents has them.
namespace event {

struct DigitDetected {
    int16_t port = 0;
    int16_t digit = 0;  // the tone's character: '1'-'9', '0' for tone 10, 'B'-'F' for 11-15
    bool operator==(const DigitDetected&) const = default;
};
struct R2Received {
    int16_t port = 0;
    int16_t signal = 0;  // the received CAS bits ABCD as a number (A = 8 ... D = 1)
    bool operator==(const R2Received&) const = default;
};
struct CallerId {
    int16_t port = 0;
    QString number;
    bool operator==(const CallerId&) const = default;
};
struct RecordStart {
    int16_t port = 0;
    bool operator==(const RecordStart&) const = default;
};
struct RecordStop {
    int16_t port = 0;
    int16_t stopStatus = 0;
    bool operator==(const RecordStop&) const = default;
};
struct LoggerEvent {
    int16_t port = 0;
    // Call progress: 1-7 (group B), 20 clear-back, 21 re-answer, 22 answer, 23 release.
    int16_t loggerStatus = 0;
    bool operator==(const LoggerEvent&) const = default;
};
struct E1Alarm {
    int16_t card = 0;
    int16_t e1Id = 0;
    int16_t alarmCode = 0;
    int16_t alarmData = 0;  // 1: the condition begins, 0: it ends
    bool operator==(const E1Alarm&) const = default;
};
struct ErrorDetected {
    int16_t card = 0;
    int16_t errorCode = 0;
    bool operator==(const ErrorDetected&) const = default;
};

}  // namespace event

using LibraryEvent =
    std::variant<event::DigitDetected, event::R2Received, event::CallerId, event::RecordStart,
                 event::RecordStop, event::LoggerEvent, event::E1Alarm, event::ErrorDetected>;

// Calls the sink's handler for the event, with the event's parameters in their order. Inline:
// the dispatcher and the benchmarks' event mix call it for every event.
inline void deliver(const LibraryEvent& event, board::BoardEvents& sink) {
    std::visit(
        Overloaded{
            [&sink](const event::DigitDetected& e) { sink.OnDigitDetected(e.port, e.digit); },
            [&sink](const event::R2Received& e) { sink.OnR2Received(e.port, e.signal); },
            [&sink](const event::CallerId& e) { sink.OnCallerID(e.port, e.number); },
            [&sink](const event::RecordStart& e) { sink.OnRecordStart(e.port); },
            [&sink](const event::RecordStop& e) { sink.OnRecordStop(e.port, e.stopStatus); },
            [&sink](const event::LoggerEvent& e) { sink.OnLoggerEvent(e.port, e.loggerStatus); },
            [&sink](const event::E1Alarm& e) {
                sink.OnE1Alarm(e.card, e.e1Id, e.alarmCode, e.alarmData);
            },
            [&sink](const event::ErrorDetected& e) { sink.OnErrorDetected(e.card, e.errorCode); },
        },
        event);
}

}  // namespace quindarel
