// The DAHDI line source on six links (360 channels on twelve spans) of busy MFC/R2 traffic,
// against the tests' simulated DAHDI device, woken as a card wakes it: every 20 ms each
// channel has a block. Counted: the whole process (event loop, reads, decoding, audio) per
// second of line, and the same without the simulated device's own share (its interrupt and
// the system calls it answers), which on a card the kernel does.
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>

#include "SimulatedDahdi.h"
#include "quindarel/dahdi/DahdiTraffic.h"
#include "quindarel/r2/CaptureReplay.h"
#include "quindarel/r2/CaptureWriter.h"
#include "quindarel/r2/LineGenerator.h"

namespace calllog {

namespace {

constexpr int kLinks = 6;
constexpr int64_t kLineMs = 30'000;
constexpr int64_t kWarmUpMs = 3'000;
constexpr int64_t kBlockMs = 20;

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The device behind a stopwatch: the time its system calls take is the kernel's on a card.
class TimedDevice : public quindarel::dahdi::DahdiSystem {
  public:
    explicit TimedDevice(SimulatedDahdi& device) : device_(device) {}
    int openReadOnly(const char* path) override {
        return timed([&] { return device_.openReadOnly(path); });
    }
    int close(int fd) override {
        return timed([&] { return device_.close(fd); });
    }
    ssize_t read(int fd, void* buffer, std::size_t size) override {
        return timed([&] { return device_.read(fd, buffer, size); });
    }
    int ioctl(int fd, unsigned long request, void* argument) override {
        return timed([&] { return device_.ioctl(fd, request, argument); });
    }
    int64_t nowUs() override { return device_.nowUs(); }
    double seconds = 0;

  private:
    template <typename Call>
    auto timed(Call call) -> decltype(call()) {
        const double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        auto result = call();
        seconds += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
        return result;
    }
    SimulatedDahdi& device_;
};

class Discard : public quindarel::TrafficSink {
  public:
    explicit Discard(bool audio) : audio_(audio) {}
    void post(quindarel::LibraryEvent /*event*/) override { ++events; }
    void callData(int /*card*/, int /*slot*/, const quindarel::CallData& /*call*/) override {}
    bool wantsAudio(int /*card*/, int /*slot*/) const override { return audio_; }
    void audio(int /*card*/, int /*slot*/, const uint8_t* /*forward*/, const uint8_t* /*backward*/,
               int count) override {
        samples += count;
    }
    long events = 0;
    long samples = 0;

  private:
    bool audio_;
};

std::string busyCapture() {
    const std::string path = QDir::tempPath().toStdString() + "/bench_dahdi_line.cap";
    quindarel::r2::LineTrafficOptions options;
    options.links = kLinks;
    options.seed = 3;
    options.meanIdleMs = 4000;
    options.meanTalkMs = 8000;
    quindarel::r2::LineGenerator generator(options);
    quindarel::r2::writeCapture(path, generator, kLineMs);
    return path;
}

struct Shares {
    double whole;
    double source;
    long events;
};

Shares run(const std::string& capture, bool recording) {
    std::vector<SimulatedDahdi::SpanTap> spans;
    std::vector<quindarel::dahdi::SpanPair> links;
    for (int link = 0; link < kLinks; ++link) {
        spans.push_back({2 * link + 1, link, 0});
        spans.push_back({2 * link + 2, link, 1});
        links.push_back({2 * link + 1, 2 * link + 2});
    }
    SimulatedDahdi device(std::make_unique<quindarel::r2::CaptureReplay>(capture), spans);
    auto timed = std::make_shared<TimedDevice>(device);
    Discard sink(recording);
    quindarel::dahdi::DahdiTraffic traffic(timed, links, 0);
    for (int card = 1; card <= kLinks; ++card) {
        for (int slot = 1; slot <= 30; ++slot) {
            traffic.setMonitored(card, slot, true);
        }
    }
    double wholeFrom = 0;
    double deviceFrom = 0;
    double stepping = 0;
    for (int64_t ms = 0; ms < kLineMs; ms += kBlockMs) {
        if (ms == kWarmUpMs) {
            wholeFrom = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            deviceFrom = timed->seconds;
            stepping = 0;
        }
        const double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (int i = 0; i < kBlockMs; ++i) {
            device.step();
        }
        stepping += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
        for (int round = 0; round < 8 && device.pending(); ++round) {
            QCoreApplication::processEvents();
        }
        traffic.advanceTo(ms + kBlockMs, sink);
    }
    const double line = static_cast<double>(kLineMs - kWarmUpMs) / 1000.0;
    const double whole = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - wholeFrom;
    const double deviceShare = stepping + (timed->seconds - deviceFrom);
    return {whole / line, (whole - deviceShare) / line, sink.events};
}

}  // namespace

}  // namespace calllog

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::string capture = calllog::busyCapture();
    const calllog::Shares watching = calllog::run(capture, false);
    const calllog::Shares recording = calllog::run(capture, true);
    std::printf("dahdi_360ch_core_fraction_with_device %.4f\n", recording.whole);
    std::printf("dahdi_360ch_core_fraction %.4f\n", recording.source);
    std::printf("dahdi_360ch_no_recording_core_fraction %.4f\n", watching.source);
    std::printf("dahdi_360ch_events %ld\n", recording.events);
    std::remove(capture.c_str());
    return 0;
}
