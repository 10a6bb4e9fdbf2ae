#pragma once

#include <array>
#include <cstdint>

struct r2_mf_rx_state_s;

namespace quindarel::r2 {

// One direction's MFC/R2 tones: SpanDSP's r2_mf_rx, which judges 133-sample blocks and
// reports every change, plus the debounce it lacks. A tone counts once it has lasted past a
// second block, or when the line goes quiet under it before that (a drop-out may leave too
// little of it on either side). A tone that comes back after a short gap is the same tone
// (a drop-out), unless the compelled cycle moved on in between: a new forward tone only
// follows the end of the backward one, a new backward tone only follows the start of a
// forward one. A gap shorter than any compelled off phase is a drop-out in any case: a line
// glitch silences both directions at once, and the other one's gap is no cycle either.
//
// To stay cheap it leaves r2_mf_rx out while the line is silent, and while a confirmed tone
// keeps its level: the compelled sequence leaves a gap between any two tones of a direction.
class MfDetector {
  public:
    MfDetector();
    ~MfDetector();
    MfDetector(const MfDetector&) = delete;
    MfDetector& operator=(const MfDetector&) = delete;

    void reset(bool forward);
    // The A-law samples of one tick ending at sample time `now`; the newly counted tone's
    // character ('1'-'9', '0', 'B'-'F'), or 0.
    char feed(const uint8_t* alaw, int64_t now);
    // The other direction started or ended a tone at sample time `when`.
    void noteOtherDirection(bool started, int64_t when);
    // Whether a tone is on, and whether it came back so soon after the last one that it
    // can only be a drop-out's end (for the other direction's bookkeeping).
    bool toneOn() const { return raw_ != 0; }
    bool resumed() const { return resumed_; }

  private:
    static void report(void* self, int code, int level, int delay);
    void restartDetector();
    void toneOff(int64_t when);
    // Counts a tone heard from `since` unless it is the last one back from a drop-out.
    char count(int tone, int64_t since);
    // Whether one of the last ticks was silent.
    bool quietOfLate() const;

    r2_mf_rx_state_s* rx_ = nullptr;
    bool forward_ = true;
    bool running_ = false;  // r2_mf_rx has been fed without a break
    bool holding_ = false;  // a confirmed tone holds its level: r2_mf_rx rests
    int raw_ = 0;           // what r2_mf_rx last reported
    int64_t rawSince_ = 0;
    bool confirmed_ = false;
    int lastTone_ = 0;
    int cutTone_ = 0;  // an unconfirmed tone a drop-out cut short
    int64_t cutSince_ = 0;
    int64_t rawOff_ = 0;  // when r2_mf_rx last lost a tone
    bool resumed_ = false;
    int cutCounted_ = 0;  // a tone to count as it ends
    int64_t lastOff_ = -1'000'000;
    int64_t otherMoved_ = -1'000'000;
    int64_t now_ = 0;
    int64_t toneEnergy_ = 0;
    static constexpr int kWindowTicks = 16;
    std::array<int64_t, kWindowTicks> window_{};  // energy of each of the last 16 ticks
    int64_t windowSum_ = 0;
    int windowPos_ = 0;
};

}  // namespace quindarel::r2
