// Searches of the browser over a catalogue of 10 million calls: the load of the in-memory
// tally that counts them; for each kind of filter the time to its answer (count, talk time
// and the first window of rows, newest first), the median of five after one not counted;
// the same searches as the window asks them, on the catalogue's thread, with the longest
// time the window's event loop went without running meanwhile; then jumps through a result
// of over a million rows as the table's scroll bar makes them, with the memory they take.
// The catalogue is made once (about three minutes, 4 GB) and kept: bench/run.sh passes
// CALLLOGGER_BENCH_CATALOGUE or uses build-rel/catalogue-10m.db.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include "bench/support/Measure.h"
#include "bench/support/SyntheticCatalogue.h"
#include "browser/CallTableModel.h"
#include "browser/SearchThread.h"
#include "browser/SqliteCallSearch.h"

using namespace calllog;
using namespace calllog::browser;

namespace {

// The first run's time (nothing yet cached for this search), then the median of five.
double medianMs(const std::function<void()>& run, double* firstMs = nullptr) {
    const double first = nowSeconds();
    run();
    if (firstMs != nullptr) {
        *firstMs = (nowSeconds() - first) * 1000.0;
    }
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const double before = nowSeconds();
        run();
        times.push_back((nowSeconds() - before) * 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Runs the event loop until `done`; the longest gap between two turns of it, in ms.
double loopUntil(const std::function<bool()>& done) {
    QElapsedTimer gap;
    gap.start();
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed());
        gap.restart();
    });
    beat.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return static_cast<double>(std::max(longest, gap.nsecsElapsed())) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::printf("cores %u\n", std::thread::hardware_concurrency());
    QString path = qEnvironmentVariable("CALLLOGGER_BENCH_CATALOGUE");
    if (path.isEmpty()) {
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/../catalogue-10m.db");
    }
    constexpr long long kCalls = 10'000'000;
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "making %s\n", qPrintable(path));
        const QString failure = writeSyntheticCatalogue(path, kCalls);
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return 1;
        }
    }
    const std::size_t beforeTally = residentBytes();
    const double openedAt = nowSeconds();
    SqliteCallSearch search(path);
    if (!search.waitForTally()) {
        std::fprintf(stderr, "the tally of %s could not be loaded\n", qPrintable(path));
        return 1;
    }
    printFigure("tally_load_ms", (nowSeconds() - openedAt) * 1000.0);
    const auto residentTally = static_cast<double>(residentBytes() - beforeTally);
    printFigure("tally_resident_mb", residentTally / (1024.0 * 1024.0));
    printFigure("tally_resident_bytes_per_call", residentTally / kCalls);
    printFigure("tally_bytes_per_call", static_cast<double>(search.tallyBytes()) / kCalls);
    if (search.summarize({}).calls != kCalls) {
        std::fprintf(stderr, "%s does not hold %lld calls; remove it\n", qPrintable(path), kCalls);
        return 1;
    }

    struct Kind {
        const char* name;
        CallFilter filter;
    };
    std::vector<Kind> kinds;
    kinds.push_back({"none", {}});
    CallFilter f;
    f.startedFrom = utc("2025-03-01T00:00:00Z");
    f.startedTo = utc("2025-03-07T23:59:59Z");
    kinds.push_back({"period_week", f});
    f = {};
    f.startedFrom = utc("2024-01-01T00:00:00Z");
    f.startedTo = utc("2024-12-31T23:59:59Z");
    kinds.push_back({"period_year", f});
    f = {};
    f.port = 5;
    kinds.push_back({"port", f});
    f = {};
    f.channel = 5;
    kinds.push_back({"channel", f});
    f = {};
    f.direction = CallFilter::Direction::Incoming;
    kinds.push_back({"direction", f});
    f = {};
    f.number = QStringLiteral("54321");
    kinds.push_back({"number_5_digits", f});
    f = {};
    f.number = QStringLiteral("1198");
    kinds.push_back({"number_4_digits", f});
    f = {};
    f.number = QStringLiteral("119");
    kinds.push_back({"number_3_digits", f});
    // One pair of digits that most calls hold: the most calls whose runs are read.
    f = {};
    f.number = QStringLiteral("111");
    kinds.push_back({"number_3_digits_common_pair", f});
    // Other characters than digits: none among the made-up numbers.
    f = {};
    f.number = QStringLiteral("+55 (");
    kinds.push_back({"number_with_signs", f});
    f = {};
    f.number = QStringLiteral("42");
    kinds.push_back({"number_2_digits", f});
    f = {};
    f.number = QStringLiteral("7");
    kinds.push_back({"number_1_digit", f});
    f = {};
    f.number = QStringLiteral("42");
    f.port = 5;
    kinds.push_back({"number_2_digits_port", f});
    for (CallOutcome outcome : kSearchableOutcomes) {
        f = {};
        f.outcome = outcome;
        kinds.push_back({nullptr, f});
    }
    f = {};
    f.minimumSeconds = 300;
    kinds.push_back({"minimum_duration_300s", f});
    f = {};
    f.minimumSeconds = 900;
    kinds.push_back({"minimum_duration_900s", f});
    f = {};
    f.channel = 12;
    f.direction = CallFilter::Direction::Outgoing;
    f.outcome = CallOutcome::Answered;
    f.startedFrom = utc("2025-01-01T00:00:00Z");
    f.minimumSeconds = 60;
    kinds.push_back({"combined", f});

    for (const Kind& kind : kinds) {
        const std::string name =
            kind.name != nullptr
                ? std::string(kind.name)
                : "outcome_" + outcomeOptionWord(*kind.filter.outcome).toStdString();
        SearchSummary found;
        double firstMs = 0;
        const double summaryMs = medianMs([&] { found = search.summarize(kind.filter); }, &firstMs);
        const double windowMs = medianMs(
            [&] { search.window(kind.filter, std::nullopt, 0, CallTableModel::kWindowRows); });
        printFigure("search_" + name + "_calls", static_cast<double>(found.calls));
        printFigure("search_" + name + "_count_ms", summaryMs);
        printFigure("search_" + name + "_count_first_ms", firstMs);
        printFigure("search_" + name + "_first_window_ms", windowMs);
    }

    // As the window asks: on the catalogue's thread, the window's loop running meanwhile.
    SearchThread searches([](const QString& at) { return std::make_unique<SqliteCallSearch>(at); },
                          path, 500);
    CallTableModel model;
    model.setSearches(&searches);
    loopUntil([&] { return searches.idle(); });
    // Its tally loaded, as on a catalogue opened a while ago.
    bool loaded = false;
    searches.ask(
        [](CallSearch& open) { return dynamic_cast<SqliteCallSearch&>(open).waitForTally(); },
        [&](bool ready) { loaded = ready; });
    loopUntil([&] { return searches.idle(); });
    if (!loaded) {
        std::fprintf(stderr, "the catalogue's thread could not load its tally\n");
        return 1;
    }
    double worstAnswer = 0;
    double worstStall = 0;
    for (const Kind& kind : kinds) {
        const double start = nowSeconds();
        model.search(kind.filter);
        worstStall = std::max(worstStall, loopUntil([&] { return model.idle(); }));
        worstAnswer = std::max(worstAnswer, (nowSeconds() - start) * 1000.0);
    }
    printFigure("window_search_worst_answer_ms", worstAnswer);
    printFigure("window_search_worst_loop_stall_ms", worstStall);

    // Scrolling: a result of over a million rows, jumped through as a scroll bar drags.
    CallFilter many;
    many.startedFrom = utc("2025-06-01T00:00:00Z");
    const std::size_t before = residentBytes();
    model.search(many);
    loopUntil([&] { return model.idle(); });
    const int rows = model.rowCount();
    printFigure("scroll_result_rows", rows);
    std::vector<double> jumps;
    double scrollStall = 0;
    for (int step = 0; step <= 20; ++step) {
        const int row = static_cast<int>(static_cast<long long>(rows - 1) * step / 20);
        const double start = nowSeconds();
        const int last = std::min(rows, row + 40) - 1;
        scrollStall =
            std::max(scrollStall, loopUntil([&] {
                         return model.callAt(row) != nullptr && model.callAt(last) != nullptr;
                     }));
        jumps.push_back((nowSeconds() - start) * 1000.0);
    }
    std::sort(jumps.begin(), jumps.end());
    printFigure("scroll_jump_median_ms", jumps[jumps.size() / 2]);
    printFigure("scroll_jump_worst_ms", jumps.back());
    printFigure("scroll_jump_worst_loop_stall_ms", scrollStall);
    const double start = nowSeconds();
    for (int r = 0; r < 20'000; ++r) {
        loopUntil([&] { return model.callAt(r) != nullptr; });
    }
    printFigure("scroll_20000_rows_in_order_ms", (nowSeconds() - start) * 1000.0);
    printFigure("scroll_windows_fetched", model.windowsFetched());
    printFigure("scroll_resident_growth_mb",
                static_cast<double>(residentBytes() - before) / (1024.0 * 1024.0));
    return 0;
}
