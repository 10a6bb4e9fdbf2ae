#pragma once

#include <array>
#include <cstdint>

#include "core/PortGeometry.h"

namespace quindarel::r2 {

inline constexpr int kSlots = calllog::kSlotsPerBoard;
// The line moves in 1 ms steps: 8 samples of each time slot and direction.
inline constexpr int kTickSamples = 8;
inline constexpr int kSampleRate = 8000;
inline constexpr uint8_t kAlawSilence = 0xD5;

// Direction 0 comes from the network (span positions 1-30), direction 1 goes to it (31-60).
inline constexpr int kFromNetwork = 0;
inline constexpr int kToNetwork = 1;

// CAS line signals of the Brazilian variant, ABCD as a number (A = 8 ... D = 1); C and D
// stay at 0 and 1. The same bits mean different things forward and backward.
namespace cas {
inline constexpr uint8_t kIdle = 0x9;       // AB 10, both directions
inline constexpr uint8_t kSeize = 0x1;      // AB 00, forward
inline constexpr uint8_t kSeizeAck = 0xD;   // AB 11, backward
inline constexpr uint8_t kAnswer = 0x5;     // AB 01, backward
inline constexpr uint8_t kClearBack = 0xD;  // AB 11, backward, after answer
inline constexpr uint8_t kBlocked = 0xD;    // AB 11, backward, with the forward idle
}  // namespace cas

// One millisecond of one direction of a time slot.
struct DirectionTick {
    uint8_t cas = cas::kIdle;
    std::array<uint8_t, kTickSamples> alaw{};
};

// One millisecond of a whole link: 30 time slots, two directions each.
struct LinkTick {
    std::array<std::array<DirectionTick, 2>, kSlots> slots{};
};

}  // namespace quindarel::r2
