/*
 * Answers call searches either from a tally held in memory or by SQL on the central catalogue. The
 * constructor checks the schema and starts a thread that loads the tally; tallyAnswers later takes
 * it over, brings it up to date and decides, filter by filter, which way a search goes. summarize
 * falls back from the tally to the server's counts and then to the rows, while window falls back
 * to windowBySql. The tally has ids of its own, so they are translated to row_id on the way in and
 * out. Database errors met by searches reach the caller as CatalogueError.
 */
#include "browser/PostgresCallSearch.h"

#include <libpq-fe.h>

#include <unordered_map>

#include "browser/CatalogueError.h"
#include "browser/PostgresCallSearchCounts.h"
#include "browser/PostgresCallSearchTerms.h"
#include "central/CentralError.h"
#include "central/CentralSchema.h"

namespace calllog::browser {

namespace {

using central::PgParams;
using postgres::addCallTerms;
using postgres::addPeriodTerms;
using postgres::addSharedTerms;
using postgres::countsPerDay;
using postgres::durationCounts;
using postgres::kCallColumns;
using postgres::kTalk;
using postgres::midnightUtc;
using postgres::Terms;
using postgres::timeText;

// The columns in CallRecord's order; times as milliseconds since the epoch.
const char* const kColumns =
    "row_id, logger, board, slot, port, direction, caller_id, caller_id_reported, e1_number,"
    " outcome, progress, (extract(epoch FROM started_utc) * 1000)::bigint,"
    " (extract(epoch FROM ready_utc) * 1000)::bigint,"
    " (extract(epoch FROM off_utc) * 1000)::bigint, local_offset_min, duration_ms, recording,"
    " bytes, sha256, ended_by, source, source_detail, revision";

// A null reads as 0, so columns where null and 0 differ must be tested by the caller first, as
// recordAt does.
qint64 integerAt(PGresult* result, int row, int column) {
    return PQgetisnull(result, row, column) != 0
               ? 0
               : std::strtoll(PQgetvalue(result, row, column), nullptr, 10);
}

// libpq gives an empty string for a null, so a null text column becomes an empty QString.
QString textAt(PGresult* result, int row, int column) {
    return QString::fromUtf8(PQgetvalue(result, row, column));
}

// A null becomes an invalid QDateTime; passing it through integerAt alone would turn it into
// 1970-01-01.
QDateTime timeAt(PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column) != 0) {
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(integerAt(result, row, column), Qt::UTC);
}

// Reads columns by position, so the numbers here must change together with kColumns: 0 is row_id
// and 22 is revision.
CallRecord recordAt(PGresult* result, int row) {
    CallRecord r;
    r.id = integerAt(result, row, 0);
    r.logger = textAt(result, row, 1);
    r.board = static_cast<int>(integerAt(result, row, 2));
    r.slot = static_cast<int>(integerAt(result, row, 3));
    r.port = static_cast<int>(integerAt(result, row, 4));
    r.direction = textAt(result, row, 5);
    r.callerId = textAt(result, row, 6);
    r.callerIdReported = textAt(result, row, 7);
    r.e1Number = textAt(result, row, 8);
    // For a null the field keeps the value a new CallRecord has, so an absent outcome is not shown
    // as outcome 0. Duration and bytes below follow the same rule.
    if (PQgetisnull(result, row, 9) == 0) {
        r.lastProgress = static_cast<int>(integerAt(result, row, 9));
    }
    r.progress = textAt(result, row, 10);
    r.startedUtc = timeAt(result, row, 11);
    r.readyUtc = timeAt(result, row, 12);
    r.offUtc = timeAt(result, row, 13);
    r.localOffsetMinutes = static_cast<int>(integerAt(result, row, 14));
    if (PQgetisnull(result, row, 15) == 0) {
        r.durationMs = integerAt(result, row, 15);
    }
    r.recording = textAt(result, row, 16);
    if (PQgetisnull(result, row, 17) == 0) {
        r.bytes = integerAt(result, row, 17);
    }
    r.sha256 = textAt(result, row, 18);
    r.endedBy = textAt(result, row, 19);
    r.source = textAt(result, row, 20);
    r.sourceDetail = textAt(result, row, 21);
    r.revision = integerAt(result, row, 22);
    return r;
}

}  // namespace

// Throws before the thread is started: a joinable std::thread destroyed while a constructor
// unwinds would end the program, so checks that can fail belong above the loader.
PostgresCallSearch::PostgresCallSearch(const QString& conninfo, Tally tally)
    : connection_(std::make_unique<central::PgConnection>(conninfo, "Chamadas")) {
    if (!connection_->isOpen()) {
        throw CatalogueError(QStringLiteral("Não foi possível conectar ao catálogo central: %1")
                                 .arg(connection_->errorText()));
    }
    int version = 0;
    try {
        // to_regclass yields null for a missing table instead of an error, so a database without
        // the catalogue is told apart from one that cannot be read.
        const central::PgResult exists =
            connection_->exec("SELECT to_regclass('calllog_schema') IS NOT NULL");
        if (std::string(PQgetvalue(exists.get(), 0, 0)) == "t") {
            const central::PgResult found =
                connection_->exec("SELECT max(version) FROM calllog_schema");
            // max over an empty table is null and reads as 0, which is then reported like a
            // missing table.
            version = static_cast<int>(integerAt(found.get(), 0, 0));
        }
    } catch (const central::CentralError& error) {
        throw CatalogueError(QStringLiteral("O catálogo central não pôde ser lido (%1).")
                                 .arg(QString::fromUtf8(error.what())));
    }
    if (version == 0) {
        throw CatalogueError(QStringLiteral("O banco %1 não tem catálogo central: nenhum "
                                            "calllog-ship o criou ainda.")
                                 .arg(QString::fromUtf8(PQdb(connection_->handle()))));
    }
    // Together with the next check, this lets through only a catalogue of exactly kSchemaVersion.
    if (version > central::kSchemaVersion) {
        throw CatalogueError(QStringLiteral("O catálogo central é de uma versão mais nova (%1) do "
                                            "que esta versão do Chamadas lê (%2).")
                                 .arg(version)
                                 .arg(central::kSchemaVersion));
    }
    if (version < central::kSchemaVersion) {
        throw CatalogueError(QStringLiteral("O catálogo central é da versão %1; o calllog-ship "
                                            "desta versão o atualiza para a %2 ao conectar.")
                                 .arg(version)
                                 .arg(central::kSchemaVersion));
    }
    if (tally == Tally::Load) {
        // The string is captured by value because the thread outlives the constructor's argument.
        // The loader is given the connection string, not connection_, since a libpq connection
        // must not be used by two threads at once. The lock is taken only for the handover, so a
        // search never waits for the load itself.
        loader_ = std::thread([this, conninfo] {
            std::unique_ptr<CentralTally> loaded = CentralTally::load(conninfo, stopLoading_);
            const std::lock_guard<std::mutex> lock(loadedLock_);
            loaded_ = std::move(loaded);
        });
    }
}

PostgresCallSearch::~PostgresCallSearch() {
    // The flag must be set before the join, or destruction would wait for a load nobody has asked
    // to stop. The join must come before the members go, since the thread writes to loaded_.
    stopLoading_ = true;
    if (loader_.joinable()) {
        loader_.join();
    }
}

// Once the thread is joined, loaded_ holds its final result, and tallyAnswers takes it over on the
// calling thread. A second call finds nothing to join and only brings the tally up to date.
bool PostgresCallSearch::waitForTally() {
    if (loader_.joinable()) {
        loader_.join();
    }
    return tallyAnswers({});
}

// Not a plain getter: it may take over a freshly loaded tally and query the server to catch up.
std::size_t PostgresCallSearch::tallyBytes() {
    return tallyAnswers({}) ? tally_->bytes() : 0;
}

// Has to return true before tally_ is dereferenced, as it may still be null or be dropped here.
// The filter is tested first, so a number part the tally cannot find costs neither a lock nor a
// query.
bool PostgresCallSearch::tallyAnswers(const CallFilter& filter) {
    if (!FoundNumbers::tallyFinds(filter.number)) {
        return false;
    }
    // Only loaded_ is shared with the loader; tally_ belongs to the searching thread and needs no
    // lock. While the load runs, this moves a null pointer and the next search tries again.
    if (!tally_) {
        const std::lock_guard<std::mutex> lock(loadedLock_);
        tally_ = std::move(loaded_);
    }
    if (!tally_) {
        return false;
    }
    bool kept = false;
    try {
        kept = tally_->catchUp(*connection_);
    } catch (const central::CentralError& error) {
        throw CatalogueError(QStringLiteral("O catálogo central não pôde ser lido (%1).")
                                 .arg(QString::fromUtf8(error.what())));
    }
    // A tally that could not be kept up to date is dropped for good: the loader runs once, so
    // later searches go to the server.
    if (!kept) {
        tally_.reset();
    }
    return tally_ != nullptr;
}

// Fetches the rows in one query and puts them back in the order of `ids`, which ANY does not keep.
// A row the server no longer returns is left out, so the result can be shorter than `ids`. The ids
// must be distinct, because each record is moved out of the map.
std::vector<CallRecord> PostgresCallSearch::rowsOf(const std::vector<qint64>& ids) {
    if (ids.empty()) {
        return {};
    }
    // Builds a PostgreSQL array literal: row ids 12 and 7 give "{12,7,", whose last comma becomes
    // the closing brace. With no ids that would overwrite the opening brace, hence the early
    // return.
    std::string list = "{";
    for (const qint64 id : ids) {
        list += std::to_string(tally_->rowIds().rowIdOf(id));
        list += ',';
    }
    list.back() = '}';
    const central::PgResult result = run(
        std::string("SELECT ") + kColumns + " FROM calls WHERE row_id = ANY($1::bigint[])", {list});
    std::unordered_map<qint64, CallRecord> byRowId;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        CallRecord record = recordAt(result.get(), row);
        byRowId.emplace(record.id, std::move(record));
    }
    std::vector<CallRecord> rows;
    rows.reserve(ids.size());
    for (const qint64 id : ids) {
        const auto found = byRowId.find(tally_->rowIds().rowIdOf(id));
        if (found != byRowId.end()) {
            rows.push_back(std::move(found->second));
        }
    }
    return rows;
}

QString PostgresCallSearch::description() const {
    return connection_->description();
}

// The shared way to the server for searches, so that a CentralError never leaves them under its
// own type.
central::PgResult PostgresCallSearch::run(const std::string& sql, const PgParams& params) {
    try {
        return connection_->exec(sql, params);
    } catch (const central::CentralError& error) {
        throw CatalogueError(QStringLiteral("O catálogo central não pôde ser lido (%1).")
                                 .arg(QString::fromUtf8(error.what())));
    }
}

// Counts the matching rows themselves, with the same terms as windowBySql, so it can serve a
// filter that the kept counts cannot.
SearchSummary PostgresCallSearch::summarizeByRows(const CallFilter& filter) {
    PgParams params;
    Terms terms(params);
    addPeriodTerms(filter, terms);
    addSharedTerms(filter, kCallColumns, terms);
    addCallTerms(filter, terms);
    const central::PgResult result = run(
        std::string("SELECT count(*), ") + kTalk + " FROM calls WHERE " + terms.joined(), params);
    return {integerAt(result.get(), 0, 0), integerAt(result.get(), 0, 1)};
}

SearchSummary PostgresCallSearch::summarize(const CallFilter& filter) {
    if (tallyAnswers(filter)) {
        return tally_->tally().summarize(filter, tally_->foundOf(filter));
    }
    return summarizeByCounts(filter);
}

// Tries the counts per day, then those per duration, then the rows. countsPerDay binds nothing
// before it gives up, so durationCounts can go on with the same params; summarizeByRows starts its
// own, whatever was bound here.
SearchSummary PostgresCallSearch::summarizeByCounts(const CallFilter& filter) {
    PgParams params;
    std::optional<std::string> parts = countsPerDay(filter, params);
    if (!parts) {
        parts = durationCounts(filter, params);
    }
    if (!parts) {
        return summarizeByRows(filter);
    }
    // A sum over no rows is null; coalesce makes it 0. The parts may hold negative numbers, which
    // the sum takes away.
    const central::PgResult result = run(
        "SELECT coalesce(sum(n), 0), coalesce(sum(t), 0) FROM (" + *parts + ") AS counted", params);
    return {integerAt(result.get(), 0, 0), integerAt(result.get(), 0, 1)};
}

// Uses its own params, so its placeholders do not mix with those of the query that asked for it.
std::optional<PostgresCallSearch::Seek> PostgresCallSearch::seek(const CallFilter& filter,
                                                                 qint64 offset) {
    PgParams params;
    const std::optional<std::string> perDay = countsPerDay(filter, params);
    if (!perDay) {
        return std::nullopt;
    }
    // A day cut by the period's edge comes from the rows and a whole day from the counts; the
    // grouping gives one line per day either way.
    const central::PgResult days = run(
        "SELECT day::text, sum(n) FROM (" + *perDay + ") AS days GROUP BY day ORDER BY day DESC",
        params);
    // The day that holds the row at `offset`, newest first: the rows before the next
    // midnight are skipped by their count, those of the day by the offset left.
    qint64 newer = 0;
    for (int row = 0; row < PQntuples(days.get()); ++row) {
        const qint64 count = integerAt(days.get(), row, 1);
        // With days of 10, 12 and 8 calls and offset 25, the first two leave newer at 22; 22 + 8
        // exceeds 25, so the third day holds the row and 3 of its calls are skipped.
        if (newer + count > offset) {
            const QDate day = QDate::fromString(textAt(days.get(), row, 0), Qt::ISODate);
            if (!day.isValid()) {
                return std::nullopt;  // the calls whose start could not be read, last of all
            }
            return Seek{midnightUtc(day.addDays(1)), offset - newer};
        }
        newer += count;
    }
    return std::nullopt;
}

std::vector<CallRecord> PostgresCallSearch::window(const CallFilter& filter,
                                                   const std::optional<CallKey>& after,
                                                   qint64 offset, int limit) {
    if (!tallyAnswers(filter)) {
        return windowBySql(filter, after, offset, limit);
    }
    // The key's call by the tally's id; one it does not hold (nor should) is left to the SQL.
    std::optional<CallKey> key;
    // The key carries a row_id, while the tally orders and compares by its own ids.
    if (after) {
        const std::optional<qint64> id = tally_->rowIds().find(after->id);
        if (!id) {
            return windowBySql(filter, after, offset, limit);
        }
        key = CallKey{after->startedUtc, *id};
    }
    // Must follow tallyAnswers, which has just brought the tally up to date; the ids found are
    // turned into full records by rowsOf.
    const CallTally::Found* found = tally_->foundOf(filter);
    return rowsOf(tally_->tally().window(filter, key, offset, limit, found));
}

std::vector<CallRecord> PostgresCallSearch::windowBySql(const CallFilter& filter,
                                                        const std::optional<CallKey>& after,
                                                        qint64 offset, int limit) {
    PgParams params;
    Terms terms(params);
    addPeriodTerms(filter, terms);
    addSharedTerms(filter, kCallColumns, terms);
    addCallTerms(filter, terms);
    // Placeholders are numbered in the order they are bound, not where they stand in the text, so
    // LIMIT may come last in the SQL with a lower number than a term before it. A limit below 1 is
    // raised to 1.
    std::string tail = " LIMIT " + terms.bind(std::to_string(std::max(1, limit))) + "::bigint";
    // A key with a valid start takes precedence and the offset is then ignored.
    if (after && after->startedUtc.isValid()) {
        const std::string started = terms.bind(timeText(after->startedUtc));
        // The first bound reaches the index; the row comparison breaks ties.
        terms.add("started_utc <= " + started + "::timestamptz");
        terms.add("(started_utc, row_id) < (" + started + "::timestamptz, " +
                  terms.bind(std::to_string(after->id)) + "::bigint)");
    } else if (offset > 0) {
        // Deep into millions of rows an OFFSET reads all of them: start from the day instead.
        const std::optional<Seek> from = seek(filter, offset);
        if (from) {
            terms.add("started_utc < " + terms.bind(timeText(from->before)) + "::timestamptz");
        }
        // When seek found the day, only the rest of the offset is skipped: 3 rows in place of 25,
        // if 22 calls are newer than that day. Otherwise the whole offset is left to the server.
        tail += " OFFSET " + terms.bind(std::to_string(from ? from->skip : offset)) + "::bigint";
    }
    // row_id makes the order total, so that pages neither repeat nor miss calls with equal starts.
    // Calls without a start come last, as they do in seek's days.
    const central::PgResult result =
        run(std::string("SELECT ") + kColumns + " FROM calls WHERE " + terms.joined() +
                " ORDER BY started_utc DESC NULLS LAST, row_id DESC" + tail,
            params);
    std::vector<CallRecord> rows;
    rows.reserve(static_cast<std::size_t>(PQntuples(result.get())));
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        rows.push_back(recordAt(result.get(), row));
    }
    return rows;
}

// Goes to the server even when the tally is loaded; `id` is a row_id, not one of the tally's ids.
std::optional<CallRecord> PostgresCallSearch::call(qint64 id) {
    const central::PgResult result =
        run(std::string("SELECT ") + kColumns + " FROM calls WHERE row_id = $1::bigint",
            {std::to_string(id)});
    if (PQntuples(result.get()) == 0) {
        return std::nullopt;
    }
    return recordAt(result.get(), 0);
}

// With no positions yet the sum is null and coalesce gives 0.
qint64 PostgresCallSearch::latestRevision() {
    const central::PgResult result =
        run("SELECT coalesce(sum(revision), 0) FROM ship_positions", {});
    return integerAt(result.get(), 0, 0);
}

}  // namespace calllog::browser
