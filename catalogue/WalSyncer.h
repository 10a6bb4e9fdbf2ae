#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include <QString>

namespace calllog::catalogue {

// Puts the catalogue's committed log on the disk once a second and copies it into the
// database file, through a connection and a thread of its own: a sync may take a loaded
// disk tens of milliseconds, longer than the window may ever wait. The window's writer
// commits without syncing; this is what bounds a power loss to the last second.
class WalSyncer {
  public:
    explicit WalSyncer(QString databasePath);
    ~WalSyncer();
    WalSyncer(const WalSyncer&) = delete;
    WalSyncer& operator=(const WalSyncer&) = delete;

    // Something was committed: it is synced within a second.
    void written();

  private:
    void run();

    QString path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool written_ = false;
    std::thread thread_;
};

}  // namespace calllog::catalogue
