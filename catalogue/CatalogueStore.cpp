/*
 * Builds call rows in memory from journal records and writes the changed ones to the catalogue in
 * batches. apply() finds the port's open row, or starts one, and marks it dirty; commit() writes
 * the dirty rows, the patches and the journal position in one transaction. A row is known by a key
 * in memory and by its id in the database, which stays 0 until it is inserted. open_ leads from a
 * port to its current call, while records_ queues the calls of a port whose recordings have not
 * stopped, since a recording can outlast its call. When a recording stops, its file is queued for
 * hash(), which works in slices of time.
 */
#include "catalogue/CatalogueStore.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include "catalogue/FileHasher.h"
#include "catalogue/UtcText.h"
#include "core/CatalogueSchema.h"

namespace calllog::catalogue {

namespace {

// In the order of RowValues.
const char* const kColumnNames[kRowColumns] = {
    "board",
    "slot",
    "port",
    "direction",
    "caller_id",
    "caller_id_reported",
    "e1_number",
    "outcome",
    "progress",
    "started_utc",
    "ready_utc",
    "off_utc",
    "local_offset_min",
    "duration_ms",
    "recording",
    "record_status",
    "record_start_utc",
    "stop_status",
    "record_stop_utc",
    "record_stop_status",
    "frames",
    "bytes",
    "sha256",
    "ended_by",
};

// A library that never reports a stop must not make the rows pile up.
constexpr std::size_t kAwaitingStopPerPort = 4;

}  // namespace

// path_ is built from folder_, so folder_ has to be declared before it in the class. The two parts
// are joined with no separator added.
CatalogueStore::CatalogueStore(QString programFolder, Report report)
    : folder_(std::move(programFolder)),
      path_(folder_ + QLatin1String(kFileName)),
      report_(std::move(report)) {}

CatalogueStore::~CatalogueStore() = default;

bool CatalogueStore::hasWrites() const {
    // The position counts by itself: a record that changes no row still moves the sequence, and
    // that has to be stored too.
    return !dirty_.empty() || !patches_.empty() || appliedJournal_ != storedJournal_ ||
           appliedSequence_ != storedSequence_;
}

void CatalogueStore::appliedUpTo(std::uint64_t journalId, std::uint64_t sequence) {
    // This changes memory only; commit() stores the position together with the rows the records
    // changed.
    appliedJournal_ = journalId;
    appliedSequence_ = sequence;
}

// The call events.

void CatalogueStore::apply(const JournalRecord& record) {
    lastEventMs_ = record.utcMs;
    switch (record.event) {
        case JournalEvent::Progress:
            progress(record.port, record.value.value_or(0), record.utcMs);
            break;
        case JournalEvent::LineReady:
            lineReady(record);
            break;
        case JournalEvent::LineOff:
            lineOff(record.port, record.value, record.utcMs);
            break;
        case JournalEvent::RecordStarted:
            recordStarted(record.port, record.utcMs);
            break;
        case JournalEvent::RecordStopped:
            recordStopped(record.port, record.value.value_or(0), record.utcMs);
            break;
        case JournalEvent::CallerIdReported:
            callerIdReported(record.port, record.texts[0]);
            break;
        case JournalEvent::Wrap:
            break;
    }
}

CallRow& CatalogueStore::newRow(int port, qint64 now) {
    // The port must have no open call here, because its entry in open_ is replaced.
    const quint64 key = nextKey_++;
    CallRow& row = rows_[key];
    row.port = port;
    row.startedMs = now;
    row.localOffsetMin = localOffsetMinutes(now);
    // A caller ID reported before the call had a row was set aside for the port; it is moved out,
    // so that the next call does not get it as well.
    if (const auto before = reportedBefore_.find(port); before != reportedBefore_.end()) {
        row.reportedCallerId = std::move(before->second);
        reportedBefore_.erase(before);
    }
    open_[port] = key;
    dirty_.insert(key);
    return row;
}

CallRow* CatalogueStore::openRow(int port) {
    const auto found = open_.find(port);
    // A key in open_ always has its row: a call leaves open_ before forgetIfFinished() can erase
    // it.
    return found == open_.end() ? nullptr : &rows_.at(found->second);
}

void CatalogueStore::progress(int port, int code, qint64 now) {
    CallRow* row = openRow(port);
    if (row == nullptr) {
        row = &newRow(port, now);
    }
    if (!row->progress.isEmpty()) {
        row->progress += QLatin1Char(',');
    }
    row->progress += QString::number(code);
    // The last code from 1 to 7 wins: codes 9, 3 and 12 leave the progress "9,3,12" and the
    // outcome 3.
    if (code >= 1 && code <= 7) {
        row->outcome = code;
    }
    dirty_.insert(open_.at(port));
}

void CatalogueStore::lineReady(const JournalRecord& record) {
    const int port = record.port;
    const qint64 now = record.utcMs;
    CallRow* row = openRow(port);
    // A row that has no ready time was opened by progress codes and belongs to this same call, so
    // it is carried on. One that has it is closed at this moment: ready at 1000 ms and again at
    // 5000 ms gives the earlier call 4000 ms.
    if (row != nullptr && row->readyMs) {
        // A second line-ready without a line-off: the earlier call ended here.
        row->offMs = now;
        row->endedBy = QStringLiteral("line-ready");
        const quint64 earlier = open_.at(port);
        // Being dirty keeps the earlier row in rows_ until commit() has written its end.
        dirty_.insert(earlier);
        open_.erase(port);
        forgetIfFinished(earlier);
        row = nullptr;
    }
    if (row == nullptr) {
        row = &newRow(port, now);
    }
    const quint64 key = open_.at(port);
    row->readyMs = now;
    row->direction = record.incoming ? QStringLiteral("Entrante") : QStringLiteral("Sainte");
    row->callerId = record.texts[0];
    row->e1Number = record.texts[1];
    if (record.value) {
        row->recordStatus = *record.value;
    }
    // An empty status does not equal 0, so a call with no recording asked for, or with a failed
    // one, is not queued for a stop.
    if (record.value == 0) {
        const QString& path = record.texts[2];
        row->recording = path.startsWith(folder_) ? path.mid(folder_.size()) : path;
        row->awaitingRecordStop = true;
        std::deque<quint64>& records = records_[port];
        records.push_back(key);
        // A fifth waiting recording pushes out the oldest. Its flag is cleared first, since a row
        // still awaiting its stop would not be forgotten.
        while (records.size() > kAwaitingStopPerPort) {
            rows_.at(records.front()).awaitingRecordStop = false;
            const quint64 dropped = records.front();
            records.pop_front();
            forgetIfFinished(dropped);
        }
    }
    dirty_.insert(key);
}

void CatalogueStore::lineOff(int port, std::optional<int> stopStatus, qint64 now) {
    CallRow* row = openRow(port);
    if (row == nullptr) {
        // A line-off with no open call still gets a row, starting and ending at the same moment,
        // with a duration of 0.
        row = &newRow(port, now);
    }
    const quint64 key = open_.at(port);
    row->offMs = now;
    if (stopStatus) {
        row->stopStatus = *stopStatus;
    }
    row->endedBy = QStringLiteral("line-off");
    // The port is free for its next call, while the row stays in rows_ until it is written and its
    // recording is dealt with.
    open_.erase(port);
    dirty_.insert(key);
}

void CatalogueStore::recordStarted(int port, qint64 now) {
    const auto records = records_.find(port);
    if (records == records_.end()) {
        return;
    }
    // The event names only the port, so it goes to the oldest waiting recording without a start
    // time.
    for (const quint64 key : records->second) {
        CallRow& row = rows_.at(key);
        if (!row.recordStartMs) {
            row.recordStartMs = now;
            dirty_.insert(key);
            return;
        }
    }
}

void CatalogueStore::recordStopped(int port, int stopStatus, qint64 now) {
    const auto records = records_.find(port);
    if (records == records_.end() || records->second.empty()) {
        return;
    }
    // Stops are matched in order of arrival, oldest recording first. The row is still in rows_
    // because awaitingRecordStop has kept it there.
    const quint64 key = records->second.front();
    records->second.pop_front();
    CallRow& row = rows_.at(key);
    row.recordStopMs = now;
    row.recordStopStatus = stopStatus;
    row.awaitingRecordStop = false;
    // The library has closed the file: its length and hash can be taken.
    row.hashPending = true;
    // The path is set: lineReady() fills it in before it queues a row in records_.
    hashJobs_.push_back({key, 0, *row.recording});
    dirty_.insert(key);
}

void CatalogueStore::callerIdReported(int port, const QString& number) {
    CallRow* row = openRow(port);
    if (row == nullptr) {
        // With no open call the number waits for the port's next row; a later report replaces it.
        reportedBefore_[port] = number;
        return;
    }
    if (row->reportedCallerId != number) {
        row->reportedCallerId = number;
        dirty_.insert(open_.at(port));
    }
}

void CatalogueStore::forgetIfFinished(quint64 key) {
    const auto found = rows_.find(key);
    if (found == rows_.end()) {
        return;
    }
    const CallRow& row = found->second;
    // Each condition stands for work that still needs the row: the end of the call, the stop of
    // its recording, its hash and its next write. Callers must not use a reference to the row
    // after this.
    if (row.offMs && !row.awaitingRecordStop && !row.hashPending && !dirty_.contains(key)) {
        rows_.erase(found);
    }
}

// Writing.

RowValues CatalogueStore::valuesOf(const CallRow& row) {
    const auto text = [](const std::optional<QString>& t) {
        return t ? ColumnValue(*t) : ColumnValue();
    };
    const auto integer = [](const std::optional<qint64>& n) {
        return n ? ColumnValue(*n) : ColumnValue();
    };
    const auto utc = [](const std::optional<qint64>& ms) {
        return ms ? ColumnValue(utcText(*ms)) : ColumnValue();
    };
    // The order has to match kColumnNames, as columns are matched by index alone. Port 45 gives
    // board 1 and slot 15, port 61 board 2 and slot 1; a port below 1 gives 0 for both.
    return {
        ColumnValue(qint64{row.port >= 1 ? (row.port - 1) / 60 + 1 : 0}),
        ColumnValue(qint64{row.port >= 1 ? (row.port - 1) % 30 + 1 : 0}),
        ColumnValue(qint64{row.port}),
        text(row.direction),
        text(row.callerId),
        text(row.reportedColumn()),
        text(row.e1Number),
        integer(row.outcome),
        ColumnValue(row.progress),
        ColumnValue(utcText(row.startedMs)),
        utc(row.readyMs),
        utc(row.offMs),
        ColumnValue(qint64{row.localOffsetMin}),
        integer(row.durationMs()),
        text(row.recording),
        integer(row.recordStatus),
        utc(row.recordStartMs),
        integer(row.stopStatus),
        utc(row.recordStopMs),
        integer(row.recordStopStatus),
        integer(row.frames),
        integer(row.bytes),
        text(row.sha256),
        text(row.endedBy),
    };
}

Statement& CatalogueStore::updateFor(quint32 changed) {
    // One statement is kept for each set of changed columns, with bit c standing for column c. A
    // change of off_utc, duration_ms and ended_by gives "off_utc = ?12, duration_ms = ?14,
    // ended_by = ?24, revision = ?25".
    auto found = updates_.find(changed);
    if (found == updates_.end()) {
        QByteArray sql("UPDATE calls SET ");
        for (int c = 0; c < kRowColumns; ++c) {
            if ((changed & (1U << c)) != 0) {
                sql += kColumnNames[c] + QByteArray(" = ?") + QByteArray::number(c + 1) + ", ";
            }
        }
        // The revision is always set, so the comma after the last column has something to follow
        // it. The numbers 25 and 26 come right after the 24 columns and must move with
        // kRowColumns, here and in writeRow().
        sql += "revision = ?25 WHERE id = ?26";
        found = updates_.emplace(changed, Statement(db_.handle(), sql.constData())).first;
    }
    return found->second;
}

int CatalogueStore::writeRow(CallRow& row, const RowValues& values, qint64 revision) {
    const auto bind = [](Statement& statement, int index, const ColumnValue& value) {
        if (const auto* n = std::get_if<qint64>(&value)) {
            statement.bind(index, *n);
        } else if (const auto* t = std::get_if<QString>(&value)) {
            statement.bind(index, *t);
        } else {
            statement.bindNull(index);
        }
    };
    const bool inserting = row.id == 0;
    quint32 changed = 0;
    // An insert sets every bit, so nulls are bound too and no value stays from the row inserted
    // before; resetting a statement does not clear its bindings.
    for (int c = 0; c < kRowColumns; ++c) {
        if (inserting ||
            values[static_cast<std::size_t>(c)] != row.written[static_cast<std::size_t>(c)]) {
            changed |= 1U << c;
        }
    }
    Statement& statement = inserting ? insert_ : updateFor(changed);
    if (!statement.prepared()) {
        return statement.prepareCode();
    }
    for (int c = 0; c < kRowColumns; ++c) {
        if ((changed & (1U << c)) != 0) {
            bind(statement, c + 1, values[static_cast<std::size_t>(c)]);
        }
    }
    statement.bind(25, revision);
    if (!inserting) {
        statement.bind(26, row.id);
    }
    const int rc = statement.step();
    statement.reset();
    if (rc == SQLITE_DONE && inserting) {
        // The id is taken before the transaction is committed; commit() sets it back to 0 if the
        // batch fails.
        row.id = sqlite3_last_insert_rowid(db_.handle());
    }
    return rc;
}

int CatalogueStore::writePosition() {
    // SQLITE_DONE is what commit() takes for success, so it is also the answer when there is
    // nothing to store.
    if (appliedJournal_ == storedJournal_ && appliedSequence_ == storedSequence_) {
        return SQLITE_DONE;
    }
    int rc = SQLITE_DONE;
    const std::pair<const char*, QString> entries[] = {
        {"journal_id", QString::number(appliedJournal_, 16)},
        {"journal_sequence", QString::number(appliedSequence_)},
    };
    for (const auto& [key, value] : entries) {
        position_.bind(1, QString::fromLatin1(key)).bind(2, value);
        rc = position_.step();
        position_.reset();
        if (rc != SQLITE_DONE) {
            break;
        }
    }
    return rc;
}

bool CatalogueStore::commit() {
    if (!db_.isOpen()) {
        // The changes stay in memory for a later commit.
        return false;
    }
    if (!hasWrites()) {
        return true;
    }
    int rc = begin_.step();
    begin_.reset();
    if (rc != SQLITE_DONE) {
        failed(db_.error(rc), false);
        return false;
    }
    // Read under the write lock: the index tool may have written meanwhile.
    rc = maxRevision_.step();
    // Each row or patch written takes the next number: if the highest is 40, two rows and a patch
    // get 41, 42 and 43.
    qint64 revision = rc == SQLITE_ROW ? maxRevision_.integer(0) + 1 : 1;
    maxRevision_.reset();
    // Every row that changed goes in this one transaction, beside the journal position that
    // says so: a batch is in the catalogue whole or not at all.
    std::vector<std::pair<quint64, RowValues>> written;
    // What was written is only noted here. The rows and dirty_ are brought up to date after
    // COMMIT, so a failed batch can be tried again in full.
    std::vector<quint64> inserted;
    rc = SQLITE_DONE;
    for (auto key = dirty_.begin(); rc == SQLITE_DONE && key != dirty_.end(); ++key) {
        CallRow& row = rows_.at(*key);
        RowValues values = valuesOf(row);
        const bool inserting = row.id == 0;
        // A row that was marked dirty but ends up with the values already stored costs no write
        // and no revision, yet is listed so that its mark is cleared.
        if (!inserting && values == row.written) {
            written.emplace_back(*key, std::move(values));
            continue;
        }
        rc = writeRow(row, values, revision++);
        if (rc == SQLITE_DONE) {
            written.emplace_back(*key, std::move(values));
            if (inserting) {
                inserted.push_back(*key);
            }
        }
    }
    for (std::size_t p = 0; rc == SQLITE_DONE && p < patches_.size(); ++p) {
        // A patch reaches its row by database id and sets the length and hash alone, so it needs
        // no CallRow in memory.
        const Patch& patch = patches_[p];
        patch_.bind(1, patch.frames)
            .bind(2, patch.bytes)
            .bind(3, patch.sha256)
            .bind(4, revision++)
            .bind(5, patch.id);
        rc = patch_.step();
        patch_.reset();
    }
    if (rc == SQLITE_DONE) {
        rc = writePosition();
    }
    if (rc == SQLITE_DONE) {
        rc = commit_.step();
        commit_.reset();
    }
    if (rc != SQLITE_DONE) {
        // The error is taken before ROLLBACK, which would replace the connection's message.
        const DatabaseError error = db_.error(rc);
        // SQLite ends the transaction by itself after some errors, such as a full disk; another
        // ROLLBACK would then fail.
        if (sqlite3_get_autocommit(db_.handle()) == 0) {
            db_.exec("ROLLBACK");
        }
        // The rolled-back rows do not exist in the database. With their ids kept, the next commit
        // would update nothing instead of inserting them.
        for (const quint64 key : inserted) {
            rows_.at(key).id = 0;
        }
        failed(error, false);
        return false;
    }
    storedJournal_ = appliedJournal_;
    storedSequence_ = appliedSequence_;
    suspended_ = false;
    patches_.clear();
    for (auto& [key, values] : written) {
        rows_.at(key).written = std::move(values);
        // The mark goes first, because forgetIfFinished() keeps a dirty row.
        dirty_.erase(key);
        forgetIfFinished(key);
    }
    // The recovery is reported once, at the first commit that succeeds after a failure.
    if (failing_) {
        failing_ = false;
        if (report_) {
            report_(QStringLiteral("(Catálogo) - O catálogo de chamadas %1 voltou a funcionar; "
                                   "as chamadas guardadas na memória foram gravadas.")
                        .arg(QLatin1String(kFileName)));
        }
    }
    return true;
}

// Hashing, after the library closed a recording.

bool CatalogueStore::hash(int budgetMs) {
    QElapsedTimer spent;
    spent.start();
    // The budget is checked between steps, so a call can overrun by the length of one step; a
    // budget of 0 does no work.
    while (!hashJobs_.empty() && spent.elapsed() < budgetMs) {
        if (!hasher_) {
            hasher_ = std::make_unique<FileHasher>(folder_ + hashJobs_.front().recording);
        }
        bool more = true;
        // If time runs out while `more` is true, hasher_ is kept and the next call goes on with
        // the same file from where it stopped.
        while ((more = hasher_->step()) && spent.elapsed() < budgetMs) {
        }
        if (!more) {
            finishHash();
        }
    }
    return !hashJobs_.empty();
}

void CatalogueStore::dropHashing() {
    hasher_.reset();
    for (const HashJob& job : hashJobs_) {
        // The row may be gone already. Where it is still held, clearing the flag lets it be
        // forgotten without a hash.
        if (const auto row = rows_.find(job.key); row != rows_.end()) {
            row->second.hashPending = false;
        }
    }
    hashJobs_.clear();
}

}  // namespace calllog::catalogue
