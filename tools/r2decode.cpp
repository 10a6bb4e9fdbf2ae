// r2decode CAPTURE            prints the events of a capture file, one per line
// r2decode --generate OUT SECONDS [SEED]   writes a capture of generated traffic on one link
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "quindarel/r2/CaptureReplay.h"
#include "quindarel/r2/CaptureWriter.h"
#include "quindarel/r2/LineGenerator.h"
#include "quindarel/r2/R2LineTraffic.h"
#include "tools/TraceSink.h"

using namespace quindarel::r2;

namespace calllog {
namespace {

int generate(const char* path, int seconds, uint32_t seed) {
    LineTrafficOptions options;
    options.links = 1;
    options.seed = seed;
    options.meanIdleMs = 4000;
    LineGenerator generator(options);
    if (!writeCapture(path, generator, static_cast<int64_t>(seconds) * 1000)) {
        std::fprintf(stderr, "r2decode: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

int decode(const char* path) {
    auto replay = std::make_unique<CaptureReplay>(path);
    if (!replay->ok()) {
        std::fprintf(stderr, "r2decode: %s is not a readable capture\n", path);
        return 1;
    }
    const int links = replay->links();
    R2LineTraffic traffic(std::move(replay));
    for (int card = 1; card <= links; ++card) {
        for (int slot = 1; slot <= kSlots; ++slot) {
            traffic.setMonitored(card, slot, true);
        }
    }
    TraceSink sink(stdout);
    for (int64_t ms = 1; traffic.running(); ++ms) {
        sink.setTime(ms);
        traffic.advanceTo(ms, sink);
    }
    return 0;
}

}  // namespace
}  // namespace calllog

int main(int argc, char** argv) {
    using namespace calllog;
    if (argc >= 4 && std::strcmp(argv[1], "--generate") == 0) {
        return generate(argv[2], std::atoi(argv[3]),
                        argc > 4 ? static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)) : 1U);
    }
    if (argc == 2 && argv[1][0] != '-') {
        return decode(argv[1]);
    }
    std::fprintf(stderr,
                 "usage: r2decode CAPTURE\n       r2decode --generate OUT SECONDS [SEED]\n");
    return 2;
}
