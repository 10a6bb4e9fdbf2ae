#include "quindarel/r2/MfDetector.h"

#include <algorithm>
#include <cstring>

#include <spandsp.h>

#include "quindarel/r2/AlawTable.h"
#include "quindarel/r2/R2Line.h"

namespace quindarel::r2 {

namespace {
// A tone must outlast the block that reported it by a few samples to count before it ends.
constexpr int64_t kConfirmSamples = 140;
// Longer than any drop-out r2_mf_rx can see in one tone; shorter than the silence before a
// pulsed backward signal.
constexpr int64_t kSameToneGap = 150 * 8;
// How far inside a gap the other direction is looked at: more than the 8 ms energies
// spread an edge, less than any exchange's recognition and reaction.
constexpr int64_t kEdgeMargin = 5 * 8;
// How far back an edge is looked for from where r2_mf_rx saw the change: its block and a
// half, and the tail of a tone while the energy window empties.
constexpr int kEdgeSearchTicks = 48;
// A tone's level: the loudest of the last few 8 ms energies before r2_mf_rx named it.
constexpr int kLevelTicks = 8;
// The 8 ms energies end half their length after the time they stand for.
constexpr int64_t kSmoothLag = MfDetector::kSmoothTicks * kTickSamples / 2;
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
    running_ = holding_ = counted_ = fromPause_ = false;
    raw_ = lastTone_ = 0;
    ended_ = 0;
    lastEnd_ = -1'000'000;
    toneLevel_ = 0;
    ring_.fill(0);
    ticks_.fill(0);
    windowSum_ = smoothSum_ = 0;
}

void MfDetector::restartDetector() {
    r2_mf_rx_init(rx_, forward_ ? 1 : 0, &MfDetector::report, this);
    running_ = true;
}

void MfDetector::report(void* self, int code, int /*level*/, int /*delay*/) {
    static_cast<MfDetector*>(self)->heard(code);
}

void MfDetector::heard(int code) {
    if (code == raw_) {
        return;
    }
    const bool fromPause = raw_ == 0;
    toneOff();
    if (code == 0) {
        return;
    }
    raw_ = code;
    rawSince_ = now_;
    counted_ = false;
    fromPause_ = fromPause;
    toneLevel_ = 0;
    for (int ago = 0; ago < kLevelTicks; ++ago) {
        toneLevel_ = std::max(toneLevel_, smoothEnergy(ago));
    }
    // Where the tone rose: r2_mf_rx names it only at the end of a block.
    int ago = 0;
    while (ago < kEdgeSearchTicks && smoothEnergy(ago) * 2 >= toneLevel_) {
        ++ago;
    }
    rawStart_ = now_ - ago * kTickSamples - kSmoothLag;
}

void MfDetector::toneOff() {
    if (raw_ == 0) {
        return;
    }
    // Where it fell: the energy window and r2_mf_rx's block both lag behind.
    int ago = 0;
    while (ago < kEdgeSearchTicks && smoothEnergy(ago) * 2 < toneLevel_) {
        ++ago;
    }
    const int64_t end = now_ - ago * kTickSamples - kSmoothLag;
    if (!counted_ && fromPause_) {
        // Too short to be confirmed: it counts now that it is over, judged against the
        // tone before it.
        ended_ = static_cast<char>(raw_);
        endedSince_ = rawStart_;
        endedEnd_ = end;
    } else {
        lastEnd_ = end;
    }
    raw_ = 0;
    counted_ = holding_ = false;
}

char MfDetector::takeEnded() {
    if (ended_ == 0) {
        return 0;
    }
    const char tone = count(ended_, endedSince_);
    ended_ = 0;
    lastEnd_ = endedEnd_;
    return tone;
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
    windowSum_ += energy - ticks_[static_cast<std::size_t>(tickPos_)];
    smoothSum_ +=
        energy - ticks_[static_cast<std::size_t>((tickPos_ - kSmoothTicks) & (kWindowTicks - 1))];
    ticks_[static_cast<std::size_t>(tickPos_)] = energy;
    tickPos_ = (tickPos_ + 1) & (kWindowTicks - 1);
    // 8 ms of full-scale samples are 2^38: a 256th of it fits.
    ring_[static_cast<std::size_t>(ringPos_)] = static_cast<uint32_t>(smoothSum_ >> kRingShift);
    ringPos_ = (ringPos_ + 1) & (kRingTicks - 1);

    if (windowSum_ < kSilenceEnergy) {
        toneOff();
        running_ = false;
        return takeEnded();
    }
    if (holding_) {
        if (windowSum_ * 2 > toneEnergy_ && windowSum_ < toneEnergy_ * 2) {
            return 0;
        }
        // The level moved: the tone ended, dropped out or changed. Ask r2_mf_rx again.
        toneOff();
        running_ = false;
    }
    if (!running_) {
        // The tail of a tone that just ended, or a gap in one: nothing to start on yet.
        if (energy * static_cast<int64_t>(kWindowTicks) < kSilenceEnergy) {
            return takeEnded();
        }
        restartDetector();
    }
    if (silentTick) {
        std::fill(samples, samples + kTickSamples, kAlaw.linear[kAlawSilence]);
    }
    r2_mf_rx(rx_, samples, kTickSamples);
    if (ended_ != 0) {
        return takeEnded();
    }
    if (raw_ == 0 || counted_ || now - rawSince_ < kConfirmSamples) {
        return 0;
    }
    counted_ = holding_ = true;
    toneEnergy_ = windowSum_;
    // The tone has filled the 8 ms by now: its level is known better than when it was named.
    toneLevel_ = std::max(toneLevel_, smoothSum_);
    return count(raw_, rawStart_);
}

char MfDetector::count(int tone, int64_t since) {
    const bool sameTone =
        tone == lastTone_ && since - lastEnd_ < kSameToneGap && !cycleMovedBetween(lastEnd_, since);
    lastTone_ = tone;
    if (sameTone) {
        return 0;
    }
    countedSince_ = since;
    return static_cast<char>(tone);
}

bool MfDetector::cycleMovedBetween(int64_t end, int64_t start) const {
    if (other_ == nullptr) {
        return true;
    }
    // The cycle needs the other direction to stop (after a forward tone) or to start (after
    // a backward one) within the gap, away from its edges.
    return other_->changedBetween(end + kEdgeMargin, start - kEdgeMargin, !forward_);
}

bool MfDetector::changedBetween(int64_t from, int64_t to, bool rising) const {
    if (toneLevel_ == 0 || to <= from) {
        return false;
    }
    const auto ticksAgo = [this](int64_t when) {
        return std::clamp<int64_t>((now_ - when - kSmoothLag) / kTickSamples, 0, kRingTicks - 1);
    };
    bool before = false;  // the state the change leaves has been seen
    for (int64_t ago = ticksAgo(from); ago >= ticksAgo(to); --ago) {
        const bool sounding = smoothEnergy(static_cast<int>(ago)) * 2 >= toneLevel_;
        if (sounding != rising) {
            before = true;
        } else if (before) {
            return true;
        }
    }
    return false;
}

}  // namespace quindarel::r2
