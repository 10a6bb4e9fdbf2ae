#include "quindarel/TrafficGenerator.h"

#include <algorithm>

#include "quindarel/PortMap.h"

namespace quindarel {
namespace {

constexpr int kBlockSamples = 160;

uint64_t mix(uint64_t seed, int a, int b) {
    return seed * 0x100000001b3ULL + static_cast<uint64_t>(a) * 7919 + static_cast<uint64_t>(b);
}

}  // namespace

TrafficGenerator::TrafficGenerator(const Settings& settings, int64_t startMs)
    : settings_(settings), planner_(settings.callSeconds), nowMs_(startMs) {
    for (int card = 1; card <= settings.boards; ++card) {
        links_.emplace_back(card, settings.alarmsPerHour, mix(settings.seed, card, 0), startMs);
        for (int s = 1; s <= kSlotsPerBoard; ++s) {
            Slot slot;
            slot.card = card;
            slot.slot = s;
            slot.random = Random(mix(settings.seed, card, s));
            slot.audioAt = startMs;
            slots_.push_back(std::move(slot));
        }
    }
}

TrafficGenerator::~TrafficGenerator() = default;

int64_t TrafficGenerator::idleGap(Slot& slot) {
    return 1 +
           static_cast<int64_t>(slot.random.exponential(3600.0 * 1000.0 / settings_.callsPerHour));
}

void TrafficGenerator::setMonitored(int card, int slot, bool monitored) {
    if (card < 1 || card > settings_.boards || slot < 1 || slot > kSlotsPerBoard) {
        return;
    }
    Slot& line = slots_[static_cast<size_t>((card - 1) * kSlotsPerBoard + slot - 1)];
    if (line.monitored == monitored) {
        return;
    }
    line.monitored = monitored;
    // A call under way when the logger goes is dropped unreported.
    line.steps.clear();
    line.next = 0;
    line.audio.setMode(LineAudio::Mode::Silent);
    line.nextCallAt = nowMs_ + idleGap(line);
}

void TrafficGenerator::advanceTo(int64_t nowMs, TrafficSink& sink) {
    if (nowMs < nowMs_) {
        return;
    }
    for (LinkAlarms& link : links_) {
        link.advanceTo(nowMs, sink);
    }
    for (Slot& slot : slots_) {
        runSlot(slot, nowMs, sink);
    }
    nowMs_ = nowMs;
}

void TrafficGenerator::runSlot(Slot& slot, int64_t nowMs, TrafficSink& sink) {
    while (slot.monitored) {
        if (slot.next < slot.steps.size()) {
            const CallStep step = slot.steps[slot.next];  // Idle clears the steps
            if (step.at > nowMs) {
                break;
            }
            soundUpTo(slot, step.at, sink);
            ++slot.next;
            apply(slot, step, sink);
        } else if (slot.nextCallAt <= nowMs) {
            soundUpTo(slot, slot.nextCallAt, sink);
            slot.steps = planner_.plan(slot.nextCallAt, slot.random, slot.call);
            slot.next = 0;
        } else {
            break;
        }
    }
    soundUpTo(slot, nowMs, sink);
}

void TrafficGenerator::apply(Slot& slot, const CallStep& step, TrafficSink& sink) {
    using K = CallStep::Kind;
    const int forward = forwardPort(slot.card, slot.slot);
    const int backward = backwardPort(slot.card, slot.slot);
    switch (step.kind) {
        case K::Call:
            sink.callData(slot.card, slot.slot, slot.call);
            break;
        case K::R2Forward:
            sink.r2Signal(forward, step.value);
            break;
        case K::R2Backward:
            sink.r2Signal(backward, step.value);
            break;
        case K::MfForward:
            sink.mfDigit(forward, step.value);
            break;
        case K::MfBackward:
            sink.mfDigit(backward, step.value);
            break;
        case K::CallerId:
            sink.callerId(forward, QString::fromLatin1(slot.call.callerId));
            break;
        case K::Logger:
            sink.loggerEvent(forward, step.value);
            break;
        case K::Silence:
            slot.audio.setMode(LineAudio::Mode::Silent);
            break;
        case K::RingBack:
            slot.audio.setMode(LineAudio::Mode::Ringing);
            break;
        case K::Talk:
            slot.audio.setMode(LineAudio::Mode::Talking, static_cast<uint64_t>(step.value));
            break;
        case K::CalledAway:
            slot.audio.setCalledPresent(step.value != 0);
            break;
        case K::Idle:
            slot.steps.clear();
            slot.next = 0;
            slot.nextCallAt = step.at + idleGap(slot);
            break;
    }
}

void TrafficGenerator::soundUpTo(Slot& slot, int64_t atMs, TrafficSink& sink) {
    if (atMs <= slot.audioAt) {
        return;
    }
    int samples = static_cast<int>((atMs - slot.audioAt) * (kSampleRate / 1000));
    slot.audioAt = atMs;
    if (!sink.wantsAudio(slot.card, slot.slot)) {
        slot.audio.skip(samples);
        return;
    }
    int16_t forward[kBlockSamples];
    int16_t backward[kBlockSamples];
    while (samples > 0) {
        const int block = std::min(samples, kBlockSamples);
        slot.audio.render(forward, backward, block);
        sink.audio(slot.card, slot.slot, forward, backward, block);
        samples -= block;
    }
}

}  // namespace quindarel
