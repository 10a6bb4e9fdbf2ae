#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quindarel::r2 {

inline constexpr int kSpeechVoices = 2;  // 0: a lower man's voice, 1: a higher woman's voice
inline constexpr int kSpeechLevels = 2;  // 0: loud, 1: quiet
inline constexpr double kSpeechLevelDbm0[kSpeechLevels] = {-20.0, -28.0};

// Every phrase in every voice at every level, as 8 kHz A-law: [voice][level][phrase].
using SpeechClips =
    std::array<std::array<std::vector<std::vector<uint8_t>>, kSpeechLevels>, kSpeechVoices>;

}  // namespace quindarel::r2
