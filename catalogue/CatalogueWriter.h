#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "catalogue/CallJournal.h"
#include "catalogue/MemoryRecords.h"
#include "core/CatalogueSchema.h"

namespace calllog::catalogue {

class CatalogueThread;

// The logger's side of the call catalogue. The window's handlers tell it what they did; each
// event becomes a small record appended to the call journal beside the catalogue
// (chamadas.db-diario), mapped into memory: once the handler returns it survives the process
// being killed, and no system call, SQL or text formatting is on the handler's path. The
// catalogue's own thread writes the records to chamadas.db in batches, hashes the closed
// recordings, and says here, for the status pane, when the database fails and when it works
// again. A journal that cannot be made, or is full, gives way to memory.
class CatalogueWriter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CatalogueWriter)

  public:
    using UtcClock = std::function<qint64()>;
    using Report = std::function<void(const QString& line)>;

    // `programFolder` ends in "/"; the catalogue is its chamadas.db. `report` is called on
    // this object's thread.
    CatalogueWriter(QString programFolder, UtcClock clock, Report report,
                    std::uint64_t journalBytes = CallJournal::kDefaultBytes);
    // Writes what is pending, then stops its thread.
    ~CatalogueWriter() override;

    // Opens the journal and starts the catalogue's thread, which first writes what a previous
    // run left in the journal and closes the calls left open.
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

    // Everything told so far is in the database, and every closed recording hashed.
    bool idle() const;
    // Waits (without turning the event loop) until idle(), or `timeoutMs` passes.
    bool waitIdle(int timeoutMs = 30'000);
    QString path() const { return folder_ + QLatin1String(kFileName); }
    static QString journalPath(const QString& programFolder) {
        return programFolder + QStringLiteral("chamadas.db-diario");
    }

  private:
    void note(RecordHead head, QStringView a = {}, QStringView b = {}, QStringView c = {});
    void keepInMemory(const RecordHead& head, QStringView a, QStringView b, QStringView c);
    RecordHead head(JournalEvent event, int port) const;

    QString folder_;
    std::uint64_t journalBytes_;
    UtcClock clock_;
    Report report_;
    CallJournal journal_;
    MemoryRecords memory_;
    bool inMemory_ = true;    // records go to memory until the journal has room again
    std::uint64_t told_ = 0;  // records appended since the start, and left from before
    // Last: it stops before the journal it reads is unmapped.
    std::unique_ptr<CatalogueThread> thread_;
};

}  // namespace calllog::catalogue
