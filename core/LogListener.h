#pragma once

namespace calllog {

// Told when a log's lines change, so that the pane showing them can catch up. A plain
// interface rather than a signal: the writers append a line for nearly every board event.
class LogListener {
  public:
    virtual ~LogListener() = default;
    // One more line at the end.
    virtual void logAppended() = 0;
    // Lines were replaced or the log was cleared.
    virtual void logChanged() = 0;
};

}  // namespace calllog
