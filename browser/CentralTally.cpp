#include "browser/CentralTally.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <future>

#include "central/CentralError.h"

namespace calllog::browser {

namespace {

// The facts of a call the tally keeps, in the order putRows() reads them.
const char* const kTallyColumns =
    "row_id, logger, (extract(epoch FROM started_utc) * 1000)::bigint, port, direction,"
    " outcome, ready_utc IS NOT NULL, off_utc IS NOT NULL, duration_ms, caller_id, e1_number,"
    " caller_id_reported";
constexpr int kFirstNumberColumn = 9;
constexpr int kNumberColumns = 3;

// Rows read at a time while loading: a few megabytes of them.
constexpr int kRowsPerFetch = 50'000;

// A bigint or a boolean of a result in text or, from the loading cursor, in binary (network
// order), which spares the server writing and this side reading ten million numbers as text.
qint64 integerAt(PGresult* result, int row, int column) {
    const char* value = PQgetvalue(result, row, column);
    if (PQfformat(result, column) == 0) {
        return std::strtoll(value, nullptr, 10);
    }
    uint64_t bits = 0;
    for (int at = 0; at < PQgetlength(result, row, column); ++at) {
        bits = bits << 8 | static_cast<uint8_t>(value[at]);
    }
    return static_cast<qint64>(bits);
}

bool booleanAt(PGresult* result, int row, int column) {
    const char value = PQgetvalue(result, row, column)[0];
    return PQfformat(result, column) == 0 ? value == 't' : value != 0;
}

bool isNull(PGresult* result, int row, int column) {
    return PQgetisnull(result, row, column) != 0;
}

void rollbackQuietly(central::PgConnection& connection) {
    if (connection.isOpen()) {
        PQclear(PQexec(connection.handle(), "ROLLBACK"));
    }
}

}  // namespace

std::unique_ptr<CentralTally> CentralTally::load(const QString& conninfo,
                                                 const std::atomic<bool>& stop) {
    central::PgConnection connection(conninfo, "Chamadas");
    if (!connection.isOpen()) {
        return nullptr;
    }
    auto loaded = std::make_unique<CentralTally>();
    try {
        connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        loaded->read_ = positions(connection);
        // The planner's estimate is enough to keep the tally from moving as it fills.
        const central::PgResult size = connection.exec(
            "SELECT greatest(reltuples, 0)::bigint FROM pg_class"
            " WHERE oid = 'calls'::regclass");
        const qint64 rows = PQntuples(size.get()) == 1 ? integerAt(size.get(), 0, 0) : 0;
        loaded->rowIds_.reserve(static_cast<std::size_t>(rows + rows / 32));
        loaded->tally_.reserve(rows, rows);
        // In order of row id, so that the tally's ids rise with the server's.
        connection.exec(std::string("DECLARE tally_rows BINARY NO SCROLL CURSOR FOR SELECT ") +
                        kTallyColumns + " FROM calls ORDER BY row_id");
        const std::string fetch =
            "FETCH FORWARD " + std::to_string(kRowsPerFetch) + " FROM tally_rows";
        // The server reads the next rows while this thread puts the last ones.
        const auto fetchNext = [&] {
            return std::async(std::launch::async, [&] { return connection.exec(fetch); });
        };
        std::future<central::PgResult> next = fetchNext();
        for (;;) {
            const central::PgResult batch = next.get();
            if (PQntuples(batch.get()) == 0) {
                break;
            }
            next = fetchNext();
            if (stop || !loaded->putRows(batch.get(), false)) {
                next.wait();
                rollbackQuietly(connection);
                return nullptr;
            }
        }
        connection.exec("COMMIT");
        loaded->tally_.sortByStart();
    } catch (const central::CentralError&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;  // the server's counts answer instead
    }
    return loaded;
}

std::map<std::pair<std::string, std::string>, qint64> CentralTally::positions(
    central::PgConnection& connection) {
    const central::PgResult result =
        connection.exec("SELECT logger, catalogue_id::text, revision FROM ship_positions");
    std::map<std::pair<std::string, std::string>, qint64> found;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        found[{PQgetvalue(result.get(), row, 0), PQgetvalue(result.get(), row, 1)}] =
            integerAt(result.get(), row, 2);
    }
    return found;
}

bool CentralTally::catchUp(central::PgConnection& connection) {
    // Most looks find no shipper moved: one statement, no transaction.
    const auto moved = [this](const auto& now) {
        return std::ranges::any_of(now, [this](const auto& position) {
            const auto read = read_.find(position.first);
            return read == read_.end() || position.second > read->second;
        });
    };
    if (!moved(positions(connection))) {
        return true;
    }
    try {
        // The positions and the rows under them of one moment.
        connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        const auto now = positions(connection);
        bool kept = true;
        for (const auto& [catalogue, revision] : now) {
            const auto read = read_.find(catalogue);
            const qint64 from = read == read_.end() ? 0 : read->second;
            if (revision <= from) {
                continue;
            }
            const central::PgResult rows =
                connection.exec(std::string("SELECT ") + kTallyColumns +
                                    " FROM calls WHERE logger = $1 AND catalogue_id = $2::uuid"
                                    " AND revision > $3::bigint ORDER BY row_id",
                                {catalogue.first, catalogue.second, std::to_string(from)});
            kept = kept && putRows(rows.get(), true);
        }
        connection.exec("COMMIT");
        found_.settle(tally_);
        // A position that went back (its rows delivered again from the start) keeps what was
        // read: a row changed since has a revision above every one the logger gave before.
        for (const auto& [catalogue, revision] : now) {
            qint64& read = read_[catalogue];
            read = std::max(read, revision);
        }
        return kept;
    } catch (const central::CentralError&) {
        rollbackQuietly(connection);
        throw;
    }
}

bool CentralTally::putRows(PGresult* rows, bool changes) {
    std::vector<QByteArray> numbers(kNumberColumns);
    for (int row = 0; row < PQntuples(rows); ++row) {
        if (isNull(rows, row, 2)) {
            return false;  // a call with no start has no place in the tally's order
        }
        CallTally::Facts facts;
        facts.id = rowIds_.add(integerAt(rows, row, 0));
        const char* logger = PQgetvalue(rows, row, 1);
        auto named = loggers_.find(logger);
        if (named == loggers_.end()) {
            const std::optional<int> number = tally_.loggerNumber(QString::fromUtf8(logger));
            if (!number) {
                return false;
            }
            named = loggers_.emplace(logger, *number).first;
        }
        facts.logger = named->second;
        facts.startedMs = integerAt(rows, row, 2);
        facts.port = static_cast<int>(integerAt(rows, row, 3));
        facts.setDirection(PQgetvalue(rows, row, 4));
        if (!isNull(rows, row, 5)) {
            facts.lastProgress = static_cast<int>(integerAt(rows, row, 5));
        }
        facts.answered = booleanAt(rows, row, 6);
        facts.ended = booleanAt(rows, row, 7);
        if (!isNull(rows, row, 8)) {
            facts.durationMs = integerAt(rows, row, 8);
        }
        for (int column = 0; column < kNumberColumns; ++column) {
            if (isNull(rows, row, kFirstNumberColumn + column)) {
                numbers[static_cast<std::size_t>(column)].clear();
                continue;
            }
            const char* number = PQgetvalue(rows, row, kFirstNumberColumn + column);
            const auto size =
                static_cast<std::size_t>(PQgetlength(rows, row, kFirstNumberColumn + column));
            facts.addNumber(std::string_view(number, size));
            if (changes) {
                numbers[static_cast<std::size_t>(column)] =
                    QByteArray(number, static_cast<qsizetype>(size));
            }
        }
        if (!tally_.put(facts)) {
            return false;
        }
        if (changes) {
            found_.changed(facts.id, numbers);
        }
    }
    return true;
}

}  // namespace calllog::browser
