// The whole program as an operator runs it: the real window on the simulated library with
// its real-time clock, in a real event loop, the buttons clicked as a person would.
// - With the default settings: how long "Inicia Quindarel" takes to answer, how soon after
//   "Ativa Logger" the first seizure and the first answered call show in the status pane,
//   and how many calls are answered in the first 30 and 60 seconds.
// - Six boards with every logger recording (long calls, so that every time slot is in
//   talk): the process's own CPU time, user + system, per second of wall clock, as a
//   monitor sees it from outside.
// Usage: bench_program [SECONDS [six]]   (the length of each stretch measured, 60 by
// default; "six": only the six boards, for a profiler)
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/TForm1Cls.h"
#include "bench/support/Measure.h"
#include "quindarel/Quindarel.h"

namespace calllog {
namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs a real event loop for `seconds`, calling `watch` with the time every 50 ms.
template <typename Watch>
void runFor(double seconds, Watch watch) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout,
                     [&] { watch(static_cast<double>(clock.elapsed()) / 1000.0); });
    poll.start(50);
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

class Program {
  public:
    explicit Program(const QString& programFolder) {
        board::LibraryFunctions library{&vt_GetCallerId, &vt_GetE1Number};
        Platform platform = defaultPlatform(quindarel::createControl(), std::move(library));
        platform.programFolder = programFolder + QLatin1Char('/');
        form_ = std::make_unique<TForm1Cls>(std::move(platform));
        form_->show();
        QApplication::processEvents();
    }
    ~Program() {
        click("btnLoggerOff");
        click("btnFinaliza");
        QApplication::processEvents();
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Seconds the click took to be handled.
    double click(const char* name) {
        const double start = nowSeconds();
        form_->findChild<QPushButton*>(QLatin1String(name))->click();
        return nowSeconds() - start;
    }
    const LogLines& status() { return form_->statusLog(); }
    int recordingsOpen() {
        return form_->findChild<QLabel*>(QStringLiteral("lblCanaisEmGravacao"))->text().toInt();
    }

  private:
    std::unique_ptr<TForm1Cls> form_;
};

void firstMinuteWithTheDefaults(const QTemporaryDir& folder, double seconds) {
    qunsetenv("QUINDAREL_CONFIG");
    // The phrases are synthesised anew, as on a machine that never ran the library.
    qputenv("QUINDAREL_SPEECH_CACHE", QFile::encodeName(folder.filePath("speech.bin")));
    Program program(folder.path());
    printFigure("program_start_library_seconds", program.click("btnInicia"));
    runFor(1.0, [](double) {});
    program.click("btnLoggerOn");
    double firstSeizure = -1;
    double firstAnswer = -1;
    int answered30 = 0;
    int answered = 0;
    int seizures = 0;
    qsizetype seen = program.status().size();
    const auto count = [&](double at) {
        const LogLines& status = program.status();
        for (; seen < status.size(); ++seen) {
            const QString line = status.line(seen);
            if (line.contains(QLatin1String(" R2 ")) && line.endsWith(QLatin1String("> 1"))) {
                ++seizures;
                if (firstSeizure < 0) {
                    firstSeizure = at;
                }
            } else if (line.contains(QLatin1String("Logger LineReady"))) {
                ++answered;
                answered30 += at < 30.0 ? 1 : 0;
                if (firstAnswer < 0) {
                    firstAnswer = at;
                }
            }
        }
    };
    runFor(seconds, count);
    printFigure("program_default_first_seizure_seconds", firstSeizure);
    printFigure("program_default_first_answer_seconds", firstAnswer);
    printFigure("program_default_answered_first_30s", answered30);
    printFigure("program_default_answered_per_minute_first", answered * 60.0 / seconds);
    printFigure("program_default_seizures_per_minute_first", seizures * 60.0 / seconds);

    // Every slot's first call has come by three minutes after "Ativa Logger".
    runFor(std::max(0.0, 180.0 - seconds), [&](double) { seen = program.status().size(); });
    answered = seizures = 0;
    runFor(seconds, count);
    printFigure("program_default_answered_per_minute_settled", answered * 60.0 / seconds);
    printFigure("program_default_seizures_per_minute_settled", seizures * 60.0 / seconds);
}

void sixBoardsAllRecording(const QTemporaryDir& folder, double seconds) {
    const QString ini = folder.filePath("six.ini");
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write("boards=6\ncalls_per_hour=3600\ncall_seconds=3600\n");
    file.close();
    qputenv("QUINDAREL_CONFIG", QFile::encodeName(ini));
    Program program(folder.path());
    program.click("btnInicia");
    program.click("btnLoggerOn");
    // Calls that are not answered give way to new ones within seconds, answered ones last
    // an hour: within a minute or two nearly every slot is in talk, recorded.
    for (int waited = 0; waited < 180 && program.recordingsOpen() < 175; waited += 5) {
        runFor(5.0, [](double) {});
    }
    const int before = program.recordingsOpen();
    const qsizetype linesBefore = program.status().size();
    const double wall = nowSeconds();
    const double cpu = cpuSeconds();
    runFor(seconds, [](double) {});
    const double share = (cpuSeconds() - cpu) / (nowSeconds() - wall);
    printFigure("program_six_boards_recordings_open", (before + program.recordingsOpen()) / 2.0);
    printFigure("program_six_boards_core_fraction", share);
    printFigure("program_six_boards_status_lines_per_second",
                static_cast<double>(program.status().size() - linesBefore) / seconds);
}

}  // namespace
}  // namespace calllog

int main(int argc, char** argv) {
    using namespace calllog;
    QApplication application(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    printFigure("cores", std::thread::hardware_concurrency());
    const QTemporaryDir folder;
    if (argc <= 2 || std::string_view(argv[2]) != "six") {
        firstMinuteWithTheDefaults(folder, seconds);
    }
    sixBoardsAllRecording(folder, seconds);
    return 0;
}
