#include "quindarel/r2/MfDetector.h"

#include <algorithm>
#include <cstring>

#include <spandsp.h>

#include "quindarel/r2/AlawTable.h"
#include "quindarel/r2/R2Line.h"

namespace quindarel::r2 {

namespace {
// A tone must outlast the block that reported it by a few samples.
constexpr int64_t kConfirmSamples = 140;
// Longer than any drop-out r2_mf_rx can see in one tone; shorter than the silence before a
// pulsed backward signal.
constexpr int64_t kSameToneGap = 150 * 8;
// A tone back this soon after it ended is a drop-out whatever the other direction did: a
// compelled cycle's off phase waits for the far side to see the end and the near side to
// see the far side's end, two recognitions, before the forward tone can come on again.
constexpr int64_t kDropOutGap = 32 * 8;
// Below about -45 dBm0 over 16 ms nothing r2_mf_rx could take for a tone is on the line.
constexpr int64_t kSilenceEnergy = 16 * 8 * 90 * 90;
constexpr uint64_t kSilentWord = 0x0101010101010101ULL * kAlawSilence;

int64_t silentTickEnergy() {
    const int64_t sample = kAlaw.linear[kAlawSilence];
    return sample * sample * kTickSamples;
}
}  // namespace

MfDetector::MfDetector() {
    rx_ = r2_mf_rx_init(nullptr, 1, &MfDetector::report, this);
}

MfDetector::~MfDetector() {
    r2_mf_rx_free(rx_);
}

void MfDetector::reset(bool forward) {
    forward_ = forward;
    running_ = holding_ = confirmed_ = false;
    raw_ = lastTone_ = cutTone_ = 0;
    resumed_ = false;
    lastOff_ = otherMoved_ = rawOff_ = -1'000'000;
    window_.fill(0);
    windowSum_ = 0;
}

void MfDetector::noteOtherDirection(bool started, int64_t when) {
    // What moves the cycle on for this side.
    if (started != forward_) {
        otherMoved_ = when;
    }
}

void MfDetector::restartDetector() {
    r2_mf_rx_init(rx_, forward_ ? 1 : 0, &MfDetector::report, this);
    running_ = true;
}

void MfDetector::report(void* self, int code, int /*level*/, int /*delay*/) {
    auto* d = static_cast<MfDetector*>(self);
    if (code == d->raw_) {
        return;
    }
    // The line went quiet under a tone r2_mf_rx had heard for a whole block: a drop-out
    // cut it before its second block, which the tone may not last once back.
    if (d->raw_ != 0 && !d->confirmed_ && d->quietOfLate()) {
        d->cutCounted_ = d->raw_;
    }
    if (d->raw_ != 0) {
        d->toneOff(d->now_);
    }
    d->raw_ = code;
    d->rawSince_ = d->now_;
    d->resumed_ = code != 0 && d->now_ - d->rawOff_ < kDropOutGap;
    // A tone cut by a drop-out before it was confirmed goes on from where it started.
    if (d->resumed_ && code == d->cutTone_) {
        d->rawSince_ = d->cutSince_;
    }
}

bool MfDetector::quietOfLate() const {
    return std::any_of(window_.begin(), window_.end(), [](int64_t energy) {
        return energy * static_cast<int64_t>(kWindowTicks) < kSilenceEnergy;
    });
}

void MfDetector::toneOff(int64_t when) {
    if (confirmed_) {
        lastOff_ = when;
    }
    cutTone_ = confirmed_ ? 0 : raw_;
    cutSince_ = rawSince_;
    rawOff_ = when;
    resumed_ = false;
    raw_ = 0;
    confirmed_ = holding_ = false;
}

char MfDetector::feed(const uint8_t* alaw, int64_t now) {
    now_ = now;
    static_assert(kTickSamples == 8);
    // A direction is silent between its tones most of the time: one comparison for those.
    uint64_t word = 0;
    std::memcpy(&word, alaw, sizeof word);
    const bool silentTick = word == kSilentWord;
    int16_t samples[kTickSamples];
    int64_t energy = 0;
    if (silentTick) {
        energy = silentTickEnergy();
    } else {
        expandAlaw(alaw, samples, kTickSamples);
        energy = energyOf8(samples);
    }
    windowSum_ += energy - window_[windowPos_];
    window_[windowPos_] = energy;
    windowPos_ = (windowPos_ + 1) & static_cast<int>(window_.size() - 1);

    if (windowSum_ < kSilenceEnergy) {
        if (raw_ != 0) {
            toneOff(now);
        }
        running_ = false;
        return 0;
    }
    if (holding_) {
        if (windowSum_ * 2 > toneEnergy_ && windowSum_ < toneEnergy_ * 2) {
            return 0;
        }
        // The level moved: the tone ended, dropped out or changed. Ask r2_mf_rx again.
        toneOff(now);
        running_ = false;
    }
    if (!running_) {
        // The tail of a tone that just ended, or a gap in one: nothing to start on yet.
        if (energy * static_cast<int64_t>(kWindowTicks) < kSilenceEnergy) {
            return 0;
        }
        restartDetector();
    }
    if (silentTick) {
        std::fill(samples, samples + kTickSamples, kAlaw.linear[kAlawSilence]);
    }
    r2_mf_rx(rx_, samples, kTickSamples);
    if (cutCounted_ != 0) {
        const int tone = cutCounted_;
        cutCounted_ = 0;
        const char counted = count(tone, cutSince_);
        lastOff_ = now;
        return counted;
    }
    if (raw_ == 0 || confirmed_ || now - rawSince_ < kConfirmSamples) {
        return 0;
    }
    confirmed_ = holding_ = true;
    toneEnergy_ = windowSum_;
    return count(raw_, rawSince_);
}

char MfDetector::count(int tone, int64_t since) {
    const int64_t gap = since - lastOff_;
    const bool sameTone =
        tone == lastTone_ && (gap < kDropOutGap || (otherMoved_ < lastOff_ && gap < kSameToneGap));
    lastTone_ = tone;
    return sameTone ? 0 : static_cast<char>(tone);
}

}  // namespace quindarel::r2
