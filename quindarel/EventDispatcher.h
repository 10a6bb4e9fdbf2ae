#pragma once

#include <deque>
#include <functional>

#include <QObject>

#include "board/BoardEvents.h"
#include "quindarel/traffic/LibraryEvent.h"

namespace quindarel {

// Holds the control's events until the call that raised them has returned, then hands them
// to the sink in order on the UI thread: one posted delivery serves a whole batch.
class EventDispatcher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventDispatcher)

  public:
    explicit EventDispatcher(QObject* parent = nullptr);
    ~EventDispatcher() override;

    void setSink(board::BoardEvents* sink) { sink_ = sink; }
    void setTap(std::function<void(const LibraryEvent&)> tap) { tap_ = std::move(tap); }
    void post(LibraryEvent event);
    // Delivers what waits, and whatever the handlers raise meanwhile.
    void deliver();

  private:
    void deliverPosted();
    void dispatch(const LibraryEvent& event);

    std::deque<LibraryEvent> queue_;
    board::BoardEvents* sink_ = nullptr;
    std::function<void(const LibraryEvent&)> tap_;
    bool posted_ = false;
    bool delivering_ = false;
};

}  // namespace quindarel
