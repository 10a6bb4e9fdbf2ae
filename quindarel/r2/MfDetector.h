#pragma once

#include <array>
#include <cstdint>

struct r2_mf_rx_state_s;

namespace quindarel::r2 {

// One direction's MFC/R2 tones: SpanDSP's r2_mf_rx, which judges 133-sample blocks and
// reports every change, plus the debounce it lacks. A tone counts once it has lasted past a
// second block, or when it ends before that (an exchange that answers quickly sends tones of
// 20-40 ms), provided it rose out of a pause: a block that straddles the end of one tone and
// the start of another may name a pair that was never sent.
//
// A tone that comes back after a gap is the same tone (a drop-out), unless the compelled
// cycle moved on in between, which the other direction's line shows: a new forward tone
// follows a backward tone that was sounding as the forward one stopped and had stopped
// before it came on again; a new backward tone follows a forward one that was quiet as the
// backward one stopped and sounding before it came on again. The edges are read off the
// tick energies at millisecond resolution, so a glitch that silences both directions at
// once leaves both quiet on both sides of the gap, whatever r2_mf_rx's blocks saw.
//
// To stay cheap it leaves r2_mf_rx out while the line is silent, and while a confirmed tone
// keeps its level: the compelled sequence leaves a gap between any two tones of a direction.
class MfDetector {
  public:
    MfDetector();
    ~MfDetector();
    MfDetector(const MfDetector&) = delete;
    MfDetector& operator=(const MfDetector&) = delete;

    // The other direction of the time slot, whose line tells whether the cycle moved on.
    void setOther(const MfDetector* other) { other_ = other; }
    void reset(bool forward);
    // The A-law samples of one tick ending at sample time `now`; the newly counted tone's
    // character ('1'-'9', '0', 'B'-'F'), or 0.
    char feed(const uint8_t* alaw, int64_t now);
    // When the tone feed() last counted began, in samples.
    int64_t countedSince() const { return countedSince_; }
    // When the tone heard but not counted yet began; -1 without one.
    int64_t pendingSince() const { return raw_ != 0 && !counted_ ? rawStart_ : -1; }

    // Tone edges are read off energies over 8 ms: the beat of a pair's two frequencies
    // (120 Hz at the closest) leaves none of them near zero.
    static constexpr int kSmoothTicks = 8;

  private:
    static constexpr int kRingTicks = 256;  // more than any compelled off phase

    static void report(void* self, int code, int level, int delay);
    void restartDetector();
    void heard(int code);
    void toneOff();
    // Counts a tone that ended before it was confirmed, if one did.
    char takeEnded();
    // Counts the tone heard since `since` unless it is the last one back from a drop-out.
    char count(int tone, int64_t since);
    bool cycleMovedBetween(int64_t end, int64_t start) const;
    // Whether this direction's tone rose (or fell) between two sample times of the last
    // kRingTicks ticks.
    bool changedBetween(int64_t from, int64_t to, bool rising) const;
    // The energy of the 8 ms that ended `ticksAgo` ticks ago.
    int64_t smoothEnergy(int ticksAgo) const {
        return int64_t{
                   ring_[static_cast<std::size_t>((ringPos_ - 1 - ticksAgo) & (kRingTicks - 1))]}
               << kRingShift;
    }

    r2_mf_rx_state_s* rx_ = nullptr;
    const MfDetector* other_ = nullptr;
    bool forward_ = true;
    bool running_ = false;  // r2_mf_rx has been fed without a break
    bool holding_ = false;  // a confirmed tone holds its level: r2_mf_rx rests
    int raw_ = 0;           // what r2_mf_rx last reported
    int64_t rawSince_ = 0;  // when it did
    int64_t rawStart_ = 0;  // when that tone rose on the line
    bool fromPause_ = false;
    bool counted_ = false;
    char ended_ = 0;  // a tone to count as it ends
    int64_t endedSince_ = 0;
    int64_t endedEnd_ = 0;
    int lastTone_ = 0;
    int64_t lastEnd_ = -1'000'000;  // when the last tone heard fell silent
    int64_t countedSince_ = 0;
    int64_t toneLevel_ = 0;  // tick energy of the last tone heard
    int64_t now_ = 0;
    int64_t toneEnergy_ = 0;
    static constexpr int kWindowTicks = 16;
    std::array<int64_t, kWindowTicks> ticks_{};  // energy of each of the last 16 ticks
    int tickPos_ = 0;
    int64_t windowSum_ = 0;  // of the last 16 ticks
    int64_t smoothSum_ = 0;  // of the last 8
    // The 8 ms energy at each of the last ticks, a 256th of it: small enough to stay in the
    // cache for every direction of a link.
    static constexpr int kRingShift = 8;
    std::array<uint32_t, kRingTicks> ring_{};
    int ringPos_ = 0;
};

}  // namespace quindarel::r2
