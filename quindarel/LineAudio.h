#pragma once

#include <cstdint>

#include "quindarel/Random.h"

namespace quindarel {

// The sound of one time slot in both directions: silence, ring-back heard backward while
// the called line rings, then the two parties taking turns (the caller forward, the called
// party backward) with pauses between phrases.
class LineAudio {
  public:
    enum class Mode { Silent, Ringing, Talking };

    void setMode(Mode mode, uint64_t seed = 0);
    // The called party has hung up (clear-back) or is back.
    void setCalledPresent(bool present) { calledPresent_ = present; }
    // The next `samples` of each direction.
    void render(int16_t* forward, int16_t* backward, int samples);
    // Moves on as render would, producing nothing.
    void skip(int samples);

  private:
    void step(int16_t* forward, int16_t* backward, int samples);
    void nextSyllable();

    Mode mode_ = Mode::Silent;
    Random random_;
    int ringPosition_ = 0;
    bool calledPresent_ = true;
    int speaker_ = 0;  // 0: caller (forward), 1: called party (backward)
    int phraseLeft_ = 0;
    int syllable_ = 0;
    int syllablePosition_ = 0;
    int syllableLength_ = 0;
    int gapLeft_ = 0;
};

}  // namespace quindarel
