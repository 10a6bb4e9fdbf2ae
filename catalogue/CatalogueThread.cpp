/*
 * Feeds the call records to the catalogue's store on a thread of its own. Each pass takes records
 * from the journal and then from memory, applies them, commits them as one batch and spends a
 * short slice on hashing. The journal is told of its new position only after the database commit,
 * so a crash between the two brings records back, and their sequence shows that they are already
 * stored. After a restart the records left in the journal come first, then the calls left open are
 * closed, then new records follow. mutex_ guards the stop and wake flags and is released during a
 * pass.
 */
#include "catalogue/CatalogueThread.h"

#include "catalogue/CallJournal.h"

namespace calllog::catalogue {

namespace {

using std::chrono::milliseconds;

// A call reaches the database, and the browser, within this and a commit's time.
constexpr auto kBatchEvery = milliseconds(100);
// Bounds one transaction; a pass that reaches it is followed by the next without a wait.
constexpr std::size_t kBatchRecords = 20'000;
constexpr auto kRetryEvery = milliseconds(2000);
constexpr auto kSyncEvery = milliseconds(1000);
constexpr int kHashSliceMs = 40;

}  // namespace

// run() starts inside this initializer, so the members it uses must be declared before thread_.
CatalogueThread::CatalogueThread(QString programFolder, CallJournal* journal, MemoryRecords& memory,
                                 CatalogueStore::Report report)
    : store_(std::move(programFolder), std::move(report)),
      journal_(journal),
      memory_(memory),
      thread_([this] { run(); }) {}

// join() waits for a last pass that drains what is left, so the journal and memory must outlive
// this object.
CatalogueThread::~CatalogueThread() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeUp_.notify_one();
    thread_.join();
}

void CatalogueThread::wake() {
    {
        const std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wakeUp_.notify_one();
}

void CatalogueThread::run() {
    try {
        if (journal_ != nullptr) {
            readPosition_ = journal_->committedPosition();
            lastSequence_ = journal_->committedSequence();
            markedPosition_ = readPosition_;
            markedSequence_ = lastSequence_;
            // The last sequence the previous run left: 120 committed and 30 records behind it give
            // 150.
            leftEnd_ = lastSequence_ + journal_->leftRecords();
        }
        store_.open();
        retryAt_ = Clock::now() + kRetryEvery;
        syncAt_ = Clock::now() + kSyncEvery;
        std::unique_lock lock(mutex_);
        for (;;) {
            // Read before the pass: a stop that arrives during one still gets a full draining pass
            // after it.
            const bool draining = stopping_;
            // Cleared before the pass, so a wake() during it is kept and ends the next wait at
            // once.
            woken_ = false;
            lock.unlock();
            const bool more = step(draining);
            lock.lock();
            stepped_.notify_all();
            if (draining) {
                break;
            }
            if (!more) {
                wakeUp_.wait_for(lock, kBatchEvery, [this] { return stopping_ || woken_; });
            }
        }
    } catch (...) {
        // Nothing more is written this run; what the journal holds is written at the next.
        const std::lock_guard lock(mutex_);
        stepped_.notify_all();
    }
}

bool CatalogueThread::usable(bool draining) {
    const Clock::time_point now = Clock::now();
    if (!store_.working()) {
        if (journal_ != nullptr && now >= syncAt_ && journal_->appended() != markedPosition_) {
            // Records wait in the journal: on the disk within the second.
            journal_->sync();
            syncAt_ = now + kSyncEvery;
        }
        // Draining ignores the retry interval, as there will be no later attempt.
        if (now < retryAt_ && !draining) {
            return false;
        }
        retryAt_ = now + kRetryEvery;
        store_.retry();
        if (!store_.working()) {
            return false;
        }
    }
    if (!positionKnown_) {
        // Asked once the store works, since before that the file's position is unknown.
        alreadyStored_ = journal_ != nullptr ? store_.appliedSequence(journal_->id()) : 0;
        positionKnown_ = true;
    }
    // What a failed batch left is written before anything more is taken.
    return !store_.hasWrites() || commitBatch();
}

bool CatalogueThread::step(bool draining) {
    if (!usable(draining)) {
        settled_.store(false, std::memory_order_release);
        return false;
    }
    bool more = false;
    // Normally one batch; when draining, batches go on until nothing is left.
    do {
        more = consume(kBatchRecords);
        if (!commitBatch()) {
            return false;
        }
    } while (draining && more);
    if (draining) {
        return false;
    }
    const bool hashing = store_.hash(kHashSliceMs);
    settled_.store(!more && store_.idle(), std::memory_order_release);
    return more || hashing || store_.hasWrites();
}

bool CatalogueThread::consume(std::size_t limit) {
    JournalRecord record;
    for (std::size_t n = 0; n < limit; ++n) {
        // Checked before each record, so a journal with nothing left over closes the open calls
        // before the first new record is taken.
        if (store_.restartPending() && lastSequence_ >= leftEnd_) {
            // Everything the previous run left is in; then its open calls are closed.
            if (!commitBatch()) {
                return false;
            }
            store_.finishRestart();
            if (store_.restartPending()) {
                return false;
            }
        }
        if (!take(&record)) {
            return false;
        }
        ++taken_;
        if (record.sequence != 0) {
            lastSequence_ = record.sequence;
            // If the journal's head says 120 and the database 135, records 121 to 135 are passed
            // over but still move lastSequence_ on.
            if (record.sequence <= alreadyStored_) {
                continue;  // written before the journal's head said so
            }
            store_.appliedUpTo(journal_->id(), record.sequence);
            if (record.sequence <= leftEnd_ && store_.restartPending() && !loadedLeftOpen_) {
                // Must come before the first leftover record is applied, which may continue one of
                // these calls.
                store_.loadOpenCalls();
                loadedLeftOpen_ = true;
            }
        }
        store_.apply(record);
    }
    return true;
}

bool CatalogueThread::take(JournalRecord* record) {
    for (;;) {
        if (heldChunk_ < held_.size()) {
            const std::vector<char>& chunk = held_[heldChunk_];
            if (heldAt_ < chunk.size()) {
                RecordHead head;
                std::memcpy(&head, chunk.data() + heldAt_, sizeof head);
                *record = readRecord(chunk.data() + heldAt_);
                heldAt_ += head.size;
                return true;
            }
            ++heldChunk_;
            heldAt_ = 0;
            continue;
        }
        if (journal_ != nullptr && journal_->next(&readPosition_, record)) {
            return true;
        }
        // The journal read to its end: what waited in memory came after it.
        const std::lock_guard lock(memory_.mutex());
        // Checked again under the memory lock: a record appended since next() found the end is
        // older than what waits in memory and must be read first.
        if (journal_ != nullptr && journal_->appended() != readPosition_) {
            continue;
        }
        if (memory_.empty()) {
            return false;
        }
        held_ = memory_.take();
        heldChunk_ = 0;
        heldAt_ = 0;
    }
}

bool CatalogueThread::commitBatch() {
    if (!store_.commit()) {
        return false;
    }
    // Records from memory have sequence 0 and do not move the journal, so a batch of those alone
    // marks nothing.
    if (journal_ != nullptr && lastSequence_ != markedSequence_) {
        journal_->committed(readPosition_, lastSequence_);
        markedPosition_ = readPosition_;
        markedSequence_ = lastSequence_;
    }
    if (!store_.idle()) {
        // Before the count: a waiter that sees the records done must not see them settled
        // while their recordings wait to be hashed.
        settled_.store(false, std::memory_order_release);
    }
    done_.fetch_add(std::exchange(taken_, 0), std::memory_order_release);
    return true;
}

}  // namespace calllog::catalogue
