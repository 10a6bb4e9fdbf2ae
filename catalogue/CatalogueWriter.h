#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

#include "catalogue/CallRow.h"
#include "catalogue/CatalogueDatabase.h"
#include "catalogue/Statement.h"

namespace calllog::catalogue {

class FileHasher;
class WalSyncer;

// The logger's side of the call catalogue. The window's handlers tell it what they did;
// each call's row is written in a short transaction before the handler returns. When the
// file cannot be opened or written, one status line says why, the rows wait in memory and
// are written once it works again; a corrupt file is renamed aside and a new one started.
// Recordings are hashed a slice at a time between events, after the library closed them.
class CatalogueWriter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CatalogueWriter)

  public:
    using UtcClock = std::function<qint64()>;
    using Report = std::function<void(const QString& line)>;

    // `programFolder` ends in "/"; the catalogue is its chamadas.db.
    CatalogueWriter(QString programFolder, UtcClock clock, Report report);
    ~CatalogueWriter() override;

    // Opens (or creates) the catalogue and closes the calls a previous run left open.
    void start();

    void progress(int port, int code);
    // `recordingPath` as given to RecordFile; no recording is kept when `recordStatus` is
    // not 0, or none when RecordFile was not reached.
    void lineReady(int port, bool incoming, const QString& callerId, const QString& e1Number,
                   const QString& recordingPath, std::optional<int> recordStatus);
    void lineOff(int port, std::optional<int> stopStatus);
    void recordStarted(int port);
    void recordStopped(int port, int stopStatus);
    void callerIdReported(int port, const QString& number);

    // Nothing waits to be written or hashed.
    bool idle() const;
    QString path() const { return path_; }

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

    CallRow& newRow(int port, qint64 now);
    CallRow* openRow(int port);
    void touch(quint64 key);
    void commit();
    bool writePending();
    static RowValues valuesOf(const CallRow& row);
    Statement& updateFor(quint32 changedColumns);
    int writeRow(CallRow& row, const RowValues& values, qint64 revision);
    void forgetIfFinished(quint64 key);
    void tryOpen();
    bool prepare();
    void closeLeftOpen();
    void queueUnhashed();
    void replaceCorrupt();
    void failed(const DatabaseError& error, bool opening);
    void retry();
    void hashStep();
    void startSyncing();

    QString folder_;
    QString path_;
    UtcClock clock_;
    Report report_;
    CatalogueDatabase db_;
    Statement insert_;
    std::unordered_map<quint32, Statement> updates_;  // by the columns they set
    Statement patch_;
    Statement maxRevision_;
    Statement begin_;
    Statement commit_;
    bool leftOpenClosed_ = false;
    bool failing_ = false;

    std::map<quint64, CallRow> rows_;
    quint64 nextKey_ = 1;
    std::unordered_map<int, quint64> open_;                 // port: its call
    std::unordered_map<int, std::deque<quint64>> records_;  // port: rows awaiting OnRecordStop
    std::unordered_map<int, QString> reportedBefore_;       // port: caller ID before a row
    std::set<quint64> dirty_;
    std::vector<Patch> patches_;
    std::deque<HashJob> hashJobs_;
    std::unique_ptr<FileHasher> hasher_;
    // After db_: it stops before the writer's connection closes.
    std::unique_ptr<WalSyncer> syncer_;

    QTimer hashTimer_;
    QTimer retryTimer_;
    QTimer continueTimer_;
};

}  // namespace calllog::catalogue
