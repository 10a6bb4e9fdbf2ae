#include "catalogue/CallJournal.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>

namespace calllog::catalogue {

namespace {

constexpr char kMagic[8] = {'C', 'H', 'A', 'M', 'D', 'I', 'A', 'R'};
constexpr std::uint32_t kVersion = 1;

std::uint64_t pairCheck(std::uint64_t position, std::uint64_t sequence) {
    return ((position * 0x9E3779B97F4A7C15ULL) ^ sequence ^ 0xC3A5C85C97CB3127ULL) *
           0xD6E8FEB86659FD93ULL;
}

}  // namespace

// The file's first page. The committed pair is written by the catalogue's thread and read
// by the window's (its position only) through atomic references.
struct CallJournal::Head {
    char magic[8];
    std::uint32_t version;
    std::uint32_t headBytes;
    std::uint64_t ringBytes;
    std::uint64_t id;
    std::uint64_t committedPosition;
    std::uint64_t committedSequence;
    std::uint64_t committedCheck;  // of the pair: a head torn by a power loss is told apart
};

CallJournal::~CallJournal() {
    close();
}

void CallJournal::close() {
    if (map_ != nullptr) {
        ::munmap(map_, mapBytes_);
        map_ = nullptr;
    }
    head_ = nullptr;
    if (fd_ >= 0) {
        ::close(fd_);  // the lock goes with it
        fd_ = -1;
    }
}

bool CallJournal::open(const QString& path, std::uint64_t fileBytes, int* why) {
    close();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const auto fail = [&](int error) {
        if (why != nullptr) {
            *why = error;
        }
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    };
    if (fd < 0) {
        return fail(errno);
    }
    // One logger per folder: a second one keeps its records in memory.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return fail(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return fail(errno);
    }
    if (static_cast<std::uint64_t>(st.st_size) != fileBytes && !makeNew(fd, fileBytes, why)) {
        ::unlink(name.constData());
        return fail(why != nullptr ? *why : 0);
    }
    void* map = ::mmap(nullptr, fileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        return fail(errno);
    }
    fd_ = fd;
    map_ = map;
    mapBytes_ = fileBytes;
    head_ = static_cast<Head*>(map);
    ring_start_ = static_cast<char*>(map) + kHeadBytes;
    ring_ = fileBytes - kHeadBytes;
    Head& head = *head_;
    const bool ours = std::memcmp(head.magic, kMagic, sizeof kMagic) == 0 &&
                      head.version == kVersion && head.headBytes == kHeadBytes &&
                      head.ringBytes == ring_;
    if (!ours || head.committedCheck != pairCheck(head.committedPosition, head.committedSequence)) {
        // Not a journal of ours, or its head torn: a new one, under a new identity, so that
        // the catalogue takes none of its sequence numbers for ones it holds.
        std::memset(&head, 0, sizeof head);
        std::memcpy(head.magic, kMagic, sizeof kMagic);
        head.version = kVersion;
        head.headBytes = kHeadBytes;
        head.ringBytes = ring_;
        head.id = QRandomGenerator::system()->generate64() | 1;
        head.committedCheck = pairCheck(0, 0);
        std::memset(ring_start_, 0, sizeof(RecordHead));
    }
    id_ = head.id;
    startPosition_ = head.committedPosition;
    startSequence_ = head.committedSequence;
    findEnd();
    return true;
}

bool CallJournal::makeNew(int fd, std::uint64_t fileBytes, int* why) {
    // Its blocks are taken now: a full disk is known at the start, not at a page fault.
    if (::ftruncate(fd, 0) != 0) {
        if (why != nullptr) {
            *why = errno;
        }
        return false;
    }
    const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(fileBytes));
    if (error != 0) {
        if (why != nullptr) {
            *why = error;
        }
        return false;
    }
    return true;
}

void CallJournal::findEnd() {
    // The records after the committed position, as long as they follow one another whole.
    std::uint64_t position = startPosition_;
    std::uint64_t sequence = startSequence_ + 1;
    leftRecords_ = 0;
    while (position - startPosition_ < ring_) {
        const std::uint64_t room = ring_ - position % ring_;
        if (room < sizeof(RecordHead)) {
            position = nextLap(position);
            continue;
        }
        const char* record = at(position);
        if (!isWholeRecord(record, room, id_, sequence)) {
            break;
        }
        RecordHead head;
        std::memcpy(&head, record, sizeof head);
        if (head.event == JournalEvent::Wrap) {
            position = nextLap(position);
            continue;
        }
        position += head.size;
        ++sequence;
        ++leftRecords_;
    }
    end_ = position;
    nextSequence_ = sequence;
    published_.store(end_, std::memory_order_release);
}

bool CallJournal::append(RecordHead head, QStringView a, QStringView b, QStringView c) {
    const std::uint32_t size = recordBytes(head.event, a.size(), b.size(), c.size());
    std::uint64_t position = end_;
    const std::uint64_t room = ring_ - position % ring_;
    const bool wraps = room < size;
    const std::uint64_t newEnd = (wraps ? nextLap(position) : position) + size;
    const std::uint64_t committed =
        std::atomic_ref<std::uint64_t>(head_->committedPosition).load(std::memory_order_acquire);
    if (newEnd - committed > ring_) {
        return false;
    }
    head.sequence = nextSequence_;
    if (wraps) {
        if (room >= sizeof(RecordHead)) {
            RecordHead wrap;
            wrap.sequence = nextSequence_;
            wrap.event = JournalEvent::Wrap;
            writeRecord(at(position), id_, wrap, {}, {}, {});
        }
        position = nextLap(position);
    }
    writeRecord(at(position), id_, head, a, b, c);
    end_ = position + size;
    ++nextSequence_;
    published_.store(end_, std::memory_order_release);
    return true;
}

bool CallJournal::next(std::uint64_t* position, JournalRecord* record) const {
    const std::uint64_t end = published_.load(std::memory_order_acquire);
    while (*position != end) {
        const std::uint64_t room = ring_ - *position % ring_;
        if (room < sizeof(RecordHead)) {
            *position = nextLap(*position);
            continue;
        }
        const char* from = at(*position);
        RecordHead head;
        std::memcpy(&head, from, sizeof head);
        if (head.event == JournalEvent::Wrap) {
            *position = nextLap(*position);
            continue;
        }
        *record = readRecord(from);
        *position += head.size;
        return true;
    }
    return false;
}

void CallJournal::committed(std::uint64_t position, std::uint64_t sequence) {
    Head& head = *head_;
    // The check first undone, then the pair, then the check: a reader after a power loss
    // finds either pair whole or a check that matches neither.
    std::atomic_ref<std::uint64_t>(head.committedCheck).store(0, std::memory_order_relaxed);
    std::atomic_ref<std::uint64_t>(head.committedSequence)
        .store(sequence, std::memory_order_relaxed);
    std::atomic_ref<std::uint64_t>(head.committedPosition)
        .store(position, std::memory_order_release);
    std::atomic_ref<std::uint64_t>(head.committedCheck)
        .store(pairCheck(position, sequence), std::memory_order_relaxed);
}

void CallJournal::sync() const {
    if (map_ != nullptr) {
        ::msync(map_, mapBytes_, MS_SYNC);
    }
}

}  // namespace calllog::catalogue
