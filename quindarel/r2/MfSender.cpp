#include "quindarel/r2/MfSender.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <spandsp.h>

namespace quindarel::r2 {

namespace {
constexpr double kR2TxLevelDbm0 = -11.0;

// The two frequencies of each R2 tone, counted from 1380 Hz upwards (forward) or 1140 Hz
// downwards (backward) in steps of 120 Hz.
struct Pair {
    int low;
    int high;
};
Pair pairOf(char tone) {
    static constexpr Pair kPairs[15] = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3},
                                        {2, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4},
                                        {0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}};
    const int index = tone == '0' ? 9 : tone >= 'B' ? tone - 'B' + 10 : tone - '1';
    return kPairs[index];
}
}  // namespace

MfSender::MfSender(bool forward, double levelDbm0, double twistDb)
    : forward_(forward),
      levelDbm0_(levelDbm0),
      twistDb_(twistDb),
      gain_(std::pow(10.0, (levelDbm0 - kR2TxLevelDbm0) / 20.0)) {
    tx_ = r2_mf_tx_init(nullptr, forward ? 1 : 0);
}

MfSender::~MfSender() {
    r2_mf_tx_free(tx_);
    if (twisted_ != nullptr) {
        tone_gen_free(twisted_);
    }
}

void MfSender::send(char tone) {
    tone_ = tone;
    if (twistDb_ == 0.0) {
        r2_mf_tx_put(tx_, tone);
        return;
    }
    if (twisted_ != nullptr) {
        tone_gen_free(twisted_);
        twisted_ = nullptr;
    }
    if (tone == 0) {
        return;
    }
    const Pair pair = pairOf(tone);
    const auto frequency = [this](int step) {
        return forward_ ? 1380 + 120 * step : 1140 - 120 * step;
    };
    // Half the twist each way keeps the pair's power where the level says.
    const int lowLevel = static_cast<int>(std::lround(levelDbm0_ + twistDb_ / 2));
    const int highLevel = static_cast<int>(std::lround(levelDbm0_ - twistDb_ / 2));
    tone_gen_descriptor_t* descriptor =
        tone_gen_descriptor_init(nullptr, frequency(pair.low), lowLevel, frequency(pair.high),
                                 highLevel, 1'000'000, 0, 0, 0, 1);
    twisted_ = tone_gen_init(nullptr, descriptor);
    tone_gen_descriptor_free(descriptor);
}

void MfSender::render(int16_t* samples, int count) {
    if (tone_ == 0) {
        std::memset(samples, 0, sizeof(int16_t) * static_cast<std::size_t>(count));
        return;
    }
    if (twisted_ != nullptr) {
        tone_gen(twisted_, samples, count);
        return;
    }
    r2_mf_tx(tx_, samples, count);
    if (gain_ == 1.0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        samples[i] =
            static_cast<int16_t>(std::clamp(std::lround(samples[i] * gain_), -32768L, 32767L));
    }
}

}  // namespace quindarel::r2
