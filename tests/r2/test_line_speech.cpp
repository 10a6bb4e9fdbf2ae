// What the generated line sounds like: call-progress tones before the answer, then two
// parties speaking in turn, one louder than the other, in two different voices.
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "LineSignals.h"
#include "quindarel/r2/CallScript.h"
#include "quindarel/r2/LineGenerator.h"

namespace calllog {

using namespace quindarel::r2;

namespace {

// Used both for the script in firstAt and for the schedule in playAlone. The two must agree, or
// the times read from the script would point to the wrong place on the tape.
constexpr int64_t kStartMs = 100;

CallPlan answeredCall(uint32_t talkSeed, int talkMs, int seizedBy = 0) {
    CallPlan p;
    p.seizedBy = seizedBy;
    p.caller = "1133224455";
    p.called = "4001";
    p.ringMs = 6000;
    p.talkMs = talkMs;
    p.talkSeed = talkSeed;
    return p;
}

// When the script puts `kind` (with `value`, if not negative) on the line first.
int64_t firstAt(const CallPlan& p, LineEvent::Kind kind, int value = -1) {
    // Reads the time from the script without generating the line. Returns -1 when no event
    // matches, so a caller that uses the result as a tape position relies on the event being
    // there.
    const CallScript script(p, kStartMs);
    for (const LineEvent& e : script.events()) {
        if (e.kind == kind && (value < 0 || e.value == value)) {
            return e.ms;
        }
    }
    return -1;
}

// Random calls are off and only slot 1 is scheduled, so the tape holds this call and nothing else.
SlotTape playAlone(const CallPlan& p, int64_t untilMs) {
    LineTrafficOptions options;
    options.links = 1;
    options.randomCalls = false;
    LineGenerator generator(options);
    generator.schedule(0, 1, p, kStartMs);
    return tapeSlot(generator, 0, 1, untilMs);
}

// Shares between 0 and 1 that overlap: forward plus backward, less both, plus neither makes 1.
struct Turns {
    double forward = 0;  // share of the talk with the caller's direction speaking
    double backward = 0;
    double both = 0;
    double neither = 0;
};

// Counts frames in both directions over the same window and divides by their number, so the window
// must hold at least one frame. Forward is simply direction 0, which is the caller's only when the
// call was seized from there.
Turns turnsOf(const SlotTape& tape, int64_t fromMs, int64_t toMs) {
    const std::vector<bool> a = activeFrames(tape.alaw[0], fromMs, toMs);
    const std::vector<bool> b = activeFrames(tape.alaw[1], fromMs, toMs);
    Turns t;
    for (std::size_t i = 0; i < a.size(); ++i) {
        t.forward += a[i] ? 1 : 0;
        t.backward += b[i] ? 1 : 0;
        t.both += a[i] && b[i] ? 1 : 0;
        t.neither += !a[i] && !b[i] ? 1 : 0;
    }
    const auto n = static_cast<double>(a.size());
    return {t.forward / n, t.backward / n, t.both / n, t.neither / n};
}

class Conversations : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Conversations, TwoVoicesTakeTurnsWithPausesOneQuieterThanTheOther) {
    const CallPlan p = answeredCall(GetParam(), 60000);
    const int64_t answer = firstAt(p, LineEvent::Kind::Talk);
    const int64_t end = answer + 60000;
    const SlotTape tape = playAlone(p, end);

    const Turns turns = turnsOf(tape, answer, end);
    EXPECT_GT(turns.forward, 0.2);
    EXPECT_GT(turns.backward, 0.2);
    EXPECT_LT(turns.both, 0.06) << "one party at a time most of the time";
    EXPECT_GT(turns.neither, 0.2) << "pauses between the phrases";

    std::array<double, 2> level{activeLevelDbm0(tape.alaw[0], answer, end),
                                activeLevelDbm0(tape.alaw[1], answer, end)};
    // Sorted so that the check does not depend on which direction has the louder party. The two
    // levels lie about 8 dB apart.
    std::sort(level.begin(), level.end());
    EXPECT_NEAR(level[1], -20.0, 1.0);
    EXPECT_NEAR(level[0], -28.0, 1.5);

    std::array<double, 2> pitch{medianPitchHz(tape.alaw[0], answer, end),
                                medianPitchHz(tape.alaw[1], answer, end)};
    // Sorted on its own, so nothing here ties the higher voice to the louder or the quieter party.
    std::sort(pitch.begin(), pitch.end());
    EXPECT_LT(pitch[0], 130.0) << "a man's voice";
    EXPECT_GT(pitch[1], 180.0) << "a woman's voice";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Conversations, ::testing::Values(1U, 2U, 3U, 4U, 5U));

TEST(LineSpeech, PartiesTalkOverEachOtherNowAndThen) {
    double both = 0;
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        const CallPlan p = answeredCall(seed, 60000);
        const int64_t answer = firstAt(p, LineEvent::Kind::Talk);
        both += turnsOf(playAlone(p, answer + 60000), answer, answer + 60000).both;
    }
    // On average more than 300 ms of each minute must have both speaking. The mean over five seeds
    // is tested because a single conversation may have less; the test above limits each one to 6
    // percent.
    EXPECT_GT(both / 5, 0.005);
}

TEST(LineSpeech, TheCalledPartySpeaksFirstShortlyAfterTheAnswer) {
    for (int seizedBy : {0, 1}) {
        SCOPED_TRACE(seizedBy);
        const CallPlan p = answeredCall(7, 5000, seizedBy);
        const int64_t answer = firstAt(p, LineEvent::Kind::Talk);
        const SlotTape tape = playAlone(p, answer + 2000);
        const std::vector<bool> called =
            activeFrames(tape.alaw[1 - seizedBy], answer, answer + 2000);
        const std::vector<bool> caller = activeFrames(tape.alaw[seizedBy], answer, answer + 2000);
        // Gives the number of frames when none is active, here 100 for 2 s. A silent called party
        // therefore fails the upper limit, while a caller who has not spoken yet still counts as
        // later.
        const auto firstActive = [](const std::vector<bool>& frames) {
            return std::find(frames.begin(), frames.end(), true) - frames.begin();
        };
        // Frames of 20 ms: the greeting begins 200-700 ms after the answer.
        EXPECT_GE(firstActive(called), 10);
        // Frame 36 begins at 720 ms, which leaves a little room for the frame in which the voice
        // becomes loud enough.
        EXPECT_LE(firstActive(called), 36);
        EXPECT_GT(firstActive(caller), firstActive(called));
    }
}

// Here the calls themselves are random too, so the comparison covers signalling as well as sound.
// The last check makes sure that the equal tapes are not merely silent.
TEST(LineSpeech, TheSameSeedGivesTheSamePhrasesAnotherSeedOthers) {
    const auto line = [](uint32_t seed) {
        LineTrafficOptions options;
        options.links = 1;
        options.seed = seed;
        options.meanIdleMs = 2000;
        options.meanTalkMs = 20000;
        LineGenerator generator(options);
        return tapeSlot(generator, 0, 4, 60000);
    };
    const SlotTape first = line(11);
    const SlotTape again = line(11);
    const SlotTape other = line(12);
    EXPECT_EQ(first.alaw, again.alaw);
    EXPECT_EQ(first.cas, again.cas);
    EXPECT_NE(first.alaw, other.alaw);
    EXPECT_GT(turnsOf(first, 0, 60000).forward, 0.05) << "the calls of a minute carry speech";
}

TEST(LineSpeech, TheTalkSeedPicksThePhrasesAndPausesAlone) {
    const CallPlan p = answeredCall(21, 20000);
    CallPlan q = p;
    q.talkSeed = 22;
    // Taken from p alone and used for both tapes: the talk seed must not move the answer.
    const int64_t answer = firstAt(p, LineEvent::Kind::Talk);
    const SlotTape a = playAlone(p, answer + 20000);
    const SlotTape b = playAlone(q, answer + 20000);
    for (std::size_t dir = 0; dir < 2; ++dir) {
        // The tape has eight bytes per millisecond. Everything before the answer must be
        // identical, and after it each direction must differ somewhere.
        const auto cut = std::ptrdiff_t(answer * 8);
        EXPECT_TRUE(
            std::equal(a.alaw[dir].begin(), a.alaw[dir].begin() + cut, b.alaw[dir].begin()));
        EXPECT_FALSE(
            std::equal(a.alaw[dir].begin() + cut, a.alaw[dir].end(), b.alaw[dir].begin() + cut));
    }
}

// The call-progress tones of the network, on the backward direction only.
struct Cadence {
    const char* name;
    char groupB;
    int onMs;
    int offMs;
    int spanMs;  // how long of it to check
};

// The ringing span of 5000 ms is shorter than the 6000 ms of ringing in answeredCall, so the
// answer does not fall inside the part checked.
class ProgressTone : public ::testing::TestWithParam<Cadence> {};

TEST_P(ProgressTone, FourHundredTwentyFiveHertzInItsCadenceOnTheBackwardDirection) {
    const Cadence& c = GetParam();
    CallPlan p = answeredCall(1, 2000, 1);
    p.groupB = c.groupB;
    const Sound sound = c.groupB == '2' ? Sound::Busy : Sound::Ringing;
    const int64_t begin = firstAt(p, LineEvent::Kind::Sound, int(sound));
    // Also catches the -1 of a sound that is not in the script, before it is used as a position on
    // the tape.
    ASSERT_GT(begin, 0);
    const SlotTape tape = playAlone(p, begin + c.spanMs);
    const std::vector<uint8_t>& backward = tape.alaw[0];  // seized from direction 1
    const std::vector<uint8_t>& forward = tape.alaw[1];
    const int period = c.onMs + c.offMs;
    // Takes whole periods only: one of 5000 ms for ringing, four of 500 ms for busy.
    for (int64_t at = 0; at + period <= c.spanMs; at += period) {
        SCOPED_TRACE(at);
        // Away from the edges of each burst.
        const auto on = static_cast<std::size_t>((begin + at + 20) * 8);
        // Leaves out 20 ms at each end, so a busy burst of 250 ms is measured over 210 ms, or 1680
        // samples.
        const std::size_t onCount = static_cast<std::size_t>(c.onMs - 40) * 8;
        EXPECT_GT(toneShare(backward.data() + on, onCount, 425.0), 0.95);
        EXPECT_NEAR(powerDbm0(backward.data() + on, onCount), -13.0, 1.0);
        const auto off = static_cast<std::size_t>((begin + at + c.onMs + 20) * 8);
        const std::size_t offCount = static_cast<std::size_t>(c.offMs - 40) * 8;
        EXPECT_LT(powerDbm0(backward.data() + off, offCount), -60.0);
    }
    // The side that seized must stay silent for the whole span, bursts and gaps alike.
    EXPECT_LT(powerDbm0(forward.data() + begin * 8, static_cast<std::size_t>(c.spanMs * 8)), -60.0);
}

INSTANTIATE_TEST_SUITE_P(Brazil, ProgressTone,
                         ::testing::Values(Cadence{"ringing", '1', 1000, 4000, 5000},
                                           Cadence{"busy", '2', 250, 250, 2000}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(LineSpeech, TheAnswerEndsTheRinging) {
    CallPlan p = answeredCall(3, 5000);
    // The second burst runs from 5000 to 6000 ms, so without the cut at the answer the tone would
    // sound for another 500 ms.
    p.ringMs = 5500;  // answered half-way into the second burst
    const int64_t answer = firstAt(p, LineEvent::Kind::Talk);
    const SlotTape tape = playAlone(p, answer + 1000);
    // Measures from 400 to 100 ms before the answer, well inside the second burst, to show that
    // the tone was on until then.
    EXPECT_GT(toneShare(tape.alaw[1].data() + (answer - 400) * 8, 300 * 8, 425.0), 0.95);
    // The called party's greeting comes no sooner than 200 ms after the answer.
    EXPECT_LT(powerDbm0(tape.alaw[1].data() + answer * 8, 190 * 8), -60.0);
}

}  // namespace

}  // namespace calllog
