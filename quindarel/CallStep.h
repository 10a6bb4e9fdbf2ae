#pragma once

#include <cstdint>

#include "quindarel/TrafficSource.h"

namespace quindarel {

// One timed happening of a call on a time slot, as the traffic generator plays it.
struct CallStep {
    enum class Kind {
        Call,        // the slot's call data changes (`call`)
        R2Forward,   // line signal `value` on the forward port
        R2Backward,  // ... on the backward port
        MfForward,   // MF tone named by character `value` on the forward port
        MfBackward,  // ... on the backward port
        CallerId,    // the caller's number has come through
        Logger,      // call-progress code `value` on the forward port
        Silence,     // what the slot sounds like from now on
        RingBack,
        Talk,        // `value`: the voices' seed
        CalledAway,  // the called party hung up (clear-back), or is back (value 1)
        Idle,        // the call is over; the next one may be planned
    };
    int64_t at = 0;
    Kind kind = Kind::Idle;
    int value = 0;
};

}  // namespace quindarel
