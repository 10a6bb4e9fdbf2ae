/*
 * Keeps sample queues, CAS bits and events in memory and answers the system calls on its
 * descriptors from them. Writes and ioctls change only the calling channel's own state; tick()
 * carries audio and signalling over to the peer, where read() and ioctl() then find them. The
 * wrappers at the end pass a call to the one shared instance when owns() accepts the descriptor.
 * reset() has to come first: until then there are no channels and owns() refuses every descriptor.
 */
#include "FakeDahdiCard.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <sys/ioctl.h>
#include <sys/time.h>
#include <sys/types.h>

#include <dahdi/user.h>

namespace calllog {

namespace {
constexpr int64_t kCasDelayUs = 2000;  // one CAS multiframe
constexpr std::size_t kRxBlocksKept = 4;
}  // namespace

FakeDahdiCard& FakeDahdiCard::instance() {
    static FakeDahdiCard card;
    return card;
}

// Flipping the lowest bit pairs neighbours, 0 with 1 and 2 with 3. All queues and bits start
// afresh, and references taken from channel() before this no longer hold.
void FakeDahdiCard::reset(int pairs) {
    channels_.assign(2 * static_cast<std::size_t>(pairs), Channel{});
    for (int i = 0; i < 2 * pairs; ++i) {
        channels_[static_cast<std::size_t>(i)].peer = i ^ 1;
    }
    nowUs_ = 0;
}

bool FakeDahdiCard::owns(int fd) const {
    return fd >= kFirstFd && fd < kFirstFd + static_cast<int>(channels_.size());
}

// Room for less than a whole block does not count: with the default 640-byte capacity and 160-byte
// blocks, a channel is writable up to 480 queued bytes.
bool FakeDahdiCard::ready(int index) const {
    const Channel& c = channels_[static_cast<std::size_t>(index)];
    return !c.events.empty() || !c.rxBlocks.empty() ||
           c.tx.size() + static_cast<std::size_t>(c.blockSize) <= c.txCapacity;
}

void FakeDahdiCard::tick() {
    // The clock moves before deliveries are checked, so bits sent at 5000 us, due at 7000, arrive
    // in the second tick after.
    nowUs_ += 1000;
    for (Channel& c : channels_) {
        Channel& peer = channels_[static_cast<std::size_t>(c.peer)];
        // Due times are queued in rising order, so checking the front is enough.
        while (!c.casInFlight.empty() && c.casInFlight.front().first <= nowUs_) {
            const int bits = c.casInFlight.front().second;
            c.casInFlight.pop_front();
            if (peer.rxBits != bits) {
                peer.rxBits = bits;
                peer.events.push_back(DAHDI_EVENT_BITSCHANGED);
            }
        }
        for (uint8_t& sample : c.lastTx) {
            sample = 0xD5;  // A-law silence on underrun
            if (!c.tx.empty()) {
                sample = c.tx.front();
                c.tx.pop_front();
            }
        }
        peer.rxFill.insert(peer.rxFill.end(), std::begin(c.lastTx), std::end(c.lastTx));
        // At 8 samples a tick, a 160-byte block is complete after 20 ticks.
        if (static_cast<int>(peer.rxFill.size()) >= peer.blockSize) {
            peer.rxBlocks.emplace_back(peer.rxFill.begin(), peer.rxFill.begin() + peer.blockSize);
            peer.rxFill.erase(peer.rxFill.begin(), peer.rxFill.begin() + peer.blockSize);
            // A reader that falls behind loses the oldest audio: a fifth waiting block pushes out
            // the first.
            if (peer.rxBlocks.size() > kRxBlocksKept) {
                peer.rxBlocks.pop_front();
            }
        }
    }
}

// The descriptor must be one that owns() accepts, since it is turned straight into an index.
int FakeDahdiCard::ioctl(int fd, unsigned long request, void* arg) {
    Channel& c = channels_[static_cast<std::size_t>(fd - kFirstFd)];
    int* value = static_cast<int*>(arg);
    switch (request) {
        case DAHDI_CHANNO:
            *value = fd - kFirstFd + 1;
            return 0;
        case DAHDI_GET_PARAMS: {
            auto* p = static_cast<dahdi_params*>(arg);
            std::memset(p, 0, sizeof(*p));
            p->channo = fd - kFirstFd + 1;
            p->sigtype = DAHDI_SIG_CAS;
            p->curlaw = DAHDI_LAW_ALAW;
            return 0;
        }
        case DAHDI_GET_BUFINFO:
            std::memset(arg, 0, sizeof(dahdi_bufferinfo));
            return 0;
        // These sizes also set the length of received blocks. Four buffers of 160 bytes let 640
        // bytes wait, which is 80 ms of sound.
        case DAHDI_SET_BUFINFO: {
            auto* b = static_cast<dahdi_bufferinfo*>(arg);
            c.blockSize = b->bufsize;
            c.txCapacity =
                static_cast<std::size_t>(b->numbufs) * static_cast<std::size_t>(b->bufsize);
            return 0;
        }
        case DAHDI_SETGAINS:
        case DAHDI_SETLAW:
        case DAHDI_ECHOCANCEL:
            return 0;
        case DAHDI_SETTXBITS: {
            // Sending the same four bits again queues nothing, so the peer gets no event for it.
            const int bits = *value & 0xF;
            if (bits != c.txBits) {
                c.txBits = bits;
                c.casInFlight.emplace_back(nowUs_ + kCasDelayUs, bits);
            }
            return 0;
        }
        case DAHDI_GETRXBITS:
            *value = c.rxBits;
            return 0;
        case DAHDI_FLUSH:
            if ((*value & DAHDI_FLUSH_WRITE) != 0) {
                c.tx.clear();
            }
            // The partly filled block goes too, so the next one holds only samples that arrive
            // after the flush. CAS changes in flight survive a flush of any kind.
            if ((*value & DAHDI_FLUSH_READ) != 0) {
                c.rxBlocks.clear();
                c.rxFill.clear();
            }
            if ((*value & DAHDI_FLUSH_EVENT) != 0) {
                c.events.clear();
            }
            return 0;
        case DAHDI_IOMUX: {
            // The argument carries both question and answer, so the wanted flags are read before
            // the result overwrites them. With DAHDI_IOMUX_NOWAIT, nothing ready is a success with
            // 0.
            const int want = *value;
            int got = 0;
            if ((want & DAHDI_IOMUX_SIGEVENT) != 0 && !c.events.empty()) {
                got |= DAHDI_IOMUX_SIGEVENT;
            }
            if ((want & DAHDI_IOMUX_READ) != 0 && !c.rxBlocks.empty()) {
                got |= DAHDI_IOMUX_READ;
            }
            if ((want & DAHDI_IOMUX_WRITE) != 0 &&
                c.tx.size() + static_cast<std::size_t>(c.blockSize) <= c.txCapacity) {
                got |= DAHDI_IOMUX_WRITE;
            }
            if (got == 0 && (want & DAHDI_IOMUX_NOWAIT) == 0) {
                errno = EAGAIN;  // the simulated card never blocks
                return -1;
            }
            *value = got;
            return 0;
        }
        case DAHDI_GETEVENT:
            *value = DAHDI_EVENT_NONE;
            if (!c.events.empty()) {
                *value = c.events.front();
                c.events.pop_front();
            }
            return 0;
        default:
            errno = ENOTTY;
            return -1;
    }
}

long FakeDahdiCard::read(int fd, void* buffer, std::size_t size) {
    Channel& c = channels_[static_cast<std::size_t>(fd - kFirstFd)];
    if (!c.events.empty()) {
        errno = ELAST;  // DAHDI: an event must be fetched first
        return -1;
    }
    if (c.rxBlocks.empty()) {
        errno = EAGAIN;
        return -1;
    }
    std::vector<uint8_t> block = std::move(c.rxBlocks.front());
    c.rxBlocks.pop_front();
    // One read uses up a block: asking for 100 bytes of 160 drops the other 60.
    const std::size_t n = std::min(block.size(), size);
    std::memcpy(buffer, block.data(), n);
    return static_cast<long>(n);
}

long FakeDahdiCard::write(int fd, const void* buffer, std::size_t size) {
    Channel& c = channels_[static_cast<std::size_t>(fd - kFirstFd)];
    // DAHDI_SET_BUFINFO can shrink the capacity below what is queued; comparing first keeps the
    // unsigned difference from wrapping round.
    const std::size_t room = c.txCapacity > c.tx.size() ? c.txCapacity - c.tx.size() : 0;
    if (room == 0) {
        errno = EAGAIN;
        return -1;
    }
    // A write may be cut short: 160 bytes offered with 100 free returns 100.
    const std::size_t n = std::min(size, room);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    c.tx.insert(c.tx.end(), bytes, bytes + n);
    return static_cast<long>(n);
}

}  // namespace calllog

// The linker's --wrap option names these: calls to ioctl, read, write and gettimeofday reach
// __wrap_<name>, and __real_<name> is the C library's own.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
int __real_ioctl(int fd, unsigned long request, ...);
ssize_t __real_read(int fd, void* buffer, size_t size);
ssize_t __real_write(int fd, const void* buffer, size_t size);

int __wrap_ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    calllog::FakeDahdiCard& card = calllog::FakeDahdiCard::instance();
    return card.owns(fd) ? card.ioctl(fd, request, arg) : __real_ioctl(fd, request, arg);
}

ssize_t __wrap_read(int fd, void* buffer, size_t size) {
    calllog::FakeDahdiCard& card = calllog::FakeDahdiCard::instance();
    return card.owns(fd) ? card.read(fd, buffer, size) : __real_read(fd, buffer, size);
}

ssize_t __wrap_write(int fd, const void* buffer, size_t size) {
    calllog::FakeDahdiCard& card = calllog::FakeDahdiCard::instance();
    return card.owns(fd) ? card.write(fd, buffer, size) : __real_write(fd, buffer, size);
}

// OpenR2's timers run on the card's clock.
int __wrap_gettimeofday(struct timeval* tv, void* /*tz*/) {
    // No descriptor is involved, so a wrapped call gets simulated time whatever it is for, and
    // that time stands still between ticks. At 2,345,000 us the result is 2 s past the fixed base
    // plus 345,000 us.
    const int64_t us = calllog::FakeDahdiCard::instance().nowUs();
    tv->tv_sec = 1'700'000'000 + us / 1'000'000;
    tv->tv_usec = us % 1'000'000;
    return 0;
}
}
// NOLINTEND(bugprone-reserved-identifier)
