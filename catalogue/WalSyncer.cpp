#include "catalogue/WalSyncer.h"

#include <chrono>

#include <QFile>

#include <sqlite3.h>

namespace calllog::catalogue {

namespace {

constexpr auto kSyncEvery = std::chrono::seconds(1);

}  // namespace

WalSyncer::WalSyncer(QString databasePath)
    : path_(std::move(databasePath)), thread_([this] { run(); }) {}

WalSyncer::~WalSyncer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WalSyncer::written() {
    const std::lock_guard lock(mutex_);
    written_ = true;
}

void WalSyncer::run() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
    } else {
        // The checkpoint syncs the log before it copies it, and the database after.
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    }
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, kSyncEvery, [this] { return stopping_; });
        if (stopping_ || !written_ || db == nullptr) {
            continue;
        }
        written_ = false;
        lock.unlock();
        // Passive: it never waits for the writer or a reader, nor makes them wait.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

}  // namespace calllog::catalogue
