// A seed gives the same calls with any compiler and standard library: the line draws through
// the library's own generator, whose every number is fixed here.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quindarel/r2/LineGenerator.h"
#include "quindarel/traffic/Random.h"

namespace calllog {

namespace {

using quindarel::r2::CallPlan;
using quindarel::r2::LineGenerator;
using quindarel::r2::LineTrafficOptions;

// Pins the first three raw numbers of seed 0 exactly. For between only the range is checked, with
// both ends allowed, over a thousand draws.
TEST(LineSeed, TheGeneratorGivesTheSameNumbersEverywhere) {
    quindarel::Random random(0);
    EXPECT_EQ(random.next(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(random.next(), 0x6e789e6aa1b965f4ULL);
    EXPECT_EQ(random.next(), 0x06c45d188009454fULL);
    quindarel::Random seeded(42);
    for (int i = 0; i < 1000; ++i) {
        const int64_t drawn = seeded.between(500, 30'000);
        ASSERT_GE(drawn, 500);
        ASSERT_LE(drawn, 30'000);
    }
}

struct Placed {
    int slot;
    int64_t atMs;
    int seizedBy;
    std::string caller;
    std::string called;
    char groupB;
    bool answered;
    bool operator==(const Placed&) const = default;
};

// Prints a call in the form of the expected list below, except that answered comes out as 1 or 0.
void PrintTo(const Placed& p, std::ostream* os) {
    *os << "{" << p.slot << ", " << p.atMs << ", " << p.seizedBy << ", \"" << p.caller << "\", \""
        << p.called << "\", '" << p.groupB << "', " << p.answered << "}";
}

// Pins slot, time, side, numbers and outcome of the first four calls of seed 7, so a change in how
// the generator draws them shows up here. An empty caller is a valid draw, as in the fourth call,
// and so is group B 1 without an answer, as in the second.
TEST(LineSeed, ASeedGivesTheseFirstCalls) {
    LineTrafficOptions options;
    options.links = 1;
    options.seed = 7;
    LineGenerator generator(options);
    std::vector<Placed> placed;
    // The link number is ignored because there is only one link.
    generator.setOnPlaced([&placed](int, int slot, int64_t atMs, const CallPlan& plan) {
        placed.push_back(
            {slot, atMs, plan.seizedBy, plan.caller, plan.called, plan.groupB, plan.answered});
    });
    // Steps a millisecond at a time, without producing any audio, until four calls have been
    // placed; the fourth comes at 9551 ms.
    for (int64_t ms = 0; placed.size() < 4; ++ms) {
        generator.place(ms);
    }
    EXPECT_EQ(placed, (std::vector<Placed>{
                          {29, 2596, 0, "802070866", "28118971", '1', true},
                          {10, 6684, 0, "72784811", "007731762", '1', false},
                          {4, 9044, 0, "802968202", "3034848335", '6', true},
                          {2, 9551, 1, "", "1800775", '1', false},
                      }));
}

}  // namespace

}  // namespace calllog
