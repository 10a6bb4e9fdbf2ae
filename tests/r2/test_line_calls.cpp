/*
 * Runs one scripted call per test through the decoder and compares what it reports with the plan
 * the call was made from. Each case pairs a CallPlan with the L codes it must give; the fixture's
 * run plays the plans and leaves the events in its sink, which the test then reads. Numbers,
 * caller, direction, MF tones and line signals are all derived from the plan, so a new outcome
 * needs only a new row in the table.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingSink.h"
#include "ScriptedLine.h"
#include "quindarel/r2/LineGenerator.h"
#include "quindarel/r2/R2LineTraffic.h"

namespace calllog {

using namespace quindarel::r2;

namespace {

struct CallCase {
    const char* name;
    CallPlan plan;
    std::vector<int> codes;
};

// GoogleTest finds this by argument lookup and prints the name of a failing case instead of the
// bytes of the struct.
void PrintTo(const CallCase& c, std::ostream* os) {
    *os << c.name;
}

CallPlan plan(int seizedBy, std::string caller, std::string called, char groupB = '1') {
    CallPlan p;
    p.seizedBy = seizedBy;
    p.caller = std::move(caller);
    p.called = std::move(called);
    p.groupB = groupB;
    return p;
}

// Changes a copy of the plan, so that a table row can set a field that plan() does not take;
// lambdas without captures convert to the function pointer.
CallPlan with(CallPlan p, void (*change)(CallPlan&)) {
    change(p);
    return p;
}

// The forward tones a compelled sequence carries for a plan.
std::string forwardTones(const CallPlan& p) {
    // With category 1, called 4001 and caller 1133224455 give 4 1 1133224455 F 001 1. The called
    // number needs at least one digit, since substr(1) throws on an empty string; with exactly
    // one, nothing stands between F and the last category.
    std::string tones = p.called.substr(0, 1) + p.category + p.caller + "F" + p.called.substr(1);
    return tones + p.category;
}

class LineCall : public ::testing::TestWithParam<CallCase> {
  protected:
    void run(const std::vector<std::pair<int, CallPlan>>& plans, int64_t untilMs) {
        R2LineTraffic traffic(scriptedLink(plans));
        for (int slot = 1; slot <= kSlots; ++slot) {
            traffic.setMonitored(1, slot, true);
        }
        traffic.advanceTo(untilMs, sink);
    }

    RecordingSink sink;
};

TEST_P(LineCall, DecoderReadsWhatTheExchangesSent) {
    const CallCase& c = GetParam();
    const int slot = 7;
    run({{slot, c.plan}}, 40'000);

    // A slot has two ports, one for each direction: slot 7 is port 7 from the network and port 37
    // towards it.
    const int seizer = c.plan.seizedBy == kFromNetwork ? slot : 30 + slot;
    const int other = c.plan.seizedBy == kFromNetwork ? 30 + slot : slot;
    EXPECT_EQ(sink.values('L', slot), c.codes);
    const auto& call = sink.calls.at({1, slot});
    EXPECT_EQ(call.e1Number.toStdString(), c.plan.called);
    EXPECT_EQ(call.callerId.toStdString(), c.plan.caller);
    EXPECT_EQ(call.direction, c.plan.seizedBy == kFromNetwork ? 1 : 2);
    EXPECT_EQ(sink.texts('I', slot), std::vector<std::string>{c.plan.caller});
    if (c.plan.cutAfterTones < 0) {
        EXPECT_EQ(sink.tones(seizer), forwardTones(c.plan));
    }
    EXPECT_EQ(sink.values('S', seizer), (std::vector<int>{cas::kSeize, cas::kIdle}));
    // The answering side also signals answers and clear-backs in between, which differ by case, so
    // only its first and last signals are fixed here.
    EXPECT_EQ(sink.values('S', other).front(), cas::kSeizeAck);
    EXPECT_EQ(sink.values('S', other).back(), cas::kIdle);
}

// The first code is the group B digit, 22 the answer, 20 the called party clearing, 21 its return
// and 23 the end. Group B 1 alone does not mean an answer: NoAnswer gives 1 and then 23.
const CallCase kCalls[] = {
    {"AnsweredCallerClears", plan(0, "1133224455", "4001"), {1, 22, 23}},
    {"OutgoingAnswered", plan(1, "21987654321", "08007771234"), {1, 22, 23}},
    {"CalledClearsFirst",
     with(plan(0, "3432101234", "190"), [](CallPlan& p) { p.calledHangsUpFirst = true; }),
     {1, 22, 20, 23}},
    {"ClearBackAndReanswer",
     with(plan(1, "1155550000", "55512"),
          [](CallPlan& p) { p.calledHangsUpFirst = p.reanswers = true; }),
     {1, 22, 20, 21, 23}},
    {"NoAnswer",
     with(plan(0, "6130001111", "4002"), [](CallPlan& p) { p.answered = false; }),
     {1, 23}},
    {"Busy", plan(0, "1133224455", "4003", '2'), {2, 23}},
    {"NumberChanged", plan(1, "1133224455", "4004", '3'), {3, 23}},
    {"Congestion", plan(0, "1133224455", "4005", '4'), {4, 23}},
    {"FreeWithoutCharge", plan(0, "1133224455", "0800", '5'), {5, 22, 23}},
    {"FreeHeld", plan(1, "1133224455", "4006", '6'), {6, 22, 23}},
    {"Vacant", plan(0, "1133224455", "99999", '7'), {7, 23}},
    {"NoCallerNumber", plan(0, "", "4007"), {1, 22, 23}},
    {"OneDigitNumber", plan(1, "1234", "8"), {1, 22, 23}},
    {"NumberEndsByTimeout",
     with(plan(0, "1133224455", "40011"), [](CallPlan& p) { p.numberEndsByTimeout = true; }),
     {1, 22, 23}},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, LineCall, ::testing::ValuesIn(kCalls),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

}  // namespace calllog
