#include "quindarel/r2/SlotDecoder.h"

namespace quindarel::r2 {

namespace {
bool isDigit(char tone) {
    return tone >= '0' && tone <= '9';
}
}  // namespace

void SlotDecoder::feed(const std::array<DirectionTick, 2>& tick, int64_t now,
                       DecoderEvents& events) {
    bool seized = false;
    for (int dir = 0; dir < 2; ++dir) {
        if (cas_[dir].feed(tick[dir].cas)) {
            const bool wasIdle = call_.seizedBy < 0;
            lineChanged(dir, cas_[dir].value(), events);
            seized = seized || (wasIdle && call_.seizedBy >= 0);
        }
    }
    if (seized) {
        for (int age = kHistory; age >= 1 && mfActive_; --age) {
            const auto& past = history_[std::size_t((historyPos_ + kHistory - age) % kHistory)];
            listen({past[0].data(), past[1].data()}, now - age * kTickSamples, events);
        }
    }
    // Only a seizure looks back, and a line under a call cannot be seized.
    if (call_.seizedBy < 0) {
        auto& slot = history_[std::size_t(historyPos_)];
        slot[0] = tick[0].alaw;
        slot[1] = tick[1].alaw;
        historyPos_ = historyPos_ + 1 == kHistory ? 0 : historyPos_ + 1;
    }
    if (mfActive_)
        listen({tick[0].alaw.data(), tick[1].alaw.data()}, now, events);
}

void SlotDecoder::listen(const std::array<const uint8_t*, 2>& alaw, int64_t now,
                         DecoderEvents& events) {
    for (int dir = 0; dir < 2 && mfActive_; ++dir) {
        MfDetector& mf = mf_[std::size_t(dir)];
        const bool wasOn = mf.toneOn();
        const char tone = mf.feed(alaw[std::size_t(dir)], now);
        // A tone back from a drop-out does not move the other direction's cycle on.
        if (mf.toneOn() != wasOn && !mf.resumed())
            mf_[std::size_t(1 - dir)].noteOtherDirection(!wasOn, now);
        if (tone == 0)
            continue;
        events.mfTone(link_, slot_, dir, tone);
        if (dir == call_.seizedBy)
            forwardTone(tone, events);
        else
            backwardTone(tone, events);
    }
}

void SlotDecoder::resync(const std::array<DirectionTick, 2>& tick) {
    for (int dir = 0; dir < 2; ++dir)
        cas_[dir].reset(tick[dir].cas);
    call_ = {};
    mfActive_ = false;
    clearHistory();
}

// What the history kept from before must not be heard at the next seizure.
void SlotDecoder::clearHistory() {
    for (auto& past : history_)
        for (auto& dir : past)
            dir.fill(kAlawSilence);
}

void SlotDecoder::lineChanged(int dir, uint8_t bits, DecoderEvents& events) {
    events.lineSignal(link_, slot_, dir, bits);
    if (call_.seizedBy < 0) {
        if (bits == cas::kSeize && cas_[1 - dir].value() == cas::kIdle)
            seize(dir, events);
        return;
    }
    if (dir != call_.seizedBy) {
        if (bits == cas::kAnswer && !answered_) {
            answered_ = true;
            mfActive_ = false;
            events.callChanged(link_, slot_, call_);
            events.progress(link_, slot_, 22);
        } else if (bits == cas::kAnswer && clearedBack_) {
            clearedBack_ = false;
            events.progress(link_, slot_, 21);
        } else if (bits == cas::kClearBack && answered_ && !clearedBack_) {
            clearedBack_ = true;
            events.progress(link_, slot_, 20);
        }
    }
    if (cas_[0].value() == cas::kIdle && cas_[1].value() == cas::kIdle)
        release(events);
}

void SlotDecoder::seize(int dir, DecoderEvents& events) {
    call_ = {};
    call_.seizedBy = dir;
    mfActive_ = true;
    next_ = Next::Dnis;
    categorySent_ = aniAsked_ = aniReported_ = answered_ = clearedBack_ = false;
    mf_[dir].reset(true);
    mf_[1 - dir].reset(false);
    events.callChanged(link_, slot_, call_);
}

void SlotDecoder::release(DecoderEvents& events) {
    clearHistory();
    call_.seizedBy = -1;
    mfActive_ = false;
    next_ = Next::None;
    events.progress(link_, slot_, 23);
}

void SlotDecoder::forwardTone(char tone, DecoderEvents& events) {
    switch (next_) {
        case Next::Dnis:
            if (isDigit(tone))
                call_.called += tone;
            break;
        case Next::Category:
            call_.category = tone;
            categorySent_ = true;
            break;
        case Next::Ani:
            // Tone 15 closes a caller number shorter than the far side asked for.
            if (tone == 'F')
                aniDone(events);
            else if (isDigit(tone))
                call_.caller += tone;
            break;
        case Next::CategoryII:
            call_.category = tone;
            break;
        case Next::GroupB:
        case Next::None:
            break;
    }
}

void SlotDecoder::backwardTone(char tone, DecoderEvents& events) {
    if (next_ == Next::CategoryII || next_ == Next::GroupB) {
        // Group B: B-1 ... B-7 are the progress codes 1-7; the register signalling ends.
        mfActive_ = false;
        next_ = Next::None;
        events.callChanged(link_, slot_, call_);
        if (tone >= '1' && tone <= '7')
            events.progress(link_, slot_, tone - '0');
        return;
    }
    const auto dropDigits = [this](std::size_t n) {
        call_.called.resize(call_.called.size() > n ? call_.called.size() - n : 0);
    };
    switch (tone) {
        case '1':  // send the next digit of the called number
            if (aniAsked_)
                aniDone(events);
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
            aniDone(events);
            next_ = Next::CategoryII;
            break;
        case '4':  // congestion before the number was complete
            mfActive_ = false;
            next_ = Next::None;
            events.callChanged(link_, slot_, call_);
            events.progress(link_, slot_, 4);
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
            aniDone(events);
            mfActive_ = false;
            next_ = Next::None;
            events.callChanged(link_, slot_, call_);
            break;
        default:
            break;
    }
}

void SlotDecoder::aniDone(DecoderEvents& events) {
    if (aniReported_ || !aniAsked_)
        return;
    aniReported_ = true;
    events.callerNumber(link_, slot_, call_.caller);
}

}  // namespace quindarel::r2
