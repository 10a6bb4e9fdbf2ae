/*
 * Synthesises a ring-back tone and a set of speech-like syllables for each voice, once, when the
 * bank is first asked for; later callers share the same constant samples. Every sound comes from
 * render, and a syllable is two modulated tones added together under a smooth envelope.
 */
#include "quindarel/AudioBank.h"

#include <cmath>
#include <numbers>

#include <spandsp.h>

#include "quindarel/PortMap.h"
#include "quindarel/Random.h"

namespace quindarel {
namespace {

// Renders `ms` of a cadenced tone: f2 < 0 asks tone_gen for f1 amplitude-modulated at -f2.
std::vector<int16_t> render(int f1, int l1, int f2, int l2, int onMs, int offMs, int ms) {
    std::vector<int16_t> samples(static_cast<size_t>(ms * kSampleRate / 1000));
    tone_gen_descriptor_t* descriptor =
        tone_gen_descriptor_init(nullptr, f1, l1, f2, l2, onMs, offMs, 0, 0, 1);
    tone_gen_state_t* generator = tone_gen_init(nullptr, descriptor);
    int done = 0;
    while (done < static_cast<int>(samples.size())) {
        const int made =
            tone_gen(generator, samples.data() + done, static_cast<int>(samples.size()) - done);
        // Without this a generator that has nothing more to give would loop forever; the rest of
        // the buffer stays zero, which is silence.
        if (made <= 0) {
            break;
        }
        done += made;
    }
    tone_gen_free(generator);
    tone_gen_descriptor_free(descriptor);
    return samples;
}

struct Voice {
    int pitch;       // Hz
    int formantLow;  // range of the first formant, Hz
    int formantHigh;
};

constexpr Voice kVoiceShapes[AudioBank::kVoices] = {{118, 350, 750}, {215, 450, 950}};

}  // namespace

const AudioBank& AudioBank::instance() {
    static const AudioBank bank;
    return bank;
}

AudioBank::AudioBank() {
    // Exactly one cadence: 1 second of tone and 4 of silence.
    ringBack_ = render(425, -13, 0, 0, 1000, 4000, 5000);
    // One generator serves all the draws in turn, so an added or reordered draw changes the
    // syllables after it.
    Random random(0x5eed);
    for (int v = 0; v < kVoices; ++v) {
        const Voice& voice = kVoiceShapes[v];
        for (int s = 0; s < kSyllables; ++s) {
            const int ms = static_cast<int>(random.between(110, 260));
            const int f1 = static_cast<int>(random.between(voice.formantLow, voice.formantHigh));
            const int f2 = static_cast<int>(random.between(1000, 2300));
            std::vector<int16_t> low = render(f1, -14, -voice.pitch, 90, ms, 0, ms);
            const std::vector<int16_t> high = render(f2, -22, -voice.pitch, 90, ms, 0, ms);
            // Rise and fall like a spoken syllable.
            const double length = static_cast<double>(low.size());
            for (size_t i = 0; i < low.size(); ++i) {
                const double shape = std::sin(std::numbers::pi * static_cast<double>(i) / length);
                // Both tones are rendered for the same `ms`, so one index fits both. The sum is
                // made in int, and the sine goes from 0 up to 1 halfway and back down.
                const double mixed = (low[i] + high[i]) * shape;
                low[i] = static_cast<int16_t>(std::lround(mixed));
            }
            syllables_[v][s] = std::move(low);
        }
    }
}

}  // namespace quindarel
