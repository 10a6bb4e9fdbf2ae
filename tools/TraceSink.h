#pragma once

#include <cstdio>
#include <map>
#include <utility>

#include "quindarel/TrafficSource.h"

namespace calllog {

// Prints each event as the logger's status pane words it, stamped with the line's time.
class TraceSink : public quindarel::TrafficSink {
  public:
    explicit TraceSink(std::FILE* out) : out_(out) {}
    void setTime(int64_t ms) { ms_ = ms; }
    void r2Signal(int port, int signal) override;
    void mfDigit(int port, int digit) override;
    void callerId(int port, const QString& number) override;
    void callData(int card, int slot, const quindarel::CallData& call) override;
    void loggerEvent(int port, int status) override;
    void e1Alarm(int card, int e1, int code, int data) override;
    void boardError(int card, int code) override;
    bool wantsAudio(int, int) const override { return false; }
    void audio(int, int, const int16_t*, const int16_t*, int) override {}

  private:
    void line(int port, const QString& text);

    std::FILE* out_;
    int64_t ms_ = 0;
    std::map<int, quindarel::CallData> calls_;  // by the slot's first port
};

}  // namespace calllog
