#include "catalogue/CatalogueWriter.h"

#include <algorithm>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include "catalogue/FileHasher.h"
#include "catalogue/RecordingFacts.h"
#include "catalogue/UtcText.h"
#include "catalogue/WalSyncer.h"
#include "core/CatalogueSchema.h"

namespace calllog::catalogue {

namespace {

// A writer that holds the lock longer makes us wait no longer than this; the window must
// never stop for more than a few milliseconds.
constexpr int kBusyTimeoutMs = 5;
constexpr int kRetryMs = 2000;
// Rows written in one transaction when many wait (after the catalogue came back).
constexpr std::size_t kRowsPerTransaction = 200;
constexpr std::size_t kLeftOpenPerStart = 100'000;
constexpr std::size_t kUnhashedPerStart = 1000;
constexpr qint64 kHashStepMs = 4;

const char* const kColumns =
    "board, slot, port, direction, caller_id, caller_id_reported, e1_number, outcome,"
    " progress, started_utc, ready_utc, off_utc, local_offset_min, duration_ms, recording,"
    " record_status, record_start_utc, stop_status, record_stop_utc, record_stop_status,"
    " frames, bytes, sha256, ended_by, revision";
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

QString fileName(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString failureLine(const QString& file, const DatabaseError& error, bool opening) {
    return QStringLiteral(
               "(Catálogo) - Não foi possível %1 o catálogo de chamadas %2: %3. As "
               "gravações continuam; as chamadas ficam na memória até o catálogo "
               "voltar a funcionar.")
        .arg(opening ? QStringLiteral("abrir") : QStringLiteral("gravar"), file, error.reason());
}

}  // namespace

CatalogueWriter::CatalogueWriter(QString programFolder, UtcClock clock, Report report)
    : folder_(std::move(programFolder)),
      path_(folder_ + QLatin1String(kFileName)),
      clock_(std::move(clock)),
      report_(std::move(report)) {
    hashTimer_.setInterval(0);
    connect(&hashTimer_, &QTimer::timeout, this, &CatalogueWriter::hashStep);
    retryTimer_.setInterval(kRetryMs);
    connect(&retryTimer_, &QTimer::timeout, this, &CatalogueWriter::retry);
    continueTimer_.setInterval(0);
    continueTimer_.setSingleShot(true);
    connect(&continueTimer_, &QTimer::timeout, this, &CatalogueWriter::commit);
}

CatalogueWriter::~CatalogueWriter() {
    report_ = nullptr;
    if (!failing_) {
        while (!dirty_.empty() && writePending()) {
        }
    }
}

void CatalogueWriter::start() {
    tryOpen();
}

bool CatalogueWriter::idle() const {
    return dirty_.empty() && patches_.empty() && hashJobs_.empty();
}

// The call events.

CallRow& CatalogueWriter::newRow(int port, qint64 now) {
    const quint64 key = nextKey_++;
    CallRow& row = rows_[key];
    row.port = port;
    row.startedMs = now;
    row.localOffsetMin = localOffsetMinutes(now);
    if (const auto before = reportedBefore_.find(port); before != reportedBefore_.end()) {
        row.reportedCallerId = std::move(before->second);
        reportedBefore_.erase(before);
    }
    open_[port] = key;
    dirty_.insert(key);
    return row;
}

CallRow* CatalogueWriter::openRow(int port) {
    const auto found = open_.find(port);
    return found == open_.end() ? nullptr : &rows_.at(found->second);
}

void CatalogueWriter::touch(quint64 key) {
    dirty_.insert(key);
}

void CatalogueWriter::progress(int port, int code) {
    const qint64 now = clock_();
    CallRow* row = openRow(port);
    if (row == nullptr) {
        row = &newRow(port, now);
    }
    if (!row->progress.isEmpty()) {
        row->progress += QLatin1Char(',');
    }
    row->progress += QString::number(code);
    if (code >= 1 && code <= 7) {
        row->outcome = code;
    }
    touch(open_.at(port));
    commit();
}

void CatalogueWriter::lineReady(int port, bool incoming, const QString& callerId,
                                const QString& e1Number, const QString& recordingPath,
                                std::optional<int> recordStatus) {
    const qint64 now = clock_();
    CallRow* row = openRow(port);
    if (row != nullptr && row->readyMs) {
        // A second line-ready without a line-off: the earlier call ended here.
        row->offMs = now;
        row->endedBy = QStringLiteral("line-ready");
        touch(open_.at(port));
        const quint64 earlier = open_.at(port);
        open_.erase(port);
        forgetIfFinished(earlier);
        row = nullptr;
    }
    if (row == nullptr) {
        row = &newRow(port, now);
    }
    const quint64 key = open_.at(port);
    row->readyMs = now;
    row->direction = incoming ? QStringLiteral("Entrante") : QStringLiteral("Sainte");
    row->callerId = callerId;
    row->e1Number = e1Number;
    if (recordStatus) {
        row->recordStatus = *recordStatus;
    }
    if (recordStatus == 0) {
        row->recording =
            recordingPath.startsWith(folder_) ? recordingPath.mid(folder_.size()) : recordingPath;
        row->awaitingRecordStop = true;
        std::deque<quint64>& records = records_[port];
        records.push_back(key);
        // A library that never reports a stop must not make the rows pile up.
        while (records.size() > 4) {
            rows_.at(records.front()).awaitingRecordStop = false;
            const quint64 dropped = records.front();
            records.pop_front();
            forgetIfFinished(dropped);
        }
    }
    touch(key);
    commit();
}

void CatalogueWriter::lineOff(int port, std::optional<int> stopStatus) {
    const qint64 now = clock_();
    CallRow* row = openRow(port);
    if (row == nullptr) {
        row = &newRow(port, now);
    }
    const quint64 key = open_.at(port);
    row->offMs = now;
    if (stopStatus) {
        row->stopStatus = *stopStatus;
    }
    row->endedBy = QStringLiteral("line-off");
    open_.erase(port);
    touch(key);
    commit();
    forgetIfFinished(key);
}

void CatalogueWriter::recordStarted(int port) {
    const auto records = records_.find(port);
    if (records == records_.end()) {
        return;
    }
    for (const quint64 key : records->second) {
        CallRow& row = rows_.at(key);
        if (!row.recordStartMs) {
            row.recordStartMs = clock_();
            touch(key);
            commit();
            return;
        }
    }
}

void CatalogueWriter::recordStopped(int port, int stopStatus) {
    const auto records = records_.find(port);
    if (records == records_.end() || records->second.empty()) {
        return;
    }
    const quint64 key = records->second.front();
    records->second.pop_front();
    CallRow& row = rows_.at(key);
    row.recordStopMs = clock_();
    row.recordStopStatus = stopStatus;
    row.awaitingRecordStop = false;
    // The library has closed the file: its length and hash can be taken.
    row.hashPending = true;
    hashJobs_.push_back({key, 0, *row.recording});
    hashTimer_.start();
    touch(key);
    commit();
}

void CatalogueWriter::callerIdReported(int port, const QString& number) {
    CallRow* row = openRow(port);
    if (row == nullptr) {
        reportedBefore_[port] = number;
        return;
    }
    if (row->reportedCallerId != number) {
        row->reportedCallerId = number;
        touch(open_.at(port));
        commit();
    }
}

void CatalogueWriter::forgetIfFinished(quint64 key) {
    const auto found = rows_.find(key);
    if (found == rows_.end()) {
        return;
    }
    const CallRow& row = found->second;
    if (row.offMs && !row.awaitingRecordStop && !row.hashPending && !dirty_.contains(key)) {
        rows_.erase(found);
    }
}

// Writing.

void CatalogueWriter::commit() {
    if (!failing_ && db_.isOpen()) {
        writePending();
    }
}

RowValues CatalogueWriter::valuesOf(const CallRow& row) {
    const auto text = [](const std::optional<QString>& t) {
        return t ? ColumnValue(*t) : ColumnValue();
    };
    const auto integer = [](const std::optional<qint64>& n) {
        return n ? ColumnValue(*n) : ColumnValue();
    };
    const auto utc = [](const std::optional<qint64>& ms) {
        return ms ? ColumnValue(utcText(*ms)) : ColumnValue();
    };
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

Statement& CatalogueWriter::updateFor(quint32 changed) {
    auto found = updates_.find(changed);
    if (found == updates_.end()) {
        QByteArray sql("UPDATE calls SET ");
        for (int c = 0; c < kRowColumns; ++c) {
            if ((changed & (1U << c)) != 0) {
                sql += kColumnNames[c] + QByteArray(" = ?") + QByteArray::number(c + 1) + ", ";
            }
        }
        sql += "revision = ?25 WHERE id = ?26";
        found = updates_.emplace(changed, Statement(db_.handle(), sql.constData())).first;
    }
    return found->second;
}

int CatalogueWriter::writeRow(CallRow& row, const RowValues& values, qint64 revision) {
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
        row.id = sqlite3_last_insert_rowid(db_.handle());
    }
    return rc;
}

bool CatalogueWriter::writePending() {
    if (dirty_.empty() && patches_.empty()) {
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
    qint64 revision = rc == SQLITE_ROW ? maxRevision_.integer(0) + 1 : 1;
    maxRevision_.reset();
    // What each row now holds, kept as written once the transaction is committed.
    std::vector<std::pair<quint64, RowValues>> written;
    std::vector<quint64> inserted;
    std::size_t patched = 0;
    rc = SQLITE_DONE;
    for (auto key = dirty_.begin();
         rc == SQLITE_DONE && key != dirty_.end() && written.size() < kRowsPerTransaction; ++key) {
        CallRow& row = rows_.at(*key);
        RowValues values = valuesOf(row);
        const bool inserting = row.id == 0;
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
    for (; rc == SQLITE_DONE && patched < patches_.size(); ++patched) {
        const Patch& p = patches_[patched];
        patch_.bind(1, p.frames)
            .bind(2, p.bytes)
            .bind(3, p.sha256)
            .bind(4, revision++)
            .bind(5, p.id);
        rc = patch_.step();
        patch_.reset();
    }
    if (rc == SQLITE_DONE) {
        rc = commit_.step();
        commit_.reset();
    }
    if (rc != SQLITE_DONE) {
        const DatabaseError error = db_.error(rc);
        if (!sqlite3_get_autocommit(db_.handle())) {
            db_.exec("ROLLBACK");
        }
        for (const quint64 key : inserted) {
            rows_.at(key).id = 0;
        }
        failed(error, false);
        return false;
    }
    if (syncer_) {
        syncer_->written();
    }
    patches_.erase(patches_.begin(), patches_.begin() + static_cast<std::ptrdiff_t>(patched));
    for (auto& [key, values] : written) {
        rows_.at(key).written = std::move(values);
        dirty_.erase(key);
        forgetIfFinished(key);
    }
    if (failing_) {
        failing_ = false;
        retryTimer_.stop();
        if (report_) {
            report_(QStringLiteral("(Catálogo) - O catálogo de chamadas %1 voltou a funcionar; "
                                   "as chamadas guardadas na memória foram gravadas.")
                        .arg(fileName(path_)));
        }
    }
    if (!dirty_.empty() || !patches_.empty()) {
        continueTimer_.start();
    }
    return true;
}

// Opening, and what a previous run left.

bool CatalogueWriter::prepare() {
    sqlite3* db = db_.handle();
    insert_ = Statement(db, (QByteArray("INSERT INTO calls (") + kColumns +
                             ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13,"
                             " ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25)")
                                .constData());
    updates_.clear();
    patch_ =
        Statement(db,
                  "UPDATE calls SET frames = coalesce(?1, frames), bytes = coalesce(?2, bytes),"
                  " sha256 = coalesce(?3, sha256), revision = ?4 WHERE id = ?5");
    maxRevision_ = Statement(db, "SELECT max(revision) FROM calls");
    begin_ = Statement(db, "BEGIN IMMEDIATE");
    commit_ = Statement(db, "COMMIT");
    for (const Statement* s : {&insert_, &patch_, &maxRevision_, &begin_, &commit_}) {
        if (!s->prepared()) {
            failed(db_.error(s->prepareCode()), true);
            db_.close();
            return false;
        }
    }
    return true;
}

void CatalogueWriter::tryOpen() {
    const DatabaseError error = db_.open(path_, kBusyTimeoutMs);
    if (error.corrupt()) {
        replaceCorrupt();
        return;
    }
    if (error.failed()) {
        failed(error, true);
        return;
    }
    if (!prepare()) {
        return;
    }
    startSyncing();
    if (!leftOpenClosed_) {
        closeLeftOpen();
    }
    if (db_.isOpen() && leftOpenClosed_) {
        queueUnhashed();
        writePending();
    }
}

void CatalogueWriter::closeLeftOpen() {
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
    if (rc != SQLITE_DONE) {
        failed(db_.error(rc), true);
        return;
    }
    if (!left.empty()) {
        if (DatabaseError e = db_.exec("BEGIN IMMEDIATE"); e.failed()) {
            failed(e, true);
            return;
        }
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
            const qint64 from = call.recordStart.value_or(call.ready.value_or(call.started));
            const qint64 off = from + (facts ? facts->lengthMs() : 0);
            close.bind(1, utcText(off))
                .bind(2, off - call.ready.value_or(call.started))
                .bind(3, facts ? std::optional<qint64>(facts->frames) : std::nullopt)
                .bind(4, facts ? std::optional<qint64>(facts->bytes) : std::nullopt)
                .bind(5, next++)
                .bind(6, call.id);
            rc = close.step();
            close.reset();
            if (rc != SQLITE_DONE) {
                break;
            }
        }
        const DatabaseError e = rc == SQLITE_DONE ? db_.exec("COMMIT") : db_.error(rc);
        if (e.failed()) {
            db_.exec("ROLLBACK");
            failed(e, true);
            return;
        }
    }
    leftOpenClosed_ = true;
}

void CatalogueWriter::queueUnhashed() {
    // Through its own index whatever the statistics say: a scan of a large catalogue would
    // hold the window for seconds. The newest only: a recording that is gone from the disk
    // keeps no hash, and is not looked for again at every start.
    Statement unhashed(db_.handle(),
                       "SELECT id, recording FROM calls INDEXED BY calls_unhashed"
                       " WHERE recording IS NOT NULL AND sha256 IS NULL AND off_utc IS NOT NULL"
                       " ORDER BY id DESC LIMIT ?1");
    unhashed.bind(1, qint64{kUnhashedPerStart});
    while (unhashed.step() == SQLITE_ROW) {
        hashJobs_.push_back({0, unhashed.integer(0), unhashed.text(1)});
    }
    if (!hashJobs_.empty()) {
        hashTimer_.start();
    }
}

void CatalogueWriter::replaceCorrupt() {
    syncer_.reset();
    db_.close();
    const QString stamp = QDateTime::fromMSecsSinceEpoch(clock_(), Qt::UTC)
                              .toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path_ + QStringLiteral(".corrompido-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n) {
        aside = path_ + QStringLiteral(".corrompido-%1-%2").arg(stamp).arg(n);
    }
    // Never deleted: the file and its log go aside together.
    bool moved = QFile::rename(path_, aside);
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
    for (auto& [key, row] : rows_) {
        row.id = 0;
        dirty_.insert(key);
    }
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
        failing_ = wasFailing;
        failed(error, true);
        return;
    }
    if (prepare()) {
        startSyncing();
        writePending();
    }
}

void CatalogueWriter::failed(const DatabaseError& error, bool opening) {
    if (error.corrupt() && db_.isOpen()) {
        replaceCorrupt();
        return;
    }
    if (!failing_) {
        failing_ = true;
        if (report_) {
            report_(failureLine(fileName(path_), error, opening));
        }
    }
    retryTimer_.start();
}

void CatalogueWriter::retry() {
    if (!db_.isOpen() || !leftOpenClosed_) {
        tryOpen();
        return;
    }
    writePending();
}

// Between events.

void CatalogueWriter::hashStep() {
    if (hashJobs_.empty()) {
        hashTimer_.stop();
        return;
    }
    HashJob& job = hashJobs_.front();
    const QString file = folder_ + job.recording;
    if (!hasher_) {
        hasher_ = std::make_unique<FileHasher>(file);
    }
    // Slices for a few milliseconds at a time; events wait no longer than that.
    QElapsedTimer spent;
    spent.start();
    bool more = true;
    while ((more = hasher_->step()) && spent.elapsed() < kHashStepMs) {
    }
    if (more) {
        return;
    }
    const std::optional<RecordingFacts> facts = readRecordingFacts(file);
    const std::optional<QString> sha =
        hasher_->failed() ? std::nullopt : std::optional<QString>(hasher_->hex());
    hasher_.reset();
    const std::optional<qint64> frames =
        facts ? std::optional<qint64>(facts->frames) : std::nullopt;
    const std::optional<qint64> bytes = facts ? std::optional<qint64>(facts->bytes) : std::nullopt;
    if (job.key != 0) {
        const quint64 key = job.key;
        CallRow& row = rows_.at(key);
        row.hashPending = false;
        row.frames = frames;
        row.bytes = bytes;
        row.sha256 = sha;
        touch(key);
        hashJobs_.pop_front();
        commit();
        forgetIfFinished(key);
    } else {
        if (sha || facts) {
            patches_.push_back({job.id, frames, bytes, sha});
        }
        hashJobs_.pop_front();
        commit();
    }
    if (hashJobs_.empty()) {
        hashTimer_.stop();
    }
}

void CatalogueWriter::startSyncing() {
    // Commits never sync nor copy the log back: a checkpoint syncs twice, tens or hundreds of
    // milliseconds on a loaded disk. The syncer does both, off the window's thread; the log's
    // file is cut back to a few megabytes when it starts over.
    db_.exec("PRAGMA wal_autocheckpoint = 0");
    db_.exec("PRAGMA journal_size_limit = 8388608");
    syncer_ = std::make_unique<WalSyncer>(path_);
}

}  // namespace calllog::catalogue
