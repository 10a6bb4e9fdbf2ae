// Opening the catalogue, what a previous run left in it, and what a failure does.
#include <algorithm>

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

#include "catalogue/CatalogueStore.h"
#include "catalogue/FileHasher.h"
#include "catalogue/RecordingFacts.h"
#include "catalogue/UtcText.h"
#include "core/CatalogueSchema.h"

namespace calllog::catalogue {

namespace {

// The index tool's transactions are short; the window never waits on this thread.
constexpr int kBusyTimeoutMs = 500;
// The rows are gathered in memory before the first update, so this bounds that list; calls beyond
// it keep a null off_utc.
constexpr std::size_t kLeftOpenPerStart = 100'000;
constexpr std::size_t kUnhashedPerStart = 1000;
// A port that holds more recordings without a stop than this gives up its oldest one.
constexpr std::size_t kAwaitingStopPerPort = 4;

// The order is a contract: the 25 names stand against ?1 to ?25 of the insert in prepare(), so a
// column added here needs its parameter and its bound value at the same place.
const char* const kColumns =
    "board, slot, port, direction, caller_id, caller_id_reported, e1_number, outcome,"
    " progress, started_utc, ready_utc, off_utc, local_offset_min, duration_ms, recording,"
    " record_status, record_start_utc, stop_status, record_stop_utc, record_stop_status,"
    " frames, bytes, sha256, ended_by, revision";

// What loadOpenCalls() reads of a row, in CallRow's terms.
const char* const kHeldColumns =
    "id, port, direction, caller_id, caller_id_reported, e1_number, outcome, progress,"
    " started_utc, ready_utc, off_utc, local_offset_min, recording, record_status,"
    " record_start_utc, stop_status, record_stop_utc, record_stop_status, frames, bytes,"
    " sha256, ended_by";

// The three texts go in through one arg() call, so a percent sign and digit inside the database's
// reason are not taken for a placeholder.
QString failureLine(const DatabaseError& error, bool opening) {
    return QStringLiteral(
               "(Catálogo) - Não foi possível %1 o catálogo de chamadas %2: %3. As "
               "gravações continuam; as chamadas ficam na memória até o catálogo "
               "voltar a funcionar.")
        .arg(opening ? QStringLiteral("abrir") : QStringLiteral("gravar"), QLatin1String(kFileName),
             error.reason());
}

// Without a slash lastIndexOf() gives -1, so mid(0) returns the whole text.
QString fileName(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

// Runs after each successful open, because statements belong to the connection they were prepared
// on. If one cannot be prepared the file is closed again, which makes retry() go through a full
// open() instead of only lifting the suspension.
bool CatalogueStore::prepare() {
    sqlite3* db = db_.handle();
    insert_ = Statement(db, (QByteArray("INSERT INTO calls (") + kColumns +
                             ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13,"
                             " ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25)")
                                .constData());
    updates_.clear();
    // A null parameter keeps the stored value: a patch with a hash but no frames or bytes changes
    // sha256 and revision alone.
    patch_ =
        Statement(db,
                  "UPDATE calls SET frames = coalesce(?1, frames), bytes = coalesce(?2, bytes),"
                  " sha256 = coalesce(?3, sha256), revision = ?4 WHERE id = ?5");
    maxRevision_ = Statement(db, "SELECT max(revision) FROM calls");
    // Takes the write lock at the start, so another writer is met here and not halfway through a
    // batch.
    begin_ = Statement(db, "BEGIN IMMEDIATE");
    commit_ = Statement(db, "COMMIT");
    position_ = Statement(db, "INSERT OR REPLACE INTO catalogue_info (key, value) VALUES (?1, ?2)");
    for (const Statement* s : {&insert_, &patch_, &maxRevision_, &begin_, &commit_, &position_}) {
        if (!s->prepared()) {
            failed(db_.error(s->prepareCode()), true);
            db_.close();
            return false;
        }
    }
    // Off the window's thread, every commit may wait for the disk: a power loss then loses
    // no batch that was committed, and the journal's records before it may be written over.
    db_.exec("PRAGMA synchronous = FULL");
    // After a checkpoint the log file is cut back to 8 MiB; a larger transaction may still grow it
    // for a while.
    db_.exec("PRAGMA journal_size_limit = 8388608");
    readPosition();
    return true;
}

void CatalogueStore::readPosition() {
    Statement read(db_.handle(),
                   "SELECT key, value FROM catalogue_info WHERE key IN"
                   " ('journal_id', 'journal_sequence')");
    storedJournal_ = 0;
    storedSequence_ = 0;
    while (read.step() == SQLITE_ROW) {
        if (read.text(0) == QLatin1String("journal_id")) {
            // The id is stored as hexadecimal text and the sequence as decimal: "1f" reads as 31
            // here, while "31" below is 31.
            storedJournal_ = read.text(1).toULongLong(nullptr, 16);
        } else {
            storedSequence_ = read.text(1).toULongLong();
        }
    }
    // Only the first open of a run takes the position from the file. On a later reopen, records
    // may have been applied that no commit has written yet, and the stored position would set them
    // back.
    if (appliedJournal_ == 0) {
        appliedJournal_ = storedJournal_;
        appliedSequence_ = storedSequence_;
    }
}

// Sequences of different journals cannot be compared. With journal 7 stored at 120, asking for 7
// gives 120 and asking for 8 gives 0, so none of journal 8's records is skipped.
std::uint64_t CatalogueStore::appliedSequence(std::uint64_t journalId) const {
    return storedJournal_ == journalId ? storedSequence_ : 0;
}

// A corrupt file goes to replaceCorrupt(), which opens its successor itself; another failure
// suspends the store until retry(). The suspension is lifted only once the statements are ready
// too.
void CatalogueStore::open() {
    const DatabaseError error = db_.open(path_, kBusyTimeoutMs);
    if (error.corrupt()) {
        replaceCorrupt();
        return;
    }
    if (error.failed()) {
        failed(error, true);
        return;
    }
    if (prepare()) {
        suspended_ = false;
    }
}

// failing_ is left as it is, so attempts that keep failing do not repeat the status line.
void CatalogueStore::retry() {
    if (!db_.isOpen()) {
        open();
        return;
    }
    // The next commit tells whether it works again.
    suspended_ = false;
}

void CatalogueStore::loadOpenCalls() {
    // The calls the database shows open, and the recordings still awaiting their stop: the
    // records a previous run left in the journal go on from them.
    const QByteArray select = QByteArray("SELECT ") + kHeldColumns + " FROM calls";
    // INDEXED BY makes the statement fail to prepare when the index cannot serve it, instead of
    // quietly scanning the table. Ascending ids matter to the loop that fills open_.
    Statement open(db_.handle(), (select + " INDEXED BY calls_open WHERE off_utc IS NULL AND"
                                           " source = 'logger' ORDER BY id")
                                     .constData());
    // Descending, so that the limit keeps the newest recordings; the order is turned round again
    // before they are queued.
    Statement awaiting(db_.handle(),
                       (select + " INDEXED BY calls_unhashed WHERE recording IS NOT NULL AND"
                                 " sha256 IS NULL AND record_stop_utc IS NULL AND"
                                 " record_status = 0 AND source = 'logger'"
                                 " ORDER BY id DESC LIMIT 2000")
                           .constData());
    // Both queries can return the same call, open and still recording. Looking it up by id first
    // gives it one CallRow and one key, so later records change a single copy.
    const auto held = [this](Statement& s) {
        const qint64 id = s.integer(0);
        for (auto& [key, row] : rows_) {
            if (row.id == id) {
                return key;
            }
        }
        const quint64 key = nextKey_++;
        CallRow& row = rows_[key];
        const auto utc = [&s](int column) {
            return s.isNull(column) ? std::nullopt : utcMs(s.text(column));
        };
        row.id = id;
        row.port = static_cast<int>(s.integer(1));
        row.direction = s.optionalText(2);
        row.callerId = s.optionalText(3);
        row.reportedCallerId = s.optionalText(4);
        row.e1Number = s.optionalText(5);
        row.outcome = s.optionalInteger(6);
        row.progress = s.text(7);
        row.startedMs = utc(8).value_or(0);
        row.readyMs = utc(9);
        row.offMs = utc(10);
        row.localOffsetMin = static_cast<int>(s.integer(11));
        row.recording = s.optionalText(12);
        row.recordStatus = s.optionalInteger(13);
        row.recordStartMs = utc(14);
        row.stopStatus = s.optionalInteger(15);
        row.recordStopMs = utc(16);
        row.recordStopStatus = s.optionalInteger(17);
        row.frames = s.optionalInteger(18);
        row.bytes = s.optionalInteger(19);
        row.sha256 = s.optionalText(20);
        row.endedBy = s.optionalText(21);
        // Taken last, when the fields hold what was read, so that it mirrors the row as stored.
        row.written = valuesOf(row);
        return key;
    };
    while (open.step() == SQLITE_ROW) {
        const quint64 key = held(open);
        // If a port has several open rows, the one with the highest id wins, as it comes last.
        open_[rows_.at(key).port] = key;
    }
    std::vector<quint64> waiting;
    while (awaiting.step() == SQLITE_ROW) {
        waiting.push_back(held(awaiting));
    }
    // Back to oldest first, so that the front of each port's queue is its oldest recording.
    std::reverse(waiting.begin(), waiting.end());
    for (const quint64 key : waiting) {
        CallRow& row = rows_.at(key);
        std::deque<quint64>& records = records_[row.port];
        row.awaitingRecordStop = true;
        records.push_back(key);
        // With ids 10 to 14 on one port, adding 14 makes five: 10 stops awaiting and leaves the
        // queue, and 11 to 14 remain. Its row stays in rows_.
        if (records.size() > kAwaitingStopPerPort) {
            rows_.at(records.front()).awaitingRecordStop = false;
            records.pop_front();
        }
    }
}

// Changes to held rows must be committed before this call, since the rows are dropped here. When
// closing fails nothing is dropped and restartPending() stays true, so the call can be repeated.
void CatalogueStore::finishRestart() {
    closeLeftOpen();
    if (!leftOpenClosed_) {
        return;
    }
    // What was held for the previous run's records is in the database now; the recordings
    // they closed are found again below.
    dropHashing();
    rows_.clear();
    open_.clear();
    records_.clear();
    reportedBefore_.clear();
    queueUnhashed();
}

// Reads the whole list before updating, because setting off_utc takes a row out of the very index
// being walked. The updates share one transaction: either each listed call is closed or none is.
void CatalogueStore::closeLeftOpen() {
    Statement open(db_.handle(),
                   "SELECT id, recording, started_utc, ready_utc, record_start_utc FROM calls"
                   " INDEXED BY calls_open WHERE off_utc IS NULL LIMIT ?1");
    open.bind(1, qint64{kLeftOpenPerStart});
    struct LeftOpen {
        qint64 id;
        std::optional<QString> recording;
        qint64 started;
        std::optional<qint64> ready;
        std::optional<qint64> recordStart;
    };
    std::vector<LeftOpen> left;
    int rc = SQLITE_ROW;
    while ((rc = open.step()) == SQLITE_ROW) {
        const qint64 started = utcMs(open.text(2)).value_or(0);
        left.push_back({open.integer(0), open.optionalText(1), started,
                        open.isNull(3) ? std::nullopt : utcMs(open.text(3)),
                        open.isNull(4) ? std::nullopt : utcMs(open.text(4))});
    }
    // Any other end means the list may be incomplete, so no call is closed from it.
    if (rc != SQLITE_DONE) {
        failed(db_.error(rc), true);
        return;
    }
    if (!left.empty()) {
        if (DatabaseError e = db_.exec("BEGIN IMMEDIATE"); e.failed()) {
            failed(e, true);
            return;
        }
        // Each closed call gets a revision of its own above the highest stored: with 40 as the
        // maximum, three calls get 41, 42 and 43. An empty table counts as 0.
        Statement revision(db_.handle(), "SELECT coalesce(max(revision), 0) FROM calls");
        revision.step();
        qint64 next = revision.integer(0) + 1;
        Statement close(db_.handle(),
                        "UPDATE calls SET off_utc = ?1, duration_ms = ?2, frames = ?3, bytes = ?4,"
                        " ended_by = 'restart', revision = ?5 WHERE id = ?6");
        for (const LeftOpen& call : left) {
            // The call lasted as long as its recording shows; the end is its last frame.
            const std::optional<RecordingFacts> facts =
                call.recording ? readRecordingFacts(folder_ + *call.recording) : std::nullopt;
            // The recording's start is the best base, then the answer, then the call's start.
            // Ready at 3000, recording from 3500 and 10000 ms long: off is 13500 and the duration
            // 10500, counted from ready. Ready at 3000 with no recording: off is 3000 and the
            // duration 0.
            const qint64 from = call.recordStart.value_or(call.ready.value_or(call.started));
            const qint64 off = from + (facts ? facts->lengthMs() : 0);
            close.bind(1, utcText(off))
                .bind(2, off - call.ready.value_or(call.started))
                .bind(3, facts ? std::optional<qint64>(facts->frames) : std::nullopt)
                .bind(4, facts ? std::optional<qint64>(facts->bytes) : std::nullopt)
                .bind(5, next++)
                .bind(6, call.id);
            rc = close.step();
            // The statement must be reset before it is bound for the next call; rc already holds
            // the step's result.
            close.reset();
            if (rc != SQLITE_DONE) {
                break;
            }
        }
        // The error is taken before ROLLBACK runs, so the reported reason is that of the step or
        // commit that failed.
        const DatabaseError e = rc == SQLITE_DONE ? db_.exec("COMMIT") : db_.error(rc);
        if (e.failed()) {
            db_.exec("ROLLBACK");
            failed(e, true);
            return;
        }
    }
    // Also reached when no call was open, in which case no transaction was started.
    leftOpenClosed_ = true;
}

void CatalogueStore::queueUnhashed() {
    // Through its own index whatever the statistics say: a scan of a large catalogue would
    // take seconds. The newest only: a recording that is gone from the disk keeps no hash,
    // and is not looked for again at every start.
    Statement unhashed(db_.handle(),
                       "SELECT id, recording FROM calls INDEXED BY calls_unhashed"
                       " WHERE recording IS NOT NULL AND sha256 IS NULL AND off_utc IS NOT NULL"
                       " ORDER BY id DESC LIMIT ?1");
    unhashed.bind(1, qint64{kUnhashedPerStart});
    while (unhashed.step() == SQLITE_ROW) {
        // Key 0 says that the row is known only by its database id, so finishHash() turns the
        // result into a patch.
        hashJobs_.push_back({0, unhashed.integer(0), unhashed.text(1)});
    }
}

void CatalogueStore::replaceCorrupt() {
    // The file must be let go before it is renamed. Being closed also keeps failed() from coming
    // back here when it is given the corrupt code below.
    db_.close();
    // The time of the last call event, or the machine's before the first.
    const qint64 when = lastEventMs_ != 0 ? lastEventMs_ : QDateTime::currentMSecsSinceEpoch();
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(when, Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path_ + QStringLiteral(".corrompido-") + stamp;
    // A name already taken gets a number: the second file with the same stamp ends in -2, the
    // third in -3.
    for (int n = 2; QFile::exists(aside); ++n) {
        aside = path_ + QStringLiteral(".corrompido-%1-%2").arg(stamp).arg(n);
    }
    // Never deleted: the file and its log go aside together.
    const bool moved = QFile::rename(path_, aside);
    // SQLite finds the log by the database's name plus the suffix, so it must follow the file;
    // left behind, it would lie beside the new one.
    for (const char* part : {"-wal", "-shm"}) {
        if (QFile::exists(path_ + QLatin1String(part))) {
            QFile::rename(path_ + QLatin1String(part), aside + QLatin1String(part));
        }
    }
    if (!moved) {
        DatabaseError error;
        error.code = SQLITE_CORRUPT;
        failed(error, true);
        return;
    }
    // What was written went aside with it; every row held here is written anew.
    patches_.clear();
    // Id 0 marks a row as not in the database, and the ids held so far belong to the file put
    // aside.
    for (auto& [key, row] : rows_) {
        row.id = 0;
        dirty_.insert(key);
    }
    // Jobs with key 0 name rows by an id of the old file, which means nothing in the new one. Jobs
    // with a key stay, as their rows are held here.
    hashJobs_.erase(std::remove_if(hashJobs_.begin(), hashJobs_.end(),
                                   [](const HashJob& job) { return job.key == 0; }),
                    hashJobs_.end());
    if (report_) {
        report_(QStringLiteral("(Catálogo) - O catálogo de chamadas %1 estava corrompido: foi "
                               "renomeado para %2, e um catálogo novo começou em %1.")
                    .arg(fileName(path_), fileName(aside)));
    }
    const bool wasFailing = failing_;
    failing_ = false;
    leftOpenClosed_ = true;  // a new file has no calls left open
    const DatabaseError error = db_.open(path_, kBusyTimeoutMs);
    if (error.failed()) {
        // If the new file cannot be opened, a failure reported earlier counts as the same one and
        // brings no second failure line.
        failing_ = wasFailing;
        failed(error, true);
        return;
    }
    if (prepare()) {
        // The rows held here, and the journal position, go to the new file at once.
        suspended_ = false;
        commit();
    }
}

// Corruption met on an open file is answered by replacing it, without a suspension from here. Any
// other error suspends the store, and only the first of a series is reported; `opening` merely
// chooses the verb of that line.
void CatalogueStore::failed(const DatabaseError& error, bool opening) {
    if (error.corrupt() && db_.isOpen()) {
        replaceCorrupt();
        return;
    }
    suspended_ = true;
    if (!failing_) {
        failing_ = true;
        if (report_) {
            report_(failureLine(error, opening));
        }
    }
}

void CatalogueStore::finishHash() {
    HashJob job = std::move(hashJobs_.front());
    hashJobs_.pop_front();
    const QString file = folder_ + job.recording;
    const std::optional<RecordingFacts> facts = readRecordingFacts(file);
    // A file that could not be read to the end gets no hash, though its frames and bytes may still
    // be known.
    const std::optional<QString> sha =
        hasher_->failed() ? std::nullopt : std::optional<QString>(hasher_->hex());
    // Only after hex() has been read; the finished hasher must not be carried into the next job.
    hasher_.reset();
    const std::optional<qint64> frames =
        facts ? std::optional<qint64>(facts->frames) : std::nullopt;
    const std::optional<qint64> bytes = facts ? std::optional<qint64>(facts->bytes) : std::nullopt;
    if (job.key != 0) {
        // The row may have been forgotten meanwhile; then the result is dropped.
        if (const auto found = rows_.find(job.key); found != rows_.end()) {
            CallRow& row = found->second;
            row.hashPending = false;
            row.frames = frames;
            row.bytes = bytes;
            row.sha256 = sha;
            dirty_.insert(job.key);
        }
    } else if (sha || facts) {
        // With neither hash nor facts there is nothing to write, and the row is left untouched.
        patches_.push_back({job.id, frames, bytes, sha});
    }
}

}  // namespace calllog::catalogue
