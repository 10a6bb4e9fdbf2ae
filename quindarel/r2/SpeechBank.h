#pragma once

#include <cstdint>
#include <vector>

#include "quindarel/r2/SpeechClips.h"

namespace quindarel::r2 {

// Brazilian Portuguese phrases spoken by two voices at both of the line's speech levels, as
// A-law, so that a line plays a phrase by copying its bytes. Made once per process: read
// from the speech cache, or synthesised (a few hundred milliseconds of one core) and then
// kept there for the next start.
class SpeechBank {
  public:
    static constexpr int kVoices = kSpeechVoices;
    static constexpr int kLevels = kSpeechLevels;

    // Starts making the bank on a thread of its own, once per process: the library's start
    // does not wait for it.
    static void prepare();
    // The bank every line shares; waits for it only if it is not made yet.
    static const SpeechBank& shared();

    int phrases() const { return static_cast<int>(clips_[0][0].size()); }
    // Empty when espeak-ng could not speak (its data missing): the line stays silent.
    const std::vector<uint8_t>& clip(int voice, int level, int phrase) const {
        return clips_[voice][level][static_cast<std::size_t>(phrase)];
    }
    static const char* text(int phrase);
    // Whether the clips came from the cache rather than from espeak-ng.
    bool fromCache() const { return fromCache_; }

  private:
    SpeechBank();

    SpeechClips clips_;
    bool fromCache_ = false;
};

}  // namespace quindarel::r2
