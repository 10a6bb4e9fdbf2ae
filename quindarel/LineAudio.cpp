/*
 * Produces a slot's sound in both directions from the shared bank's samples. A mode change sets
 * the starting state, and step then moves it on by the samples asked for, so a sound may begin in
 * one block and end in a later one. Rendering and skipping share step, so a skipped stretch uses
 * up the same random draws and leaves the same position as a rendered one.
 */
#include "quindarel/LineAudio.h"

#include <algorithm>
#include <cstring>

#include "quindarel/AudioBank.h"
#include "quindarel/PortMap.h"

namespace quindarel {
namespace {

constexpr int samplesOf(int ms) {
    return ms * kSampleRate / 1000;
}

}  // namespace

void LineAudio::setMode(Mode mode, uint64_t seed) {
    mode_ = mode;
    ringPosition_ = 0;
    if (mode == Mode::Talking) {
        // Reseeding on each entry makes a given seed repeat the same conversation.
        random_ = Random(seed);
        calledPresent_ = true;
        speaker_ = 1;  // the called party answers first
        phraseLeft_ = static_cast<int>(random_.between(2, 4));
        gapLeft_ = samplesOf(static_cast<int>(random_.between(150, 500)));
        nextSyllable();
    }
}

void LineAudio::nextSyllable() {
    syllable_ = static_cast<int>(random_.between(0, AudioBank::kSyllables - 1));
    syllablePosition_ = 0;
    // The length depends on the voice too, so speaker_ must be set before this is called.
    syllableLength_ = static_cast<int>(AudioBank::instance().syllable(speaker_, syllable_).size());
}

void LineAudio::render(int16_t* forward, int16_t* backward, int samples) {
    step(forward, backward, samples);
}

void LineAudio::skip(int samples) {
    step(nullptr, nullptr, samples);
}

void LineAudio::step(int16_t* forward, int16_t* backward, int samples) {
    // Only forward is tested, so the two buffers must be both given or both null. Zeroing first
    // lets gaps merely advance the counters.
    if (forward != nullptr) {
        std::memset(forward, 0, sizeof(int16_t) * static_cast<size_t>(samples));
        std::memset(backward, 0, sizeof(int16_t) * static_cast<size_t>(samples));
    }
    const AudioBank& bank = AudioBank::instance();
    if (mode_ == Mode::Ringing) {
        const auto& tone = bank.ringBack();
        const int cadence = static_cast<int>(tone.size());
        for (int done = 0; done < samples;) {
            // Stops at the cadence's end: with a cadence of 100 and position 90, a request for 30
            // copies 10, wraps to 0, then copies 20.
            const int run = std::min(samples - done, cadence - ringPosition_);
            if (backward != nullptr) {
                std::memcpy(backward + done, tone.data() + ringPosition_,
                            sizeof(int16_t) * static_cast<size_t>(run));
            }
            done += run;
            ringPosition_ = (ringPosition_ + run) % cadence;
        }
        return;
    }
    if (mode_ != Mode::Talking) {
        return;
    }
    for (int done = 0; done < samples;) {
        if (gapLeft_ > 0) {
            const int run = std::min(samples - done, gapLeft_);
            gapLeft_ -= run;
            done += run;
            continue;
        }
        const int run = std::min(samples - done, syllableLength_ - syllablePosition_);
        int16_t* out = speaker_ == 0 ? forward : backward;
        // An absent called party is muted, but the turns go on, so the voice may return in
        // mid-phrase.
        if (out != nullptr && (speaker_ == 0 || calledPresent_)) {
            const auto& sound = bank.syllable(speaker_, syllable_);
            std::memcpy(out + done, sound.data() + syllablePosition_,
                        sizeof(int16_t) * static_cast<size_t>(run));
        }
        syllablePosition_ += run;
        done += run;
        if (syllablePosition_ < syllableLength_) {
            continue;
        }
        // phraseLeft_ counts syllables: from 2, the first to end leaves 1 and a short gap, the
        // second leaves 0 and passes the turn.
        if (--phraseLeft_ > 0) {
            gapLeft_ = samplesOf(static_cast<int>(random_.between(20, 90)));
        } else {
            speaker_ = 1 - speaker_;
            phraseLeft_ = static_cast<int>(random_.between(3, 10));
            gapLeft_ = samplesOf(static_cast<int>(random_.between(250, 900)));
        }
        nextSyllable();
    }
}

}  // namespace quindarel
