#include "browser/PostgresCallSearch.h"

#include <libpq-fe.h>

#include "browser/CatalogueError.h"
#include "central/CentralError.h"
#include "central/CentralSchema.h"

namespace calllog::browser {

namespace {

using central::PgParams;

// The columns in CallRecord's order; times as milliseconds since the epoch.
const char* const kColumns =
    "row_id, logger, board, slot, port, direction, caller_id, caller_id_reported, e1_number,"
    " outcome, progress, (extract(epoch FROM started_utc) * 1000)::bigint,"
    " (extract(epoch FROM ready_utc) * 1000)::bigint,"
    " (extract(epoch FROM off_utc) * 1000)::bigint, local_offset_min, duration_ms, recording,"
    " bytes, sha256, ended_by, source, source_detail, revision";

const char* const kTalk = "coalesce(sum(CASE WHEN ready_utc IS NOT NULL THEN duration_ms END), 0)";

std::string timeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// WHERE terms and the values they bind, numbered as they come in one statement: terms for
// two parts of a statement share its values.
class Terms {
  public:
    explicit Terms(PgParams& params) : params_(params) {}
    std::string bind(std::string value) {
        params_.emplace_back(std::move(value));
        return "$" + std::to_string(params_.size());
    }
    void add(const std::string& term) { terms_.push_back(term); }
    std::string joined() const {
        std::string text;
        for (const std::string& term : terms_) {
            text += text.empty() ? "" : " AND ";
            text += term;
        }
        return text.empty() ? "true" : text;
    }

  private:
    std::vector<std::string> terms_;
    PgParams& params_;
};

// How the outcome classes read on a table: the calls' own columns or the tally's.
struct OutcomeColumns {
    const char* answered;
    const char* ended;
    const char* noProgress;
};
constexpr OutcomeColumns kCallColumns = {"ready_utc IS NOT NULL", "off_utc IS NOT NULL",
                                         "outcome IS NULL"};
constexpr OutcomeColumns kTallyColumns = {"answered", "ended", "outcome = 0"};

std::string outcomeTerm(CallOutcome outcome, const OutcomeColumns& on) {
    const std::string notAnswered = std::string("NOT (") + on.answered + ")";
    switch (outcome) {
        case CallOutcome::Answered:
            return on.answered;
        case CallOutcome::Busy:
            return "(" + notAnswered + " AND outcome = 2)";
        case CallOutcome::Vacant:
            return "(" + notAnswered + " AND outcome = 7)";
        case CallOutcome::Congestion:
            return "(" + notAnswered + " AND outcome = 4)";
        case CallOutcome::NoAnswer:
            return "(" + notAnswered + " AND " + on.ended + " AND outcome IN (1, 3, 5, 6))";
        case CallOutcome::Cut:
            return "(" + notAnswered + " AND " + on.ended + " AND " + on.noProgress + ")";
        case CallOutcome::InProgress:
            return "(" + notAnswered + " AND NOT (" + on.ended + ") AND " + on.noProgress + ")";
    }
    return "true";
}

// An ILIKE pattern that finds the text anywhere, its own %, _ and \ taken literally.
std::string containing(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return (QLatin1Char('%') + escaped + QLatin1Char('%')).toStdString();
}

// The filter's terms that both tables hold: logger, direction, outcome.
void addSharedTerms(const CallFilter& filter, const OutcomeColumns& on, Terms& terms) {
    if (!filter.logger.isEmpty()) {
        terms.add("logger = " + terms.bind(filter.logger.toStdString()));
    }
    if (filter.direction != CallFilter::Direction::Any) {
        terms.add("direction = " + terms.bind(filter.direction == CallFilter::Direction::Incoming
                                                  ? "Entrante"
                                                  : "Sainte"));
    }
    if (filter.outcome) {
        terms.add(outcomeTerm(*filter.outcome, on));
    }
}

// The terms only the calls hold.
void addCallTerms(const CallFilter& filter, Terms& terms) {
    if (filter.port) {
        terms.add("port = " + terms.bind(std::to_string(*filter.port)) + "::bigint");
    }
    if (filter.channel) {
        terms.add("port IN (" + terms.bind(std::to_string(*filter.channel)) + "::bigint, " +
                  terms.bind(std::to_string(*filter.channel + 30)) + "::bigint)");
    }
    const QString number = filter.number.trimmed();
    if (!number.isEmpty()) {
        const std::string pattern = terms.bind(containing(number));
        terms.add("(caller_id ILIKE " + pattern + " OR e1_number ILIKE " + pattern +
                  " OR caller_id_reported ILIKE " + pattern + ")");
    }
    if (filter.minimumSeconds) {
        terms.add("duration_ms >= " +
                  terms.bind(std::to_string(static_cast<qint64>(*filter.minimumSeconds) * 1000)) +
                  "::bigint");
    }
}

void addPeriodTerms(const CallFilter& filter, Terms& terms) {
    if (filter.startedFrom) {
        terms.add("started_utc >= " + terms.bind(timeText(*filter.startedFrom)) + "::timestamptz");
    }
    if (filter.startedTo) {
        terms.add("started_utc <= " + terms.bind(timeText(*filter.startedTo)) + "::timestamptz");
    }
}

bool tallyAnswers(const CallFilter& filter) {
    return !filter.port && !filter.channel && filter.number.trimmed().isEmpty() &&
           !filter.minimumSeconds;
}

QDateTime midnightUtc(const QDate& day) {
    return {day, QTime(0, 0), Qt::UTC};
}

qint64 integerAt(PGresult* result, int row, int column) {
    return PQgetisnull(result, row, column) != 0
               ? 0
               : std::strtoll(PQgetvalue(result, row, column), nullptr, 10);
}

QString textAt(PGresult* result, int row, int column) {
    return QString::fromUtf8(PQgetvalue(result, row, column));
}

QDateTime timeAt(PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column) != 0) {
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(integerAt(result, row, column), Qt::UTC);
}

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

PostgresCallSearch::PostgresCallSearch(const QString& conninfo)
    : connection_(std::make_unique<central::PgConnection>(conninfo, "Chamadas")) {
    if (!connection_->isOpen()) {
        throw CatalogueError(QStringLiteral("Não foi possível conectar ao catálogo central: %1")
                                 .arg(connection_->errorText()));
    }
    int version = 0;
    try {
        const central::PgResult exists =
            connection_->exec("SELECT to_regclass('calllog_schema') IS NOT NULL");
        if (std::string(PQgetvalue(exists.get(), 0, 0)) == "t") {
            const central::PgResult found =
                connection_->exec("SELECT max(version) FROM calllog_schema");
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
}

PostgresCallSearch::~PostgresCallSearch() = default;

QString PostgresCallSearch::description() const {
    return connection_->description();
}

central::PgResult PostgresCallSearch::run(const std::string& sql, const PgParams& params) {
    try {
        return connection_->exec(sql, params);
    } catch (const central::CentralError& error) {
        throw CatalogueError(QStringLiteral("O catálogo central não pôde ser lido (%1).")
                                 .arg(QString::fromUtf8(error.what())));
    }
}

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

namespace {

// The filter's calls counted per day (UTC) with their talk time, as (day, n, t): whole days
// from the tally, the part of a period's first and last day from the calls. Empty when the
// tally cannot answer the filter, or the period lies within one day.
std::optional<std::string> countsPerDay(const CallFilter& filter, PgParams& params) {
    if (!tallyAnswers(filter)) {
        return std::nullopt;
    }
    // Whole days: [firstDay, endDay).
    std::optional<QDate> firstDay;
    std::optional<QDate> endDay;
    if (filter.startedFrom) {
        const QDateTime from = filter.startedFrom->toUTC();
        firstDay = from == midnightUtc(from.date()) ? from.date() : from.date().addDays(1);
    }
    if (filter.startedTo) {
        endDay = filter.startedTo->toUTC().addMSecs(1).date();
    }
    if (firstDay && endDay && *firstDay >= *endDay) {
        return std::nullopt;
    }
    Terms tally(params);
    if (firstDay) {
        tally.add("day >= " + tally.bind(firstDay->toString(Qt::ISODate).toStdString()) + "::date");
    } else if (endDay) {
        tally.add("day > '-infinity'::date");  // no call whose start could not be read
    }
    if (endDay) {
        tally.add("day < " + tally.bind(endDay->toString(Qt::ISODate).toStdString()) + "::date");
    }
    addSharedTerms(filter, kTallyColumns, tally);
    std::string sql = "SELECT day, calls, talk_ms FROM calls_tally WHERE " + tally.joined();
    Terms edges(params);
    std::string either;
    if (firstDay) {
        either += "(started_utc >= " + edges.bind(timeText(*filter.startedFrom)) +
                  "::timestamptz AND started_utc < " +
                  edges.bind(timeText(midnightUtc(*firstDay))) + "::timestamptz)";
    }
    if (endDay) {
        either += either.empty() ? "" : " OR ";
        either += "(started_utc >= " + edges.bind(timeText(midnightUtc(*endDay))) +
                  "::timestamptz AND started_utc <= " + edges.bind(timeText(*filter.startedTo)) +
                  "::timestamptz)";
    }
    if (!either.empty()) {
        edges.add("(" + either + ")");
        addSharedTerms(filter, kCallColumns, edges);
        sql += std::string(" UNION ALL SELECT (started_utc AT TIME ZONE 'UTC')::date, count(*), ") +
               kTalk + " FROM calls WHERE " + edges.joined() + " GROUP BY 1";
    }
    return "SELECT day, n, t FROM (" + sql + ") AS parts (day, n, t)";
}

}  // namespace

SearchSummary PostgresCallSearch::summarize(const CallFilter& filter) {
    PgParams params;
    const std::optional<std::string> perDay = countsPerDay(filter, params);
    if (!perDay) {
        return summarizeByRows(filter);
    }
    const central::PgResult result = run(
        "SELECT coalesce(sum(n), 0), coalesce(sum(t), 0) FROM (" + *perDay + ") AS days", params);
    return {integerAt(result.get(), 0, 0), integerAt(result.get(), 0, 1)};
}

std::optional<PostgresCallSearch::Seek> PostgresCallSearch::seek(const CallFilter& filter,
                                                                 qint64 offset) {
    PgParams params;
    const std::optional<std::string> perDay = countsPerDay(filter, params);
    if (!perDay) {
        return std::nullopt;
    }
    const central::PgResult days = run(
        "SELECT day::text, sum(n) FROM (" + *perDay + ") AS days GROUP BY day ORDER BY day DESC",
        params);
    // The day that holds the row at `offset`, newest first: the rows before the next
    // midnight are skipped by their count, those of the day by the offset left.
    qint64 newer = 0;
    for (int row = 0; row < PQntuples(days.get()); ++row) {
        const qint64 count = integerAt(days.get(), row, 1);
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
    PgParams params;
    Terms terms(params);
    addPeriodTerms(filter, terms);
    addSharedTerms(filter, kCallColumns, terms);
    addCallTerms(filter, terms);
    std::string tail = " LIMIT " + terms.bind(std::to_string(std::max(1, limit))) + "::bigint";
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
        tail += " OFFSET " + terms.bind(std::to_string(from ? from->skip : offset)) + "::bigint";
    }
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

std::optional<CallRecord> PostgresCallSearch::call(qint64 id) {
    const central::PgResult result =
        run(std::string("SELECT ") + kColumns + " FROM calls WHERE row_id = $1::bigint",
            {std::to_string(id)});
    if (PQntuples(result.get()) == 0) {
        return std::nullopt;
    }
    return recordAt(result.get(), 0);
}

qint64 PostgresCallSearch::latestRevision() {
    const central::PgResult result =
        run("SELECT coalesce(sum(revision), 0) FROM ship_positions", {});
    return integerAt(result.get(), 0, 0);
}

}  // namespace calllog::browser
