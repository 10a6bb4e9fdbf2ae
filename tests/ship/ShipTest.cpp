/*
 * Gives the ship tests their ground: a private PostgreSQL server, catalogues in a temporary
 * folder, and helpers that run the shipper and read back what it wrote. A test writes calls into a
 * catalogue, ships them in this process or through a child process, then compares the central
 * rows, rendered as text, with the catalogue's own. The reading helpers open a new connection per
 * call, so they keep working when a test stops and restarts the server. They turn a missing server
 * or a failed query into an empty result instead of throwing, which lets waitFor poll them while
 * the server is down or the schema does not exist yet.
 */
#include "tests/ship/ShipTest.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <libpq-fe.h>

#include <QDir>
#include <QFile>

#include "central/CentralSchema.h"
#include "central/PgConnection.h"
#include "central/ShippedColumns.h"
#include "ship/CatalogueReader.h"
#include "ship/CentralWriter.h"
#include "ship/ShipOptions.h"
#include "ship/Shipper.h"

namespace calllog {

using central::kShippedColumns;
using central::PgConnection;

// A failed assertion here makes GoogleTest skip the test body but still call TearDown, so TearDown
// may find a server that never started.
void ShipTest::SetUp() {
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(server.setUp()) << server.error().toStdString();
    ASSERT_TRUE(server.createDatabase(QStringLiteral("central"))) << server.error().toStdString();
}

// PostgreSQL's immediate mode waits neither for open connections nor for a checkpoint. The data is
// thrown away, so nothing is lost by it.
void ShipTest::TearDown() {
    server.stop(QStringLiteral("immediate"));
}

// Creates the logger's folder on the way but not the file, so a test can ask for the path of a
// catalogue that does not exist. The fixture, the shipper and the reader all take the path from
// here and so meet at the same file.
QString ShipTest::cataloguePath(const QString& logger) const {
    QDir(work.path()).mkpath(logger);
    return work.filePath(logger + QStringLiteral("/chamadas.db"));
}

std::unique_ptr<CatalogueFixture> ShipTest::makeCatalogue(const QString& logger) {
    return std::make_unique<CatalogueFixture>(cataloguePath(logger));
}

QString ShipTest::centralConninfo(const QString& user) const {
    return server.conninfo(QStringLiteral("central"), user);
}

// The assertion returns from this function only, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop their own test as well.
void ShipTest::expectBroughtUpToDate(const OnceResult& result) {
    ASSERT_EQ(result.code, ExitCode::Done) << result.lines.join('\n').toStdString();
    EXPECT_TRUE(result.lines.contains(
        QStringLiteral("catálogo central criado ou atualizado para a versão %1")
            .arg(central::kSchemaVersion)));
}

// Sends the arguments through the program's own option parser, so a misspelt option fails here
// too. An empty conninfo means the fixture's server, and extra goes last.
ShipTest::OnceResult ShipTest::shipOnce(const QString& logger, const QString& conninfo,
                                        const QStringList& extra) {
    QStringList arguments = {QStringLiteral("--catalogo"),
                             cataloguePath(logger),
                             QStringLiteral("--logger"),
                             logger,
                             QStringLiteral("--uma-vez"),
                             QStringLiteral("--conexao"),
                             conninfo.isEmpty() ? centralConninfo() : conninfo};
    arguments += extra;
    const auto parsed = ship::parseShipOptions(arguments);
    // An EXPECT, because the ASSERT macros need a function returning void. The return below keeps
    // the empty options from being dereferenced.
    EXPECT_TRUE(parsed.options.has_value()) << parsed.error.toStdString();
    OnceResult result{ExitCode::Usage, {}};
    if (!parsed.options) {
        return result;
    }
    // Nothing sets this flag, so the run has to end by itself, which --uma-vez provides for.
    std::atomic<bool> stop{false};
    // The callback writes into result by reference; result is declared first and therefore
    // outlives the shipper. The second argument becomes the host stored with the central rows.
    ship::Shipper shipper(
        *parsed.options, QStringLiteral("pc-") + logger,
        [&result](const QString& line) { result.lines << line; }, stop);
    result.code = shipper.run();
    return result;
}

std::unique_ptr<QProcess> ShipTest::startShipper(const QString& logger,
                                                 const QStringList& arguments,
                                                 const QProcessEnvironment& environment) {
    auto process = std::make_unique<QProcess>();
    // A file rather than a pipe: these tests run no event loop to drain one.
    static int started = 0;
    // The counter gives a restarted shipper of the same logger a log of its own, sala1-1.log and
    // then sala1-2.log, so the second run's output is not mixed with the first's.
    const QString log = work.filePath(QStringLiteral("%1-%2.log").arg(logger).arg(++started));
    // output() finds the log through this property, so it works only on processes made here.
    process->setProperty("log", log);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(log);
    process->setProcessEnvironment(environment);
    process->start(
        QStringLiteral(CALLLOG_SHIP_PROGRAM),
        QStringList{QStringLiteral("--catalogo"), cataloguePath(logger), QStringLiteral("--logger"),
                    logger, QStringLiteral("--intervalo"), QStringLiteral("50")} +
            arguments);
    EXPECT_TRUE(process->waitForStarted());
    return process;
}

// Reads the whole log anew at each call, also while the program is still writing it. A log that
// cannot be opened reads as empty.
QString ShipTest::output(QProcess& process) {
    QFile file(process.property("log").toString());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// terminate() asks for an orderly end, SIGTERM on Unix. Only after 20 seconds without one is the
// process killed, so that a stuck shipper cannot hang the test run.
void ShipTest::stopShipper(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
}

// An empty result can mean no server, no table or no matching rows; a comparison proves something
// only when the expected rows are not empty.
std::vector<RowText> ShipTest::centralRows(const QString& logger, const QString& catalogueId) {
    std::string select;
    // The select list follows kShippedColumns, so result column i belongs to kShippedColumns[i];
    // the loop over the result below relies on it.
    for (const auto& column : kShippedColumns) {
        select += select.empty() ? "" : ", ";
        // Formatting in UTC makes the text independent of the session's time zone. An instant of
        // 03:04:05.6 UTC on 2 January 2024 reads 2024-01-02T03:04:05.600Z.
        if (column.kind == central::ColumnKind::Time) {
            select += "to_char(" + std::string(column.name) +
                      R"( AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'))";
        } else {
            select += column.name;
        }
    }
    PgConnection connection(centralConninfo());
    if (!connection.isOpen()) {
        return {};
    }
    central::PgResult result;
    try {
        result = connection.exec(
            "SELECT " + select + " FROM calls WHERE logger = $1 AND catalogue_id = $2 ORDER BY id",
            {logger.toStdString(), catalogueId.toStdString()});
    } catch (const std::exception&) {
        return {};  // no table yet
    }
    std::vector<RowText> rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        RowText text;
        for (std::size_t column = 0; column < kShippedColumns.size(); ++column) {
            const int index = static_cast<int>(column);
            // PQgetvalue returns an empty string for NULL, so without the null test a missing
            // value and an empty text would compare equal.
            text[std::string(kShippedColumns[column].name)] =
                PQgetisnull(result.get(), row, index) != 0
                    ? std::nullopt
                    : std::optional(std::string(PQgetvalue(result.get(), row, index)));
        }
        rows.push_back(std::move(text));
    }
    return rows;
}

// Returns the first column of the first row as text. No server, a failed statement, no row and
// NULL all come back as an empty string.
QString ShipTest::centralValue(const QString& sql) {
    PgConnection connection(centralConninfo());
    if (!connection.isOpen()) {
        return {};
    }
    try {
        const auto result = connection.exec(sql.toStdString());
        return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
    } catch (const std::exception&) {
        return {};
    }
}

// An empty answer converts to 0, so a count taken before the table exists is 0 and a wait for more
// than 0 keeps polling. The condition goes into the SQL as it stands.
qint64 ShipTest::centralCount(const QString& where) {
    return centralValue(QStringLiteral("SELECT count(*) FROM calls WHERE ") + where).toLongLong();
}

// Uses the steady clock, so a change of the system time cannot shorten or stretch the wait. The
// time limit does not interrupt a condition that is itself slow.
bool ShipTest::waitFor(const std::function<bool()>& condition, int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts, and it is tested at least once even with a limit of 0.
    return condition();
}

::testing::AssertionResult ShipTest::caughtUp(const QString& logger, CatalogueFixture& catalogue) {
    // Read once, before the wait: a catalogue still being written would move past this revision,
    // and the equality below might never hold.
    const qint64 last = catalogue.lastRevision();
    const QString position = QStringLiteral(
                                 "SELECT revision FROM ship_positions WHERE logger = '%1' AND "
                                 "catalogue_id = '%2'")
                                 .arg(logger, catalogue.id());
    // Until the logger has a position the value is empty and reads as 0. Comparing rows before the
    // position arrives would report a catalogue half shipped as a difference.
    if (!waitFor([&] { return centralValue(position).toLongLong() == last; })) {
        return ::testing::AssertionFailure()
               << "position " << centralValue(position).toStdString() << ", last revision " << last;
    }
    if (centralRows(logger, catalogue.id()) != catalogue.rows()) {
        return ::testing::AssertionFailure() << "the central rows differ from the catalogue's";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ShipTest::countsMatchCalls() {
    const QString outcome = QStringLiteral(
        "coalesce(direction, ''), ready_utc IS NOT NULL, off_utc IS NOT NULL,"
        " coalesce(outcome, 0)");
    // Days are cut in UTC: a call started at 23:30 at UTC-3 on 1 May belongs to 2 May. A call
    // without a start goes to -infinity.
    const QString day =
        QStringLiteral("coalesce((started_utc AT TIME ZONE 'UTC')::date, '-infinity'::date)");
    // Only answered calls, those with ready_utc, add talk time. The CASE gives NULL for the
    // others, which sum skips, and coalesce turns a group of nothing but NULLs into 0.
    const QString talk =
        QStringLiteral("coalesce(sum(CASE WHEN ready_utc IS NOT NULL THEN duration_ms END), 0)");
    // The browser's outcome classes in the order the counts number them, from 1.
    const QString outcomeClass = QStringLiteral(
        "coalesce(direction, ''), coalesce(array_position(ARRAY["
        "ready_utc IS NOT NULL,"
        " ready_utc IS NULL AND outcome = 2, ready_utc IS NULL AND outcome = 7,"
        " ready_utc IS NULL AND outcome = 4,"
        " ready_utc IS NULL AND off_utc IS NOT NULL AND outcome IN (1, 3, 5, 6),"
        " ready_utc IS NULL AND off_utc IS NOT NULL AND outcome IS NULL,"
        " ready_utc IS NULL AND off_utc IS NULL AND outcome IS NULL], true), 0)");
    // Each count worked out here its own way: the digits by the search's own test of a
    // number part, every one- and two-digit string against every call.
    const struct {
        // The columns of counted must come in key's order, then the count, then the talk time,
        // since EXCEPT matches columns by position.
        const char* table;
        QString key;
        // Durations are cut to whole seconds, so 1999 ms is second 1, and negative ones all fall
        // in -1. A call joins a digit part once, however often its numbers hold it: 1212 counts
        // once under 12.
        QString counted;
    } tables[] = {
        {"calls_tally", QStringLiteral("logger, day, direction, answered, ended, outcome"),
         QStringLiteral("SELECT logger, %1, %2, count(*), %3 FROM calls GROUP BY logger, %1, %2")
             .arg(day, outcome, talk)},
        {"calls_digits_tally", QStringLiteral("digits, logger, day, direction, class"),
         QStringLiteral(
             "SELECT digits, logger, %1, %2, count(*), %3 FROM calls JOIN"
             " (SELECT generate_series(0, 9)::text UNION ALL"
             " SELECT lpad(generate_series(0, 99)::text, 2, '0')) AS parts (digits)"
             " ON caller_id LIKE '%' || digits || '%' OR e1_number LIKE '%' || digits || '%'"
             " OR caller_id_reported LIKE '%' || digits || '%'"
             " GROUP BY digits, logger, %1, %2")
             .arg(day, outcomeClass, talk)},
        {"calls_duration_tally", QStringLiteral("seconds, logger, month, direction, class"),
         QStringLiteral(
             "SELECT greatest(floor(duration_ms / 1000.0), -1)::bigint, logger,"
             " coalesce(date_trunc('month', started_utc AT TIME ZONE 'UTC')::date,"
             " '-infinity'::date), %1, count(*), %2 FROM calls WHERE duration_ms IS NOT NULL"
             " GROUP BY 1, 2, 3, %1")
             .arg(outcomeClass, talk)},
        {"calls_digits_duration_tally",
         QStringLiteral("digits, seconds, logger, month, direction, class"),
         QStringLiteral(
             "SELECT digits, greatest(floor(duration_ms / 1000.0), -1)::bigint, logger,"
             " coalesce(date_trunc('month', started_utc AT TIME ZONE 'UTC')::date,"
             " '-infinity'::date), %1, count(*), %2 FROM calls JOIN"
             " (SELECT generate_series(0, 9)::text UNION ALL"
             " SELECT lpad(generate_series(0, 99)::text, 2, '0')) AS parts (digits)"
             " ON caller_id LIKE '%' || digits || '%' OR e1_number LIKE '%' || digits || '%'"
             " OR caller_id_reported LIKE '%' || digits || '%'"
             " WHERE duration_ms IS NOT NULL GROUP BY 1, 2, 3, 4, %1")
             .arg(outcomeClass, talk)},
    };
    // The digits by duration: the same groups as the durations', a part's two columns
    // turned into a row of its own.
    const QString digitsByDuration = QStringLiteral(
        "SELECT digits, seconds, logger, month, direction, class, calls, talk_ms FROM"
        " (SELECT t.*, substr(e.key, 7) AS digits, e.value::bigint AS calls,"
        " (to_jsonb(t) ->> ('talk_' || substr(e.key, 7)))::bigint AS talk_ms"
        " FROM calls_digits_duration_tally AS t, jsonb_each_text(to_jsonb(t)) AS e"
        " WHERE e.key LIKE 'calls\\_%') AS parts WHERE calls <> 0");
    for (const auto& table : tables) {
        // This tally holds a pair of columns per digit part. The query turns calls_07 into a row
        // with digits 07, substr from 7 skipping the six characters of "calls_", and takes its
        // talk time from talk_07. Groups at 0 are left out because the recomputed side has no row
        // for them.
        const QString kept =
            QLatin1String(table.table) == QLatin1String("calls_digits_duration_tally")
                ? digitsByDuration
                : QStringLiteral("SELECT %1, calls, talk_ms FROM %2 WHERE calls <> 0")
                      .arg(table.key, QLatin1String(table.table));
        // Both directions are needed: one finds groups the tally lacks or counts differently, the
        // other groups it holds with no calls behind them.
        const QString differing =
            QStringLiteral("SELECT count(*) FROM ((%1 EXCEPT %2) UNION ALL (%2 EXCEPT %1)) AS d")
                .arg(table.counted, kept);
        const QString found = centralValue(differing);
        // Compared as text, so a query that failed and returned an empty string is reported as a
        // difference instead of reading as 0.
        if (found != QLatin1String("0")) {
            return ::testing::AssertionFailure()
                   << table.table << ": groups differing: " << found.toStdString();
        }
    }
    // Each row's digit bits: part i ("0"-"9", then "00"-"99") is bit i of the low column,
    // or bit i - 55 of the high one, set when a number holds the part.
    const QString wrongBits = centralValue(QStringLiteral(
        "SELECT count(*) FROM calls CROSS JOIN (SELECT i, CASE WHEN i < 10 THEN i::text"
        " ELSE lpad((i - 10)::text, 2, '0') END FROM generate_series(0, 109) AS i) AS p (i, part)"
        " WHERE (CASE WHEN i < 55 THEN (digit_bits_low >> i) & 1"
        " ELSE (digit_bits_high >> (i - 55)) & 1 END = 1)"
        " <> (coalesce(caller_id LIKE '%' || part || '%', false)"
        " OR coalesce(e1_number LIKE '%' || part || '%', false)"
        " OR coalesce(caller_id_reported LIKE '%' || part || '%', false))"));
    // For example, part "07" is i = 17, bit 17 of the low column, and part "45" is i = 55, bit 0
    // of the high one. The coalesce makes a missing number hold no part.
    if (wrongBits != QLatin1String("0")) {
        return ::testing::AssertionFailure()
               << "digit bits differing from the numbers: " << wrongBits.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// Writes through CentralWriter directly, because a Shipper run would first bring the schema up to
// its own version.
void ShipTest::shipAsOfVersion(int version, const QString& logger, const QString& catalogueId,
                               int rows) {
    const auto all = central::migrationsFrom(0);
    const auto later = central::migrationsFrom(version);
    PgConnection connection(centralConninfo());
    // migrationsFrom(version) gives the steps still to come after that version, so the difference
    // in size is how many lead up to it. With seven steps in all and four after version 3, the
    // first three run.
    for (std::size_t i = 0; i < all.size() - later.size(); ++i) {
        connection.exec(all[i]);
    }
    ship::CatalogueReader reader(cataloguePath(logger));
    QString detail;
    ASSERT_EQ(reader.open(&detail), ship::CatalogueReader::State::Ready);
    ship::CentralWriter writer(connection, logger, QStringLiteral("pc-") + logger, catalogueId);
    // rows is an upper limit: asking for 1000 from a catalogue of 150 ships them all.
    writer.ship(reader.rowsAfter(0, rows));
}

}  // namespace calllog
