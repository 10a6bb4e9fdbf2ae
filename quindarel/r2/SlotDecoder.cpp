#include "quindarel/r2/SlotDecoder.h"

#include <algorithm>

#include "core/PortGeometry.h"

namespace quindarel::r2 {

namespace {

bool isDigit(char tone) {
    return tone >= '0' && tone <= '9';
}

}  // namespace

SlotDecoder::SlotDecoder(int link, int slot)
    : link_(link),
      slot_(slot),
      ports_{static_cast<int16_t>(calllog::forwardPort(link + 1, slot)),
             static_cast<int16_t>(calllog::backwardPort(link + 1, slot))} {
    mf_[0].setOther(&mf_[1]);
    mf_[1].setOther(mf_.data());
}

void SlotDecoder::feed(const std::array<DirectionTick, 2>& tick, int64_t now, TrafficSink& sink) {
    bool seized = false;
    for (int dir = 0; dir < 2; ++dir) {
        if (cas_[dir].feed(tick[dir].cas)) {
            const bool wasIdle = seizedBy_ < 0;
            lineChanged(dir, cas_[dir].value(), sink);
            seized = seized || (wasIdle && seizedBy_ >= 0);
        }
    }
    if (seized) {
        for (int age = kHistory; age >= 1 && mfActive_; --age) {
            const auto& past =
                history_[static_cast<std::size_t>((historyPos_ + kHistory - age) % kHistory)];
            listen({past[0].data(), past[1].data()}, now - age * kTickSamples, sink);
        }
    }
    // Only a seizure looks back, and a line under a call cannot be seized.
    if (seizedBy_ < 0) {
        auto& slot = history_[static_cast<std::size_t>(historyPos_)];
        slot[0] = tick[0].alaw;
        slot[1] = tick[1].alaw;
        historyPos_ = historyPos_ + 1 == kHistory ? 0 : historyPos_ + 1;
    }
    if (mfActive_) {
        listen({tick[0].alaw.data(), tick[1].alaw.data()}, now, sink);
    }
}

void SlotDecoder::listen(const std::array<const uint8_t*, 2>& alaw, int64_t now,
                         TrafficSink& sink) {
    for (int dir = 0; dir < 2 && mfActive_; ++dir) {
        MfDetector& mf = mf_[static_cast<std::size_t>(dir)];
        const char tone = mf.feed(alaw[static_cast<std::size_t>(dir)], now);
        if (tone != 0 && heldCount_ < kMaxHeld) {
            held_[static_cast<std::size_t>(heldCount_++)] = {dir, tone, mf.countedSince()};
        }
    }
    if (heldCount_ > 0) {
        passHeld(now, sink);
    }
}

// Tones are counted when they are sure, which for a short one is when it ends: a backward
// tone may be sure before the forward tone it answers. They are passed on in the order they
// began, each once no tone of the other direction that began before it is still unsure.
void SlotDecoder::passHeld(int64_t now, TrafficSink& sink) {
    constexpr int64_t kLongestWait = 100 * kTickSamples;
    while (heldCount_ > 0) {
        int first = 0;
        for (int i = 1; i < heldCount_; ++i) {
            if (held_[static_cast<std::size_t>(i)].since <
                held_[static_cast<std::size_t>(first)].since) {
                first = i;
            }
        }
        const Held next = held_[static_cast<std::size_t>(first)];
        const int64_t other = mf_[static_cast<std::size_t>(1 - next.dir)].pendingSince();
        if (other >= 0 && other < next.since && now - next.since < kLongestWait) {
            return;
        }
        held_[static_cast<std::size_t>(first)] = held_[static_cast<std::size_t>(--heldCount_)];
        heard(next.dir, next.tone, sink);
    }
}

// Out of the loop above, which runs every tick of every direction in MF signalling.
void SlotDecoder::heard(int dir, char tone, TrafficSink& sink) {
    sink.post(event::DigitDetected{ports_[static_cast<std::size_t>(dir)], tone});
    if (dir == seizedBy_) {
        forwardTone(tone, sink);
    } else {
        backwardTone(tone, sink);
    }
}

void SlotDecoder::resync(const std::array<DirectionTick, 2>& tick) {
    for (int dir = 0; dir < 2; ++dir) {
        cas_[dir].reset(tick[dir].cas);
    }
    call_ = {};
    seizedBy_ = -1;
    mfActive_ = false;
    clearHistory();
}

// What the history kept from before must not be heard at the next seizure.
void SlotDecoder::clearHistory() {
    for (auto& past : history_) {
        for (auto& dir : past) {
            dir.fill(kAlawSilence);
        }
    }
}

void SlotDecoder::progress(int code, TrafficSink& sink) const {
    sink.post(event::LoggerEvent{ports_[kFromNetwork], static_cast<int16_t>(code)});
}

void SlotDecoder::callChanged(TrafficSink& sink) const {
    sink.callData(link_ + 1, slot_, call_);
}

void SlotDecoder::lineChanged(int dir, uint8_t bits, TrafficSink& sink) {
    sink.post(event::R2Received{ports_[static_cast<std::size_t>(dir)], bits});
    if (seizedBy_ < 0) {
        if (bits == cas::kSeize && cas_[1 - dir].value() == cas::kIdle) {
            seize(dir, sink);
        }
        return;
    }
    if (dir != seizedBy_) {
        if (bits == cas::kAnswer && !answered_) {
            answered_ = true;
            mfActive_ = false;
            callChanged(sink);
            progress(22, sink);
        } else if (bits == cas::kAnswer && clearedBack_) {
            clearedBack_ = false;
            progress(21, sink);
        } else if (bits == cas::kClearBack && answered_ && !clearedBack_) {
            clearedBack_ = true;
            progress(20, sink);
        }
    }
    if (cas_[0].value() == cas::kIdle && cas_[1].value() == cas::kIdle) {
        release(sink);
    }
}

void SlotDecoder::seize(int dir, TrafficSink& sink) {
    call_ = {};
    seizedBy_ = dir;
    // Seized from the network: an incoming call.
    call_.direction = dir == kFromNetwork ? int16_t{1} : int16_t{2};
    mfActive_ = true;
    next_ = Next::Dnis;
    categorySent_ = aniAsked_ = aniReported_ = answered_ = clearedBack_ = false;
    mf_[dir].reset(true);
    mf_[1 - dir].reset(false);
    heldCount_ = 0;
    callChanged(sink);
}

void SlotDecoder::release(TrafficSink& sink) {
    clearHistory();
    seizedBy_ = -1;
    mfActive_ = false;
    next_ = Next::None;
    progress(23, sink);
}

void SlotDecoder::forwardTone(char tone, TrafficSink& sink) {
    switch (next_) {
        case Next::Dnis:
            if (isDigit(tone)) {
                call_.e1Number += tone;
            }
            break;
        case Next::Category:
            call_.category = tone;
            categorySent_ = true;
            break;
        case Next::Ani:
            // Tone 15 closes a caller number shorter than the far side asked for.
            if (tone == 'F') {
                aniDone(sink);
            } else if (isDigit(tone)) {
                call_.callerId += tone;
            }
            break;
        case Next::CategoryII:
            call_.category = tone;
            break;
        case Next::GroupB:
        case Next::None:
            break;
    }
}

void SlotDecoder::backwardTone(char tone, TrafficSink& sink) {
    if (next_ == Next::CategoryII || next_ == Next::GroupB) {
        // Group B: B-1 ... B-7 are the progress codes 1-7; the register signalling ends.
        mfActive_ = false;
        next_ = Next::None;
        callChanged(sink);
        if (tone >= '1' && tone <= '7') {
            progress(tone - '0', sink);
        }
        return;
    }
    const auto dropDigits = [this](qsizetype n) {
        call_.e1Number.chop(std::min(n, call_.e1Number.size()));
    };
    switch (tone) {
        case '1':  // send the next digit of the called number
            if (aniAsked_) {
                aniDone(sink);
            }
            next_ = Next::Dnis;
            break;
        case '2':  // send digit n-1, n-2, n-3 again
            dropDigits(2);
            next_ = Next::Dnis;
            break;
        case '7':
            dropDigits(3);
            next_ = Next::Dnis;
            break;
        case '8':
            dropDigits(4);
            next_ = Next::Dnis;
            break;
        case '3':  // number complete, group B follows the category
            aniDone(sink);
            next_ = Next::CategoryII;
            break;
        case '4':  // congestion before the number was complete
            mfActive_ = false;
            next_ = Next::None;
            callChanged(sink);
            progress(4, sink);
            break;
        case '5':  // the category first, then the caller's number digit by digit
            if (!categorySent_) {
                next_ = Next::Category;
            } else {
                aniAsked_ = true;
                next_ = Next::Ani;
            }
            break;
        case '6':  // number complete, speech conditions without a group B signal
            aniDone(sink);
            mfActive_ = false;
            next_ = Next::None;
            callChanged(sink);
            break;
        default:
            break;
    }
}

void SlotDecoder::aniDone(TrafficSink& sink) {
    if (aniReported_ || !aniAsked_) {
        return;
    }
    aniReported_ = true;
    sink.post(event::CallerId{ports_[kFromNetwork], QString::fromLatin1(call_.callerId)});
}

}  // namespace quindarel::r2
