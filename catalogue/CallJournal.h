#pragma once

#include <atomic>
#include <cstdint>

#include <QString>
#include <QStringView>

#include "catalogue/JournalRecord.h"

namespace calllog::catalogue {

// The call journal beside the catalogue (chamadas.db-diario): a file made to its full size at
// once and mapped shared, whose ring the window's thread appends records to without a system
// call. What is written into the mapping is the kernel's at once, so a killed process loses
// none of it; the catalogue's thread reads the records back, writes them to the database and
// marks in the file's head how far the database holds them. Records carry consecutive
// sequence numbers and checksums: after a power loss the first record torn or missing ends
// what is read back.
//
// One thread appends (append()), one reads (next(), committed()); the head is read once, by
// open(), before either starts.
class CallJournal {
  public:
    static constexpr std::uint64_t kDefaultBytes = 16 * 1024 * 1024;
    static constexpr std::uint64_t kHeadBytes = 4096;

    CallJournal() = default;
    ~CallJournal();
    CallJournal(const CallJournal&) = delete;
    CallJournal& operator=(const CallJournal&) = delete;

    // Opens the journal, making it when missing or not one; false when it cannot be made or
    // mapped (a folder that takes no files, a full disk) or another program holds it, with
    // the system's reason in `why`. Finds the records a previous run left unwritten.
    bool open(const QString& path, std::uint64_t fileBytes = kDefaultBytes, int* why = nullptr);
    bool isOpen() const { return head_ != nullptr; }
    // Made when the file was; the catalogue keeps it beside the last sequence it wrote.
    std::uint64_t id() const { return id_; }

    // The window's side: false when the ring has no room until the catalogue catches up.
    bool append(RecordHead head, QStringView a = {}, QStringView b = {}, QStringView c = {});

    // Where the first record not yet in the database was at open(), the sequence it follows,
    // and how many records a previous run left from there.
    std::uint64_t committedPosition() const { return startPosition_; }
    std::uint64_t committedSequence() const { return startSequence_; }
    std::uint64_t leftRecords() const { return leftRecords_; }

    // The catalogue's side: the record at `*position` if one is there, and `*position` moved
    // past it; false at the end of what was appended so far.
    bool next(std::uint64_t* position, JournalRecord* record) const;
    // The end of what was appended so far (the window's thread may append on).
    std::uint64_t appended() const { return published_.load(std::memory_order_acquire); }
    // The database holds every record before `position`, the last of them `sequence`.
    void committed(std::uint64_t position, std::uint64_t sequence);
    // Puts the mapping's changed pages on the disk.
    void sync() const;

  private:
    struct Head;
    void close();
    static bool makeNew(int fd, std::uint64_t fileBytes, int* why);
    void findEnd();
    std::uint64_t nextLap(std::uint64_t position) const { return (position / ring_ + 1) * ring_; }
    char* at(std::uint64_t position) const { return ring_start_ + position % ring_; }

    int fd_ = -1;
    void* map_ = nullptr;
    std::uint64_t mapBytes_ = 0;
    Head* head_ = nullptr;
    char* ring_start_ = nullptr;
    std::uint64_t ring_ = 0;
    std::uint64_t id_ = 0;
    std::uint64_t startPosition_ = 0;
    std::uint64_t startSequence_ = 0;
    std::uint64_t leftRecords_ = 0;

    // The window's thread.
    std::uint64_t end_ = 0;
    std::uint64_t nextSequence_ = 1;
    // Written by the window's thread, read by the catalogue's.
    std::atomic<std::uint64_t> published_{0};
};

}  // namespace calllog::catalogue
