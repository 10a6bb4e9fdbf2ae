/*
 * Runs pairs of OpenR2 channels against each other over the fake card and records what they
 * report. place() sets up both ends of a slot, and tick() then moves the card on by a millisecond,
 * copies out the wire, starts calls and lets OpenR2 process its events. OpenR2 answers through the
 * callbacks here, which write to the slot's report and leave later answers or hang-ups as a due
 * time on a side. tick() carries those out when their time comes, and done() turns true once both
 * ends of each placed call have finished.
 */
#include "OpenR2Link.h"

#include <cstdarg>

#include <openr2.h>

#include "FakeDahdiCard.h"

namespace calllog {

using quindarel::r2::kSlots;
using Outcome = OpenR2Call::Outcome;

// OpenR2 holds a pointer to this as the channel's client data, so it must stay at one address
// while the channel lives. A negative actAt means nothing is pending; a side has room for one
// planned action, and a newer one replaces it.
struct OpenR2Link::Side {
    Slot* slot = nullptr;
    int index = 0;  // 0 the network side, 1 ours
    openr2_context_t* context = nullptr;
    openr2_chan_t* chan = nullptr;
    int64_t actAt = -1;  // a pending answer or hang-up
    bool hangUp = false;
};

struct OpenR2Link::Slot {
    OpenR2Call call;
    bool placed = false;
    bool answered = false;
    std::array<Side, 2> sides;
    OpenR2Report report;
    // Points at the link's millisecond count, which lets callbacks work out due times without
    // knowing the link.
    int64_t* clock = nullptr;

    bool calling(const Side& s) const { return s.index == call.seizedBy; }
};

namespace {

// Works only after place() has set the client data.
OpenR2Link::Side& sideOf(openr2_chan_t* chan) {
    return *static_cast<OpenR2Link::Side*>(openr2_chan_get_client_data(chan));
}

void onOffered(openr2_chan_t* chan, const char* ani, const char* dnis,
               openr2_calling_party_category_t category) {
    auto& side = sideOf(chan);
    auto& slot = *side.slot;
    slot.report.ani = ani;
    slot.report.dnis = dnis;
    slot.report.category = static_cast<int>(category);
    switch (slot.call.outcome) {
        // An unanswered call is accepted just like an answered one; the two part ways in
        // onAccepted.
        case Outcome::Answer:
        case Outcome::NoAnswer:
            openr2_chan_accept_call(chan, OR2_CALL_WITH_CHARGE);
            break;
        case Outcome::AnswerNoCharge:
            openr2_chan_accept_call(chan, OR2_CALL_NO_CHARGE);
            break;
        case Outcome::Busy:
            openr2_chan_disconnect_call(chan, OR2_CAUSE_BUSY_NUMBER);
            break;
        case Outcome::Congestion:
            openr2_chan_disconnect_call(chan, OR2_CAUSE_NETWORK_CONGESTION);
            break;
        case Outcome::Vacant:
            openr2_chan_disconnect_call(chan, OR2_CAUSE_UNALLOCATED_NUMBER);
            break;
        case Outcome::Changed:
            openr2_chan_disconnect_call(chan, OR2_CAUSE_NUMBER_CHANGED);
            break;
    }
}

void onAccepted(openr2_chan_t* chan, openr2_call_mode_t mode) {
    auto& side = sideOf(chan);
    auto& slot = *side.slot;
    const int64_t now = *slot.clock;
    // Both ends come through here. The called side plans its answer for 1.5 s later, or plans
    // nothing for NoAnswer, in which case the calling side gives up after 4 s.
    if (!slot.calling(side)) {
        if (slot.call.outcome != Outcome::NoAnswer) {
            side.actAt = now + 1500;
            side.hangUp = false;
        }
        return;
    }
    slot.report.codes.push_back(mode == OR2_CALL_NO_CHARGE ? 5 : 1);
    if (slot.call.outcome == Outcome::NoAnswer) {
        side.actAt = now + 4000;
        side.hangUp = true;
    }
}

void onAnswered(openr2_chan_t* chan) {
    auto& slot = *sideOf(chan).slot;
    slot.answered = true;
    slot.report.codes.push_back(22);
    // With seizedBy 0 and calledHangsUpFirst set, 1 - 0 picks side 1, the called one.
    OpenR2Link::Side& hangs = slot.sides[static_cast<std::size_t>(
        slot.call.calledHangsUpFirst ? 1 - slot.call.seizedBy : slot.call.seizedBy)];
    hangs.actAt = *slot.clock + 2500;
    hangs.hangUp = true;
}

void onDisconnect(openr2_chan_t* chan, openr2_call_disconnect_cause_t cause) {
    auto& side = sideOf(chan);
    auto& slot = *side.slot;
    if (slot.calling(side)) {
        // Normal clearing counts as a clear-back only after an answer; before one it adds no code.
        if (slot.answered && cause == OR2_CAUSE_NORMAL_CLEARING) {
            slot.report.codes.push_back(20);
        } else if (cause == OR2_CAUSE_BUSY_NUMBER) {
            slot.report.codes.push_back(2);
        } else if (cause == OR2_CAUSE_NETWORK_CONGESTION) {
            slot.report.codes.push_back(4);
        } else if (cause == OR2_CAUSE_UNALLOCATED_NUMBER) {
            slot.report.codes.push_back(7);
        } else if (cause == OR2_CAUSE_NUMBER_CHANGED) {
            slot.report.codes.push_back(3);
        }
    }
    // After a clear-back the calling exchange waits a while for the called party to return.
    side.actAt = -1;
    // Waiting 1000 ms leaves the clear-back on the line before the calling side clears. In the
    // other cases the disconnect is confirmed at once.
    if (slot.calling(side) && slot.answered) {
        side.actAt = *slot.clock + 1000;
        side.hangUp = true;
        return;
    }
    openr2_chan_disconnect_call(chan, OR2_CAUSE_NORMAL_CLEARING);
}

void onEnd(openr2_chan_t* chan) {
    auto& side = sideOf(chan);
    auto& slot = *side.slot;
    // Both ends count towards the two that done() waits for, but only the calling one adds the
    // code.
    if (slot.calling(side)) {
        slot.report.codes.push_back(23);
    }
    ++slot.report.ends;
}

void onRead(openr2_chan_t* /*chan*/, const unsigned char* /*buffer*/, int /*length*/) {}
void onInit(openr2_chan_t* /*chan*/) {}
void onAlarm(openr2_chan_t* /*chan*/, int /*alarm*/) {}
void onOsError(openr2_chan_t* /*chan*/, int /*error*/) {}
// Errors and alarms add nothing to the report, so a call they spoil shows only in its codes and
// its count of ends.
void onProtocolError(openr2_chan_t* /*chan*/, openr2_protocol_error_t /*error*/) {}
void onLine(openr2_chan_t* /*chan*/) {}
int onDnisDigit(openr2_chan_t* /*chan*/, char /*digit*/) {
    // Nonzero tells OpenR2 to go on asking for digits, so the number ends at the context's limit
    // or by timeout.
    return 1;
}
void onAniDigit(openr2_chan_t* /*chan*/, char /*digit*/) {}
// A clear-back shorter than the metering pulse timeout, and the answer back.
void onBilling(openr2_chan_t* chan) {
    auto& side = sideOf(chan);
    if (side.slot->calling(side)) {
        // One callback stands for two changes on the line, so both codes go in together, in line
        // order.
        side.slot->report.codes.insert(side.slot->report.codes.end(), {20, 21});
    }
}
void onContextLog(openr2_context_t* /*context*/, openr2_log_level_t /*level*/,
                  const char* /*format*/, va_list /*arguments*/) {}
void onChannelLog(openr2_chan_t* /*chan*/, openr2_log_level_t /*level*/, const char* /*format*/,
                  va_list /*arguments*/) {}

openr2_event_interface_t& events() {
    // Built once and shared by all contexts; being static, it outlives each of them. Callbacks not
    // set here stay null.
    static openr2_event_interface_t e = [] {
        openr2_event_interface_t i{};
        i.on_call_init = onInit;
        i.on_call_offered = onOffered;
        i.on_call_accepted = onAccepted;
        i.on_call_answered = onAnswered;
        i.on_call_disconnect = onDisconnect;
        i.on_call_end = onEnd;
        i.on_call_read = onRead;
        i.on_hardware_alarm = onAlarm;
        i.on_os_error = onOsError;
        i.on_protocol_error = onProtocolError;
        i.on_line_blocked = onLine;
        i.on_line_idle = onLine;
        i.on_context_log = onContextLog;
        i.on_dnis_digit_received = onDnisDigit;
        i.on_ani_digit_received = onAniDigit;
        i.on_billing_pulse_received = onBilling;
        return i;
    }();
    return e;
}

}  // namespace

OpenR2Link::OpenR2Link() : slots_(std::make_unique<Slot[]>(kSlots)) {
    // The channels must exist before place() opens descriptors on them. The card is shared by the
    // whole process, so a second link would wipe the state under the first.
    FakeDahdiCard::instance().reset(kSlots);
    for (int s = 0; s < kSlots; ++s) {
        slots_[static_cast<std::size_t>(s)].clock = &ms_;
    }
}

const OpenR2Report& OpenR2Link::report(int slot) const {
    return slots_[static_cast<std::size_t>(slot - 1)].report;
}

OpenR2Link::~OpenR2Link() {
    // Deleting a context frees its channels.
    for (int s = 0; s < kSlots; ++s) {
        for (auto& side : slots_[static_cast<std::size_t>(s)].sides) {
            // Slots that were never placed still have null contexts.
            if (side.context != nullptr) {
                openr2_context_delete(side.context);
            }
        }
    }
}

// Slots count from 1 and take one call each, because the contexts made here replace whatever the
// slot held. Call this before the start time is reached, or the call starts on the next tick.
void OpenR2Link::place(const OpenR2Call& call) {
    Slot& slot = slots_[static_cast<std::size_t>(call.slot - 1)];
    slot.call = call;
    const openr2_variant_t variant = openr2_proto_get_variant("BR");
    // A ten-digit number with maxAni 0 gives a limit of 10.
    const int maxAni = call.maxAni > 0 ? call.maxAni : static_cast<int>(call.ani.size());
    const int maxDnis = call.maxDnis > 0 ? call.maxDnis : static_cast<int>(call.dnis.size());
    for (int i = 0; i < 2; ++i) {
        Side& side = slot.sides[static_cast<std::size_t>(i)];
        side.slot = &slot;
        side.index = i;
        side.context = openr2_context_new(nullptr, &events(), nullptr, variant, maxAni, maxDnis);
        // The calling side must wait longer than the short clear-back lasts, or it would take it
        // for a real one and not reach onBilling.
        if (call.answersTwice) {
            openr2_context_set_metering_pulse_timeout(side.context, 2000);
        }
        // Slot 3, side 1 is card channel 5, descriptor 4005.
        const int fd = FakeDahdiCard::fdOf(2 * (call.slot - 1) + i);
        side.chan = openr2_chan_new_from_fd(side.context, fd, nullptr, nullptr);
        // This comes before the channel handles any signalling, as the callbacks find their slot
        // through it.
        openr2_chan_set_client_data(side.chan, &side);
        openr2_chan_set_logging_func(side.chan, onChannelLog);
        openr2_chan_set_log_level(side.chan, OR2_LOG_NOTHING);
        openr2_chan_set_idle(side.chan);
        openr2_chan_handle_cas(side.chan);
    }
}

bool OpenR2Link::done() const {
    for (int s = 0; s < kSlots; ++s) {
        // place() fills both sides, so looking at the first is enough. With no calls placed, the
        // link is done at once.
        if (slots_[static_cast<std::size_t>(s)].sides[0].chan != nullptr &&
            slots_[static_cast<std::size_t>(s)].report.ends < 2) {
            return false;
        }
    }
    return true;
}

void OpenR2Link::tick(quindarel::r2::LinkTick& line) {
    FakeDahdiCard& card = FakeDahdiCard::instance();
    // Card and link clocks advance together, so planned actions and OpenR2's timers agree.
    card.tick();
    ++ms_;
    for (std::size_t s = 0; s < static_cast<std::size_t>(kSlots); ++s) {
        Slot& slot = slots_[s];
        for (int i = 0; i < 2; ++i) {
            // The wire is copied before OpenR2 runs, for unused slots too. Bits set during tick 10
            // therefore show in the line at tick 11 and reach the far end at tick 12.
            const auto& wire = card.channel(static_cast<int>(2 * s) + i);
            auto& tick = line.slots[s][static_cast<std::size_t>(i)];
            tick.cas = static_cast<uint8_t>(wire.txBits);
            std::copy(std::begin(wire.lastTx), std::end(wire.lastTx), tick.alaw.begin());
        }
        if (slot.sides[0].chan == nullptr) {
            continue;
        }
        Side& caller = slot.sides[static_cast<std::size_t>(slot.call.seizedBy)];
        if (!slot.placed && ms_ >= slot.call.startMs) {
            slot.placed = true;
            openr2_chan_make_call(caller.chan, slot.call.ani.c_str(), slot.call.dnis.c_str(),
                                  openr2_calling_party_category_t(slot.call.category));
        }
        for (Side& side : slot.sides) {
            if (side.actAt >= 0 && ms_ >= side.actAt) {
                // Cleared before the call into OpenR2, so that an action planned by a callback
                // during it is not lost.
                side.actAt = -1;
                if (side.hangUp) {
                    openr2_chan_disconnect_call(side.chan, OR2_CAUSE_NORMAL_CLEARING);
                } else if (slot.call.answersTwice) {
                    openr2_chan_answer_call_with_mode(side.chan, OR2_ANSWER_DOUBLE);
                } else {
                    openr2_chan_answer_call(side.chan);
                }
            }
            // OpenR2 runs when the card has something for this side or one of its timers is due,
            // at most once per side each millisecond.
            if (card.ready(2 * static_cast<int>(s) + side.index) ||
                openr2_chan_get_time_to_next_event(side.chan) == 0) {
                openr2_chan_process_event(side.chan);
            }
        }
    }
}

}  // namespace calllog
