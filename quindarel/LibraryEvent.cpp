/*
 * Calls the sink method that matches the event's type, passing the event's fields as arguments,
 * and returns only when that handler has.
 */
#include "quindarel/LibraryEvent.h"

#include "quindarel/Overloaded.h"

namespace quindarel {

void deliver(const LibraryEvent& event, board::BoardEvents& sink) {
    // The visit needs a lambda for every type the event can hold, so a new type must get its own
    // here before this compiles.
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
