// The passive R2 decoder on 12 links (360 time slots, 720 directions): all in MF
// signalling at once, all idle, all talking. Only the decoder's own CPU time is counted;
// the generator that makes the line is not.
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "quindarel/r2/LineDecoder.h"
#include "quindarel/r2/LineGenerator.h"

using namespace quindarel::r2;

namespace calllog {
namespace {

constexpr int kLinks = 12;

class Discard : public quindarel::TrafficSink {
  public:
    void post(quindarel::LibraryEvent /*event*/) override { ++count; }
    void callData(int /*card*/, int /*slot*/, const quindarel::CallData& /*call*/) override {
        ++count;
    }
    bool wantsAudio(int /*card*/, int /*slot*/) const override { return false; }
    void audio(int /*card*/, int /*slot*/, const uint8_t* /*forward*/, const uint8_t* /*backward*/,
               int /*samples*/) override {}
    long count = 0;
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs the line from 0 to `untilMs`, timing the decoder from `fromMs` on; the fraction
// of one core the decoder took over that stretch of line.
double coreFraction(LineGenerator& generator, int64_t fromMs, int64_t untilMs, long* events) {
    LineDecoder decoder(kLinks);
    decoder.watchAll();
    Discard sink;
    std::vector<LinkTick> lines(kLinks);
    double spent = 0;
    for (int64_t ms = 0; ms < untilMs; ++ms) {
        generator.tick(ms, lines);
        const double start = cpuSeconds();
        decoder.feed(lines, ms, sink);
        if (ms >= fromMs) {
            spent += cpuSeconds() - start;
        }
    }
    *events = sink.count;
    return spent / (static_cast<double>(untilMs - fromMs) / 1000.0);
}

LineTrafficOptions quietLinks() {
    LineTrafficOptions options;
    options.links = kLinks;
    options.randomCalls = false;
    return options;
}

}  // namespace
}  // namespace calllog

// With the argument "mf" only the MF part runs (for a profiler).
int main(int argc, char** argv) {
    using namespace calllog;
    const bool mfOnly = argc > 1 && std::string(argv[1]) == "mf";
    std::printf("r2_decode_cores %u\n", std::thread::hardware_concurrency());
    long events = 0;

    // Long numbers keep every slot in the compelled sequence from 0.3 s to past 5 s.
    LineGenerator mf(quietLinks());
    for (int link = 0; link < kLinks; ++link) {
        for (int slot = 1; slot <= kSlots; ++slot) {
            CallPlan plan;
            plan.seizedBy = slot % 2;
            plan.caller = "11987654321";
            plan.called = "21912345678";
            mf.schedule(link, slot, plan, slot * 3);
        }
    }
    const double mfFraction = coreFraction(mf, 300, 5300, &events);
    std::printf("r2_decode_mf_core_fraction %.4f\n", mfFraction);
    std::printf("r2_decode_mf_realtime_factor %.1f\n", 1.0 / mfFraction);
    std::printf("r2_decode_mf_events %ld\n", events);
    if (mfOnly) {
        return 0;
    }

    LineGenerator idle(quietLinks());
    std::printf("r2_decode_idle_core_fraction %.5f\n", coreFraction(idle, 0, 10'000, &events));

    LineGenerator talk(quietLinks());
    for (int link = 0; link < kLinks; ++link) {
        for (int slot = 1; slot <= kSlots; ++slot) {
            const CallPlan plan{.caller = "1133", .called = "40", .ringMs = 300, .talkMs = 60'000};
            talk.schedule(link, slot, plan, slot * 3);
        }
    }
    std::printf("r2_decode_talk_core_fraction %.5f\n", coreFraction(talk, 5000, 12'000, &events));
    return 0;
}
