#include "quindarel/r2/SlotPlayer.h"

#include <algorithm>

#include <spandsp.h>

#include "quindarel/r2/AlawTable.h"

namespace quindarel::r2 {

SlotPlayer::SlotPlayer(const LineShape& shape, int slotSeed) : shape_(shape) {
    for (int dir = 0; dir < 2; ++dir) {
        mf_[dir] = std::make_unique<MfSender>(dir == 0, shape.mfLevelDbm0, shape.twistDb);
        if (shape.noise) {
            noise_[dir] = awgn_init_dbm0(nullptr, shape.noiseSeed * 7919 + slotSeed * 2 + dir,
                                         static_cast<float>(shape.noiseDbm0));
        }
    }
}

SlotPlayer::~SlotPlayer() {
    for (auto* n : noise_) {
        if (n != nullptr) {
            awgn_free(n);
        }
    }
}

void SlotPlayer::queue(const std::vector<LineEvent>& events, int seizedBy) {
    events_.erase(events_.begin(), events_.begin() + std::ptrdiff_t(next_));
    seizers_.erase(seizers_.begin(), seizers_.begin() + std::ptrdiff_t(next_));
    next_ = 0;
    events_.insert(events_.end(), events.begin(), events.end());
    seizers_.insert(seizers_.end(), events.size(), seizedBy);
}

void SlotPlayer::apply(const LineEvent& event) {
    const int dir = event.dir;
    switch (event.kind) {
        case LineEvent::Kind::Cas:
            cas_[dir] = static_cast<uint8_t>(event.value);
            break;
        case LineEvent::Kind::Mf:
            mf_[dir]->send(static_cast<char>(event.value));
            break;
        case LineEvent::Kind::Sound:
            talk_.stop();
            sound_[dir].play(Sound(event.value));
            break;
        case LineEvent::Kind::Talk:
            talk_.start(static_cast<uint32_t>(event.value), dir, event.ms);
            break;
    }
}

void SlotPlayer::tick(int64_t ms, std::array<DirectionTick, 2>& out) {
    while (next_ < events_.size() && events_[next_].ms <= ms) {
        const LineEvent& event = events_[next_];
        // A new call may seize from the other side: its senders swap frequency groups.
        if (event.kind == LineEvent::Kind::Cas && event.value == cas::kSeize) {
            const int fwd = seizers_[next_];
            mf_[fwd] = std::make_unique<MfSender>(true, shape_.mfLevelDbm0, shape_.twistDb);
            mf_[1 - fwd] = std::make_unique<MfSender>(false, shape_.mfLevelDbm0, shape_.twistDb);
        }
        apply(event);
        ++next_;
    }
    talk_.tick(ms, sound_);
    for (int dir = 0; dir < 2; ++dir) {
        DirectionTick& d = out[dir];
        d.cas = cas_[dir];
        if (!mf_[dir]->sending()) {
            // Tones and speech are A-law already: copied unless noise has to be added.
            sound_[dir].render(d.alaw.data(), kTickSamples);
            if (noise_[dir] == nullptr) {
                continue;
            }
        }
        int16_t linear[kTickSamples];
        if (mf_[dir]->sending()) {
            mf_[dir]->render(linear, kTickSamples);
        } else {
            expandAlaw(d.alaw.data(), linear, kTickSamples);
        }
        for (int i = 0; i < kTickSamples; ++i) {
            int sample = linear[i];
            if (noise_[dir] != nullptr) {
                sample = std::clamp(sample + awgn(noise_[dir]), -32768, 32767);
            }
            d.alaw[i] = linear_to_alaw(static_cast<int16_t>(sample));
        }
    }
}

}  // namespace quindarel::r2
