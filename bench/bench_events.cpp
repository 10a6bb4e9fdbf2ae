// Board events per second through the real window: handlers, line writers, show-log switch,
// channel filter and panes, with the status pane already holding 0, 1 million and 10
// million lines.
#include <algorithm>
#include <thread>

#include <QApplication>
#include <QLineEdit>

#include "bench/support/BenchWindow.h"
#include "bench/support/EventMix.h"
#include "bench/support/Measure.h"
#include "log/LogPane.h"

namespace {

constexpr std::size_t kRun = 300'000;
constexpr std::size_t kBetweenRepaints = 10'000;

// Events per second over the best of three runs of kRun events.
double eventRate(BenchWindow& window, const EventMix& mix) {
    double best = 0;
    static std::size_t next = 0;
    for (int run = 0; run < 3; ++run) {
        const double start = nowSeconds();
        for (std::size_t done = 0; done < kRun; done += kBetweenRepaints) {
            mix.fire(window.events(), next, kBetweenRepaints);
            next += kBetweenRepaints;
            BenchWindow::processEvents();
        }
        best = std::max(best, static_cast<double>(kRun) / (nowSeconds() - start));
    }
    return best;
}

// Status lines per second written straight through AddStatusLine.
double lineRate(BenchWindow& window) {
    const QString text = QStringLiteral("(OnLoggerEvent) - Linha de Assinante Livre com Tarifação");
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        window.pane("memStatus").clear();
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    printFigure("cores", std::thread::hardware_concurrency());
    BenchWindow window;
    const EventMix mix(1 << 20, 42);
    LogPane& status = window.pane("memStatus");

    printFigure("status_lines_per_s_at_0_lines", lineRate(window));

    status.clear();
    const double atZero = eventRate(window, mix);
    printFigure("events_per_s_at_0_lines", atZero);

    status.clear();
    auto* filter = window.form().findChild<QLineEdit*>(QStringLiteral("txtCanal"));
    filter->setText(QStringLiteral("5"));
    printFigure("events_per_s_filter_5_at_0_lines", eventRate(window, mix));
    filter->clear();

    status.clear();
    window.fillStatus(1'000'000);
    const double atMillion = eventRate(window, mix);
    printFigure("events_per_s_at_1M_lines", atMillion);

    window.fillStatus(10'000'000);
    const double atTenMillion = eventRate(window, mix);
    printFigure("events_per_s_at_10M_lines", atTenMillion);
    printFigure("slowdown_10M_vs_0_lines", atZero / atTenMillion);
    return 0;
}
