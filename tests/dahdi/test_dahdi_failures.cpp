// What a real card does wrong: spans missing or in alarm, channels that cannot be opened,
// read and query errors, a device that goes away mid-call; the span status and its alarms.
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <ostream>

#include <gtest/gtest.h>

#include <dahdi/user.h>

#include "DahdiRun.h"
#include "quindarel/dahdi/AlarmMap.h"
#include "quindarel/r2/CaptureReplay.h"
#include "quindarel/traffic/Status.h"

namespace calllog {

namespace {

using quindarel::r2::CaptureReplay;
using quindarel::r2::LinkTick;

// Long enough for calls on both links, and shared by the replay and the device runs: their logs
// can only be compared event for event when both cover the same stretch of line.
constexpr int64_t kRunMs = 20'000;
// DAHDI's numbering of the four spans' channels: 31 a span.
constexpr int channelOf(int span, int chanpos) {
    // chanpos runs from 1 to 31. channelOf(3, 5) is 2 * 31 + 5 = 67, and channelOf(4, 18) is 3 *
    // 31 + 18 = 111.
    return (span - 1) * 31 + chanpos;
}

// Plays the same capture as expected(), so any difference between the two logs comes from the
// fault a test injects.
std::unique_ptr<SimulatedDahdi> busyDevice() {
    return deviceOn(std::make_unique<CaptureReplay>(busyCapture()));
}

// The replay runs once, on the first call, and the tests then share its log. It must stay
// unmodified, hence the const reference.
const EventLog& expected() {
    static const EventLog log = replayed(busyCapture(), kRunMs);
    return log;
}

bool has(const EventLog& log, const std::string& event) {
    return std::find(log.events.begin(), log.events.end(), event) != log.events.end();
}

// A card has 60 ports, and a slot's two directions lie 30 apart: card 2, slot 5 has ports 65 and
// 95. The logs are joined port after port, so the order of events between the two directions is
// not compared.
std::vector<std::string> portsOf(const EventLog& log, int card, int slot) {
    std::vector<std::string> out = log.ofPort((card - 1) * 60 + slot);
    const std::vector<std::string> other = log.ofPort((card - 1) * 60 + 30 + slot);
    out.insert(out.end(), other.begin(), other.end());
    return out;
}

// What a slot that went dead may still say: its line going idle, its call released.
bool endsTheCall(const std::string& e) {
    // The space in the endings matters: " 9" accepts the value 9 but not 19. The event must not be
    // empty, as its first character is read unchecked.
    return e[0] == 'D' || (e[0] == 'S' && e.ends_with(" 9")) || (e[0] == 'L' && e.ends_with(" 23"));
}

// Each of the slot's ports says what the replay said up to a point, then only the call's end.
void expectCutShort(const EventLog& heard, int card, int slot) {
    for (const int port : {(card - 1) * 60 + slot, (card - 1) * 60 + 30 + slot}) {
        const std::vector<std::string> want = expected().ofPort(port);
        const std::vector<std::string> got = heard.ofPort(port);
        // The four-iterator form stops at the end of the shorter log. If g reaches the end of got,
        // all_of holds for the empty rest, so a port that simply fell silent passes too. The
        // message reads *g only on failure, when g still points at an event.
        const auto [w, g] = std::mismatch(want.begin(), want.end(), got.begin(), got.end());
        EXPECT_TRUE(std::all_of(g, got.end(), endsTheCall)) << port << ": " << *g;
    }
}

void expectSameSlot(const EventLog& heard, int card, int slot) {
    EXPECT_EQ(portsOf(heard, card, slot), portsOf(expected(), card, slot)) << card << "/" << slot;
}

// RED alone gives 128, but RED with LOS gives just 16: the general red alarm counts as 128 only
// when no more precise cause is set. Separate causes add up, so LOS, LFA and YELLOW together give
// 16 + 128 + 2 = 146, while the bits of the last case contribute nothing.
TEST(DahdiAlarmMap, NamesTheE1AlarmCodesOfTheSpanAlarmBits) {
    struct Case {
        int dahdi;
        int codes;
    };
    const Case cases[] = {
        {DAHDI_ALARM_NONE, 0},
        {DAHDI_ALARM_RED | DAHDI_ALARM_LOS, 16},
        {DAHDI_ALARM_RED | DAHDI_ALARM_LFA, 128},
        {DAHDI_ALARM_RED | DAHDI_ALARM_LMFA, 64},
        {DAHDI_ALARM_RED, 128},
        {DAHDI_ALARM_YELLOW, 2},
        {DAHDI_ALARM_BLUE, 4},
        {DAHDI_ALARM_RED | DAHDI_ALARM_LOS | DAHDI_ALARM_LFA | DAHDI_ALARM_YELLOW, 16 | 128 | 2},
        {DAHDI_ALARM_RECOVER | DAHDI_ALARM_LOOPBACK | DAHDI_ALARM_NOTOPEN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quindarel::dahdi::e1AlarmMask(c.dahdi), c.codes) << c.dahdi;
    }
}

// Two idle links; the alarms come from the span status (events or the second's poll) and
// from the slip counter, time slot 16's alarm indication from the bits.
class QuietFeed : public quindarel::r2::LineFeed {
  public:
    int links() const override { return 2; }
    // Each tick first writes idle bits and silence everywhere, which is also what ends the
    // all-ones period: at allOnesUntil nothing overwrites the idle bits any more.
    bool tick(int64_t ms, std::vector<LinkTick>& lines) override {
        for (LinkTick& line : lines) {
            for (auto& slot : line.slots) {
                for (auto& dir : slot) {
                    dir.cas = quindarel::r2::cas::kIdle;
                    dir.alaw.fill(quindarel::r2::kAlawSilence);
                }
            }
        }
        // The period includes its first millisecond and excludes its last. With both limits at
        // their default of -1 the condition cannot hold, so the feed stays idle.
        if (ms >= allOnesFrom && ms < allOnesUntil) {
            for (auto& slot : lines[0].slots) {
                // Direction 1 of link 0 is what span 2 hears, so the alarm is expected on card 1,
                // side 2.
                slot[1].cas = 0xF;
            }
        }
        // The feed has no end of its own; the caller's running time limits the test.
        return true;
    }
    int64_t allOnesFrom = -1;
    int64_t allOnesUntil = -1;
};

TEST(DahdiAlarms, ComeFromTheSpanStatusTheSlipCounterAndTimeSlot16) {
    auto feed = std::make_unique<QuietFeed>();
    // The window has to be set here, as the feed is handed over to the device below.
    feed->allOnesFrom = 6'000;
    feed->allOnesUntil = 8'000;
    auto device = deviceOn(std::move(feed));
    // The faults are spaced out because the reports are compared in order. The yellow alarm raises
    // no event and waits for the poll of the span status, so the slip follows two seconds later.
    const EventLog heard = heardThroughDahdi(*device, 10'000, [&](int64_t ms, EventLog&) {
        if (ms == 1'000) {
            device->setAlarms(3, DAHDI_ALARM_RED | DAHDI_ALARM_LOS, true);
        } else if (ms == 2'500) {
            device->setAlarms(3, DAHDI_ALARM_NONE, true);
        } else if (ms == 3'000) {
            device->setAlarms(2, DAHDI_ALARM_YELLOW, false);  // a driver that tells nothing
        } else if (ms == 5'000) {
            device->addSlips(1, 2);
        }
    });
    const std::vector<std::string> want = {
        "A 2 1 16 1",  // span 3: link 2, from the network
        "A 2 1 16 0",  //
        "A 1 2 2 1",   // span 2: link 1, towards the network
        "A 1 1 1 1",   // a slip on span 1
        "A 1 2 8 1",   // every slot of span 2 at ABCD 1111
        "A 1 2 8 0",
    };
    // Board errors are kept along with alarms, so an unexpected 'E' event fails the comparison as
    // well.
    std::vector<std::string> reports;
    std::copy_if(heard.events.begin(), heard.events.end(), std::back_inserter(reports),
                 [](const std::string& e) { return e[0] == 'A' || e[0] == 'E'; });
    EXPECT_EQ(reports, want);
    EXPECT_EQ(device->violations(), std::vector<std::string>{});
}

TEST(DahdiStart, SpanMissingIsABoardErrorAndTheOtherLinkGoesOn) {
    auto device = busyDevice();
    // Span 4 is one direction of link 2. Span 3 is still there, yet card 2 must report nothing
    // beyond the error: a link is not followed with half of its line.
    device->hideSpan(4);
    const EventLog heard = heardThroughDahdi(*device, kRunMs);
    ASSERT_FALSE(heard.events.empty());
    EXPECT_EQ(heard.events.front(), "E 2 " + std::to_string(quindarel::kDahdiSpanMissing));
    EXPECT_EQ(heard.ofCard(1), expected().ofCard(1));
    EXPECT_EQ(heard.ofCard(2).size(), 1U);
    EXPECT_EQ(device->violations(), std::vector<std::string>{});
}

TEST(DahdiStart, SpanInAlarmIsABoardErrorWithItsAlarmsAndTheLineStillHeard) {
    auto device = busyDevice();
    // The alarm is set before the run and raises no event, so the source has to find it by
    // querying the span status. RED with LFA maps to 128, the code in the second event.
    device->setAlarms(1, DAHDI_ALARM_RED | DAHDI_ALARM_LFA, false);
    const EventLog heard = heardThroughDahdi(*device, kRunMs);
    ASSERT_GE(heard.events.size(), 2U);
    EXPECT_EQ(heard.events[0], "E 1 " + std::to_string(quindarel::kDahdiSpanInAlarm));
    EXPECT_EQ(heard.events[1], "A 1 1 128 1");
    EXPECT_EQ(heard.ofCard(2), expected().ofCard(2));
}

TEST(DahdiStart, ChannelThatCannotBeOpenedSilencesItsSlotOnly) {
    auto device = busyDevice();
    // Only one direction of slot 5 is refused, but both of its ports must stay silent, since a
    // slot needs its two channels.
    device->refuseChannel(channelOf(1, 5), EBUSY);
    const EventLog heard = heardThroughDahdi(*device, kRunMs);
    EXPECT_TRUE(has(heard, "E 1 " + std::to_string(quindarel::kDahdiChannelUnavailable)));
    EXPECT_TRUE(portsOf(heard, 1, 5).empty());
    for (int slot = 1; slot <= 30; ++slot) {
        if (slot != 5) {
            expectSameSlot(heard, 1, slot);
        }
        expectSameSlot(heard, 2, slot);
    }
}

// One way for link 2 to fail during calls. inject is applied to the running device, code is the
// board error expected on card 2, and slots not listed must sound exactly as in the replay.
struct MidCallFault {
    const char* name;
    std::function<void(SimulatedDahdi&)> inject;
    int code;
    std::vector<int> slotsOfLink2;  // the slots it silences
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const MidCallFault& fault, std::ostream* out) {
    *out << fault.name;
}

class DahdiMidCall : public ::testing::TestWithParam<MidCallFault> {};

TEST_P(DahdiMidCall, EndsTheAffectedCallsAndTheRestGoesOn) {
    const MidCallFault& fault = GetParam();
    auto device = busyDevice();
    const EventLog heard = heardThroughDahdi(*device, kRunMs, [&](int64_t ms, EventLog&) {
        // Nine seconds in, calls are up on link 2, and eleven seconds remain for the source to
        // notice the fault and end them.
        if (ms == 9'000) {
            fault.inject(*device);
        }
    });
    EXPECT_TRUE(has(heard, "E 2 " + std::to_string(fault.code)));
    EXPECT_EQ(heard.ofCard(1), expected().ofCard(1));
    // expectCutShort accepts a port that says nothing more, so it cannot show by itself that calls
    // get released. The sum over the silenced slots must therefore be above zero.
    int released = 0;
    for (int slot = 1; slot <= 30; ++slot) {
        const auto& cut = fault.slotsOfLink2;
        if (std::find(cut.begin(), cut.end(), slot) == cut.end()) {
            expectSameSlot(heard, 2, slot);
            continue;
        }
        expectCutShort(heard, 2, slot);
        const auto got = portsOf(heard, 2, slot);
        // Releases are looked for on the lower of the slot's two ports: slot 5 of card 2 gives "L
        // 65 23".
        released += static_cast<int>(
            std::count(got.begin(), got.end(), "L " + std::to_string(60 + slot) + " 23"));
    }
    EXPECT_GT(released, 0);
    EXPECT_EQ(device->violations(), std::vector<std::string>{});
}

// Losing one span silences the whole link, because every slot has one of its directions there.
std::vector<int> everySlot() {
    std::vector<int> slots;
    for (int slot = 1; slot <= 30; ++slot) {
        slots.push_back(slot);
    }
    return slots;
}

// All faults hit spans 3 and 4, which leaves card 1 as the unaffected reference. Channel position
// 16 carries signalling, so positions above it are one ahead of the slot: 18 is slot 17 and 30 is
// slot 29, while position 5 is slot 5. The names become part of the test names and must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Faults, DahdiMidCall,
    ::testing::Values(MidCallFault{"ReadError",
                                   [](SimulatedDahdi& d) { d.failReads(channelOf(3, 5), EIO); },
                                   quindarel::kDahdiReadFailed,
                                   {5}},
                      MidCallFault{"QueryError",
                                   [](SimulatedDahdi& d) {
                                       d.failIoctl(DAHDI_GETRXBITS, channelOf(4, 18), EIO);
                                   },
                                   quindarel::kDahdiQueryFailed,
                                   {17}},
                      MidCallFault{"Stalled",
                                   [](SimulatedDahdi& d) { d.stallChannel(channelOf(4, 30)); },
                                   quindarel::kDahdiChannelStalled,
                                   {29}},
                      MidCallFault{"DeviceGone", [](SimulatedDahdi& d) { d.removeSpan(3); },
                                   quindarel::kDahdiDeviceGone, everySlot()}),
    [](const ::testing::TestParamInfo<MidCallFault>& named) { return named.param.name; });

}  // namespace

}  // namespace calllog
