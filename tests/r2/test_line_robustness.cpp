/*
 * Decodes the same three calls under varied levels, twist, noise, drop-outs and signalling
 * glitches, and expects the results of an undisturbed line each time. A Condition holds the shape
 * given to the scripted link and, optionally, a function that alters each tick before the decoder
 * gets it. A separate test clears calls in the middle of their MF sequence and checks that the
 * next call on the slot carries nothing over from them.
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

struct Condition {
    const char* name;
    LineShape shape;
    ImpairedFeed::Impairment impairment;
};

void PrintTo(const Condition& c, std::ostream* os) {
    *os << c.name;
}

// Two tones of equal level together lie 3 dB above one of them, so a level of -11 puts the noise
// at -28. The noise level is set even when noisy is false, and s.noise decides whether it is used.
LineShape shaped(double levelDbm0, double twistDb = 0, bool noisy = false) {
    LineShape s;
    s.mfLevelDbm0 = levelDbm0;
    s.twistDb = twistDb;
    s.noise = noisy;
    // 20 dB below the pair of tones.
    s.noiseDbm0 = levelDbm0 + 3 - 20;
    return s;
}

// The compelled cycle of the generator repeats every 240 ms from 220 ms on: forward tones
// sound 0-120 ms into it, backward ones 60-180 ms. A drop-out while only one of them is on.
void dropOutInEveryTone(int64_t ms, LinkTick& line) {
    // The cuts fall 40-49 ms into the cycle, before the backward tone starts, and 130-139 ms into
    // it, after the forward one has ended; the first are at 260 and 350 ms.
    const int64_t phase = (ms - 220) % 240;
    if (ms < 220 || !((phase >= 40 && phase < 50) || (phase >= 130 && phase < 140))) {
        return;
    }
    // Both directions can be silenced at once, since only one of them carries a tone in these
    // windows.
    for (auto& slot : line.slots) {
        for (auto& dir : slot) {
            dir.alaw.fill(kAlawSilence);
        }
    }
}

// 15 ms of flipped A and B bits twice a second, shorter than the debounce.
void casGlitches(int64_t ms, LinkTick& line) {
    // Hits 250 to 264 ms, 750 to 764 ms and so on.
    if (ms % 500 < 250 || ms % 500 >= 265) {
        return;
    }
    for (auto& slot : line.slots) {
        for (auto& dir : slot) {
            // Flips the upper two of the four bits and leaves the lower two: 1001 becomes 0101.
            dir.cas ^= 0xC;
        }
    }
}

CallPlan callOn(int seizedBy, std::string caller, std::string called, char groupB) {
    CallPlan p;
    p.seizedBy = seizedBy;
    p.caller = std::move(caller);
    p.called = std::move(called);
    p.groupB = groupB;
    p.talkMs = 1000;
    return p;
}

class ImpairedLine : public ::testing::TestWithParam<Condition> {};

TEST_P(ImpairedLine, DecodesAsOnACleanLine) {
    const Condition& condition = GetParam();
    const std::vector<std::pair<int, CallPlan>> plans = {
        {1, callOn(0, "1133224455", "4001", '1')},
        {2, callOn(1, "21987654321", "08007771234", '2')},
        {3, callOn(0, "", "190", '7')},
    };
    std::unique_ptr<LineFeed> feed = scriptedLink(plans, condition.shape);
    // Only the last two conditions have an impairment; for the others it is null and the decoder
    // takes the scripted link directly.
    if (condition.impairment) {
        feed = std::make_unique<ImpairedFeed>(std::move(feed), condition.impairment);
    }
    R2LineTraffic traffic(std::move(feed));
    for (int slot = 1; slot <= 3; ++slot) {
        traffic.setMonitored(1, slot, true);
    }
    RecordingSink sink;
    traffic.advanceTo(20'000, sink);

    for (const auto& [slot, p] : plans) {
        SCOPED_TRACE(slot);
        const int forward = p.seizedBy == kFromNetwork ? slot : 30 + slot;
        const auto& call = sink.calls.at({1, slot});
        EXPECT_EQ(call.e1Number.toStdString(), p.called);
        EXPECT_EQ(call.callerId.toStdString(), p.caller);
        // For slot 3, without a caller, this is 1, the category, F, 90 and the category again.
        EXPECT_EQ(sink.tones(forward), p.called.substr(0, 1) + p.category + p.caller + "F" +
                                           p.called.substr(1) + p.category);
        // Holds for the group B digits used above, where only 1 is answered; a plan with 5 or 6
        // would need a 22 as well.
        const std::vector<int> codes =
            p.groupB == '1' ? std::vector<int>{1, 22, 23} : std::vector<int>{p.groupB - '0', 23};
        EXPECT_EQ(sink.values('L', slot), codes);
        // A glitch that got through the debounce would add entries between these two.
        EXPECT_EQ(sink.values('S', forward), (std::vector<int>{cas::kSeize, cas::kIdle}));
    }
}

const Condition kConditions[] = {
    {"Nominal", shaped(-11), nullptr},
    {"Loud", shaped(-5), nullptr},
    {"Quiet", shaped(-35), nullptr},
    {"NoisyLoud", shaped(-5, 0, true), nullptr},
    {"NoisyNominal", shaped(-11, 0, true), nullptr},
    {"NoisyQuiet", shaped(-35, 0, true), nullptr},
    {"TwistHighLow", shaped(-11, 6), nullptr},
    {"TwistLowHigh", shaped(-11, -6), nullptr},
    {"QuietTwistedNoisy", shaped(-30, 6, true), nullptr},
    {"DropOutInsideTones", shaped(-11), dropOutInEveryTone},
    {"CasGlitches", shaped(-11), casGlitches},
};

INSTANTIATE_TEST_SUITE_P(Conditions, ImpairedLine, ::testing::ValuesIn(kConditions),
                         [](const auto& test) { return std::string(test.param.name); });

// Cleared in the middle of its MF sequence, the slot takes the next call as usual.
TEST(CutCall, LeavesTheSlotReadyForTheNext) {
    LineTrafficOptions options;
    options.links = 1;
    options.randomCalls = false;
    auto generator = std::make_unique<LineGenerator>(options);
    // Each value is both the slot and the number of tones after which its first call is cut, so
    // that the three cases run side by side.
    for (int cut : {1, 3, 8}) {
        CallPlan first = callOn(0, "1133224455", "4001", '1');
        first.cutAfterTones = cut;
        generator->schedule(0, cut, first, 100);
        generator->schedule(0, cut, callOn(1, "5566", "777", '1'), 0);
    }
    R2LineTraffic traffic(std::move(generator));
    for (int cut : {1, 3, 8}) {
        traffic.setMonitored(1, cut, true);
    }
    RecordingSink sink;
    traffic.advanceTo(30'000, sink);
    for (int cut : {1, 3, 8}) {
        SCOPED_TRACE(cut);
        // The cut call ends before any group B digit and so gives 23 alone; the rest belongs to
        // the second call.
        EXPECT_EQ(sink.values('L', cut), (std::vector<int>{23, 1, 22, 23}));
        EXPECT_EQ(sink.calls.at({1, cut}).e1Number, "777");
        EXPECT_EQ(sink.calls.at({1, cut}).callerId, "5566");
        EXPECT_EQ(sink.calls.at({1, cut}).direction, 2);
        const std::string tones = sink.tones(30 + cut);
        // The second call is seized from the other side, so this port first carries the backward
        // tones of the cut call and then the forward ones wanted here. Only the last ten are
        // compared: 7, category 1, caller 5566, F, 77 and category 1. With fewer than ten tones
        // the position wraps round and substr throws.
        EXPECT_EQ(tones.substr(tones.size() - 10),
                  "71"
                  "5566"
                  "F"
                  "77"
                  "1");
    }
}

}  // namespace

}  // namespace calllog
