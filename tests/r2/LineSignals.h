#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "quindarel/r2/LineFeed.h"

namespace calllog {

// What a test measures on a time slot's two directions: the bytes as the line carried
// them and plain figures of them (levels in dBm0, a tone's share, speech activity, pitch).
struct SlotTape {
    std::array<std::vector<uint8_t>, 2> alaw;  // 8 samples a millisecond
    std::array<std::vector<uint8_t>, 2> cas;   // one a millisecond
};

// Milliseconds [0, untilMs) of one slot (1-30) of one link of a feed.
SlotTape tapeSlot(quindarel::r2::LineFeed& feed, int link, int slot, int64_t untilMs);

// Mean power of A-law samples in dBm0 (-100 for digital silence).
double powerDbm0(const uint8_t* alaw, std::size_t count);
// The share of the samples' power at `hz` (Goertzel), 0-1.
double toneShare(const uint8_t* alaw, std::size_t count, double hz);
// For each 20 ms frame of milliseconds [fromMs, toMs): whether it carries more than
// -45 dBm0 (speech between its syllables stays above, the quiet line far below).
std::vector<bool> activeFrames(const std::vector<uint8_t>& alaw, int64_t fromMs, int64_t toMs);
// The mean power of the active frames in dBm0: a simple active speech level.
double activeLevelDbm0(const std::vector<uint8_t>& alaw, int64_t fromMs, int64_t toMs);
// The median fundamental of the voiced 40 ms frames (autocorrelation, 70-400 Hz).
double medianPitchHz(const std::vector<uint8_t>& alaw, int64_t fromMs, int64_t toMs);

}  // namespace calllog
