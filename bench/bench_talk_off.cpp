// Talk-off: MF digits and line signals the passive decoder reports that the line did not
// carry, over hours of conversation on every time slot of a link; and, for comparison, what
// the MF detectors alone make of the same speech when they listen to it throughout.
// Usage: bench_talk_off [HOURS]   (hours of line, 10 by default)
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/Measure.h"
#include "quindarel/r2/CallScript.h"
#include "quindarel/r2/LineGenerator.h"
#include "quindarel/r2/MfDetector.h"
#include "quindarel/r2/R2LineTraffic.h"
#include "quindarel/traffic/Random.h"
#include "quindarel/traffic/TrafficSink.h"

namespace calllog {
namespace {

using namespace quindarel::r2;

// The tones and line signals the decoder reports, port by port, in order.
class Reported : public quindarel::TrafficSink {
  public:
    void post(quindarel::LibraryEvent event) override {
        if (const auto* tone = std::get_if<quindarel::event::DigitDetected>(&event)) {
            tones[tone->port] += static_cast<char>(tone->digit);
        } else if (const auto* signal = std::get_if<quindarel::event::R2Received>(&event)) {
            signals[signal->port].push_back(signal->signal);
        }
    }
    void callData(int /*card*/, int /*slot*/, const quindarel::CallData& /*call*/) override {}
    bool wantsAudio(int /*card*/, int /*slot*/) const override { return false; }
    void audio(int /*card*/, int /*slot*/, const uint8_t* /*forward*/, const uint8_t* /*backward*/,
               int /*samples*/) override {}
    std::map<int, std::string> tones;
    std::map<int, std::vector<int>> signals;
};

// How many of `reported` are not in `carried`: the length of what is left once the longest
// common run of both in order is taken away.
template <typename Sequence>
long extra(const Sequence& reported, const Sequence& carried) {
    std::vector<std::vector<int>> common(reported.size() + 1,
                                         std::vector<int>(carried.size() + 1, 0));
    for (std::size_t i = 1; i <= reported.size(); ++i) {
        for (std::size_t j = 1; j <= carried.size(); ++j) {
            common[i][j] = reported[i - 1] == carried[j - 1]
                               ? common[i - 1][j - 1] + 1
                               : std::max(common[i - 1][j], common[i][j - 1]);
        }
    }
    return static_cast<long>(reported.size()) - common[reported.size()][carried.size()];
}

CallPlan longCall(quindarel::Random& random, int talkMs) {
    CallPlan plan;
    plan.seizedBy = static_cast<int>(random.between(0, 1));
    for (int64_t i = 0, n = random.between(3, 11); i < n; ++i) {
        plan.called += static_cast<char>('0' + random.between(0, 9));
    }
    for (int64_t i = 0, n = random.between(8, 11); i < n; ++i) {
        plan.caller += static_cast<char>('0' + random.between(0, 9));
    }
    plan.talkMs = talkMs;
    plan.talkSeed = static_cast<uint32_t>(random.next());
    return plan;
}

void decoderOnALink(double hours) {
    LineTrafficOptions options;
    options.links = 1;
    options.randomCalls = false;
    auto generator = std::make_unique<LineGenerator>(options);
    quindarel::Random random(16);
    const auto lineMs = static_cast<int64_t>(hours * 3600'000);
    std::vector<std::string> carriedTones(2 * kSlots + 1);
    std::vector<std::vector<int>> carriedSignals(2 * kSlots + 1);
    double talkHours = 0;
    for (int slot = 1; slot <= kSlots; ++slot) {
        // Calls of 20-40 minutes, one after the other, until the line's end.
        int64_t at = 100 + slot * 37;
        std::array<int, 2> bits{cas::kIdle, cas::kIdle};
        while (true) {
            const CallPlan plan =
                longCall(random, static_cast<int>(random.between(1'200'000, 2'400'000)));
            const CallScript script(plan, at);
            if (script.endMs() + 1000 > lineMs) {
                break;
            }
            generator->schedule(0, slot, plan, at);
            talkHours += plan.talkMs / 3600'000.0;
            for (const LineEvent& event : script.events()) {
                const int port = event.dir == kFromNetwork ? slot : kSlots + slot;
                if (event.kind == LineEvent::Kind::Mf && event.value != 0) {
                    carriedTones[static_cast<std::size_t>(port)] += static_cast<char>(event.value);
                } else if (event.kind == LineEvent::Kind::Cas &&
                           event.value != bits[static_cast<std::size_t>(event.dir)]) {
                    bits[static_cast<std::size_t>(event.dir)] = event.value;
                    carriedSignals[static_cast<std::size_t>(port)].push_back(event.value);
                }
            }
            at = script.endMs() + 50;
        }
    }
    R2LineTraffic traffic(std::move(generator));
    for (int slot = 1; slot <= kSlots; ++slot) {
        traffic.setMonitored(1, slot, true);
    }
    Reported reported;
    traffic.advanceTo(lineMs, reported);
    long falseTones = 0;
    long falseSignals = 0;
    for (int port = 1; port <= 2 * kSlots; ++port) {
        falseTones += extra(reported.tones[port], carriedTones[static_cast<std::size_t>(port)]);
        falseSignals +=
            extra(reported.signals[port], carriedSignals[static_cast<std::size_t>(port)]);
    }
    printFigure("talk_off_decoder_talk_hours", talkHours);
    printFigure("talk_off_decoder_false_digits_per_talk_hour", falseTones / talkHours);
    printFigure("talk_off_decoder_false_line_signals_per_talk_hour", falseSignals / talkHours);
}

// One slot's conversation of an hour, fed to detectors of both frequency groups on both
// directions for the whole of it.
void detectorsAlone() {
    LineTrafficOptions options;
    options.links = 1;
    options.randomCalls = false;
    LineGenerator generator(options);
    quindarel::Random random(61);
    CallPlan plan = longCall(random, 3600'000);
    generator.schedule(0, 1, plan, 0);
    int64_t answer = 0;
    const CallScript script(plan, 0);
    for (const LineEvent& event : script.events()) {
        if (event.kind == LineEvent::Kind::Talk) {
            answer = event.ms;
        }
    }
    std::array<std::array<MfDetector, 2>, 2> detectors;  // [direction][group]
    for (auto& direction : detectors) {
        direction[0].reset(true);
        direction[1].reset(false);
    }
    std::vector<LinkTick> lines(1);
    long tones = 0;
    for (int64_t ms = 0; ms < answer + 3600'000; ++ms) {
        generator.tick(ms, lines);
        if (ms < answer) {
            continue;
        }
        for (std::size_t dir = 0; dir < 2; ++dir) {
            for (MfDetector& detector : detectors[dir]) {
                tones +=
                    detector.feed(lines[0].slots[0][dir].alaw.data(), (ms + 1) * 8) != 0 ? 1 : 0;
            }
        }
    }
    // Two directions of an hour each.
    printFigure("talk_off_detectors_alone_digits_per_direction_hour", tones / 2.0);
}

}  // namespace
}  // namespace calllog

int main(int argc, char** argv) {
    const double hours = argc > 1 ? std::atof(argv[1]) : 10.0;
    calllog::decoderOnALink(hours);
    calllog::detectorsAlone();
    return 0;
}
