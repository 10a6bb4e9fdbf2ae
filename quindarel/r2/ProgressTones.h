#pragma once

#include <cstdint>
#include <vector>

#include "quindarel/r2/LineEvent.h"

namespace quindarel::r2 {

// The call-progress tones of the Brazilian network as A-law, one whole cadence each, made
// once for every line: 425 Hz ringing (1 s on, 4 s off), busy (250 ms on and off) and
// congestion (750 ms on and off).
class ProgressTones {
  public:
    static const ProgressTones& shared();
    // The cadence that repeats while `sound` plays; empty for silence.
    const std::vector<uint8_t>& cadence(Sound sound) const;

  private:
    ProgressTones();

    std::vector<uint8_t> ringing_;
    std::vector<uint8_t> busy_;
    std::vector<uint8_t> congestion_;
    std::vector<uint8_t> none_;
};

}  // namespace quindarel::r2
