// Exchanges that answer quickly send MF tones of 30-40 ms, and each direction's tones
// overlap the other's: in noise 30 dB below the tones every tone still counts once, and
// the numbers are assembled in the order the tones began.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingSink.h"
#include "ScriptedLine.h"
#include "quindarel/r2/LineGenerator.h"
#include "quindarel/r2/R2LineTraffic.h"

namespace calllog {

using namespace quindarel::r2;

namespace {

class FastExchanges : public ::testing::TestWithParam<int> {};

TEST_P(FastExchanges, EveryToneCountsOnceInNoiseAndTheNumbersComeInOrder) {
    LineTrafficOptions options;
    options.links = 1;
    options.randomCalls = false;
    options.shape.noise = true;
    // 30 dB below the pair of tones (two tones of -11 dBm0).
    options.shape.noiseDbm0 = options.shape.mfLevelDbm0 + 3 - 30;
    options.shape.noiseSeed = GetParam();
    auto generator = std::make_unique<LineGenerator>(options);
    quindarel::Random random(static_cast<uint64_t>(GetParam()));
    std::vector<CallPlan> plans;
    for (int slot = 1; slot <= kSlots; ++slot) {
        CallPlan plan = randomAnsweredCall(random);
        plan.reactMs = GetParam();
        plan.talkMs = 1000;
        plans.push_back(plan);
        generator->schedule(0, slot, plan, 100 + slot * 7);
    }
    R2LineTraffic traffic(std::move(generator));
    for (int slot = 1; slot <= kSlots; ++slot) {
        traffic.setMonitored(1, slot, true);
    }
    RecordingSink sink;
    traffic.advanceTo(25'000, sink);

    for (int slot = 1; slot <= kSlots; ++slot) {
        SCOPED_TRACE(slot);
        const CallPlan& plan = plans[static_cast<std::size_t>(slot - 1)];
        const Carried carried = carriedBy({plan});
        for (int dir = 0; dir < 2; ++dir) {
            const int port = dir == kFromNetwork ? slot : kSlots + slot;
            EXPECT_EQ(sink.tones(port), carried.tones[static_cast<std::size_t>(dir)]);
        }
        const auto& call = sink.calls.at({1, slot});
        EXPECT_EQ(call.e1Number.toStdString(), plan.called);
        EXPECT_EQ(call.callerId.toStdString(), plan.caller);
        EXPECT_EQ(sink.values('L', slot), (std::vector<int>{1, 22, 23}));
    }
}

// Reactions of 10 ms give tones of 30 ms; of 60 ms, of 130 ms.
INSTANTIATE_TEST_SUITE_P(ReactionMs, FastExchanges, ::testing::Values(10, 12, 15, 20, 35, 60),
                         [](const auto& test) { return std::to_string(test.param); });

}  // namespace

}  // namespace calllog
