#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include <QString>

#include "catalogue/CallRow.h"
#include "catalogue/CatalogueDatabase.h"
#include "catalogue/JournalRecord.h"
#include "catalogue/Statement.h"

namespace calllog::catalogue {

class FileHasher;

// The catalogue's database as its own thread keeps it: the journal's records become rows,
// written in one transaction per batch with the last record's sequence beside them, so that
// a batch read again after a crash changes nothing. When the file cannot be opened or
// written, one status line says why and the rows wait; a corrupt file is renamed aside and a
// new one started. Recordings are hashed after the library closed them.
class CatalogueStore {
  public:
    using Report = std::function<void(const QString& line)>;

    // `programFolder` ends in "/"; the catalogue is its chamadas.db. `report` is called on
    // this thread.
    CatalogueStore(QString programFolder, Report report);
    ~CatalogueStore();
    CatalogueStore(const CatalogueStore&) = delete;
    CatalogueStore& operator=(const CatalogueStore&) = delete;

    // Opens (or creates) the file; after a failure working() is false until retry() opens it
    // again or lets the next commit try.
    void open();
    void retry();
    bool working() const { return db_.isOpen() && !suspended_; }
    // The calls a previous run left open are still to be closed (finishRestart()).
    bool restartPending() const { return !leftOpenClosed_; }

    // The last sequence of journal `journalId` the database holds (0: none of it).
    std::uint64_t appliedSequence(std::uint64_t journalId) const;
    // Takes back the calls the database shows open, so that the records a previous run left
    // in the journal go on from them.
    void loadOpenCalls();
    // Closes the calls left open from what the disk shows, forgets every call held, and
    // finds the recordings still to be hashed.
    void finishRestart();

    void apply(const JournalRecord& record);
    // The journal's records up to `sequence` are applied: written with the next commit.
    void appliedUpTo(std::uint64_t journalId, std::uint64_t sequence);
    // Writes what changed in one transaction; false when the catalogue failed.
    bool commit();

    // Hashes for about `budgetMs`; true while recordings wait to be hashed.
    bool hash(int budgetMs);
    bool hasWrites() const;
    bool idle() const { return !hasWrites() && hashJobs_.empty(); }
    // Forgets the recordings waiting to be hashed (the next start finds them).
    void dropHashing();

  private:
    struct HashJob {
        quint64 key = 0;  // a row held here, or
        qint64 id = 0;    // a row only in the catalogue
        QString recording;
    };
    struct Patch {
        qint64 id = 0;
        std::optional<qint64> frames;
        std::optional<qint64> bytes;
        std::optional<QString> sha256;
    };

    void progress(int port, int code, qint64 now);
    void lineReady(const JournalRecord& record);
    void lineOff(int port, std::optional<int> stopStatus, qint64 now);
    void recordStarted(int port, qint64 now);
    void recordStopped(int port, int stopStatus, qint64 now);
    void callerIdReported(int port, const QString& number);

    CallRow& newRow(int port, qint64 now);
    CallRow* openRow(int port);
    void forgetIfFinished(quint64 key);
    static RowValues valuesOf(const CallRow& row);
    Statement& updateFor(quint32 changedColumns);
    int writeRow(CallRow& row, const RowValues& values, qint64 revision);
    int writePosition();
    bool prepare();
    void readPosition();
    void closeLeftOpen();
    void queueUnhashed();
    void replaceCorrupt();
    void failed(const DatabaseError& error, bool opening);
    void finishHash();

    QString folder_;
    QString path_;
    Report report_;
    CatalogueDatabase db_;
    Statement insert_;
    std::unordered_map<quint32, Statement> updates_;  // by the columns they set
    Statement patch_;
    Statement maxRevision_;
    Statement begin_;
    Statement commit_;
    Statement position_;
    bool leftOpenClosed_ = false;
    bool failing_ = false;    // reported, and not yet written again
    bool suspended_ = false;  // failed: nothing more is tried until retry()
    qint64 lastEventMs_ = 0;  // names a corrupt file put aside

    // The journal position: what the database holds, and what the next commit writes.
    std::uint64_t storedJournal_ = 0;
    std::uint64_t storedSequence_ = 0;
    std::uint64_t appliedJournal_ = 0;
    std::uint64_t appliedSequence_ = 0;

    std::map<quint64, CallRow> rows_;
    quint64 nextKey_ = 1;
    std::unordered_map<int, quint64> open_;                 // port: its call
    std::unordered_map<int, std::deque<quint64>> records_;  // port: rows awaiting OnRecordStop
    std::unordered_map<int, QString> reportedBefore_;       // port: caller ID before a row
    std::set<quint64> dirty_;
    std::vector<Patch> patches_;
    std::deque<HashJob> hashJobs_;
    std::unique_ptr<FileHasher> hasher_;
};

}  // namespace calllog::catalogue
