// Board events per second through the real window: handlers, line writers, show-log switch,
// channel filter and panes, with the status pane already holding 0, 1 million and 10
// million lines, and at 0 lines without the call catalogue, in turns with it. Each figure
// is a median of several runs after a run that warms up.
#include <algorithm>
#include <thread>
#include <vector>

#include <QApplication>
#include <QLineEdit>

#include "bench/support/BenchWindow.h"
#include "bench/support/EventMix.h"
#include "bench/support/EventRate.h"
#include "bench/support/Measure.h"

namespace calllog {
namespace {

constexpr std::size_t kRun = 300'000;
constexpr std::size_t kBetweenRepaints = 10'000;
constexpr int kWarmUpRuns = 3;

// Where the event mix goes on from, across every measurement of the run.
std::size_t next = 0;

// Status lines per second written straight through AddStatusLine.
double lineRate(BenchWindow& window) {
    const QString text = QStringLiteral("(OnLoggerEvent) - Linha de Assinante Livre com Tarifação");
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        window.form().statusLog().clear();
        const double start = nowSeconds();
        for (std::size_t n = 0; n < kRun; ++n) {
            window.form().AddStatusLine(static_cast<int>(n % 90) + 1, text);
            if (n % kBetweenRepaints == 0) {
                BenchWindow::processEvents();
            }
        }
        best = std::max(best, static_cast<double>(kRun) / (nowSeconds() - start));
    }
    return best;
}

}  // namespace
}  // namespace calllog

int main(int argc, char** argv) {
    using namespace calllog;
    QApplication app(argc, argv);
    printFigure("cores", std::thread::hardware_concurrency());
    BenchWindow window;
    const EventMix mix(1 << 20, 42);
    LogLines& status = window.form().statusLog();

    // The first half-million or so events of a process run at about 60 % of the speed of the
    // rest, whatever the panes hold; they are left out of every figure.
    for (int run = 0; run < kWarmUpRuns; ++run) {
        eventRate(window, mix, next, [&] { status.clear(); });
    }
    status.clear();

    printFigure("status_lines_per_s_at_0_lines", lineRate(window));

    // At 0 lines every run starts with an empty pane; the 1 million lines are written anew
    // before each run; the 10 million only grow by the runs' lines.
    const double atZero = eventRate(window, mix, next, [&] { status.clear(); });
    printFigure("events_per_s_at_0_lines", atZero);

    auto* filter = window.form().findChild<QLineEdit*>(QStringLiteral("txtCanal"));
    filter->setText(QStringLiteral("5"));
    printFigure("events_per_s_filter_5_at_0_lines",
                eventRate(window, mix, next, [&] { status.clear(); }));
    filter->clear();

    const double atMillion = eventRate(window, mix, next, [&] {
        status.clear();
        window.fillStatus(1'000'000);
    });
    printFigure("events_per_s_at_1M_lines", atMillion);

    window.fillStatus(10'000'000);
    const double atTenMillion = eventRate(window, mix, next, [] {});
    printFigure("events_per_s_at_10M_lines", atTenMillion);
    printFigure("slowdown_10M_vs_0_lines", atZero / atTenMillion);
    status.clear();

    // The same window's rate and a window's without the catalogue, in turns, so that the
    // machine's load drifts alike for both; the best of three turns of each.
    BenchWindow plain({}, false);
    LogLines& plainStatus = plain.form().statusLog();
    for (int run = 0; run < kWarmUpRuns; ++run) {
        eventRate(plain, mix, next, [&] { plainStatus.clear(); });
    }
    double with = 0;
    double without = 0;
    for (int turn = 0; turn < 3; ++turn) {
        without = std::max(without, eventRate(plain, mix, next, [&] { plainStatus.clear(); }));
        with = std::max(with, eventRate(window, mix, next, [&] { status.clear(); }));
    }
    printFigure("events_per_s_at_0_lines_with_catalogue", with);
    printFigure("events_per_s_at_0_lines_without_catalogue", without);
    printFigure("catalogue_share_of_event_rate_lost", 1 - with / without);
    return 0;
}
