// The browser's searches over the central catalogue: 10 million rows of 8 loggers over a
// year (CALLLOG_BENCH_CENTRAL_ROWS for another count), through the same statements the
// browser runs (ship/CentralSearch). Each figure is the median of 7 runs after a warm-up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <libpq-fe.h>

#include <QCoreApplication>

#include "central/CentralError.h"
#include "central/CentralSchema.h"
#include "central/CentralSearch.h"
#include "central/PgConnection.h"
#include "central/testing/TemporaryPostgres.h"

using namespace calllog::central;

namespace {

// Rows spread 3 s apart from 2024-01-01 (10 M: almost a year), ports 1-360, callers from a
// pool of two million numbers, extensions 1000-5999.
std::string loadSql(qint64 rows) {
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
           " ((g * 40503) % 5000 + 1000)::text, g % 7 + 1, '1,' || (g % 7 + 1), s,"
           " s + interval '2 s', s + interval '40 s', -180, 38000,"
           " to_char(s, 'YYYY/MM/DD/HH24') || '/P' || (p + 1) || '_' || g || '.wav', 0,"
           " s + interval '2.1 s', 0, s + interval '40.1 s', 0, 304000, 1216044,"
           " md5(g::text) || md5((g + 1)::text), 'line-off', 'logger', g / 8 + 1"
           " FROM (SELECT g, (g / 8) % 360 AS p,"
           " timestamptz '2024-01-01 00:00:00+00' + g * interval '3 s' AS s"
           " FROM generate_series(0::bigint, " +
           std::to_string(rows - 1) + ") AS g) AS source";
}

double medianMs(PgConnection& connection, const CentralQuery& query, int* rowsFound) {
    std::vector<double> times;
    for (int run = 0; run < 8; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const PgResult result = connection.exec(query.sql, query.params);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        *rowsFound = PQntuples(result.get());
        if (run > 0) {
            times.push_back(ms);
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QDateTime at(int day, int hour = 0) {
    return QDateTime(QDate(2024, 1, 1).addDays(day), QTime(hour, 0), Qt::UTC);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const qint64 rows = qEnvironmentVariableIsSet("CALLLOG_BENCH_CENTRAL_ROWS")
                            ? qEnvironmentVariable("CALLLOG_BENCH_CENTRAL_ROWS").toLongLong()
                            : 10'000'000;
    testing::TemporaryPostgres server;
    server.setSettings({QStringLiteral("shared_buffers=1GB"), QStringLiteral("max_wal_size=8GB"),
                        QStringLiteral("checkpoint_timeout=30min")});
    if (!server.setUp() || !server.createDatabase(QStringLiteral("central"))) {
        std::fprintf(stderr, "%s\n", server.error().toUtf8().constData());
        return 1;
    }
    PgConnection connection(server.conninfo(QStringLiteral("central")));
    try {
        migrate(connection);
        // Loaded without the browser's indexes, which are then built from the schema's
        // own statements.
        std::vector<std::string> indexes;
        for (const auto& statement : migrationsFrom(0)) {
            if (statement.rfind("CREATE INDEX ", 0) == 0) {
                const auto name = statement.substr(13, statement.find(' ', 13) - 13);
                connection.exec("DROP INDEX " + name);
                indexes.push_back(statement);
            }
        }
        const auto start = std::chrono::steady_clock::now();
        connection.exec(loadSql(rows));
        connection.exec("SET maintenance_work_mem = '2GB'");
        connection.exec("SET max_parallel_maintenance_workers = 4");
        for (const auto& statement : indexes) {
            connection.exec(statement);
        }
        connection.exec("VACUUM ANALYZE calls");
        std::printf("central_rows %lld\n", static_cast<long long>(rows));
        std::printf(
            "central_load_and_index_s %.0f\n",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

        const QDateTime middle = at(180, 12);
        const struct {
            const char* name;
            CentralSearch search;
        } searches[] = {
            {"newest", {}},
            {"one_day", {at(200), at(201), {}, {}, {}, {}, {}, 200}},
            {"logger_port_month", {at(90), at(120), QStringLiteral("sala3"), 42, {}, {}, {}, 200}},
            {"logger_incoming_newest",
             {{}, {}, QStringLiteral("sala5"), {}, QStringLiteral("Entrante"), {}, {}, 200}},
            {"whole_caller_number", {{}, {}, {}, {}, {}, QStringLiteral("1190123457"), {}, 200}},
            {"caller_number_part", {{}, {}, {}, {}, {}, QStringLiteral("23457"), {}, 200}},
            {"extension", {{}, {}, {}, {}, {}, QStringLiteral("4711"), {}, 200}},
            {"number_part_in_a_week",
             {at(300), at(307), {}, {}, {}, QStringLiteral("0815"), {}, 200}},
            {"two_digits", {{}, {}, {}, {}, {}, QStringLiteral("77"), {}, 200}},
            {"absent_number", {{}, {}, {}, {}, {}, QStringLiteral("99999999"), {}, 200}},
            {"next_page",
             {{},
              {},
              {},
              {},
              {},
              {},
              CentralSearch::After{middle, QStringLiteral("sala4"),
                                   QStringLiteral("00000000-0000-0000-0000-000000000004"), 500000},
              200}},
        };
        double worst = 0;
        for (const auto& entry : searches) {
            int found = 0;
            const double ms = medianMs(connection, centralSearchQuery(entry.search), &found);
            worst = std::max(worst, ms);
            std::printf("central_search_%s_ms %.1f\n", entry.name, ms);
            std::fprintf(stderr, "# %s: %d rows\n", entry.name, found);
        }
        int found = 0;
        const double recording =
            medianMs(connection,
                     centralRecordingQuery({QStringLiteral("sala2"),
                                            QStringLiteral("2024/04/10/05/P201_") +
                                                QString::number(0) + QStringLiteral(".wav")}),
                     &found);
        worst = std::max(worst, recording);
        std::printf("central_search_recording_ms %.1f\n", recording);
        std::printf("central_search_worst_ms %.1f\n", worst);
    } catch (const CentralError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
