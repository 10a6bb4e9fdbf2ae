/*
 * Silences 10 ms of a tone while the forward and backward tones of a compelled cycle overlap, and
 * checks that no tone is lost or counted twice. An impairment built from the test parameter sits
 * between the scripted link and the decoder and changes the line millisecond by millisecond. The
 * expected tones come from the plans alone, so the impaired line must decode like an untouched
 * one. The cuts depend on both calls keeping the generator's 240 ms cycle in step from 220 ms on.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImpairedFeed.h"
#include "RecordingSink.h"
#include "ScriptedLine.h"
#include "quindarel/r2/LineGenerator.h"
#include "quindarel/r2/R2LineTraffic.h"

namespace calllog {

using namespace quindarel::r2;

namespace {

// Forward is the direction of the side that seized the slot, so it is a different direction of the
// link for each of the two plans.
enum class Hit { Forward, Backward, Both };

struct DropOut {
    const char* name;
    Hit hit;
    int offsetMs;  // into the 60 ms in which both tones of a compelled cycle sound
};

void PrintTo(const DropOut& c, std::ostream* os) {
    *os << c.name;
}

CallPlan callOn(int seizedBy, std::string caller, std::string called) {
    CallPlan p;
    p.seizedBy = seizedBy;
    p.caller = std::move(caller);
    p.called = std::move(called);
    p.talkMs = 1000;
    return p;
}

// Repeated digits: a drop-out must not read as the compelled cycle sending one again.
const std::vector<std::pair<int, CallPlan>> kPlans = {
    {1, callOn(kFromNetwork, "1133224455", "4001")},
    {2, callOn(kToNetwork, "5500", "1100")},
};

std::string forwardTones(const CallPlan& p) {
    return p.called.substr(0, 1) + p.category + p.caller + "F" + p.called.substr(1) + p.category;
}

std::string backwardTones(const CallPlan& p) {
    // One backward tone answers each forward one. For called 4001 and caller 1133224455, twelve 5s
    // answer the first digit, the category and the ten caller digits; 1 answers F, then 1, 1 and 3
    // answer 001, and the group B digit answers the last category: 17 tones each way.
    std::string tones(2 + p.caller.size(), '5');
    tones += p.called.size() == 1 ? '3' : '1';
    for (std::size_t i = 1; i < p.called.size(); ++i) {
        tones += i + 1 == p.called.size() ? '3' : '1';
    }
    return tones + p.groupB;
}

// The generator's compelled cycle repeats every 240 ms from 220 ms on: the forward tone
// sounds 0-120 ms into it, the backward one 60-180 ms.
ImpairedFeed::Impairment dropOut(const DropOut& d) {
    // Captures the case by value, because the returned function outlives the parameter.
    return [d](int64_t ms, LinkTick& line) {
        // Counts from the start of the overlap, 60 ms into the cycle. Offset 2 silences 282 to 291
        // ms, then 522 to 531 ms, and so on through the rest of the run.
        const int64_t phase = (ms - 220) % 240 - 60;
        if (ms < 220 || phase < d.offsetMs || phase >= d.offsetMs + 10) {
            return;
        }
        for (const auto& [slot, p] : kPlans) {
            auto& dirs = line.slots[static_cast<std::size_t>(slot - 1)];
            if (d.hit != Hit::Backward) {
                dirs[static_cast<std::size_t>(p.seizedBy)].alaw.fill(kAlawSilence);
            }
            if (d.hit != Hit::Forward) {
                dirs[static_cast<std::size_t>(1 - p.seizedBy)].alaw.fill(kAlawSilence);
            }
        }
    };
}

class DropOutInOverlap : public ::testing::TestWithParam<DropOut> {};

TEST_P(DropOutInOverlap, CountsEveryToneOnce) {
    R2LineTraffic traffic(
        std::make_unique<ImpairedFeed>(scriptedLink(kPlans), dropOut(GetParam())));
    for (const auto& entry : kPlans) {
        traffic.setMonitored(1, entry.first, true);
    }
    RecordingSink sink;
    traffic.advanceTo(20'000, sink);

    for (const auto& [slot, p] : kPlans) {
        SCOPED_TRACE(slot);
        const int forward = p.seizedBy == kFromNetwork ? slot : 30 + slot;
        const int backward = p.seizedBy == kFromNetwork ? 30 + slot : slot;
        EXPECT_EQ(sink.tones(forward), forwardTones(p));
        EXPECT_EQ(sink.tones(backward), backwardTones(p));
        const auto& call = sink.calls.at({1, slot});
        EXPECT_EQ(call.e1Number.toStdString(), p.called);
        EXPECT_EQ(call.callerId.toStdString(), p.caller);
        EXPECT_EQ(sink.values('L', slot), (std::vector<int>{1, 22, 23}));
    }
}

// An offset may be at most 50, or the 10 ms cut would run past the 60 ms overlap into the part
// where the backward tone sounds alone.
const DropOut kDropOuts[] = {
    {"Both2", Hit::Both, 2},           {"Both8", Hit::Both, 8},
    {"Both15", Hit::Both, 15},         {"Both20", Hit::Both, 20},
    {"Both28", Hit::Both, 28},         {"Both36", Hit::Both, 36},
    {"Both45", Hit::Both, 45},         {"Both50", Hit::Both, 50},
    {"Forward2", Hit::Forward, 2},     {"Forward28", Hit::Forward, 28},
    {"Forward45", Hit::Forward, 45},   {"Backward2", Hit::Backward, 2},
    {"Backward28", Hit::Backward, 28}, {"Backward45", Hit::Backward, 45},
};

INSTANTIATE_TEST_SUITE_P(Offsets, DropOutInOverlap, ::testing::ValuesIn(kDropOuts),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

}  // namespace calllog
