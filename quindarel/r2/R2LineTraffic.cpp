#include "quindarel/r2/R2LineTraffic.h"

#include <algorithm>

namespace quindarel::r2 {

R2LineTraffic::R2LineTraffic(std::unique_ptr<LineFeed> feed, int64_t startMs)
    : feed_(std::move(feed)),
      lines_(static_cast<std::size_t>(feed_->links())),
      decoder_(feed_->links()),
      audio_(static_cast<std::size_t>(feed_->links() * kSlots)),
      startMs_(startMs) {}

void R2LineTraffic::setMonitored(int card, int slot, bool monitored) {
    decoder_.setWatched(card - 1, slot, monitored);
}

void R2LineTraffic::advanceTo(int64_t nowMs, TrafficSink& sink) {
    const int64_t until = feed_->lineUntil(nowMs - startMs_);
    while (running_ && ms_ < until) {
        if (!feed_->tick(ms_, lines_)) {
            running_ = false;
            break;
        }
        decoder_.feed(lines_, ms_, sink);
        passAudio(sink);
        ++ms_;
    }
    flushAudio(sink);
}

// A recording gets the line up to the clock's now, as a board's buffer would give it.
void R2LineTraffic::flushAudio(TrafficSink& sink) {
    for (int link = 0; link < feed_->links(); ++link) {
        for (int slot = 1; slot <= kSlots; ++slot) {
            AudioBuffer& buffer = audio_[static_cast<std::size_t>(link * kSlots + slot - 1)];
            if (buffer.filled > 0) {
                sink.audio(link + 1, slot, buffer.forward.data(), buffer.backward.data(),
                           buffer.filled);
            }
            buffer.filled = 0;
        }
    }
}

void R2LineTraffic::passAudio(TrafficSink& sink) {
    for (int link = 0; link < feed_->links(); ++link) {
        for (int slot = 1; slot <= kSlots; ++slot) {
            AudioBuffer& buffer = audio_[static_cast<std::size_t>(link * kSlots + slot - 1)];
            if (!decoder_.watched(link, slot) || !sink.wantsAudio(link + 1, slot)) {
                buffer.filled = 0;
                continue;
            }
            const auto& tick =
                lines_[static_cast<std::size_t>(link)].slots[static_cast<std::size_t>(slot - 1)];
            std::copy_n(tick[kFromNetwork].alaw.data(), kTickSamples,
                        buffer.forward.data() + buffer.filled);
            std::copy_n(tick[kToNetwork].alaw.data(), kTickSamples,
                        buffer.backward.data() + buffer.filled);
            buffer.filled += kTickSamples;
            if (buffer.filled == kAudioBlock) {
                sink.audio(link + 1, slot, buffer.forward.data(), buffer.backward.data(),
                           kAudioBlock);
                buffer.filled = 0;
            }
        }
    }
}

}  // namespace quindarel::r2
