#include "quindarel/EventDispatcher.h"

#include <QMetaObject>

namespace quindarel {

using board::DispatchId;

EventDispatcher::EventDispatcher(QObject* parent) : QObject(parent) {}
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::post(LibraryEvent event) {
    queue_.push_back(std::move(event));
    if (!posted_ && !delivering_) {
        posted_ = true;
        QMetaObject::invokeMethod(this, &EventDispatcher::deliverPosted, Qt::QueuedConnection);
    }
}

// Only the posted call clears the flag: a direct delivery leaves that call pending, so a
// virtual clock that delivers after every tick does not queue one more call each time.
void EventDispatcher::deliverPosted() {
    posted_ = false;
    deliver();
}

void EventDispatcher::deliver() {
    if (delivering_) {
        return;  // a handler ran the event loop; the outer loop carries on
    }
    delivering_ = true;
    while (!queue_.empty()) {
        const LibraryEvent event = std::move(queue_.front());
        queue_.pop_front();
        dispatch(event);
    }
    delivering_ = false;
}

void EventDispatcher::dispatch(const LibraryEvent& event) {
    if (tap_) {
        tap_(event);
    }
    if (sink_ == nullptr) {
        return;
    }
    switch (event.id) {
        case DispatchId::OnDigitDetected:
            sink_->OnDigitDetected(event.a, event.b);
            break;
        case DispatchId::OnR2Received:
            sink_->OnR2Received(event.a, event.b);
            break;
        case DispatchId::OnCallerID:
            sink_->OnCallerID(event.a, event.text);
            break;
        case DispatchId::OnRecordStart:
            sink_->OnRecordStart(event.a);
            break;
        case DispatchId::OnRecordStop:
            sink_->OnRecordStop(event.a, event.b);
            break;
        case DispatchId::OnLoggerEvent:
            sink_->OnLoggerEvent(event.a, event.b);
            break;
        case DispatchId::OnE1Alarm:
            sink_->OnE1Alarm(event.a, event.b, event.c, event.d);
            break;
        case DispatchId::OnErrorDetected:
            sink_->OnErrorDetected(event.a, event.b);
            break;
        default:
            break;
    }
}

}  // namespace quindarel
