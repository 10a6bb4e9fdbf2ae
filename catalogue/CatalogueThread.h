#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "catalogue/CatalogueStore.h"
#include "catalogue/MemoryRecords.h"

namespace calllog::catalogue {

class CallJournal;

// The catalogue's own thread: every ~100 ms it takes what the handlers appended to the
// journal (then what waited in memory), writes it in one transaction, and marks the journal
// that far; between batches it hashes closed recordings. At its start it first writes what
// a previous run left in the journal, then closes the calls left open. While the database
// fails it tries again every two seconds and keeps the journal on the disk once a second.
class CatalogueThread {
  public:
    // `journal` may be null: then every record comes through `memory`.
    CatalogueThread(QString programFolder, CallJournal* journal, MemoryRecords& memory,
                    CatalogueStore::Report report);
    // Writes what is pending, then stops.
    ~CatalogueThread();
    CatalogueThread(const CatalogueThread&) = delete;
    CatalogueThread& operator=(const CatalogueThread&) = delete;

    void wake();
    // Records written to the database (or found there already) since the start.
    std::uint64_t done() const { return done_.load(std::memory_order_acquire); }
    // Nothing more to write or hash for the records done.
    bool settled() const { return settled_.load(std::memory_order_acquire); }
    // Waits until `ready()` holds after a batch, or `timeoutMs` passes.
    template <typename Ready>
    bool waitFor(const Ready& ready, int timeoutMs) {
        wake();
        std::unique_lock lock(mutex_);
        return stepped_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }

  private:
    using Clock = std::chrono::steady_clock;

    void run();
    // One turn; true when more work waits at once.
    bool step(bool draining);
    bool usable(bool draining);
    // Up to `limit` records applied; true when the limit stopped it.
    bool consume(std::size_t limit);
    bool take(JournalRecord* record);
    bool commitBatch();

    CatalogueStore store_;
    CallJournal* journal_;
    MemoryRecords& memory_;

    // This thread's.
    std::uint64_t readPosition_ = 0;
    std::uint64_t lastSequence_ = 0;    // of the last journal record taken
    std::uint64_t leftEnd_ = 0;         // the last record a previous run left
    std::uint64_t alreadyStored_ = 0;   // records up to this one are in the database
    std::uint64_t markedPosition_ = 0;  // what the journal's head says the database holds
    std::uint64_t markedSequence_ = 0;
    bool positionKnown_ = false;
    bool loadedLeftOpen_ = false;
    std::uint64_t taken_ = 0;  // records taken since the last commit
    MemoryRecords::Chunks held_;
    std::size_t heldChunk_ = 0;
    std::size_t heldAt_ = 0;
    Clock::time_point retryAt_;
    Clock::time_point syncAt_;

    std::atomic<std::uint64_t> done_{0};
    std::atomic<bool> settled_{false};
    std::mutex mutex_;
    std::condition_variable wakeUp_;
    std::condition_variable stepped_;
    bool stopping_ = false;
    bool woken_ = false;
    std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace calllog::catalogue
