#pragma once

#include <cstdint>
#include <vector>

namespace quindarel {

// Sounds rendered once and shared by every line: the ring-back cadence and, for each of
// two voices, a set of syllables (formant-like tone mixes under a syllable envelope).
class AudioBank {
  public:
    static const AudioBank& instance();

    static constexpr int kVoices = 2;
    static constexpr int kSyllables = 12;

    // One whole cadence of 425 Hz, 1 s on and 4 s off.
    const std::vector<int16_t>& ringBack() const { return ringBack_; }
    const std::vector<int16_t>& syllable(int voice, int index) const {
        return syllables_[voice][index];
    }

  private:
    AudioBank();

    std::vector<int16_t> ringBack_;
    std::vector<int16_t> syllables_[kVoices][kSyllables];
};

}  // namespace quindarel
