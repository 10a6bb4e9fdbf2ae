/*
 * Answers searches over an SQLite call catalogue, from an in-memory tally when there is one and by
 * SQL otherwise. The constructor opens a read-only connection, checks the schema and starts a
 * thread that fills the tally over a second connection; tallyReady() takes the result over under
 * loadedLock_. summarize() and window() first ask tallyAnswers(), which applies the rows changed
 * since the last search, and use their BySql forms when it says no. On the tally's route window()
 * gets ids, and rowsById() fetches their rows. A failed load raises no error: searches just stay
 * on SQL.
 */
#include "browser/SqliteCallSearch.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <string_view>
#include <unordered_map>

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "browser/CatalogueError.h"
#include "core/CatalogueSchema.h"

namespace calllog::browser {

namespace {

// recordFrom() reads these by position, 0 for id to 21 for revision, so a column added, removed or
// moved here needs the same change there.
const QString kColumns = QStringLiteral(
    "id, board, slot, port, direction, caller_id, caller_id_reported, e1_number, outcome,"
    " progress, started_utc, ready_utc, off_utc, local_offset_min, duration_ms, recording,"
    " bytes, sha256, ended_by, source, source_detail, revision");

// Fixed-width UTC text, down to three digits of milliseconds (5 ms ends in .005Z), so that
// comparing two such strings as text in SQL also compares them in time.
QString isoUtc(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// A NULL column gives an invalid QDateTime, which is how a record shows that a call was not
// answered or has not ended.
QDateTime fromIso(const QVariant& value) {
    if (value.isNull()) {
        return {};
    }
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs).toUTC();
}

// SQLite's primary result codes as the driver reports them.
CatalogueError errorOf(const QSqlError& error, const QString& path) {
    // Extended result codes keep the primary code in their low byte: 261, a busy variant, is 0x105
    // and becomes 5 here. A code that is not a number becomes 0 and takes the default branch.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    switch (code) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            return CatalogueError(
                QStringLiteral(
                    "O catálogo %1 está bloqueado por outro programa; tente de novo em instantes.")
                    .arg(path));
        case 11:  // SQLITE_CORRUPT
        case 26:  // SQLITE_NOTADB
            return CatalogueError(
                QStringLiteral("O catálogo %1 está corrompido e não pode ser lido.").arg(path));
        case 14:  // SQLITE_CANTOPEN
            return CatalogueError(
                QStringLiteral("O catálogo %1 não pôde ser aberto para leitura.").arg(path));
        default:
            return CatalogueError(
                QStringLiteral("O catálogo %1 não pôde ser lido (%2).").arg(path, error.text()));
    }
}

// The query must stand on a row and have selected kColumns.
CallRecord recordFrom(const QSqlQuery& query) {
    CallRecord r;
    r.id = query.value(0).toLongLong();
    r.board = query.value(1).toInt();
    r.slot = query.value(2).toInt();
    r.port = query.value(3).toInt();
    r.direction = query.value(4).toString();
    r.callerId = query.value(5).toString();
    r.callerIdReported = query.value(6).toString();
    r.e1Number = query.value(7).toString();
    // toInt() would turn NULL into 0, so the field is set just when the column holds a value; the
    // duration and the size below follow the same rule.
    if (!query.value(8).isNull()) {
        r.lastProgress = query.value(8).toInt();
    }
    r.progress = query.value(9).toString();
    r.startedUtc = fromIso(query.value(10));
    r.readyUtc = fromIso(query.value(11));
    r.offUtc = fromIso(query.value(12));
    r.localOffsetMinutes = query.value(13).toInt();
    if (!query.value(14).isNull()) {
        r.durationMs = query.value(14).toLongLong();
    }
    r.recording = query.value(15).toString();
    if (!query.value(16).isNull()) {
        r.bytes = query.value(16).toLongLong();
    }
    r.sha256 = query.value(17).toString();
    r.endedBy = query.value(18).toString();
    r.source = query.value(19).toString();
    r.sourceDetail = query.value(20).toString();
    r.revision = query.value(21).toLongLong();
    return r;
}

// The classes do not overlap: ready_utc decides first, so an answered call with code 2 is
// Answered, not Busy. Some calls fall in no class, such as one with code 1 that is neither
// answered nor ended. The tally sorts calls into the same classes, so a change here has to be made
// there too, or the two routes will count differently.
QString outcomeClause(CallOutcome outcome) {
    switch (outcome) {
        case CallOutcome::Answered:
            return QStringLiteral("ready_utc IS NOT NULL");
        case CallOutcome::Busy:
            return QStringLiteral("ready_utc IS NULL AND outcome = 2");
        case CallOutcome::Vacant:
            return QStringLiteral("ready_utc IS NULL AND outcome = 7");
        case CallOutcome::Congestion:
            return QStringLiteral("ready_utc IS NULL AND outcome = 4");
        case CallOutcome::NoAnswer:
            return QStringLiteral(
                "ready_utc IS NULL AND off_utc IS NOT NULL AND outcome IN (1, 3, 5, 6)");
        case CallOutcome::Cut:
            return QStringLiteral("ready_utc IS NULL AND off_utc IS NOT NULL AND outcome IS NULL");
        case CallOutcome::InProgress:
            return QStringLiteral("ready_utc IS NULL AND off_utc IS NULL AND outcome IS NULL");
    }
    // Reached just by a value outside the enumeration; it then restricts nothing.
    return QStringLiteral("1");
}

// A LIKE pattern that matches the text anywhere, its own % and _ taken literally.
QString containsPattern(const QString& text) {
    QString escaped = text;
    // The backslash goes first: done later, it would double the ones added for % and _. The text
    // 5%_ becomes %5\%\_%, which works because the query names the backslash in its ESCAPE clause.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

}  // namespace

SqliteCallSearch::SqliteCallSearch(const QString& path) : path_(path) {
    // Qt's connection names are shared by the whole process, and adding a name again replaces the
    // earlier connection, so each object takes a number of its own.
    static std::atomic<int> opened{0};
    connection_ = QStringLiteral("calllog-browser-%1").arg(++opened);
    // These checks come before the connection is registered, so their exceptions leave nothing to
    // undo. Past that point each failure must remove the connection here, since the destructor
    // does not run when a constructor throws.
    const QFileInfo file(path);
    if (!file.exists()) {
        throw CatalogueError(QStringLiteral("O catálogo %1 não foi encontrado.").arg(path));
    }
    if (!file.isFile()) {
        throw CatalogueError(QStringLiteral("%1 não é um arquivo de catálogo.").arg(path));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    // A lock held by another program is waited for up to 250 ms; after that the statement fails
    // and errorOf() reports the catalogue as blocked.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=250"));
    if (!db.open()) {
        // The error is copied out first, then the handle is let go, because removeDatabase()
        // expects that no QSqlDatabase still refers to the connection.
        const CatalogueError error = errorOf(db.lastError(), path);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
        throw error;
    }
    try {
        QSqlQuery version = run(QStringLiteral("PRAGMA user_version"), {});
        // SQLite reports 0 for a database that never set user_version, an empty file included, so
        // such a file is refused below as not being a catalogue.
        const int found = version.next() ? version.value(0).toInt() : 0;
        if (found > catalogue::kSchemaVersion) {
            throw CatalogueError(QStringLiteral("O catálogo %1 é de uma versão mais nova (%2) do "
                                                "que esta versão do Chamadas lê (%3).")
                                     .arg(path)
                                     .arg(found)
                                     .arg(catalogue::kSchemaVersion));
        }
        if (found < 1) {
            throw CatalogueError(
                QStringLiteral("O arquivo %1 não é um catálogo de chamadas.").arg(path));
        }
        // Reads no row, but preparing it fails if the table or one of the columns is missing, so
        // that shows on opening and not at the first search.
        run(QStringLiteral("SELECT %1 FROM calls LIMIT 0").arg(kColumns), {});
    } catch (...) {
        // The queries made inside the try block are already destroyed here, so once this handle is
        // released the connection can be closed and removed.
        db = QSqlDatabase();
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
        throw;
    }
    // Started last, when nothing after it can throw: destroying a std::thread that was not joined
    // ends the program.
    loader_ = std::thread([this] { loadTally(); });
}

namespace {

// tallyFactsAt(), loadTally() and catchUpTally() read these by position, with the revision at 8.
// catchUpTally() appends its own WHERE, so the text must end at the table's name.
const char* const kTallyColumns =
    "SELECT id, started_utc, port, direction, outcome, ready_utc IS NOT NULL,"
    " off_utc IS NOT NULL, duration_ms, revision, caller_id, e1_number, caller_id_reported"
    " FROM calls";
// Columns 9, 10 and 11: caller_id, e1_number and caller_id_reported.
constexpr int kFirstNumberColumn = 9;
constexpr int kNumberColumns = 3;

// The facts of the tally's row under the cursor; nothing when its start cannot be read.
std::optional<CallTally::Facts> tallyFactsAt(sqlite3_stmt* rows) {
    CallTally::Facts facts;
    facts.id = sqlite3_column_int64(rows, 0);
    // The text is asked for before its byte count, so the count is that of the UTF-8 form. The
    // pointer lasts until the statement steps again.
    const auto* started = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
    const std::optional<qint64> startedMs =
        started != nullptr
            ? CallTally::parseUtc(started, static_cast<std::size_t>(sqlite3_column_bytes(rows, 1)))
            : std::nullopt;
    if (!startedMs) {
        return std::nullopt;
    }
    facts.startedMs = *startedMs;
    facts.port = sqlite3_column_int(rows, 2);
    const auto* direction = reinterpret_cast<const char*>(sqlite3_column_text(rows, 3));
    if (direction != nullptr) {
        facts.setDirection(direction);
    }
    // SQLite reads NULL as 0 through column_int, so the type is tested to tell no code from code
    // 0.
    if (sqlite3_column_type(rows, 4) != SQLITE_NULL) {
        facts.lastProgress = sqlite3_column_int(rows, 4);
    }
    facts.answered = sqlite3_column_int(rows, 5) != 0;
    facts.ended = sqlite3_column_int(rows, 6) != 0;
    if (sqlite3_column_type(rows, 7) != SQLITE_NULL) {
        facts.durationMs = sqlite3_column_int64(rows, 7);
    }
    for (int column = kFirstNumberColumn; column < kFirstNumberColumn + kNumberColumns; ++column) {
        const auto* number = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
        if (number != nullptr) {
            facts.addNumber(std::string_view(
                number, static_cast<std::size_t>(sqlite3_column_bytes(rows, column))));
        }
    }
    return facts;
}

}  // namespace

// On its own connection and thread, in one read transaction: the rows and the highest
// revision among them are of the same moment.
void SqliteCallSearch::loadTally() {
    sqlite3* db = nullptr;
    auto tally = std::make_unique<CallTally>();
    qint64 revision = 0;
    // Its own connection, used on this thread alone: no mutex around each column read.
    bool ok = sqlite3_open_v2(QFile::encodeName(path_).constData(), &db,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    sqlite3_stmt* rows = nullptr;
    if (ok) {
        sqlite3_busy_timeout(db, 2000);
        // The transaction keeps one snapshot for both SELECTs, so the sizes reserved fit the rows
        // read even if a writer commits in between.
        ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db, kTallyColumns, -1, &rows, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* size = nullptr;
    // The highest id and the number of rows differ when ids have gaps: ids 1, 5 and 9 give 9 and
    // 3. If this query fails, ok stays as it is and the load goes on without reserving.
    if (ok &&
        sqlite3_prepare_v2(db, "SELECT max(id), count(*) FROM calls", -1, &size, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(size) == SQLITE_ROW) {
        tally->reserve(sqlite3_column_int64(size, 0), sqlite3_column_int64(size, 1));
    }
    sqlite3_finalize(size);
    int step = SQLITE_DONE;
    try {
        for (qint64 n = 0; ok && (step = sqlite3_step(rows)) == SQLITE_ROW; ++n) {
            // Tested at rows 0, 65536, 131072 and so on, so the destructor's wait is short while
            // the test costs next to nothing per row.
            if ((n & 0xffff) == 0 && stopLoading_) {
                ok = false;
                break;
            }
            const std::optional<CallTally::Facts> facts = tallyFactsAt(rows);
            if (!facts) {
                ok = false;  // a time the tally cannot read: count by SQL instead
                break;
            }
            // The rows come in no order of revision, so the highest is kept as they pass.
            revision = std::max<qint64>(revision, sqlite3_column_int64(rows, 8));
            ok = tally->put(*facts);
        }
        // The loop also ends when a step fails; just SQLITE_DONE proves that all the rows were
        // read, and a partial tally must not be handed over.
        ok = ok && step == SQLITE_DONE;
        if (ok) {
            tally->sortByStart();
        }
    } catch (const std::bad_alloc&) {
        ok = false;  // count by SQL instead
    }
    // The statement goes before the connection, which sqlite3_close() would otherwise refuse to
    // close. Closing also ends the read transaction, so there is no COMMIT.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    // Taken after the long work, so a search calling tallyReady() does not wait for the load. On
    // failure loaded_ stays null.
    const std::lock_guard<std::mutex> lock(loadedLock_);
    if (ok) {
        loaded_ = std::move(tally);
        loadedRevision_ = revision;
    }
    loadDone_ = true;
}

// Moves the tally over once, together with its revision. From then on the searching thread alone
// touches tally_, so it needs no lock.
bool SqliteCallSearch::tallyReady() {
    if (!tally_) {
        const std::lock_guard<std::mutex> lock(loadedLock_);
        if (loaded_) {
            tally_ = std::move(loaded_);
            tallyRevision_ = loadedRevision_;
        }
    }
    return tally_ != nullptr;
}

// Can be called again: after the first join the thread is no longer joinable and the answer comes
// straight from tallyReady().
bool SqliteCallSearch::waitForTally() {
    if (loader_.joinable()) {
        loader_.join();
    }
    return tallyReady();
}

std::size_t SqliteCallSearch::tallyBytes() {
    return tallyReady() ? tally_->bytes() : 0;
}

// Needs tally_ to be set. With tallyRevision_ at 40, rows of revisions 41 and 43 are put into the
// tally, new calls and changed ones alike, and the mark ends at 43.
void SqliteCallSearch::catchUpTally() {
    QSqlQuery rows = run(QString::fromLatin1(kTallyColumns) +
                             QStringLiteral(" WHERE revision > ? ORDER BY revision"),
                         {tallyRevision_});
    // Kept outside the loop body's scope so that the bytes behind the views given to addNumber()
    // still exist when put() and changed() run.
    std::vector<QByteArray> numbers(kNumberColumns);
    while (rows.next()) {
        CallTally::Facts facts;
        facts.id = rows.value(0).toLongLong();
        const QByteArray started = rows.value(1).toString().toLatin1();
        const std::optional<qint64> startedMs =
            CallTally::parseUtc(started.constData(), static_cast<std::size_t>(started.size()));
        facts.setDirection(rows.value(3).toString().toUtf8().toStdString());
        facts.port = rows.value(2).toInt();
        if (!rows.value(4).isNull()) {
            facts.lastProgress = rows.value(4).toInt();
        }
        facts.answered = rows.value(5).toInt() != 0;
        facts.ended = rows.value(6).toInt() != 0;
        if (!rows.value(7).isNull()) {
            facts.durationMs = rows.value(7).toLongLong();
        }
        for (int column = 0; column < kNumberColumns; ++column) {
            QByteArray& number = numbers[static_cast<std::size_t>(column)];
            number = rows.value(kFirstNumberColumn + column).toString().toUtf8();
            facts.addNumber(
                std::string_view(number.constData(), static_cast<std::size_t>(number.size())));
        }
        // A tally missing one call would count wrong, so it is dropped whole. The loader's copy
        // was already moved out, so this object answers by SQL from here on; a refused put() ends
        // the same way.
        if (!startedMs) {
            tally_.reset();
            return;
        }
        facts.startedMs = *startedMs;
        if (!tally_->put(facts)) {
            tally_.reset();
            return;
        }
        // The calls found for the last part searched follow the call.
        found_.changed(facts.id, numbers);
        // Ascending order makes this a point to resume from: everything up to it is in the tally,
        // so the next catch-up begins after it.
        tallyRevision_ = std::max(tallyRevision_, rows.value(8).toLongLong());
    }
    found_.settle(*tally_);
}

SqliteCallSearch::~SqliteCallSearch() {
    // The flag is set before the join so the loader can leave early, and the join comes before any
    // member it uses is destroyed.
    stopLoading_ = true;
    if (loader_.joinable()) {
        loader_.join();
    }
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

// Binds the values to the question marks by position. The query returned stands before its first
// row, so callers begin with next().
QSqlQuery SqliteCallSearch::run(const QString& sql, const QVariantList& values) {
    // The false keeps Qt from opening the connection again if it is closed.
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        throw errorOf(query.lastError(), path_);
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        throw errorOf(query.lastError(), path_);
    }
    return query;
}

// Each term adds its values as it adds its question marks, so both stay in step; callers may
// append more of both afterwards, as windowBySql() does. Both ends of the period are included.
QString SqliteCallSearch::whereClause(const CallFilter& filter, QVariantList& values) {
    QStringList terms;
    if (filter.startedFrom) {
        terms << QStringLiteral("started_utc >= ?");
        values << isoUtc(*filter.startedFrom);
    }
    if (filter.startedTo) {
        terms << QStringLiteral("started_utc <= ?");
        values << isoUtc(*filter.startedTo);
    }
    if (filter.port) {
        terms << QStringLiteral("port = ?");
        values << *filter.port;
    }
    // A channel covers two ports, 30 apart: channel 5 matches ports 5 and 35.
    if (filter.channel) {
        terms << QStringLiteral("port IN (?, ?)");
        values << *filter.channel << *filter.channel + 30;
    }
    if (filter.direction != CallFilter::Direction::Any) {
        terms << QStringLiteral("direction = ?");
        values << QString(filter.direction == CallFilter::Direction::Incoming
                              ? QStringLiteral("Entrante")
                              : QStringLiteral("Sainte"));
    }
    const QString number = filter.number.trimmed();
    if (number.size() >= 3) {
        // The trigram index finds any part of three characters or more; the text is one
        // quoted phrase, so nothing in it is read as query syntax.
        QString phrase = number;
        // A quote inside a quoted phrase is written twice: 12"3 is bound as "12""3".
        phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
        terms << QStringLiteral(
            "id IN (SELECT rowid FROM calls_numbers WHERE calls_numbers MATCH ?)");
        values << QStringLiteral("\"%1\"").arg(phrase);
    } else if (!number.isEmpty()) {
        // One or two characters are too short for a trigram, so the three columns are scanned. The
        // outer parentheses keep the ORs together when the terms are joined with AND.
        terms << QStringLiteral(
            "(caller_id LIKE ? ESCAPE '\\' OR e1_number LIKE ? ESCAPE '\\'"
            " OR caller_id_reported LIKE ? ESCAPE '\\')");
        const QString pattern = containsPattern(number);
        values << pattern << pattern << pattern;
    }
    if (filter.outcome) {
        terms << QLatin1Char('(') + outcomeClause(*filter.outcome) + QLatin1Char(')');
    }
    // Widened before multiplying, so a large number of seconds does not overflow an int; 90
    // becomes 90000. A call with a NULL duration fails the comparison and is left out.
    if (filter.minimumSeconds) {
        terms << QStringLiteral("duration_ms >= ?");
        values << static_cast<qint64>(*filter.minimumSeconds) * 1000;
    }
    // The 1 keeps the clause valid after WHERE and lets a caller append an AND to it.
    return terms.isEmpty() ? QStringLiteral("1") : terms.join(QLatin1String(" AND "));
}

bool SqliteCallSearch::tallyAnswers(const CallFilter& filter) {
    // A short part holding a zero character: neither the trigram index nor the tally finds it.
    if (filter.number.trimmed().size() < 3 && !FoundNumbers::tallyFinds(filter.number)) {
        return false;
    }
    if (tallyReady()) {
        catchUpTally();
    }
    // tally_ is tested again because catchUpTally() may just have dropped it.
    return tally_ && tally_->sorted();
}

// Call it after tallyAnswers() has returned true, since it dereferences tally_. The index is
// searched just if found_ runs the function passed to it.
const CallTally::Found* SqliteCallSearch::foundOfNumber(const CallFilter& filter) {
    return found_.of(*tally_, filter, [this, &filter] { return idsByIndex(filter.number); });
}

SearchSummary SqliteCallSearch::summarize(const CallFilter& filter) {
    if (!tallyAnswers(filter)) {
        return summarizeBySql(filter);
    }
    return tally_->summarize(filter, foundOfNumber(filter));
}

std::vector<qint64> SqliteCallSearch::idsByIndex(const QString& part) {
    const QString number = part.trimmed();
    // Straight through SQLite: the driver's value per row costs more than the search.
    const QVariant handle = QSqlDatabase::database(connection_, false).driver()->handle();
    sqlite3* db = handle.isValid() ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
    sqlite3_stmt* statement = nullptr;
    if (db == nullptr ||
        sqlite3_prepare_v2(db, "SELECT rowid FROM calls_numbers WHERE calls_numbers MATCH ?", -1,
                           &statement, nullptr) != SQLITE_OK) {
        throw CatalogueError(
            QStringLiteral("O catálogo %1 não pôde ser lido (índice de números).").arg(path_));
    }
    // One quoted phrase: nothing in the text is read as query syntax.
    QString phrase = number;
    phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QByteArray bound = (QLatin1Char('"') + phrase + QLatin1Char('"')).toUtf8();
    sqlite3_bind_text(statement, 1, bound.constData(), static_cast<int>(bound.size()),
                      SQLITE_TRANSIENT);
    std::vector<qint64> ids;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        ids.push_back(sqlite3_column_int64(statement, 0));
    }
    // Finalized before the test so the statement is released on the error path too. Any end but
    // SQLITE_DONE means the list may be incomplete, and it is thrown away rather than returned.
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE) {
        throw CatalogueError(
            QStringLiteral("O catálogo %1 não pôde ser lido (índice de números).").arg(path_));
    }
    return ids;
}

std::vector<CallRecord> SqliteCallSearch::rowsById(const std::vector<qint64>& ids) {
    if (ids.empty()) {
        return {};
    }
    QVariantList values;
    values.reserve(static_cast<qsizetype>(ids.size()));
    for (qint64 id : ids) {
        values << id;
    }
    // One mark for each id: three ids give ?,?,? in the IN list.
    QStringList marks(static_cast<qsizetype>(ids.size()), QStringLiteral("?"));
    QSqlQuery query = run(QStringLiteral("SELECT %1 FROM calls WHERE id IN (%2)")
                              .arg(kColumns, marks.join(QLatin1Char(','))),
                          values);
    // IN promises no order, so the rows are gathered by id and then given out in the order asked
    // for. An id with no row is skipped: 9, 4, 7 with 4 gone gives 9, 7.
    std::unordered_map<qint64, CallRecord> byId;
    while (query.next()) {
        CallRecord record = recordFrom(query);
        byId.emplace(record.id, std::move(record));
    }
    std::vector<CallRecord> rows;
    rows.reserve(ids.size());
    for (qint64 id : ids) {
        auto found = byId.find(id);
        if (found != byId.end()) {
            rows.push_back(std::move(found->second));
        }
    }
    return rows;
}

SearchSummary SqliteCallSearch::summarizeBySql(const CallFilter& filter) {
    QVariantList values;
    const QString where = whereClause(filter, values);
    // The CASE gives NULL for unanswered calls, which total() ignores, and total() gives 0.0 where
    // sum() would give NULL. Answered calls of 60000 and 30000 ms and a busy one make 3 calls and
    // 90000 ms of talk.
    QSqlQuery query = run(QStringLiteral("SELECT count(*), total(CASE WHEN ready_utc IS NOT NULL"
                                         " THEN duration_ms END) FROM calls WHERE %1")
                              .arg(where),
                          values);
    SearchSummary summary;
    if (query.next()) {
        summary.calls = query.value(0).toLongLong();
        summary.talkMs = static_cast<qint64>(query.value(1).toDouble());
    }
    return summary;
}

std::vector<CallRecord> SqliteCallSearch::window(const CallFilter& filter,
                                                 const std::optional<CallKey>& after, qint64 offset,
                                                 int limit) {
    if (!tallyAnswers(filter)) {
        return windowBySql(filter, after, offset, limit);
    }
    return rowsById(tally_->window(filter, after, offset, limit, foundOfNumber(filter)));
}

std::vector<CallRecord> SqliteCallSearch::windowBySql(const CallFilter& filter,
                                                      const std::optional<CallKey>& after,
                                                      qint64 offset, int limit) {
    QVariantList values;
    QString where = whereClause(filter, values);
    QString tail;
    // With a key, the window begins just after that call and offset is not used. The pair is
    // compared as the rows are sorted: after start T and id 12 come the calls at T with lower ids,
    // then earlier starts. The values must be bound in this order: filter, key, limit.
    if (after) {
        where += QStringLiteral(" AND (started_utc, id) < (?, ?)");
        values << isoUtc(after->startedUtc) << after->id;
        tail = QStringLiteral(" LIMIT ?");
        values << limit;
    } else {
        tail = QStringLiteral(" LIMIT ? OFFSET ?");
        values << limit << offset;
    }
    // The id settles the order of calls with the same start, so consecutive windows neither repeat
    // nor miss one of them.
    QSqlQuery query = run(QStringLiteral("SELECT %1 FROM calls WHERE %2"
                                         " ORDER BY started_utc DESC, id DESC%3")
                              .arg(kColumns, where, tail),
                          values);
    std::vector<CallRecord> rows;
    rows.reserve(static_cast<std::size_t>(limit));
    while (query.next()) {
        rows.push_back(recordFrom(query));
    }
    return rows;
}

std::optional<CallRecord> SqliteCallSearch::call(qint64 id) {
    QSqlQuery query = run(QStringLiteral("SELECT %1 FROM calls WHERE id = ?").arg(kColumns), {id});
    if (query.next()) {
        return recordFrom(query);
    }
    return std::nullopt;
}

qint64 SqliteCallSearch::latestRevision() {
    // max() over an empty table is NULL; coalesce makes it 0.
    QSqlQuery query = run(QStringLiteral("SELECT coalesce(max(revision), 0) FROM calls"), {});
    return query.next() ? query.value(0).toLongLong() : 0;
}

}  // namespace calllog::browser
