#include "quindarel/EventDispatcher.h"

#include <QMetaObject>

namespace quindarel {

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
    quindarel::deliver(event, *sink_);
}

}  // namespace quindarel
