/*
 * Records one slot of a feed and measures the A-law bytes. The recording drives the feed from
 * millisecond 0, so it uses the feed up; the measurements keep no state and can be repeated on the
 * tape. Levels, activity and tone share all rest on the mean square of the decoded samples, and
 * times turn into byte offsets at 8 samples a millisecond.
 */
#include "LineSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <spandsp.h>

namespace calllog {

using namespace quindarel::r2;

namespace {
constexpr int kSamplesPerMs = 8;
constexpr std::size_t kFrame = 20 * kSamplesPerMs;
constexpr double kActiveDbm0 = -45.0;

// An empty range gives 0 instead of dividing by zero, and the callers rely on that.
double meanSquare(const uint8_t* alaw, std::size_t count) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = alaw_to_linear(alaw[i]);
        sum += x * x;
    }
    return count == 0 ? 0 : sum / static_cast<double>(count);
}

// The floor keeps log10 away from zero. A mean square of 32768 squared gives DBM0_MAX_POWER, and a
// hundredth of it lies 20 dB lower.
double dbm0Of(double meanSquareValue) {
    if (meanSquareValue <= 1.0) {
        return -100.0;
    }
    return 10.0 * std::log10(meanSquareValue / (32768.0 * 32768.0)) + DBM0_MAX_POWER;
}
}  // namespace

SlotTape tapeSlot(LineFeed& feed, int link, int slot, int64_t untilMs) {
    SlotTape tape;
    std::vector<LinkTick> lines(static_cast<std::size_t>(feed.links()));
    // The time limit is tested first, so the feed is not advanced past untilMs. A tick that
    // returns false is not recorded, which leaves the tape shorter than asked.
    for (int64_t ms = 0; ms < untilMs && feed.tick(ms, lines); ++ms) {
        const auto& both =
            lines[static_cast<std::size_t>(link)].slots[static_cast<std::size_t>(slot - 1)];
        for (std::size_t dir = 0; dir < 2; ++dir) {
            tape.alaw[dir].insert(tape.alaw[dir].end(), both[dir].alaw.begin(),
                                  both[dir].alaw.end());
            tape.cas[dir].push_back(both[dir].cas);
        }
    }
    return tape;
}

double powerDbm0(const uint8_t* alaw, std::size_t count) {
    return dbm0Of(meanSquare(alaw, count));
}

double toneShare(const uint8_t* alaw, std::size_t count, double hz) {
    // The phase step per sample at 8000 Hz: a 1000 Hz tone advances by pi / 4.
    const double w = 2.0 * std::numbers::pi * hz / 8000.0;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double s = alaw_to_linear(alaw[i]) + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double atTone = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    const double total = meanSquare(alaw, count) * static_cast<double>(count);
    // A sine of power P over N samples gives N^2 P / 2 at its frequency.
    return total <= 0 ? 0 : 2.0 * atTone / (static_cast<double>(count) * total);
}

std::vector<bool> activeFrames(const std::vector<uint8_t>& alaw, int64_t fromMs, int64_t toMs) {
    std::vector<bool> active;
    // Only whole frames count: from 0 to 50 ms there are two, and the last 10 ms are dropped.
    // Entry i starts at fromMs + 20 * i, which activeLevelDbm0 depends on.
    for (auto at = static_cast<std::size_t>(fromMs * kSamplesPerMs);
         at + kFrame <= static_cast<std::size_t>(toMs * kSamplesPerMs) &&
         at + kFrame <= alaw.size();
         at += kFrame) {
        active.push_back(powerDbm0(alaw.data() + at, kFrame) > kActiveDbm0);
    }
    return active;
}

double activeLevelDbm0(const std::vector<uint8_t>& alaw, int64_t fromMs, int64_t toMs) {
    const std::vector<bool> active = activeFrames(alaw, fromMs, toMs);
    double sum = 0;
    int frames = 0;
    for (std::size_t i = 0; i < active.size(); ++i) {
        if (active[i]) {
            // Powers are averaged, not decibels: frames at -10 and -20 dBm0 give about -12.6, not
            // -15.
            sum += meanSquare(alaw.data() + fromMs * kSamplesPerMs + i * kFrame, kFrame);
            ++frames;
        }
    }
    return frames == 0 ? -100.0 : dbm0Of(sum / frames);
}

double medianPitchHz(const std::vector<uint8_t>& alaw, int64_t fromMs, int64_t toMs) {
    constexpr std::size_t kWindow = 2 * kFrame;
    // The lags searched run from 20 samples (400 Hz) to 114 (70 Hz, rounded down).
    constexpr int kShortestLag = 8000 / 400;
    constexpr int kLongestLag = 8000 / 70;
    std::vector<double> pitches;
    std::vector<double> x(kWindow);
    for (auto at = static_cast<std::size_t>(fromMs * kSamplesPerMs);
         at + kWindow <= static_cast<std::size_t>(toMs * kSamplesPerMs) &&
         at + kWindow <= alaw.size();
         at += kWindow) {
        if (powerDbm0(alaw.data() + at, kWindow) < -40.0) {
            continue;
        }
        for (std::size_t i = 0; i < kWindow; ++i) {
            x[i] = alaw_to_linear(alaw[at + i]);
        }
        const auto correlation = [&](int lag) {
            double sum = 0;
            // Longer lags add up fewer products, which favours the true period over its multiples.
            // At 200 Hz the lag 40 sums 280 products and the lag 80 only 240, so 40 wins.
            for (std::size_t i = 0; i + static_cast<std::size_t>(lag) < kWindow; ++i) {
                sum += x[i] * x[i + static_cast<std::size_t>(lag)];
            }
            return sum;
        };
        const double energy = correlation(0);
        int best = 0;
        double bestValue = 0;
        for (int lag = kShortestLag; lag <= kLongestLag; ++lag) {
            const double value = correlation(lag);
            if (value > bestValue) {
                bestValue = value;
                best = lag;
            }
        }
        // Voiced: the period repeats clearly.
        if (best > 0 && bestValue > 0.5 * energy) {
            pitches.push_back(8000.0 / best);
        }
    }
    if (pitches.empty()) {
        return 0;
    }
    // nth_element sorts just enough to place the middle value. With an even count this is the
    // upper of the two middle ones: index 2 of 4.
    std::nth_element(pitches.begin(), pitches.begin() + std::ptrdiff_t(pitches.size() / 2),
                     pitches.end());
    return pitches[pitches.size() / 2];
}

}  // namespace calllog
