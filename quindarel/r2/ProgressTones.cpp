#include "quindarel/r2/ProgressTones.h"

#include <cmath>
#include <numbers>

#include <spandsp.h>

#include "quindarel/r2/R2Line.h"

namespace quindarel::r2 {

namespace {

constexpr int kToneHz = 425;
constexpr double kToneDbm0 = -13.0;

std::vector<uint8_t> cadenceOf(int onMs, int offMs) {
    const double amplitude = 32767.0 * std::pow(10.0, (kToneDbm0 - DBM0_MAX_SINE_POWER) / 20.0);
    const int on = onMs * kSampleRate / 1000;
    const int all = (onMs + offMs) * kSampleRate / 1000;
    std::vector<uint8_t> out(static_cast<std::size_t>(all), kAlawSilence);
    for (int i = 0; i < on; ++i) {
        const double phase = 2.0 * std::numbers::pi * kToneHz * i / kSampleRate;
        out[static_cast<std::size_t>(i)] =
            linear_to_alaw(static_cast<int16_t>(std::lround(amplitude * std::sin(phase))));
    }
    return out;
}

}  // namespace

ProgressTones::ProgressTones()
    : ringing_(cadenceOf(1000, 4000)),
      busy_(cadenceOf(250, 250)),
      congestion_(cadenceOf(750, 750)) {}

const ProgressTones& ProgressTones::shared() {
    static const ProgressTones tones;
    return tones;
}

const std::vector<uint8_t>& ProgressTones::cadence(Sound sound) const {
    switch (sound) {
        case Sound::Ringing:
            return ringing_;
        case Sound::Busy:
            return busy_;
        case Sound::Congestion:
            return congestion_;
        case Sound::Silence:
            break;
    }
    return none_;
}

}  // namespace quindarel::r2
