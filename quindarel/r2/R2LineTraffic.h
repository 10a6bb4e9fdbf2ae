#pragma once

#include <array>
#include <memory>
#include <vector>

#include "quindarel/r2/LineDecoder.h"
#include "quindarel/r2/LineFeed.h"
#include "quindarel/traffic/TrafficSource.h"

namespace quindarel::r2 {

// Traffic as a board sees it: a feed puts CAS bits and A-law audio on the lines, the
// passive decoder reads them back into events, and the audio of recorded slots goes to
// the sink as the line carried it.
class R2LineTraffic : public TrafficSource {
  public:
    // The line's millisecond 0 is `startMs` on the clock advanceTo() counts by.
    explicit R2LineTraffic(std::unique_ptr<LineFeed> feed, int64_t startMs = 0);
    void setMonitored(int card, int slot, bool monitored) override;
    void advanceTo(int64_t nowMs, TrafficSink& sink) override;
    // Whether the feed still has line to give (a capture ends).
    bool running() const { return running_; }

  private:
    static constexpr int kAudioBlock = 160;
    struct AudioBuffer {
        std::array<uint8_t, kAudioBlock> forward{};
        std::array<uint8_t, kAudioBlock> backward{};
        int filled = 0;
    };

    void passAudio(TrafficSink& sink);
    void flushAudio(TrafficSink& sink);

    std::unique_ptr<LineFeed> feed_;
    std::vector<LinkTick> lines_;
    LineDecoder decoder_;
    std::vector<AudioBuffer> audio_;
    int64_t startMs_;
    int64_t ms_ = 0;
    bool running_ = true;
};

}  // namespace quindarel::r2
