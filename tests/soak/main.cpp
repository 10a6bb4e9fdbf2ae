// calllogger_soak: hours of simulated traffic on every channel through the real window.
//   calllogger_soak [--hours 24] [--boards 2] [--seed 1] [--folder DIR] [--keep]
//                   [--kill-after-minutes M]
// Prints a line per virtual hour, resident memory beside what the panes hold included, and
// at the end every check that did not hold; the exit status is 0 only when all held, memory
// growing no more than 64 MiB a day beyond the panes' own included. --kill-after-minutes
// lists the files being recorded and kills the process there, so that what was written can
// be checked from outside.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>
#include <QElapsedTimer>

#include "tests/soak/SoakRig.h"

namespace calllog {
namespace {

int64_t sum(const std::map<int, int>& counts) {
    int64_t total = 0;
    for (const auto& [port, count] : counts) {
        total += count;
    }
    return total;
}

// Resident memory beside what the panes hold, from a baseline taken after the first hour,
// when the recordings, the heap and the fonts have settled.
struct Memory {
    int64_t baseResident = -1;
    int64_t basePanes = 0;
    int64_t resident = 0;
    int64_t panes = 0;
    int64_t beyondPanes() const { return (resident - baseResident) - (panes - basePanes); }
};

void report(SoakRig& rig, int64_t nowMs, const QElapsedTimer& wall, int slots, Memory& memory) {
    const SoakRig::Ledger& l = rig.ledger();
    const double busy =
        nowMs > 0 ? 100.0 * static_cast<double>(l.recordedFrames) / 8.0 / (slots * double(nowMs))
                  : 0.0;
    const SoakRig::PaneFigures panes = rig.paneFigures();
    memory.resident = int64_t{SoakRig::residentKilobytes()} * 1024;
    memory.panes = panes.bytes;
    if (memory.baseResident < 0) {
        memory.baseResident = memory.resident;
        memory.basePanes = memory.panes;
    }
    std::printf(
        "%6.2f h: calls up %lld, ended %lld; recordings %lld checked, %lld cut short; "
        "alarms %lld, board errors %lld; time recorded %.0f%% of the lines' (finished "
        "calls); status lines %lld, all panes %lld; RSS %lld kB, panes hold %lld kB, "
        "growth beyond the panes' %+lld kB; %.0f s\n",
        double(nowMs) / 3.6e6, static_cast<long long>(sum(l.callsUp)),
        static_cast<long long>(sum(l.callsEnded)), static_cast<long long>(l.recordingsChecked),
        static_cast<long long>(l.stopsWithError), static_cast<long long>(l.alarms),
        static_cast<long long>(l.boardErrors), busy, static_cast<long long>(rig.statusLineCount()),
        static_cast<long long>(panes.lines), static_cast<long long>(memory.resident / 1024),
        static_cast<long long>(memory.panes / 1024),
        static_cast<long long>(memory.beyondPanes() / 1024), double(wall.elapsed()) / 1000.0);
    std::fflush(stdout);
}

}  // namespace
}  // namespace calllog

int main(int argc, char* argv[]) {
    using namespace calllog;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    double hours = 24;
    double killAfterMinutes = -1;
    SoakRig::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--hours" && hasValue) {
            hours = std::stod(argv[++i]);
        } else if (arg == "--boards" && hasValue) {
            options.boards = std::stoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            options.seed = static_cast<uint32_t>(std::stoul(argv[++i]));
        } else if (arg == "--folder" && hasValue) {
            options.folder = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--keep") {
            options.keepRecordings = true;
        } else if (arg == "--kill-after-minutes" && hasValue) {
            killAfterMinutes = std::stod(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--hours H] [--boards N] [--seed S] [--folder DIR] "
                         "[--keep] [--kill-after-minutes M]\n",
                         argv[0]);
            return 2;
        }
    }

    SoakRig rig(options);
    const int slots = options.boards * 30;
    QElapsedTimer wall;
    wall.start();
    rig.click("btnInicia");
    rig.click("btnLoggerOn");
    if (killAfterMinutes >= 0) {
        rig.run(static_cast<int64_t>(killAfterMinutes * 60'000));
        for (const QString& path : rig.openRecordings()) {
            std::printf("open %s\n", path.toLocal8Bit().constData());
        }
        std::printf("killed at %lld\n", static_cast<long long>(rig.control().nowMs()));
        std::fflush(stdout);
        std::raise(SIGKILL);
    }
    const auto totalMs = static_cast<int64_t>(hours * 3.6e6);
    int64_t nextReport = 3'600'000;
    Memory memory;
    rig.run(totalMs, 1000, [&](int64_t nowMs) {
        if (nowMs >= nextReport) {
            report(rig, nowMs, wall, slots, memory);
            nextReport += 3'600'000;
        }
    });
    rig.click("btnLoggerOff");
    rig.click("btnFinaliza");
    rig.deliverEvents();
    report(rig, rig.control().nowMs(), wall, slots, memory);
    QStringList faults = rig.closingFaults();
    // Only the panes may grow for good: 64 MiB a day beyond them is far above what the
    // heap's slack and the recordings under way can explain.
    const auto bound = static_cast<int64_t>(std::max(1.0, hours / 24) * 64 * 1024 * 1024);
    if (memory.beyondPanes() > bound) {
        faults << QStringLiteral("resident memory grew %1 MiB beyond the panes' growth of %2 MiB")
                      .arg(memory.beyondPanes() >> 20)
                      .arg((memory.panes - memory.basePanes) >> 20);
    }
    for (const QString& fault : faults) {
        std::printf("FAULT: %s\n", fault.toLocal8Bit().constData());
    }
    std::printf("%s\n", faults.isEmpty() ? "all held" : "some checks did not hold");
    return faults.isEmpty() ? 0 : 1;
}
