#pragma once

#include <cstdint>

#include "quindarel/r2/SlotPlayer.h"

namespace quindarel::r2 {

// The built-in line generator's settings.
struct LineTrafficOptions {
    int links = 2;
    uint32_t seed = 1;
    bool randomCalls = true;  // off: only the calls scheduled by hand
    int meanIdleMs = 15000;   // between two calls of a time slot
    int meanTalkMs = 40000;   // of an answered call
    LineShape shape;
};

}  // namespace quindarel::r2
