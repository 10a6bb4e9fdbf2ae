#include "catalogue/CatalogueWriter.h"

#include "catalogue/CatalogueThread.h"

namespace calllog::catalogue {

CatalogueWriter::CatalogueWriter(QString programFolder, UtcClock clock, Report report,
                                 std::uint64_t journalBytes)
    : folder_(std::move(programFolder)),
      journalBytes_(journalBytes),
      clock_(std::move(clock)),
      report_(std::move(report)) {}

CatalogueWriter::~CatalogueWriter() {
    report_ = nullptr;
    try {
        thread_.reset();
    } catch (...) {
        // A thread that cannot be joined leaves its records in the journal for the next run.
    }
}

void CatalogueWriter::start() {
    if (journal_.open(journalPath(folder_), journalBytes_)) {
        inMemory_ = false;
        told_ += journal_.leftRecords();
    }
    thread_ = std::make_unique<CatalogueThread>(folder_, journal_.isOpen() ? &journal_ : nullptr,
                                                memory_, [this](const QString& line) {
                                                    // From the catalogue's thread to this one,
                                                    // where the status pane is.
                                                    QMetaObject::invokeMethod(
                                                        this,
                                                        [this, line] {
                                                            if (report_) {
                                                                report_(line);
                                                            }
                                                        },
                                                        Qt::QueuedConnection);
                                                });
}

bool CatalogueWriter::idle() const {
    return thread_ && thread_->done() == told_ && thread_->settled();
}

bool CatalogueWriter::waitIdle(int timeoutMs) {
    return thread_ && thread_->waitFor([this] { return idle(); }, timeoutMs);
}

// The handlers' path: a record into the mapped journal.

RecordHead CatalogueWriter::head(JournalEvent event, int port) const {
    RecordHead head;
    head.utcMs = clock_();
    head.port = static_cast<std::int16_t>(port);
    head.event = event;
    return head;
}

void CatalogueWriter::note(RecordHead head, QStringView a, QStringView b, QStringView c) {
    ++told_;
    if (!inMemory_ && journal_.append(head, a, b, c)) {
        return;
    }
    keepInMemory(head, a, b, c);
}

void CatalogueWriter::keepInMemory(const RecordHead& head, QStringView a, QStringView b,
                                   QStringView c) {
    const std::lock_guard lock(memory_.mutex());
    // Back to the journal once what waited in memory is taken and the journal has room.
    if (inMemory_ && journal_.isOpen() && memory_.empty() && journal_.append(head, a, b, c)) {
        inMemory_ = false;
        return;
    }
    inMemory_ = true;
    memory_.add(head, a, b, c);
}

void CatalogueWriter::progress(int port, int code) {
    RecordHead h = head(JournalEvent::Progress, port);
    h.flags = kHasValue;
    h.value = code;
    note(h);
}

void CatalogueWriter::lineReady(int port, bool incoming, const QString& callerId,
                                const QString& e1Number, const QString& recordingPath,
                                std::optional<int> recordStatus) {
    RecordHead h = head(JournalEvent::LineReady, port);
    h.flags = incoming ? kIncoming : 0;
    if (recordStatus) {
        h.flags |= kHasValue;
        h.value = *recordStatus;
    }
    note(h, callerId, e1Number, recordStatus == 0 ? QStringView(recordingPath) : QStringView());
}

void CatalogueWriter::lineOff(int port, std::optional<int> stopStatus) {
    RecordHead h = head(JournalEvent::LineOff, port);
    if (stopStatus) {
        h.flags = kHasValue;
        h.value = *stopStatus;
    }
    note(h);
}

void CatalogueWriter::recordStarted(int port) {
    note(head(JournalEvent::RecordStarted, port));
}

void CatalogueWriter::recordStopped(int port, int stopStatus) {
    RecordHead h = head(JournalEvent::RecordStopped, port);
    h.flags = kHasValue;
    h.value = stopStatus;
    note(h);
}

void CatalogueWriter::callerIdReported(int port, const QString& number) {
    note(head(JournalEvent::CallerIdReported, port), number);
}

}  // namespace calllog::catalogue
