/*
 * Feeds the audio output from a recording by stepping a fractional frame position through it.
 * readData does the work: playableFrames tells it how far it may go, ensure keeps a block of
 * frames in memory, and each output frame moves the position by the speed. seekMs and positionMs
 * convert that same position to and from milliseconds. When an ended recording runs out, ended_ is
 * set and finished goes out once; a seek clears it so playback can start again.
 */
#include "browser/PcmStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QTimer>

namespace calllog::browser {

namespace {

int16_t between(int16_t a, int16_t b, double fraction) {
    // The subtraction is done in int, so even -32768 to 32767 does not overflow.
    const double value = a + (b - a) * fraction;
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

}  // namespace

PcmStream::PcmStream(RecordingReader& reader, QObject* parent)
    : QIODevice(parent), reader_(reader) {}

void PcmStream::setSpeed(double speed) {
    speed_ = std::clamp(speed, 0.5, 2.0);
}

void PcmStream::seekMs(qint64 ms) {
    const int rate = std::max(reader_.sampleRate(), 1);
    position_ = std::max<double>(0.0, static_cast<double>(ms) * rate / 1000.0);
    ended_ = false;
}

qint64 PcmStream::positionMs() const {
    const int rate = std::max(reader_.sampleRate(), 1);
    return static_cast<qint64>(position_ * 1000.0 / rate);
}

bool PcmStream::atEnd() const {
    return ended_ && !live_;
}

qint64 PcmStream::bytesAvailable() const {
    // Until the end this is a nominal 65536, not a count of bytes held.
    return atEnd() ? QIODevice::bytesAvailable() : 1 << 16;
}

qint64 PcmStream::playableFrames() {
    if (!live_) {
        return reader_.frames();
    }
    const qint64 lag = static_cast<qint64>(reader_.sampleRate()) * kLiveLagMs / 1000;
    return std::max<qint64>(0, reader_.frames() - lag);
}

bool PcmStream::ensure(qint64 first, qint64 count) {
    // Samples are interleaved left and right, so two make a frame.
    const auto held = static_cast<qint64>(buffer_.size() / 2);
    if (first >= bufferFirst_ && first + count <= bufferFirst_ + held) {
        return true;
    }
    buffer_ = reader_.read(first, std::max<qint64>(count, 4096));
    bufferFirst_ = first;
    return static_cast<qint64>(buffer_.size() / 2) >= count;
}

qint64 PcmStream::readData(char* data, qint64 maxSize) {
    const qint64 wanted = maxSize / 4;
    qint64 playable = playableFrames();
    bool refreshed = false;
    qint64 done = 0;
    while (done < wanted) {
        const auto frame = static_cast<qint64>(std::floor(position_));
        const double fraction = position_ - static_cast<double>(frame);
        // Position 10.5 blends frames 10 and 11 and needs 12 frames to exist; position 10.0 needs
        // only 11.
        const qint64 needed = frame + (fraction > 0 ? 2 : 1);
        // At most one refresh per call, so a file that has not grown cannot keep the loop going.
        if (needed > playable && live_ && !refreshed) {
            refreshed = true;
            if (reader_.refresh()) {
                buffer_.clear();
                playable = playableFrames();
                continue;
            }
        }
        if (needed > playable || !ensure(frame, needed - frame)) {
            break;
        }
        const std::size_t at = static_cast<std::size_t>(frame - bufferFirst_) * 2;
        const std::size_t next = fraction > 0 ? at + 2 : at;
        const int16_t left = between(buffer_[at], buffer_[next], fraction);
        const int16_t right = between(buffer_[at + 1], buffer_[next + 1], fraction);
        const int16_t out[2] = {parties_ == Parties::RightOnly ? right : left,
                                parties_ == Parties::LeftOnly ? left : right};
        std::memcpy(data + done * 4, out, sizeof out);
        position_ += speed_;
        ++done;
    }
    if (done < wanted && live_) {
        // Caught up with the growing file: silence until it is a second ahead again.
        std::memset(data + done * 4, 0, static_cast<std::size_t>((wanted - done) * 4));
        return wanted * 4;
    }
    // A partly filled read is returned first; the end is declared by the next one, which gets
    // nothing. The zero timer emits the signal from the event loop, after readData has returned.
    if (done == 0 && wanted > 0 && !ended_) {
        ended_ = true;
        QTimer::singleShot(0, this, &PcmStream::finished);
    }
    return done * 4;
}

qint64 PcmStream::writeData(const char* /*data*/, qint64 /*maxSize*/) {
    return -1;
}

}  // namespace calllog::browser
