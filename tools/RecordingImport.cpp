#include "tools/RecordingImport.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <sqlite3.h>

#include "catalogue/CatalogueDatabase.h"
#include "catalogue/FileHasher.h"
#include "catalogue/RecordingFacts.h"
#include "catalogue/Statement.h"
#include "catalogue/UtcText.h"
#include "tools/SavedPaneCalls.h"

namespace calllog::index {

namespace {

using catalogue::CatalogueDatabase;
using catalogue::DatabaseError;
using catalogue::Statement;

constexpr int kBusyTimeoutMs = 10'000;
constexpr int kRowsPerTransaction = 500;

// A recording the logger named: "GLogger05-20240131_140512.wav", maybe with "-2" before
// ".wav" when the name was taken.
struct NamedRecording {
    QString relative;  // "14/GLogger05-20240131_140512.wav"
    int port = 0;
    QDateTime local;
};

std::optional<NamedRecording> parseName(const QString& hour, const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^GLogger(\d+)-(\d{8})_(\d{6})(?:-\d+)?\.wav$)"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate date = QDate::fromString(m.captured(2), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(m.captured(3), QStringLiteral("HHmmss"));
    bool portOk = false;
    const int port = m.captured(1).toInt(&portOk);
    // The hour folder is the hour of the name's time.
    if (!date.isValid() || !time.isValid() || !portOk || port < 1 || port > 32767 ||
        hour.toInt() != time.hour()) {
        return std::nullopt;
    }
    return NamedRecording{hour + QLatin1Char('/') + name, port, QDateTime(date, time)};
}

std::vector<NamedRecording> findRecordings(const QString& programFolder) {
    std::vector<NamedRecording> found;
    static const QRegularExpression hourName(QStringLiteral(R"(^\d\d$)"));
    const QDir folder(programFolder);
    for (const QString& hour :
         folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!hourName.match(hour).hasMatch()) {
            continue;
        }
        const QDir hourFolder(folder.filePath(hour));
        for (const QString& name :
             hourFolder.entryList({QStringLiteral("*.wav")}, QDir::Files | QDir::NoSymLinks)) {
            if (std::optional<NamedRecording> recording = parseName(hour, name)) {
                found.push_back(std::move(*recording));
            }
        }
    }
    // In the order the calls came, as the saved panes hold them.
    std::sort(found.begin(), found.end(), [](const NamedRecording& a, const NamedRecording& b) {
        return std::tie(a.local, a.port, a.relative) < std::tie(b.local, b.port, b.relative);
    });
    return found;
}

class Importer {
  public:
    Importer(QString programFolder, CatalogueDatabase& db)
        : folder_(std::move(programFolder)), db_(db) {}

    bool prepare(ImportSummary& summary);
    void run(const std::vector<NamedRecording>& recordings, ImportSummary& summary);

  private:
    bool known(const QString& relative);
    bool add(const NamedRecording& recording, const SavedPaneCall* pane, ImportSummary& summary);
    bool begin();
    bool commit(ImportSummary& summary);
    void rollback();
    void fail(ImportSummary& summary, int rc);

    QString folder_;
    CatalogueDatabase& db_;
    std::vector<SavedPaneCall> paneCalls_;
    Statement known_;
    Statement insert_;
    Statement revision_;
    qint64 nextRevision_ = 0;
    bool inTransaction_ = false;
    // Rows of the open transaction: counted once it is committed.
    int pendingAdded_ = 0;
    int pendingWithPaneFacts_ = 0;
    int lastRc_ = SQLITE_OK;
};

bool Importer::prepare(ImportSummary& summary) {
    for (const char* file : {"Log_Entrantes.txt", "Log_Saintes.txt"}) {
        std::optional<std::vector<SavedPaneCall>> calls =
            readSavedPaneCalls(folder_ + QLatin1String(file));
        if (!calls) {
            summary.unreadable
                << QStringLiteral("%1: o arquivo não pode ser lido").arg(QLatin1String(file));
            continue;
        }
        paneCalls_.insert(paneCalls_.end(), calls->begin(), calls->end());
    }
    sqlite3* db = db_.handle();
    known_ = Statement(db, "SELECT 1 FROM calls WHERE recording = ?1 LIMIT 1");
    insert_ = Statement(
        db,
        "INSERT INTO calls (board, slot, port, direction, caller_id, e1_number, progress,"
        " started_utc, ready_utc, off_utc, local_offset_min, duration_ms, recording, frames,"
        " bytes, sha256, ended_by, source, source_detail, revision)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, '', ?7, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
        " 'import', 'import', ?15, ?16)");
    revision_ = Statement(db, "SELECT coalesce(max(revision), 0) FROM calls");
    for (const Statement* s : {&known_, &insert_, &revision_}) {
        if (!s->prepared()) {
            fail(summary, s->prepareCode());
            return false;
        }
    }
    return true;
}

bool Importer::known(const QString& relative) {
    known_.bind(1, relative);
    const int rc = known_.step();
    known_.reset();
    lastRc_ = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    return rc == SQLITE_ROW;
}

bool Importer::begin() {
    if (inTransaction_) {
        return true;
    }
    if (const DatabaseError e = db_.exec("BEGIN IMMEDIATE"); e.failed()) {
        lastRc_ = e.code;
        return false;
    }
    // Read under the write lock: the logger may be writing beside us.
    revision_.step();
    nextRevision_ = revision_.integer(0) + 1;
    revision_.reset();
    inTransaction_ = true;
    return true;
}

bool Importer::commit(ImportSummary& summary) {
    if (!inTransaction_) {
        return true;
    }
    if (const DatabaseError e = db_.exec("COMMIT"); e.failed()) {
        lastRc_ = e.code;
        rollback();
        return false;
    }
    inTransaction_ = false;
    summary.added += pendingAdded_;
    summary.withPaneFacts += pendingWithPaneFacts_;
    pendingAdded_ = 0;
    pendingWithPaneFacts_ = 0;
    return true;
}

void Importer::rollback() {
    db_.exec("ROLLBACK");
    inTransaction_ = false;
    pendingAdded_ = 0;
    pendingWithPaneFacts_ = 0;
}

bool Importer::add(const NamedRecording& recording, const SavedPaneCall* pane,
                   ImportSummary& summary) {
    const QString path = folder_ + recording.relative;
    const std::optional<catalogue::RecordingFacts> facts = catalogue::readRecordingFacts(path);
    if (!facts || facts->sampleRate <= 0) {
        summary.unreadable
            << QStringLiteral("%1: não é uma gravação WAV legível").arg(recording.relative);
        return true;
    }
    const QString sha = catalogue::FileHasher::hashFile(path);
    if (sha.isEmpty()) {
        summary.unreadable
            << QStringLiteral("%1: o arquivo não pode ser lido").arg(recording.relative);
        return true;
    }
    if (!begin()) {
        return false;
    }
    const qint64 ready = recording.local.toMSecsSinceEpoch();
    const qint64 length = facts->lengthMs();
    const int port = recording.port;
    QString detail = QStringLiteral("arquivo");
    if (pane != nullptr) {
        detail += QStringLiteral("; %1 linha %2").arg(pane->file).arg(pane->lineNumber);
    }
    insert_.bind(1, qint64{(port - 1) / 60 + 1})
        .bind(2, qint64{(port - 1) % 30 + 1})
        .bind(3, qint64{port})
        .bind(4, pane != nullptr ? std::optional<QString>(pane->direction) : std::nullopt)
        .bind(5, pane != nullptr ? std::optional<QString>(pane->callerId) : std::nullopt)
        .bind(6, pane != nullptr ? std::optional<QString>(pane->e1Number) : std::nullopt)
        .bind(7, catalogue::utcText(ready))
        .bind(8, catalogue::utcText(ready + length))
        .bind(9, qint64{catalogue::localOffsetMinutes(ready)})
        .bind(10, length)
        .bind(11, recording.relative)
        .bind(12, facts->frames)
        .bind(13, facts->bytes)
        .bind(14, sha)
        .bind(15, detail)
        .bind(16, nextRevision_++);
    const int rc = insert_.step();
    insert_.reset();
    if (rc != SQLITE_DONE) {
        lastRc_ = rc;
        rollback();
        return false;
    }
    if (pane != nullptr) {
        ++pendingWithPaneFacts_;
    }
    if (++pendingAdded_ >= kRowsPerTransaction) {
        return commit(summary);
    }
    return true;
}

void Importer::run(const std::vector<NamedRecording>& recordings, ImportSummary& summary) {
    for (const NamedRecording& recording : recordings) {
        const QTime time = recording.local.time();
        // A recording already kept still takes its pane line, so that a later one does not.
        SavedPaneCall* pane = matchSavedPaneCall(
            paneCalls_, recording.port, time.hour() * 3600 + time.minute() * 60 + time.second());
        const bool isKnown = known(recording.relative);
        if (lastRc_ != SQLITE_OK) {
            break;
        }
        if (isKnown) {
            ++summary.skipped;
            continue;
        }
        if (!add(recording, pane, summary)) {
            break;
        }
    }
    if (lastRc_ == SQLITE_OK) {
        commit(summary);
    } else if (inTransaction_) {
        rollback();
    }
    if (lastRc_ != SQLITE_OK) {
        fail(summary, lastRc_);
    }
}

void Importer::fail(ImportSummary& summary, int rc) {
    summary.failure = db_.error(rc).reason();
}

}  // namespace

ImportSummary importRecordings(const QString& programFolder, const QString& cataloguePath) {
    ImportSummary summary;
    CatalogueDatabase db;
    if (const DatabaseError e = db.open(cataloguePath, kBusyTimeoutMs); e.failed()) {
        summary.failure = e.reason();
        return summary;
    }
    Importer importer(programFolder, db);
    if (importer.prepare(summary)) {
        importer.run(findRecordings(programFolder), summary);
    }
    return summary;
}

}  // namespace calllog::index
