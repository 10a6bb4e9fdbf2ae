#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <spandsp.h>

#include "OpenR2Link.h"
#include "RecordingSink.h"
#include "quindarel/r2/LineDecoder.h"

namespace calllog {

using namespace quindarel::r2;
using Outcome = OpenR2Call::Outcome;

void PrintTo(const OpenR2Call& c, std::ostream* os) {
    *os << "slot " << c.slot << " " << c.ani << " -> " << c.dnis;
}

namespace {

OpenR2Call call(int slot, int seizedBy, std::string ani, std::string dnis,
                Outcome outcome = Outcome::Answer) {
    OpenR2Call c;
    c.slot = slot;
    c.seizedBy = seizedBy;
    c.ani = std::move(ani);
    c.dnis = std::move(dnis);
    c.outcome = outcome;
    c.startMs = 100 + 37 * slot;
    return c;
}

OpenR2Call calledFirst(OpenR2Call c) {
    c.calledHangsUpFirst = true;
    return c;
}

OpenR2Call ofCategory(OpenR2Call c, int category) {
    c.category = category;
    return c;
}

OpenR2Call withDropOut(OpenR2Call c, int afterMs) {
    c.dropOutAfterMs = afterMs;
    return c;
}

OpenR2Call longerLimits(OpenR2Call c, int maxAni, int maxDnis) {
    c.maxAni = maxAni;
    c.maxDnis = maxDnis;
    return c;
}

// Every time slot of the link carries one of these at once.
std::vector<OpenR2Call> table() {
    std::vector<OpenR2Call> calls = {
        call(1, 0, "1133224455", "4001"),
        call(2, 1, "1133224455", "4001"),
        calledFirst(call(3, 0, "21987654321", "08007771234")),
        calledFirst(call(4, 1, "3432101234", "190")),
        call(5, 0, "6130001111", "4002", Outcome::Busy),
        call(6, 1, "6130001111", "4002", Outcome::Busy),
        call(7, 0, "1155550000", "55512", Outcome::Congestion),
        call(8, 1, "1155550000", "55512", Outcome::Congestion),
        call(9, 0, "1140028922", "99999", Outcome::Vacant),
        call(10, 1, "1140028922", "99999", Outcome::Vacant),
        call(11, 0, "1140028922", "4010", Outcome::Changed),
        call(12, 0, "8533334444", "4011", Outcome::NoAnswer),
        call(13, 1, "8533334444", "4011", Outcome::NoAnswer),
        call(14, 0, "8533334444", "0800", Outcome::AnswerNoCharge),
        call(15, 1, "1234", "8"),
        call(16, 0, "9", "12"),
        // The called side does not know the number's length: it times out, then A-3.
        longerLimits(call(17, 0, "1133224455", "4001"), 10, 8),
        longerLimits(call(18, 1, "1133224455", "40012"), 10, 11),
        // The caller's number shorter than asked for ends with tone 15.
        longerLimits(call(19, 0, "556", "4020"), 10, 4),
        longerLimits(calledFirst(call(20, 1, "5566778", "4021")), 12, 4),
    };
    for (int slot = 21; slot <= kSlots; ++slot) {
        std::string dnis = std::to_string(1000 + slot * 7);
        auto c = call(slot, slot % 2, "11" + std::to_string(30000000 + slot * 12345), dnis);
        if (slot % 3 == 0) {
            c = calledFirst(c);
        }
        calls.push_back(c);
    }
    // OpenR2 sends "unknown" (5) as an ordinary subscriber: not among them.
    const int categories[] = {1, 2, 3, 4, 6};
    for (int i = 0; i < 5; ++i) {
        OpenR2Call& caller = calls[20 + static_cast<std::size_t>(i)];
        caller = ofCategory(caller, categories[i]);
    }
    // A glitch on the tap while both tones of each cycle sound, on repeated digits.
    calls[27] = withDropOut(call(28, 0, "1100223344", "4001"), 1);
    calls[28] = withDropOut(call(29, 1, "5500", "1100"), 3);
    calls[29] = withDropOut(calledFirst(call(30, 0, "1133224455", "40011")), 12);
    // The called party hangs up and comes back: a clear-back and a re-answer.
    calls[25].answersTwice = true;
    // Noise on the tap, on calls of every kind of number.
    for (const int slot : {21, 22, 23, 29}) {
        calls[static_cast<std::size_t>(slot - 1)].noisyTap = true;
    }
    return calls;
}

// Silences both directions of a time slot on the tap once in every stretch in which both
// carry sound on the wire.
class TapDropOut {
  public:
    explicit TapDropOut(int afterMs) : afterMs_(afterMs) {}
    void apply(std::array<DirectionTick, 2>& dirs) {
        const auto sounds = [](const DirectionTick& d) {
            return std::any_of(d.alaw.begin(), d.alaw.end(),
                               [](uint8_t b) { return b != kAlawSilence; });
        };
        both_ = sounds(dirs[0]) && sounds(dirs[1]) ? both_ + 1 : 0;
        if (both_ > afterMs_ && both_ <= afterMs_ + 10) {
            for (auto& d : dirs) {
                d.alaw.fill(kAlawSilence);
            }
        }
    }

  private:
    int afterMs_;
    int both_ = 0;  // ms both directions have sounded, on the wire
};

// Adds white noise to both directions of a time slot on the tap, 30 dB below a pair of
// tones at OpenR2's level (-11 dBm0 each).
class TapNoise {
  public:
    explicit TapNoise(int seed)
        : noise_{awgn_init_dbm0(nullptr, 2 * seed, -38.0F),
                 awgn_init_dbm0(nullptr, 2 * seed + 1, -38.0F)} {}
    ~TapNoise() {
        for (awgn_state_t* n : noise_) {
            awgn_free(n);
        }
    }
    TapNoise(const TapNoise&) = delete;
    TapNoise& operator=(const TapNoise&) = delete;
    void apply(std::array<DirectionTick, 2>& dirs) {
        for (std::size_t dir = 0; dir < 2; ++dir) {
            for (uint8_t& sample : dirs[dir].alaw) {
                const int noisy = alaw_to_linear(sample) + awgn(noise_[dir]);
                sample = linear_to_alaw(static_cast<int16_t>(std::clamp(noisy, -32768, 32767)));
            }
        }
    }

  private:
    std::array<awgn_state_t*, 2> noise_;
};

// The group II tone of each of OpenR2's calling party categories in the Brazilian variant.
constexpr std::array<char, 7> kCategoryTone = {'1', '2', '7', '9', '8', '1', '3'};

// One run of the whole link, shared by the table's cases.
class OpenR2Line : public ::testing::TestWithParam<OpenR2Call> {
  protected:
    static void SetUpTestSuite() {
        link_ = std::make_unique<OpenR2Link>();
        sink_ = std::make_unique<RecordingSink>();
        for (const auto& c : table()) {
            link_->place(c);
        }
        LineDecoder decoder(1);
        decoder.watchAll();
        std::vector<LinkTick> line(1);
        std::vector<std::pair<int, TapDropOut>> dropOuts;
        std::vector<std::pair<int, std::unique_ptr<TapNoise>>> noises;
        for (const auto& c : table()) {
            if (c.dropOutAfterMs > 0) {
                dropOuts.emplace_back(c.slot, TapDropOut(c.dropOutAfterMs));
            }
            if (c.noisyTap) {
                noises.emplace_back(c.slot, std::make_unique<TapNoise>(c.slot));
            }
        }
        while (!link_->done() && link_->nowMs() < 60'000) {
            link_->tick(line[0]);
            for (auto& [slot, dropOut] : dropOuts) {
                dropOut.apply(line[0].slots[static_cast<std::size_t>(slot - 1)]);
            }
            for (auto& [slot, noise] : noises) {
                noise->apply(line[0].slots[static_cast<std::size_t>(slot - 1)]);
            }
            decoder.feed(line, link_->nowMs(), *sink_);
        }
        // Let the decoder's debounce see the line idle.
        for (int i = 0; i < 200; ++i) {
            link_->tick(line[0]);
            decoder.feed(line, link_->nowMs(), *sink_);
        }
    }
    static void TearDownTestSuite() {
        link_.reset();
        sink_.reset();
    }

    static std::unique_ptr<OpenR2Link> link_;
    static std::unique_ptr<RecordingSink> sink_;
};

std::unique_ptr<OpenR2Link> OpenR2Line::link_;
std::unique_ptr<RecordingSink> OpenR2Line::sink_;

TEST_P(OpenR2Line, DecoderReportsWhatOpenR2Reports) {
    const OpenR2Call& c = GetParam();
    const OpenR2Report& r2 = link_->report(c.slot);
    ASSERT_EQ(r2.ends, 2) << "OpenR2 did not finish the call";
    EXPECT_EQ(r2.dnis, c.dnis);
    EXPECT_EQ(r2.ani, c.ani);

    EXPECT_EQ(sink_->values('L', c.slot), r2.codes);
    if (c.answersTwice) {
        // The calling side's own view: a clear-back it took for a metering pulse, then the
        // answer again; the line shows both to the decoder.
        EXPECT_EQ(r2.codes, (std::vector<int>{1, 22, 20, 21, 23}));
    }
    const auto& data = sink_->calls.at({1, c.slot});
    EXPECT_EQ(data.e1Number.toStdString(), r2.dnis);
    EXPECT_EQ(data.callerId.toStdString(), r2.ani);
    EXPECT_EQ(data.direction, c.seizedBy == kFromNetwork ? 1 : 2);
    EXPECT_EQ(sink_->texts('I', c.slot), std::vector<std::string>{r2.ani});
    EXPECT_EQ(r2.category, c.category);
    EXPECT_EQ(data.category, kCategoryTone[static_cast<std::size_t>(r2.category)]);
    // Line signals on the port of the direction that sent them; the slot ends idle.
    const int forward = c.seizedBy == kFromNetwork ? c.slot : 30 + c.slot;
    const int backward = c.seizedBy == kFromNetwork ? 30 + c.slot : c.slot;
    EXPECT_EQ(sink_->values('S', forward).front(), cas::kSeize);
    EXPECT_EQ(sink_->values('S', forward).back(), cas::kIdle);
    EXPECT_EQ(sink_->values('S', backward).front(), cas::kSeizeAck);
    EXPECT_EQ(sink_->values('S', backward).back(), cas::kIdle);
}

INSTANTIATE_TEST_SUITE_P(AllSlotsAtOnce, OpenR2Line, ::testing::ValuesIn(table()),
                         [](const auto& test) { return "Slot" + std::to_string(test.param.slot); });

}  // namespace

}  // namespace calllog
