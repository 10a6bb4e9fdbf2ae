#pragma once

#include <array>
#include <cstdint>

#include "quindarel/r2/CasDebouncer.h"
#include "quindarel/r2/MfDetector.h"
#include "quindarel/r2/R2Line.h"
#include "quindarel/traffic/CallData.h"
#include "quindarel/traffic/TrafficSink.h"

namespace quindarel::r2 {

// Follows one time slot, both directions, as a third party on the line: debounced line
// signals, the compelled MF sequence read in the light of each backward signal, and the
// call's progress from them. It reports in the board's events: each direction's signals and
// tones on its own port (direction 0 on span position s, direction 1 on 30 + s), the caller
// and the progress on the first.
class SlotDecoder {
  public:
    SlotDecoder(int link, int slot);
    // One tick of both directions; `now` counts samples.
    void feed(const std::array<DirectionTick, 2>& tick, int64_t now, TrafficSink& sink);
    // Takes the line as it stands, with no call: for a slot that starts being watched.
    void resync(const std::array<DirectionTick, 2>& tick);

  private:
    enum class Next { Dnis, Category, Ani, CategoryII, GroupB, None };

    void lineChanged(int dir, uint8_t bits, TrafficSink& sink);
    void forwardTone(char tone, TrafficSink& sink);
    void backwardTone(char tone, TrafficSink& sink);
    void aniDone(TrafficSink& sink);
    void seize(int dir, TrafficSink& sink);
    // Out of line, each: the loops of a tick stay small, and a tone heard is rare.
    [[gnu::noinline]] void listen(const std::array<const uint8_t*, 2>& alaw, int64_t now,
                                  TrafficSink& sink);
    [[gnu::noinline]] void heard(int dir, char tone, TrafficSink& sink);
    [[gnu::noinline]] void passHeld(int64_t now, TrafficSink& sink);
    void release(TrafficSink& sink);
    void clearHistory();
    void progress(int code, TrafficSink& sink) const;
    void callChanged(TrafficSink& sink) const;

    int link_;
    int slot_;
    std::array<int16_t, 2> ports_;  // by direction
    std::array<CasDebouncer, 2> cas_;
    std::array<MfDetector, 2> mf_;
    // Tones counted and not passed on yet: see passHeld().
    struct Held {
        int dir = 0;
        char tone = 0;
        int64_t since = 0;
    };
    static constexpr int kMaxHeld = 4;
    std::array<Held, kMaxHeld> held_{};
    int heldCount_ = 0;
    CallData call_;
    int seizedBy_ = -1;  // the direction that seized, -1 while idle
    bool mfActive_ = false;
    Next next_ = Next::None;
    bool categorySent_ = false;
    bool aniAsked_ = false;
    bool aniReported_ = false;
    bool answered_ = false;
    bool clearedBack_ = false;
    // The audio of the last ticks: a seizure is only known once its bits have held, and
    // the first tone may already have started by then.
    static constexpr int kHistory = 24;
    std::array<std::array<std::array<uint8_t, kTickSamples>, 2>, kHistory> history_{};
    int historyPos_ = 0;
};

}  // namespace quindarel::r2
