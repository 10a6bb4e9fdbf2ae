#pragma once

#include <cstdio>
#include <map>
#include <utility>

#include "quindarel/traffic/TrafficSink.h"

namespace calllog {

// Prints each event as the logger's status pane words it, stamped with the line's time.
class TraceSink : public quindarel::TrafficSink {
  public:
    explicit TraceSink(std::FILE* out) : out_(out) {}
    void setTime(int64_t ms) { ms_ = ms; }
    void post(quindarel::LibraryEvent event) override;
    void callData(int card, int slot, const quindarel::CallData& call) override;
    bool wantsAudio(int /*card*/, int /*slot*/) const override { return false; }
    void audio(int /*card*/, int /*slot*/, const uint8_t* /*forward*/, const uint8_t* /*backward*/,
               int /*samples*/) override {}

  private:
    void line(int port, const QString& text);

    std::FILE* out_;
    int64_t ms_ = 0;
    std::map<int, quindarel::CallData> calls_;  // by the slot's first port
};

}  // namespace calllog
