#pragma once

#include <cstdint>

#include "quindarel/r2/SpeechClips.h"

namespace quindarel::r2 {

// The phrases the parties say, in Brazilian Portuguese; the first is the called party's
// greeting.
int speechPhraseCount();
const char* speechPhrase(int phrase);

// Synthesises every phrase with espeak-ng's pt-br voice in the two voices, resamples it to
// 8 kHz with libsamplerate and brings its active speech level to each of the line's levels.
// Clips stay empty when espeak-ng cannot speak (its data missing). Not for two threads at
// once: espeak-ng keeps its state in globals.
SpeechClips synthesiseSpeech();

// What the clips depend on (the phrases, the voices, the levels, espeak-ng's version): the
// same key, the same clips.
uint64_t speechRecipeKey();

}  // namespace quindarel::r2
