#include "quindarel/dahdi/DahdiChannel.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <QSocketNotifier>

#include <dahdi/user.h>

namespace quindarel::dahdi {
namespace {

constexpr const char* kChannelDevice = "/dev/dahdi/channel";
// Audio already handed on is dropped from the front once this much of it has gathered.
constexpr std::size_t kCompactAfter = 4096;
// A device that keeps raising events without end is not looped on for ever.
constexpr int kMostEventsAtOnce = 64;

}  // namespace

DahdiChannel::DahdiChannel(DahdiSystem& system, int channo) : system_(system), channo_(channo) {}

DahdiChannel::~DahdiChannel() {
    stopWatching();
}

bool DahdiChannel::open(std::function<void(DahdiChannel&)> onActivity) {
    fd_ = system_.openReadOnly(kChannelDevice);
    int channo = channo_;
    int blockSize = kBlockSize;
    int bits = 0;
    if (fd_ < 0 || system_.ioctl(fd_, DAHDI_SPECIFY, &channo) != 0 ||
        system_.ioctl(fd_, DAHDI_SET_BLOCKSIZE, &blockSize) != 0 ||
        system_.ioctl(fd_, DAHDI_GETRXBITS, &bits) != 0) {
        fail(Failure::Unavailable);
        return false;
    }
    bits_ = latestBits_ = static_cast<uint8_t>(bits & 0xF);
    lastReadUs_ = system_.nowUs();
    onActivity_ = std::move(onActivity);
    // The device tells of audio by POLLIN and of events by POLLPRI; either way the channel
    // reads, and a read with an event waiting says so first.
    readable_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    event_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Exception);
    for (QSocketNotifier* notifier : {readable_.get(), event_.get()}) {
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
            drain();
            if (onActivity_) {
                onActivity_(*this);
            }
        });
    }
    return true;
}

void DahdiChannel::drain() {
    if (!live()) {
        return;
    }
    // One block a time: poll is level-triggered, so a second one waiting wakes the loop again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        uint8_t block[kBlockSize];
        const ssize_t n = system_.read(fd_, block, sizeof block);
        if (n > 0) {
            audio_.insert(audio_.end(), block, block + n);
            received_ += n;
            lastReadUs_ = system_.nowUs();
            return;
        }
        if (n == 0) {
            fail(Failure::DeviceGone);
            return;
        }
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            return;
        }
        if (error == EINTR) {
            continue;
        }
        if (error == ELAST) {
            if (!takeEvents()) {
                return;
            }
            continue;
        }
        fail(error == ENODEV || error == ENXIO ? Failure::DeviceGone : Failure::ReadFailed);
        return;
    }
}

bool DahdiChannel::takeEvents() {
    for (int i = 0; i < kMostEventsAtOnce; ++i) {
        int event = DAHDI_EVENT_NONE;
        if (system_.ioctl(fd_, DAHDI_GETEVENT, &event) != 0) {
            fail(errno == ENODEV ? Failure::DeviceGone : Failure::QueryFailed);
            return false;
        }
        switch (event) {
            case DAHDI_EVENT_NONE:
                return true;
            case DAHDI_EVENT_BITSCHANGED: {
                int bits = 0;
                if (system_.ioctl(fd_, DAHDI_GETRXBITS, &bits) != 0) {
                    fail(errno == ENODEV ? Failure::DeviceGone : Failure::QueryFailed);
                    return false;
                }
                bitsChanged(static_cast<uint8_t>(bits & 0xF));
                break;
            }
            case DAHDI_EVENT_ALARM:
            case DAHDI_EVENT_NOALARM:
                alarmEvent_ = true;
                break;
            case DAHDI_EVENT_REMOVED:
                fail(Failure::DeviceGone);
                return false;
            default:
                break;
        }
    }
    return true;
}

// The device raised the event in the millisecond just gone (its 8-sample chunk), while the
// block holding it was still filling: the time since the last block says how far it had come.
void DahdiChannel::bitsChanged(uint8_t bits) {
    const int64_t sinceMs = (system_.nowUs() - lastReadUs_ + 500) / 1000;
    int64_t sample = received_ + (sinceMs - 1) * r2::kTickSamples;
    sample = std::max(sample, received_);
    if (!changes_.empty()) {
        sample = std::max(sample, changes_.back().sample);
    }
    changes_.push_back({sample, bits});
    latestBits_ = bits;
}

bool DahdiChannel::takeAlarmEvent() {
    return std::exchange(alarmEvent_, false);
}

void DahdiChannel::fail(Failure why) {
    if (!live()) {
        return;
    }
    failure_ = why;
    failedFrom_ = received_;
    stopWatching();
}

void DahdiChannel::stopWatching() {
    // The notifiers go before the descriptor they watch; one may be what called us.
    for (auto* notifier : {&readable_, &event_}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            notifier->release()->deleteLater();
        }
    }
    if (fd_ >= 0) {
        system_.close(fd_);
        fd_ = -1;
    }
}

bool DahdiChannel::lineAt(int64_t ms, r2::DirectionTick& out) {
    const int64_t first = ms * r2::kTickSamples;
    const int64_t end = first + r2::kTickSamples;
    while (!changes_.empty() && changes_.front().sample < end) {
        bits_ = changes_.front().bits;
        changes_.pop_front();
    }
    const int64_t offset = first - audioBase_;
    const bool held =
        offset >= 0 && static_cast<std::size_t>(offset) + r2::kTickSamples <= audio_.size();
    if (!live() && first >= failedFrom_) {
        out.cas = r2::cas::kIdle;
        out.alaw.fill(r2::kAlawSilence);
        audio_.clear();
        audioBase_ = end;
        return false;
    }
    out.cas = bits_;
    if (held) {
        std::copy_n(audio_.begin() + offset, r2::kTickSamples, out.alaw.begin());
    } else {
        out.alaw.fill(r2::kAlawSilence);
    }
    if (offset + r2::kTickSamples >= static_cast<int64_t>(kCompactAfter) &&
        static_cast<std::size_t>(offset) + r2::kTickSamples <= audio_.size()) {
        audio_.erase(audio_.begin(), audio_.begin() + offset + r2::kTickSamples);
        audioBase_ = end;
    }
    return true;
}

}  // namespace quindarel::dahdi
