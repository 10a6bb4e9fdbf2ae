#pragma once

#include <array>
#include <cstdint>

#include "quindarel/r2/CasDebouncer.h"
#include "quindarel/r2/DecoderEvents.h"
#include "quindarel/r2/MfDetector.h"
#include "quindarel/r2/R2Line.h"

namespace quindarel::r2 {

// Follows one time slot, both directions, as a third party on the line: debounced line
// signals, the compelled MF sequence read in the light of each backward signal, and the
// call's progress from them.
class SlotDecoder {
  public:
    SlotDecoder(int link, int slot) : link_(link), slot_(slot) {}
    // One tick of both directions; `now` counts samples.
    void feed(const std::array<DirectionTick, 2>& tick, int64_t now, DecoderEvents& events);
    // Takes the line as it stands, with no call: for a slot that starts being watched.
    void resync(const std::array<DirectionTick, 2>& tick);
    const DecodedCall& call() const { return call_; }
    bool signalling() const { return mfActive_; }

  private:
    enum class Next { Dnis, Category, Ani, CategoryII, GroupB, None };

    void lineChanged(int dir, uint8_t bits, DecoderEvents& events);
    void forwardTone(char tone, DecoderEvents& events);
    void backwardTone(char tone, DecoderEvents& events);
    void aniDone(DecoderEvents& events);
    void seize(int dir, DecoderEvents& events);
    void listen(const std::array<const uint8_t*, 2>& alaw, int64_t now, DecoderEvents& events);
    void release(DecoderEvents& events);
    void clearHistory();

    int link_;
    int slot_;
    std::array<CasDebouncer, 2> cas_;
    std::array<MfDetector, 2> mf_;
    DecodedCall call_;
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
