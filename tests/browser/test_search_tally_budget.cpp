// The calls' tally holds no more than its budget: a catalogue too big for it is refused call
// by call (the searches then go to the catalogue's own engine), while one within it keeps
// every call.
#include <gtest/gtest.h>

#include "browser/CallTally.h"

namespace calllog {

using browser::CallFilter;
using browser::CallTally;

namespace {

CallTally::Facts callNumbered(qint64 id) {
    CallTally::Facts facts;
    facts.id = id;
    facts.startedMs = 1'700'000'000'000 + id * 1000;
    facts.port = static_cast<int>(id % 360) + 1;
    facts.direction = CallFilter::Direction::Incoming;
    facts.answered = true;
    facts.ended = true;
    facts.durationMs = 30'000;
    facts.addNumber("1198" + std::to_string(4'000'000 + id));
    return facts;
}

// How many of ids 1, 2, 3... the tally takes before it refuses one (all of `calls` if none).
qint64 callsTaken(CallTally& tally, qint64 calls) {
    for (qint64 id = 1; id <= calls; ++id) {
        if (!tally.put(callNumbered(id))) {
            return id - 1;
        }
    }
    return calls;
}

}  // namespace

TEST(TallyBudget, RefusesCallsPastItsBudgetAndKeepsEveryCallWithinIt) {
    constexpr qint64 kCalls = 200'000;
    CallTally roomy;
    ASSERT_EQ(callsTaken(roomy, kCalls), kCalls);
    EXPECT_EQ(roomy.summarize(CallFilter{}, nullptr).calls, kCalls);

    // A quarter of what they all take: refused on the way, never past the budget.
    const std::size_t budget = roomy.bytes() / 4;
    CallTally tight(budget);
    const qint64 taken = callsTaken(tight, kCalls);
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, kCalls);
    EXPECT_LE(tight.bytes(), budget);

    // Room asked ahead for more than the budget is not taken; the calls then put are still
    // refused when they would pass it.
    CallTally reserved(budget);
    reserved.reserve(kCalls, kCalls);
    EXPECT_LE(reserved.bytes(), budget);
    EXPECT_LT(callsTaken(reserved, kCalls), kCalls);

    // The machine's own: half its memory, which ten million calls (about 600 MB) fit in on
    // any PC that runs the browser.
    EXPECT_GT(CallTally::defaultBudget(), std::size_t{1} << 30);
}

}  // namespace calllog
