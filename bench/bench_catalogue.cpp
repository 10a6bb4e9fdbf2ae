// The call catalogue's cost: board events through the real window with the catalogue empty
// and holding 10 million calls (a six-board site's year), the time of each event that
// writes a row, the longest the window is held (with the large catalogue, while the
// catalogue's thread hashes recordings left from before), hashing recordings, the writer's
// start on the large file, and the searches a reader makes on it.
//   bench_catalogue [--calls N] [--folder DIR]
// The large catalogue is made once in DIR (default: large-catalogue beside the program,
// about three minutes and 4 GB for 10 million calls) and reused; each run adds its own
// calls to it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <variant>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <sndfile.h>
#include <sqlite3.h>

#include "bench/support/BenchWindow.h"
#include "bench/support/EventMix.h"
#include "bench/support/EventRate.h"
#include "bench/support/Measure.h"
#include "bench/support/SyntheticCatalogue.h"
#include "catalogue/CatalogueWriter.h"
#include "catalogue/UtcText.h"

namespace calllog {
namespace {

constexpr std::size_t kRun = 300'000;
constexpr std::size_t kBetweenRepaints = 10'000;

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

QString recordingName(int n) {
    return QStringLiteral("14/GLogger%1-20240131_140000.wav").arg(n + 1, 2, 10, QLatin1Char('0'));
}

bool writesARow(const quindarel::LibraryEvent& event) {
    namespace e = quindarel::event;
    return std::holds_alternative<e::LoggerEvent>(event) ||
           std::holds_alternative<e::RecordStart>(event) ||
           std::holds_alternative<e::RecordStop>(event) ||
           std::holds_alternative<e::CallerId>(event);
}

struct WindowFigures {
    double eventsPerSecond = 0;
    double rowEventMedianUs = 0;
    double rowEventP99Us = 0;
    double longestEventMs = 0;
};

// Events per second through the window (the median of several runs after one that is not
// counted), then each event timed alone: those that write a row, and the longest of all.
WindowFigures measureWindow(BenchWindow& window, const EventMix& mix) {
    static std::size_t next = 0;
    LogLines& status = window.form().statusLog();
    WindowFigures figures;
    figures.eventsPerSecond = eventRate(window, mix, next, [&] { status.clear(); });

    status.clear();
    std::vector<double> rowEvents;
    double longest = 0;
    for (std::size_t n = 0; n < kRun; ++n, ++next) {
        const double start = nowSeconds();
        mix.fire(window.events(), next, 1);
        const double spent = nowSeconds() - start;
        longest = std::max(longest, spent);
        if (writesARow(mix.at(next))) {
            rowEvents.push_back(spent * 1e6);
        }
        if (n % kBetweenRepaints == 0) {
            const double before = nowSeconds();
            BenchWindow::processEvents();
            longest = std::max(longest, nowSeconds() - before);
        }
    }
    figures.rowEventMedianUs = median(rowEvents);
    figures.rowEventP99Us = percentile(rowEvents, 0.99);
    figures.longestEventMs = longest * 1e3;
    return figures;
}

qint64 countCalls(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM calls", -1, &statement, nullptr);
    const qint64 n =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return n;
}

// How many of the newest `n` recordings' rows have their hash.
qint64 hashedOfNewest(const QString& path, int n) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT count(sha256) FROM (SELECT sha256 FROM calls WHERE recording"
                       " LIKE '14/GLogger%' ORDER BY id DESC LIMIT ?1)",
                       -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, n);
    const qint64 hashed =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return hashed;
}

void printWindow(const char* at, const WindowFigures& f) {
    const std::string suffix = std::string("_catalogue_") + at;
    printFigure("events_per_s" + suffix, f.eventsPerSecond);
    printFigure("row_event_median_us" + suffix, f.rowEventMedianUs);
    printFigure("row_event_p99_us" + suffix, f.rowEventP99Us);
    printFigure("longest_event_or_repaint_ms" + suffix, f.longestEventMs);
}

// Two-minute stereo recordings in the program folder's hour 14, made once; their size.
qint64 writeRecordings(const QString& programFolder, int files) {
    QDir().mkpath(programFolder + QStringLiteral("14"));
    constexpr int kFrames = 8000 * 120;
    std::vector<short> audio(static_cast<std::size_t>(kFrames) * 2);
    for (std::size_t i = 0; i < audio.size(); ++i) {
        audio[i] = static_cast<short>((i * 7919) % 20000);
    }
    qint64 bytes = 0;
    for (int n = 0; n < files; ++n) {
        const QString path = programFolder + recordingName(n);
        if (!QFileInfo::exists(path)) {
            SF_INFO info{};
            info.samplerate = 8000;
            info.channels = 2;
            info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
            sf_writef_short(file, audio.data(), kFrames);
            sf_close(file);
        }
        bytes += QFileInfo(path).size();
    }
    return bytes;
}

// Rows of calls ended with those recordings not hashed yet, as a run killed before it
// hashed them leaves them: the writer's start finds them and its thread hashes them.
void leaveUnhashed(const QString& programFolder, int files) {
    writeRecordings(programFolder, files);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(programFolder + QStringLiteral("chamadas.db")).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO calls (board, slot, port, progress, started_utc, off_utc,"
                       " local_offset_min, recording, ended_by, revision) VALUES (1, 1, 1, '',"
                       " '2024-01-31T17:00:00.000Z', '2024-01-31T17:02:00.000Z', -180, ?1,"
                       " 'line-off', (SELECT max(revision) + 1 FROM calls))",
                       -1, &insert, nullptr);
    for (int n = 0; n < files; ++n) {
        const QByteArray name = recordingName(n).toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Two-minute stereo recordings hashed by the catalogue's thread: the rate, and the longest
// the window's event loop was held by one turn meanwhile.
void measureHashing() {
    QTemporaryDir folder;
    const QString programFolder = folder.path() + QLatin1Char('/');
    constexpr int kFiles = 40;
    const qint64 bytes = writeRecordings(programFolder, kFiles);
    calllog::catalogue::CatalogueWriter writer(
        programFolder, [] { return QDateTime::currentMSecsSinceEpoch(); }, [](const QString&) {});
    writer.start();
    for (int n = 0; n < kFiles; ++n) {
        const QString path = programFolder + recordingName(n);
        writer.lineReady(n + 1, true, QStringLiteral("1133334444"), QStringLiteral("4004"), path,
                         0);
        writer.recordStarted(n + 1);
        writer.lineOff(n + 1, 0);
        writer.recordStopped(n + 1, 0);
    }
    double longest = 0;
    const double start = nowSeconds();
    while (!writer.idle()) {
        const double before = nowSeconds();
        QCoreApplication::processEvents();
        longest = std::max(longest, nowSeconds() - before);
    }
    const double spent = nowSeconds() - start;
    printFigure("hash_mb_per_s", static_cast<double>(bytes) / spent / 1e6);
    printFigure("hash_ms_per_two_minute_recording", spent * 1e3 / kFiles);
    printFigure("hash_longest_turn_ms", longest * 1e3);
}

// A reader's searches on the large catalogue through a connection of its own: the median
// of five runs of each, in milliseconds, and the rows found.
void measureSearches(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    struct Search {
        const char* name;
        const char* sql;
        std::vector<const char*> values;
    };
    const Search searches[] = {
        {"number_fragment",
         "SELECT id, started_utc, port, caller_id FROM calls WHERE id IN"
         " (SELECT rowid FROM calls_numbers WHERE calls_numbers MATCH ?1)"
         " ORDER BY started_utc DESC LIMIT 100",
         {"\"334455\""}},
        {"number_two_digits",
         "SELECT id FROM calls WHERE caller_id LIKE ?1 OR e1_number LIKE ?1"
         " ORDER BY started_utc DESC LIMIT 100",
         {"%47%"}},
        {"one_day",
         "SELECT id, port, caller_id FROM calls WHERE started_utc >= ?1 AND"
         " started_utc < ?2 ORDER BY started_utc",
         {"2024-07-14T00:00:00.000Z", "2024-07-15T00:00:00.000Z"}},
        {"port_one_week",
         "SELECT id FROM calls WHERE port = 125 AND started_utc >= ?1 AND"
         " started_utc < ?2 ORDER BY started_utc",
         {"2024-07-10T00:00:00.000Z", "2024-07-17T00:00:00.000Z"}},
        {"count_one_month",
         "SELECT count(*) FROM calls WHERE started_utc >= ?1 AND"
         " started_utc < ?2",
         {"2024-03-01T00:00:00.000Z", "2024-04-01T00:00:00.000Z"}},
        {"newest_100", "SELECT id FROM calls ORDER BY started_utc DESC LIMIT 100", {}},
        {"changes_since_revision",
         "SELECT id FROM calls WHERE revision > ?1 ORDER BY revision"
         " LIMIT 1000",
         {"9000000"}},
        {"open_calls", "SELECT id FROM calls WHERE off_utc IS NULL", {}},
    };
    for (const Search& search : searches) {
        std::vector<double> times;
        int found = 0;
        for (int run = 0; run < 5; ++run) {
            sqlite3_stmt* statement = nullptr;
            const double start = nowSeconds();
            sqlite3_prepare_v2(db, search.sql, -1, &statement, nullptr);
            for (std::size_t i = 0; i < search.values.size(); ++i) {
                sqlite3_bind_text(statement, static_cast<int>(i + 1), search.values[i], -1,
                                  SQLITE_STATIC);
            }
            found = 0;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                ++found;
            }
            sqlite3_finalize(statement);
            times.push_back((nowSeconds() - start) * 1e3);
        }
        printFigure(std::string("search_ms_") + search.name, median(times));
        printFigure(std::string("search_rows_") + search.name, found);
    }
    sqlite3_close(db);
}

}  // namespace
}  // namespace calllog

int main(int argc, char** argv) {
    using namespace calllog;
    QApplication app(argc, argv);
    qint64 calls = 10'000'000;
    QString large = QCoreApplication::applicationDirPath() + QStringLiteral("/large-catalogue");
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--calls") == 0) {
            calls = std::stoll(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--folder") == 0) {
            large = QString::fromLocal8Bit(argv[i + 1]);
        }
    }
    printFigure("cores", std::thread::hardware_concurrency());
    const EventMix mix(1 << 20, 42);

    {
        BenchWindow window;
        // Warm-up, as for the window's own event figures.
        for (int run = 0; run < 2; ++run) {
            measureWindow(window, mix);
        }
        printWindow("empty", measureWindow(window, mix));
    }

    QDir().mkpath(large);
    const QString path = large + QStringLiteral("/chamadas.db");
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "making a catalogue of %lld calls in %s...\n",
                     static_cast<long long>(calls), qPrintable(path));
        if (const QString failure = writeSyntheticCatalogue(path, calls); !failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return 1;
        }
    }
    printFigure("catalogue_calls_before", static_cast<double>(countCalls(path)));
    printFigure("catalogue_file_mb", static_cast<double>(QFileInfo(path).size()) / 1e6);
    {
        // A hundred two-minute recordings (380 MB) to hash while the window is measured.
        leaveUnhashed(large + QLatin1Char('/'), 100);
        const double start = nowSeconds();
        BenchWindow window(large + QLatin1Char('/'));
        printFigure("window_start_ms_catalogue_large", (nowSeconds() - start) * 1e3);
        measureWindow(window, mix);
        printWindow("large", measureWindow(window, mix));
        printFigure("recordings_hashed_while_measured_of_100", hashedOfNewest(path, 100));
    }
    measureSearches(path);
    measureHashing();
    return 0;
}
