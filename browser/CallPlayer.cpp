#include "browser/CallPlayer.h"

#include <algorithm>
#include <cstdlib>

namespace calllog::browser {

CallPlayer::CallPlayer(std::unique_ptr<AudioOutput> output, QObject* parent)
    : QObject(parent), output_(std::move(output)), stream_(reader_) {
    // Unbuffered: a seek or a change of parties or speed reaches the very next bytes pulled.
    stream_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    connect(&stream_, &PcmStream::finished, this, [this] {
        output_->finish();
        started_ = false;
        playing_ = false;
        ticker_.stop();
        Q_EMIT positionChanged(stream_.positionMs());
        Q_EMIT playingChanged(false);
    });
    ticker_.setInterval(100);
    connect(&ticker_, &QTimer::timeout, this, &CallPlayer::tick);
}

CallPlayer::~CallPlayer() {
    output_->stop();
}

void CallPlayer::close() {
    output_->stop();
    ticker_.stop();
    reader_.close();
    started_ = false;
    const bool wasPlaying = playing_;
    playing_ = false;
    check_ = {};
    callId_ = 0;
    peakFrames_ = 0;
    leftPeaks_.clear();
    rightPeaks_.clear();
    stream_.setLive(false);
    stream_.seekMs(0);
    if (wasPlaying) {
        Q_EMIT playingChanged(false);
    }
    Q_EMIT peaksChanged();
}

const RecordingCheck& CallPlayer::open(const CallRecord& call, const QString& folder) {
    close();
    callId_ = call.id;
    check_ = checkRecording(call, folder);
    if (check_.playable()) {
        if (!reader_.open(check_.path)) {
            check_.state = RecordingCheck::State::Changed;
            check_.sentence = QStringLiteral("Gravação ilegível: não é um WAV completo");
        } else {
            stream_.setLive(check_.state == RecordingCheck::State::InProgress);
            readPeaks();
        }
    }
    Q_EMIT positionChanged(0);
    return check_;
}

void CallPlayer::update(const CallRecord& call, const QString& folder) {
    if (call.id != callId_ || !call.ended()) {
        return;
    }
    const bool recheck =
        check_.state == RecordingCheck::State::InProgress ||
        (check_.state == RecordingCheck::State::Unhashed && !call.sha256.isEmpty());
    if (!recheck) {
        return;
    }
    check_ = checkRecording(call, folder);
    stream_.setLive(false);
    if (!check_.playable()) {
        output_->stop();
        ticker_.stop();
        started_ = false;
        if (playing_) {
            playing_ = false;
            Q_EMIT playingChanged(false);
        }
        reader_.close();
        leftPeaks_.clear();
        rightPeaks_.clear();
        Q_EMIT peaksChanged();
        return;
    }
    reader_.refresh();
    readPeaks();
}

qint64 CallPlayer::durationMs() const {
    return reader_.sampleRate() > 0 ? reader_.frames() * 1000 / reader_.sampleRate() : 0;
}

bool CallPlayer::play() {
    if (!check_.playable() || !reader_.isOpen()) {
        return false;
    }
    if (playing_) {
        return true;
    }
    if (!started_) {
        if (stream_.atEnd()) {
            stream_.seekMs(0);
        }
        QAudioFormat format;
        format.setSampleRate(reader_.sampleRate());
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!output_->start(&stream_, format)) {
            return false;
        }
        started_ = true;
    } else {
        output_->resume();
    }
    playing_ = true;
    ticker_.start();
    Q_EMIT playingChanged(true);
    return true;
}

void CallPlayer::pause() {
    if (!playing_) {
        return;
    }
    output_->suspend();
    playing_ = false;
    ticker_.stop();
    Q_EMIT positionChanged(stream_.positionMs());
    Q_EMIT playingChanged(false);
}

void CallPlayer::seekMs(qint64 ms) {
    stream_.seekMs(std::clamp<qint64>(ms, 0, durationMs()));
    Q_EMIT positionChanged(stream_.positionMs());
}

void CallPlayer::tick() {
    Q_EMIT positionChanged(stream_.positionMs());
    if (stream_.live() && ++ticks_ % 10 == 0) {
        reader_.refresh();
        readPeaks();
    }
}

// One peak for each tenth of a second, added as the recording grows.
void CallPlayer::readPeaks() {
    const qint64 bucket = std::max(reader_.sampleRate() / 10, 1);
    const qint64 frames = reader_.frames();
    const bool whole = !stream_.live();
    // A partial last bucket is read again once it is complete.
    if (!leftPeaks_.empty() && peakFrames_ % bucket != 0) {
        leftPeaks_.pop_back();
        rightPeaks_.pop_back();
        peakFrames_ -= peakFrames_ % bucket;
    }
    while (peakFrames_ < frames) {
        const qint64 count = std::min<qint64>(bucket * 64, frames - peakFrames_);
        const std::vector<int16_t> samples = reader_.read(peakFrames_, count);
        const auto got = static_cast<qint64>(samples.size() / 2);
        if (got == 0) {
            break;
        }
        for (qint64 first = 0; first < got; first += bucket) {
            const qint64 last = std::min(first + bucket, got);
            if (last - first < bucket && !whole) {
                break;
            }
            int left = 0;
            int right = 0;
            for (qint64 i = first; i < last; ++i) {
                left = std::max(left, std::abs(static_cast<int>(samples[2 * i])));
                right = std::max(right, std::abs(static_cast<int>(samples[2 * i + 1])));
            }
            leftPeaks_.push_back(static_cast<uint16_t>(std::min(left, 32767)));
            rightPeaks_.push_back(static_cast<uint16_t>(std::min(right, 32767)));
            peakFrames_ += last - first;
        }
        if (got < count || (peakFrames_ % bucket != 0) ||
            (!whole && frames - peakFrames_ < bucket)) {
            break;
        }
    }
    Q_EMIT peaksChanged();
}

}  // namespace calllog::browser
