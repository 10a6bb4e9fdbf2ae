// Talk-off: while the parties talk, the passive decoder reports no MF tone and no line
// signal that is not on the line, and misses none that is.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingSink.h"
#include "ScriptedLine.h"
#include "quindarel/r2/LineGenerator.h"
#include "quindarel/r2/R2LineTraffic.h"
#include "quindarel/r2/SpeechBank.h"

namespace calllog {

using namespace quindarel::r2;

namespace {

// Plays two long calls on every slot and compares tones, signals and progress codes with those the
// plans call for. The lists must be equal, so a tone imagined in speech fails the test just as a
// lost one does.
TEST(TalkOff, LongConversationsOnEverySlotGiveOnlyWhatTheExchangesSent) {
    LineTrafficOptions options;
    options.links = 1;
    options.randomCalls = false;
    auto generator = std::make_unique<LineGenerator>(options);
    quindarel::Random random(16);
    std::vector<std::vector<CallPlan>> calls(kSlots);
    int64_t talkMs = 0;
    for (int slot = 1; slot <= kSlots; ++slot) {
        for (int call = 0; call < 2; ++call) {
            CallPlan plan = randomAnsweredCall(random);
            plan.talkMs = static_cast<int>(random.between(60'000, 120'000));
            // Now and then the called party hangs up and comes back: talk again.
            plan.calledHangsUpFirst = plan.reanswers = random.chance(0.3);
            // A party who comes back adds two more seconds of talk.
            talkMs += plan.talkMs + (plan.reanswers ? 2000 : 0);
            // Kept in the order of scheduling, since the expected lists below join both calls of a
            // slot one after the other.
            calls[static_cast<std::size_t>(slot - 1)].push_back(plan);
            generator->schedule(0, slot, plan, 100 + slot * 37);
        }
    }
    R2LineTraffic traffic(std::move(generator));
    for (int slot = 1; slot <= kSlots; ++slot) {
        traffic.setMonitored(1, slot, true);
    }
    RecordingSink sink;
    // Allows each of the two calls 120 s of talk at most and 20 s for everything around it, with 5
    // s to spare: 285 s in all.
    traffic.advanceTo(2 * (120'000 + 20'000) + 5'000, sink);

    // The 60 calls last at least 60 s each, so one hour is certain and the rest depends on what
    // seed 16 draws; another seed or range may fall short.
    ASSERT_GT(talkMs, 90 * 60'000) << "an hour and a half of talk at least";
    // With no clips there would be no speech to mistake for tones, and the test would prove
    // nothing.
    ASSERT_FALSE(SpeechBank::shared().clip(0, 0, 0).empty()) << "the parties speak";
    for (int slot = 1; slot <= kSlots; ++slot) {
        SCOPED_TRACE(slot);
        const Carried carried = carriedBy(calls[static_cast<std::size_t>(slot - 1)]);
        for (int dir = 0; dir < 2; ++dir) {
            const int port = dir == kFromNetwork ? slot : kSlots + slot;
            EXPECT_EQ(sink.tones(port), carried.tones[static_cast<std::size_t>(dir)]);
            EXPECT_EQ(sink.values('S', port), carried.signals[static_cast<std::size_t>(dir)]);
        }
        // A first call with a return and a second without give 1, 22, 20, 21, 23, 1, 22, 23.
        std::vector<int> progress;
        for (const CallPlan& plan : calls[static_cast<std::size_t>(slot - 1)]) {
            progress.insert(progress.end(), {1, 22});
            if (plan.reanswers) {
                progress.insert(progress.end(), {20, 21});
            }
            progress.push_back(23);
        }
        EXPECT_EQ(sink.values('L', slot), progress);
    }
}

}  // namespace

}  // namespace calllog
