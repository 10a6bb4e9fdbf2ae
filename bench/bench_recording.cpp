// CPU cost of recording in the simulated library: synthesis and writing of 60 and of 360
// ports recording at once, as a fraction of one core per second of line time.
#include <cstdio>
#include <ctime>
#include <thread>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "quindarel/SimulatedControl.h"

namespace calllog {
namespace {

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Busy lines (long calls, new ones at once) so that most recorded ports carry voices.
double cpuFraction(int ports, int seconds) {
    QTemporaryDir folder;
    QFile ini(folder.filePath(QStringLiteral("quindarel.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("boards=6\ncalls_per_hour=3600\ncall_seconds=3600\nalarms_per_hour=0\n");
    ini.close();
    quindarel::SimulatedControl control(quindarel::ControlOptions{.realTimeClock = false});
    control.setConfigPath(folder.path());
    control.StartLibrary();
    for (int port = 1; port <= 360; ++port) {
        control.CreateLogger(static_cast<int16_t>(port), 0);
    }
    control.advance(60'000);  // let the calls come up
    for (int port = 1; port <= ports; ++port) {
        control.RecordFile(static_cast<int16_t>(port),
                           folder.filePath(QStringLiteral("r%1.wav").arg(port)), {});
    }
    const double before = processSeconds();
    control.advance(seconds * 1000);
    for (int port = 1; port <= ports; ++port) {
        control.StopRecordFile(static_cast<int16_t>(port));
    }
    const double used = processSeconds() - before;
    control.StopLibrary();
    return used / seconds;
}

}  // namespace
}  // namespace calllog

int main(int argc, char** argv) {
    using namespace calllog;
    QCoreApplication application(argc, argv);
    std::printf("cores %u\n", std::thread::hardware_concurrency());
    const double idle = cpuFraction(0, 10);
    std::printf("traffic_cpu_fraction_0ch %.5f\n", idle);
    std::printf("recording_cpu_fraction_60ch %.5f\n", cpuFraction(60, 10));
    std::printf("recording_cpu_fraction_360ch %.5f\n", cpuFraction(360, 10));
    return 0;
}
