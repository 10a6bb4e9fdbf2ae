// The browser's searches over the central catalogue: 10 million rows of 8 loggers over a
// year (CALLLOG_BENCH_CENTRAL_ROWS for another count), through the browser's own
// PostgresCallSearch: for each search its count (the table's length), its first window of
// 200 rows and the next one by key, first by the server alone, then with every call loaded in
// memory (central_tally_*). Each figure is the median of 7 runs after a warm-up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <libpq-fe.h>

#include <QCoreApplication>

#include "browser/CatalogueError.h"
#include "browser/PostgresCallSearch.h"
#include "central/CentralError.h"
#include "central/CentralSchema.h"
#include "central/PgConnection.h"
#include "central/testing/TemporaryPostgres.h"

using calllog::browser::CallFilter;
using calllog::browser::CallKey;
using calllog::browser::CallOutcome;
using calllog::browser::PostgresCallSearch;

namespace {

// Rows spread 3 s apart from 2024-01-01 (10 M: almost a year), ports 1-360, callers from a
// pool of two million numbers, extensions 1000-5999; one call in six busy, one in twenty
// not answered, the rest answered for 5 s to 5 min.
std::string loadSql(qint64 rows) {
    // Each row comes from its number g alone, so every run makes the same catalogue. Eight
    // neighbouring g share g / 8 and go to eight loggers: g = 0 to 7 are call 1 of sala1 to sala8,
    // g = 8 is call 2 of sala1, and logger and id never repeat together. The series starts at
    // 0::bigint because g * 40503 would overflow a 32-bit integer from g = 53,021. In the CASE the
    // busy test comes first: g = 43 meets both tests and is busy.
    return "INSERT INTO calls (logger, host, catalogue_id, id, board, slot, port, direction,"
           " caller_id, e1_number, outcome, progress, started_utc, ready_utc, off_utc,"
           " local_offset_min, duration_ms, recording, record_status, record_start_utc,"
           " stop_status, record_stop_utc, record_stop_status, frames, bytes, sha256, ended_by,"
           " source, revision)"
           " SELECT 'sala' || (g % 8 + 1), 'pc' || (g % 8 + 1),"
           " ('00000000-0000-0000-0000-00000000000' || (g % 8 + 1))::uuid, g / 8 + 1,"
           " p / 60 + 1, p % 30 + 1, p + 1,"
           " CASE g % 5 WHEN 0 THEN NULL WHEN 1 THEN 'Sainte' WHEN 2 THEN 'Sainte' ELSE"
           " 'Entrante' END,"
           " '119' || lpad(((g * 2654435761) % 2000000)::text, 7, '0'),"
           " ((g * 40503) % 5000 + 1000)::text,"
           " CASE WHEN g % 6 = 1 THEN 2 WHEN g % 20 = 3 THEN 5 ELSE 1 END, '1', s,"
           " CASE WHEN g % 6 = 1 OR g % 20 = 3 THEN NULL ELSE s + interval '2 s' END,"
           " s + d * interval '1 ms', -180, d,"
           " to_char(s, 'YYYY/MM/DD/HH24') || '/P' || (p + 1) || '_' || g || '.wav', 0,"
           " s + interval '2.1 s', 0, s + interval '40.1 s', 0, d * 8, d * 32 + 44,"
           " md5(g::text) || md5((g + 1)::text), 'line-off', 'logger', g / 8 + 1"
           " FROM (SELECT g, (g / 8) % 360 AS p, 5000 + (g * 37) % 295000 AS d,"
           " timestamptz '2024-01-01 00:00:00+00' + g * interval '3 s' AS s"
           " FROM generate_series(0::bigint, " +
           std::to_string(rows - 1) + ") AS g) AS source";
}

// The median of 7 runs after a warm-up; the warm-up's own time in `first` when asked.
double medianMs(const std::function<void()>& work, double* first = nullptr) {
    // Run 0 is the warm-up and stays out of `times`, leaving seven entries; sorted, the middle one
    // is times[3]. The work runs eight times in all, so whatever it writes through its captures
    // holds the last run's result.
    std::vector<double> times;
    for (int run = 0; run < 8; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // The warm-up's time is kept apart, as it is the only run that this filter's earlier runs
        // have not prepared.
        if (run > 0) {
            times.push_back(ms);
        } else if (first != nullptr) {
            *first = ms;
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Days are counted from 0 at the same UTC midnight where loadSql starts, so day numbers map
// straight to rows: a day holds 86,400 / 3 = 28,800 calls. at(200) is 19 July 2024. With 10
// million rows the last call starts on day 347, 13 December at 05:19:57.
QDateTime at(int day, int hour = 0) {
    return {QDate(2024, 1, 1).addDays(day), QTime(hour, 0), Qt::UTC};
}

// The browser's indexes built after the load, from the schema's own statements; the
// server's counts of the calls filled as the schema's migration fills them.
void load(calllog::central::PgConnection& connection, qint64 rows) {
    using namespace calllog::central;
    // The schema must exist first: the steps below drop its indexes, switch its trigger and insert
    // into its table.
    migrate(connection);
    // Each index as the last version made it, in the order they came.
    std::vector<std::pair<std::string, std::string>> indexes;
    // Kept in the schema's order and run in that order after the load, since a later fill may read
    // what an earlier one wrote.
    std::vector<std::string> fills;
    for (const auto& statement : migrationsFrom(0)) {
        for (const std::string create : {"CREATE INDEX ", "CREATE UNIQUE INDEX "}) {
            // rfind from position 0 can match only at the start, so this is a prefix test that
            // does not search the rest of the statement.
            if (statement.rfind(create, 0) == 0) {
                // The name is the word right after the prefix, up to the next space: in "CREATE
                // INDEX foo ON calls" the prefix ends at 13, the space is at 16, and the name is
                // "foo". The schema's statements must keep this form, with one space and the name
                // directly after INDEX.
                const std::string name = statement.substr(
                    create.size(), statement.find(' ', create.size()) - create.size());
                const auto known =
                    std::find_if(indexes.begin(), indexes.end(),
                                 [&](const auto& index) { return index.first == name; });
                if (known != indexes.end()) {
                    // A later statement for the same name replaces the text but keeps the first
                    // one's place, so each name is built once, in its newest form.
                    known->second = statement;
                } else {
                    indexes.emplace_back(name, statement);
                }
            }
        }
        // The counts' fills: every row the schema writes but its version.
        if (statement.rfind("INSERT INTO ", 0) == 0 &&
            statement.rfind("INSERT INTO calllog_schema", 0) != 0) {
            fills.push_back(statement);
        }
    }
    // Rows go in much faster with no secondary indexes to keep up to date. The primary key's index
    // stays, as the server refuses to drop an index that a constraint rests on. The result must
    // live through the loop, because PQgetvalue points into it.
    const PgResult names = connection.exec(
        "SELECT indexname FROM pg_indexes WHERE tablename = 'calls' AND indexname <> 'calls_pkey'");
    for (int i = 0; i < PQntuples(names.get()); ++i) {
        connection.exec(std::string("DROP INDEX ") + PQgetvalue(names.get(), i, 0));
    }
    // The counts are filled afterwards in one pass over the finished table, so the insert trigger
    // stays off during the load. It is switched on again before the fills, leaving the table as
    // the schema defines it.
    connection.exec("ALTER TABLE calls DISABLE TRIGGER calls_tally_insert");
    connection.exec(loadSql(rows));
    connection.exec("ALTER TABLE calls ENABLE TRIGGER calls_tally_insert");
    const auto filling = std::chrono::steady_clock::now();
    // These read the loaded rows, so they must come after the insert; they also run before the
    // indexes exist, and their time is printed without the index builds.
    for (const std::string& fill : fills) {
        connection.exec(fill);
    }
    std::printf("central_counts_fill_s %.0f\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - filling).count());
    // Both settings belong to this session and serve the index builds below. They end with the
    // connection, so the searches measured later run without them.
    connection.exec("SET maintenance_work_mem = '2GB'");
    connection.exec("SET max_parallel_maintenance_workers = 4");
    for (const auto& index : indexes) {
        const auto building = std::chrono::steady_clock::now();
        connection.exec(index.second);
        std::printf(
            "central_index_%s_s %.1f\n", index.first.c_str(),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - building).count());
    }
    // VACUUM marks pages as visible to all, which index-only scans depend on, and ANALYZE gives
    // the planner its statistics; without them the first searches would be planned on guesses. The
    // pattern takes in the tables beside `calls` whose names begin with it. VACUUM cannot run
    // inside a transaction block, so each is a statement of its own.
    const PgResult tables = connection.exec(
        "SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"
        " AND tablename LIKE 'calls%'");
    for (int i = 0; i < PQntuples(tables.get()); ++i) {
        connection.exec(std::string("VACUUM ANALYZE ") + PQgetvalue(tables.get(), i, 0));
    }
}

// Sets the two bounds and nothing else, returning a fresh filter: assigning it to an existing one
// clears every field set before.
CallFilter period(const QDateTime& from, const QDateTime& to) {
    CallFilter filter;
    filter.startedFrom = from;
    filter.startedTo = to;
    return filter;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // The periods below are laid out for 10 million rows. A smaller count shortens the year: one
    // million rows end within day 34, so a search from day 90 on finds nothing.
    const qint64 rows = qEnvironmentVariableIsSet("CALLLOG_BENCH_CENTRAL_ROWS")
                            ? qEnvironmentVariable("CALLLOG_BENCH_CENTRAL_ROWS").toLongLong()
                            : 10'000'000;
    // Declared outside both try blocks, so the server outlives every connection made to it.
    calllog::central::testing::TemporaryPostgres server;
    // Must come before setUp, as shared_buffers is read only when the server starts. The other two
    // make checkpoints rare, so they interrupt the load less.
    server.setSettings({QStringLiteral("shared_buffers=2GB"), QStringLiteral("max_wal_size=8GB"),
                        QStringLiteral("checkpoint_timeout=30min")});
    if (!server.setUp() || !server.createDatabase(QStringLiteral("central"))) {
        std::fprintf(stderr, "%s\n", server.error().toUtf8().constData());
        return 1;
    }
    try {
        // This connection lives only in this block and is closed before any search is measured.
        calllog::central::PgConnection connection(server.conninfo(QStringLiteral("central")));
        const auto start = std::chrono::steady_clock::now();
        load(connection, rows);
        std::printf("central_rows %lld\n", static_cast<long long>(rows));
        std::printf(
            "central_load_and_index_s %.0f\n",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    } catch (const calllog::central::CentralError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    const auto with = [](const std::function<void(CallFilter&)>& set) {
        CallFilter filter;
        set(filter);
        return filter;
    };
    // One table for both passes, so each search gets a figure from the server alone and one from
    // memory. Durations run evenly from 5,000 to 299,999 ms, which sets how much a minimum keeps:
    // 20 s about 95 % of the rows, 150 s about half, 240 s about 20 % and 250 s about 17 %.
    // Callers are 119 and seven digits from 0000000 to 1999999, extensions 1000 to 5999; eight
    // nines in a row occur in neither.
    const struct {
        const char* name;
        CallFilter filter;
    } searches[] = {
        {"everything", {}},
        {"one_day", period(at(200), at(201).addMSecs(-1))},
        {"a_month", period(at(90), at(120).addMSecs(-1))},
        {"a_week_from_noon_to_noon", period(at(300, 12), at(307, 12))},
        {"one_logger", with([](CallFilter& f) { f.logger = QStringLiteral("sala5"); })},
        {"one_logger_incoming_in_a_month", with([](CallFilter& f) {
             // The period comes first because it assigns the whole filter; set after them, it
             // would wipe the logger and the direction. The same order holds in every entry that
             // has a period.
             f = period(at(30), at(60));
             f.logger = QStringLiteral("sala3");
             f.direction = CallFilter::Direction::Incoming;
         })},
        {"busy", with([](CallFilter& f) { f.outcome = CallOutcome::Busy; })},
        {"a_port", with([](CallFilter& f) { f.port = 42; })},
        {"a_channel_in_a_month", with([](CallFilter& f) {
             f = period(at(90), at(120));
             f.channel = 7;
         })},
        {"whole_caller_number",
         with([](CallFilter& f) { f.number = QStringLiteral("1190123457"); })},
        {"caller_number_part", with([](CallFilter& f) { f.number = QStringLiteral("23457"); })},
        {"extension", with([](CallFilter& f) { f.number = QStringLiteral("4711"); })},
        {"number_part_in_a_week", with([](CallFilter& f) {
             f = period(at(300), at(307));
             f.number = QStringLiteral("0815");
         })},
        {"absent_number", with([](CallFilter& f) { f.number = QStringLiteral("99999999"); })},
        {"two_digits", with([](CallFilter& f) { f.number = QStringLiteral("77"); })},
        {"at_least_four_minutes", with([](CallFilter& f) { f.minimumSeconds = 240; })},
        {"at_least_four_minutes_in_a_month", with([](CallFilter& f) {
             f = period(at(90), at(120));
             f.minimumSeconds = 240;
         })},
        {"at_least_four_minutes_in_a_day", with([](CallFilter& f) {
             f = period(at(200), at(201));
             f.minimumSeconds = 240;
         })},
        {"at_least_250_s", with([](CallFilter& f) { f.minimumSeconds = 250; })},
        {"at_least_20_s", with([](CallFilter& f) { f.minimumSeconds = 20; })},
        {"at_least_250_s_mid_january_to_mid_december", with([](CallFilter& f) {
             // Both ends fall at noon inside a month, so the range has part days and part months
             // at its edges and whole months between. The upper end, day 349, lies past the last
             // call.
             f = period(at(15, 12), at(349, 12));
             f.minimumSeconds = 250;
         })},
        {"at_least_250_s_2_january_to_30_november", with([](CallFilter& f) {
             // Midnight to midnight, but starting one day into January and ending on 30 November,
             // so neither edge month is whole.
             f = period(at(1), at(334));
             f.minimumSeconds = 250;
         })},
        {"at_least_four_minutes_answered_one_logger", with([](CallFilter& f) {
             f.minimumSeconds = 240;
             f.outcome = CallOutcome::Answered;
             f.logger = QStringLiteral("sala2");
         })},
        {"one_digit", with([](CallFilter& f) { f.number = QStringLiteral("7"); })},
        {"two_digits_in_a_week_from_noon_to_noon", with([](CallFilter& f) {
             f = period(at(300, 12), at(307, 12));
             f.number = QStringLiteral("77");
         })},
        {"two_digits_incoming_one_logger", with([](CallFilter& f) {
             f.number = QStringLiteral("05");
             f.direction = CallFilter::Direction::Incoming;
             f.logger = QStringLiteral("sala7");
         })},
        {"two_digits_and_four_minutes", with([](CallFilter& f) {
             f.number = QStringLiteral("77");
             f.minimumSeconds = 240;
         })},
        {"two_digits_and_150_s", with([](CallFilter& f) {
             f.number = QStringLiteral("77");
             f.minimumSeconds = 150;
         })},
        {"one_digit_and_20_s", with([](CallFilter& f) {
             f.number = QStringLiteral("7");
             f.minimumSeconds = 20;
         })},
        {"two_digits_and_four_minutes_in_a_week", with([](CallFilter& f) {
             f = period(at(300, 12), at(307, 12));
             f.number = QStringLiteral("77");
             f.minimumSeconds = 240;
         })},
        {"two_digits_and_four_minutes_incoming_one_logger", with([](CallFilter& f) {
             f.number = QStringLiteral("05");
             f.minimumSeconds = 240;
             f.direction = CallFilter::Direction::Incoming;
             f.logger = QStringLiteral("sala7");
         })},
        {"at_least_four_minutes_in_ten_days", with([](CallFilter& f) {
             f = period(at(200), at(210));
             f.minimumSeconds = 240;
         })},
        {"at_least_four_minutes_in_ten_days_one_logger", with([](CallFilter& f) {
             f = period(at(200), at(210));
             f.minimumSeconds = 240;
             f.logger = QStringLiteral("sala3");
         })},
        {"at_least_four_minutes_in_40_days_across_two_months", with([](CallFilter& f) {
             // From 14 July to 23 August at 09:00: two part months with no whole month between
             // them, and part days at both ends.
             f = period(at(195, 9), at(235, 9));
             f.minimumSeconds = 240;
         })},
        {"at_least_four_minutes_in_a_half_month_busy", with([](CallFilter& f) {
             f = period(at(200), at(215));
             f.minimumSeconds = 240;
             f.outcome = CallOutcome::Busy;
         })},
        {"a_channel", with([](CallFilter& f) { f.channel = 7; })},
        {"a_port_and_four_minutes", with([](CallFilter& f) {
             f.port = 42;
             f.minimumSeconds = 240;
         })},
        {"three_digits_every_caller_has",
         with([](CallFilter& f) { f.number = QStringLiteral("119"); })},
        {"a_digit_and_a_sign", with([](CallFilter& f) { f.number = QStringLiteral("1%"); })},
    };
    // The searches as the window asks them, with the figures' names under `prefix`.
    const auto measure = [&](PostgresCallSearch& search, const char* prefix) {
        // The worst figures start at 0 for each pass, so the two passes do not mix.
        double worstWindow = 0;
        double worstCount = 0;
        double worstFirst = 0;
        for (const auto& entry : searches) {
            qint64 found = 0;
            double firstCount = 0;
            // Eight counts in a row with the same filter: the first goes to `firstCount`, the
            // median is of the seven repeats.
            const double count =
                medianMs([&] { found = search.summarize(entry.filter).calls; }, &firstCount);
            std::vector<calllog::browser::CallRecord> first;
            const double window =
                medianMs([&] { first = search.window(entry.filter, std::nullopt, 0, 200); });
            // Stays 0 when the search finds nothing, as there is no last row to go on from; the
            // absent number prints 0 this way.
            double next = 0;
            if (!first.empty()) {
                // The next window goes on from the start time and id of the last row shown, not
                // from an offset, so the rows before it need not be counted off. `first` holds the
                // rows of the last timed run.
                const CallKey after{first.back().startedUtc, first.back().id};
                next = medianMs([&] { search.window(entry.filter, after, 0, 200); });
            }
            // The first window and the next one count alike towards the worst, as a user waits for
            // either.
            worstWindow = std::max({worstWindow, window, next});
            worstCount = std::max(worstCount, count);
            // The search's first count, as the window asks it when the filter changes: what
            // it found last is no help then.
            worstFirst = std::max(worstFirst, firstCount);
            std::printf("%s_%s_first_count_ms %.1f\n", prefix, entry.name, firstCount);
            std::printf("%s_%s_count_ms %.1f\n%s_%s_window_ms %.1f\n%s_%s_next_window_ms %.1f\n",
                        prefix, entry.name, count, prefix, entry.name, window, prefix, entry.name,
                        next);
            std::fprintf(stderr, "# %s %s: %lld calls\n", prefix, entry.name,
                         static_cast<long long>(found));
        }
        // No key here: the window is reached by skipping half the catalogue, 5,000,000 rows of 10
        // million, as a jump to the middle would.
        const double deep = medianMs([&] { search.window({}, std::nullopt, rows / 2, 200); });
        std::printf("%s_window_at_the_middle_by_offset_ms %.1f\n", prefix, deep);
        const CallFilter month = period(at(90), at(120).addMSecs(-1));
        // The count is asked inside the timed work, so this figure is count and window together.
        // The 30 days hold 30 * 28,800 = 864,000 calls, so the offset is 432,000.
        const double inMonth = medianMs(
            [&] { search.window(month, std::nullopt, search.summarize(month).calls / 2, 200); });
        std::printf("%s_window_at_the_middle_of_a_month_by_offset_ms %.1f\n", prefix, inMonth);
        const double latest = medianMs([&] { search.latestRevision(); });
        std::printf("%s_latest_revision_ms %.2f\n", prefix, latest);
        std::printf(
            "%s_worst_window_ms %.1f\n%s_worst_count_ms %.1f\n%s_worst_first_count_ms %.1f\n",
            prefix, worstWindow, prefix, worstCount, prefix, worstFirst);
        // Output to a pipe or file is held back in a buffer; this brings out the first pass's
        // figures before the second one starts loading.
        std::fflush(stdout);
    };
    // The searches report failure with their own error type, not the CentralError caught around
    // the load.
    try {
        const QString conninfo = server.conninfo(QStringLiteral("central"));
        {
            // By the server alone, as before the calls are in memory.
            PostgresCallSearch byServer(conninfo, PostgresCallSearch::Tally::None);
            // The inner block closes this search and its connection before the tally is loaded, so
            // the two passes never overlap.
            measure(byServer, "central");
        }
        const auto start = std::chrono::steady_clock::now();
        PostgresCallSearch inMemory(conninfo);
        // Waiting keeps the load out of the searches' figures. The clock started before the
        // constructor, so the printed time covers connecting as well as loading.
        if (!inMemory.waitForTally()) {
            std::fprintf(stderr, "the tally could not be loaded\n");
            return 1;
        }
        // Megabytes here are millions of bytes: a tally of 100 MB over 10 million rows prints as
        // 10.0 bytes per call.
        std::printf(
            "central_tally_load_s %.1f\ncentral_tally_mb %.0f\n"
            "central_tally_bytes_per_call %.1f\n",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            static_cast<double>(inMemory.tallyBytes()) / 1e6,
            static_cast<double>(inMemory.tallyBytes()) / static_cast<double>(rows));
        measure(inMemory, "central_tally");
    } catch (const calllog::browser::CatalogueError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
