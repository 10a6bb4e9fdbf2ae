/*
 * Checks a call's recording on a worker thread, then plays it by letting the audio output pull
 * bytes from stream_, which reads through reader_. Each look carries a generation number; its
 * answer is handed back to the player's thread and dropped if a newer look or a close came in
 * between. started_ says that the output has been opened on the stream, playing_ that sound is
 * running, so a paused player has the first without the second. While a recording still grows, the
 * ticker also refreshes the reader and the peaks.
 */
#include "browser/CallPlayer.h"

#include <algorithm>
#include <cstdlib>

#include <QtConcurrent>

namespace calllog::browser {

CallPlayer::CallPlayer(std::unique_ptr<AudioOutput> output, QObject* parent)
    : QObject(parent), output_(std::move(output)), stream_(reader_) {
    // Unbuffered: a seek or a change of parties or speed reaches the very next bytes pulled.
    stream_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // At the end of the sound both flags are cleared, so the next play() opens the output anew
    // instead of resuming it.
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

// The output pulls from stream_, which is destroyed before output_, so it is stopped first. The
// workers hold this, so every one must end before the members go; answers still queued are
// discarded with the QObject.
CallPlayer::~CallPlayer() {
    output_->stop();
    looking_.waitForFinished();
}

// Raising the generation makes a look still running answer in vain. The output stops before the
// reader it draws from is closed.
void CallPlayer::close() {
    ++generation_;
    output_->stop();
    ticker_.stop();
    reader_.close();
    started_ = false;
    const bool wasPlaying = playing_;
    playing_ = false;
    check_ = {};
    callId_ = 0;
    peaks_ = {};
    stream_.setLive(false);
    stream_.seekMs(0);
    if (wasPlaying) {
        Q_EMIT playingChanged(false);
    }
    Q_EMIT peaksChanged();
}

// Runs on the worker thread, so it is static, touches no member and opens a reader of its own
// rather than sharing reader_ with playback.
CallPlayer::Looked CallPlayer::look(const CallRecord& call, const QString& folder) {
    Looked found;
    found.check = checkRecording(call, folder);
    if (!found.check.playable()) {
        return found;
    }
    RecordingReader reader;
    // A file can pass the check and still not open as sound; it is then reported as Changed.
    if (!reader.open(found.check.path)) {
        found.check.state = RecordingCheck::State::Changed;
        found.check.sentence = QStringLiteral("Gravação ilegível: não é um WAV completo");
        return found;
    }
    found.peaks.extend(reader, found.check.state != RecordingCheck::State::InProgress);
    return found;
}

void CallPlayer::startLooking(const CallRecord& call, const QString& folder, bool keepPlace) {
    const quint64 generation = ++generation_;
    check_.state = RecordingCheck::State::Checking;
    check_.sentence = QStringLiteral("Verificando a gravação…");
    // The answer comes back to this thread; the destructor waits for every look begun.
    looking_.addFuture(QtConcurrent::run([this, generation, call, folder, keepPlace] {
        Looked found = look(call, folder);
        QMetaObject::invokeMethod(this, [this, generation, keepPlace, found = std::move(found)] {
            // Compared on the player's thread, where generation_ is also raised, so no lock is
            // needed.
            if (generation == generation_) {
                looked(found, keepPlace);
            }
        });
    }));
}

void CallPlayer::open(const CallRecord& call, const QString& folder) {
    close();
    callId_ = call.id;
    startLooking(call, folder, false);
    Q_EMIT positionChanged(0);
}

void CallPlayer::update(const CallRecord& call, const QString& folder) {
    if (call.id != callId_) {
        return;
    }
    const bool hashed = !call.sha256.isEmpty();
    // Two changes call for a new look: a recording in progress whose call ended or got its hash,
    // and an unhashed one that got its hash. Other changes to the row leave playback and check
    // alone.
    const bool recheck =
        (check_.state == RecordingCheck::State::InProgress && (call.ended() || hashed)) ||
        (check_.state == RecordingCheck::State::Unhashed && hashed);
    if (recheck) {
        startLooking(call, folder, true);
    }
}

void CallPlayer::looked(const Looked& found, bool keepPlace) {
    check_ = found.check;
    // Set before the peaks are read, because readPeaks() takes from it whether the recording is
    // complete.
    stream_.setLive(check_.state == RecordingCheck::State::InProgress);
    if (!check_.playable()) {
        output_->stop();
        ticker_.stop();
        started_ = false;
        if (playing_) {
            playing_ = false;
            Q_EMIT playingChanged(false);
        }
        reader_.close();
        peaks_ = {};
    } else {
        // On an update the open reader is refreshed rather than reopened, so the place in the
        // sound is kept. If the first look never opened it, it is opened now.
        const bool ready =
            keepPlace && reader_.isOpen() ? reader_.refresh() : reader_.open(check_.path);
        if (!ready) {
            check_.state = RecordingCheck::State::Missing;
            check_.sentence = QStringLiteral("Gravação não encontrada");
            peaks_ = {};
        } else {
            peaks_ = found.peaks;
            // What was added while the peaks were read (a growing file) is read here.
            readPeaks();
        }
    }
    Q_EMIT peaksChanged();
    Q_EMIT checked();
    if (!keepPlace) {
        Q_EMIT positionChanged(0);
    }
}

// Multiplies before dividing to keep the fraction of a second: 12,000 frames at 8,000 Hz give
// 1,500 ms, not 1,000. A rate of 0 gives 0 instead of a division by zero.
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
        // Play after the end begins again from the start.
        if (stream_.atEnd()) {
            stream_.seekMs(0);
        }
        QAudioFormat format;
        format.setSampleRate(reader_.sampleRate());
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        // When the output does not start, both flags stay false, so play() can be called again;
        // outputError() passes on the output's error.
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
    // With no sound the duration is 0, so every seek lands on 0.
    stream_.seekMs(std::clamp<qint64>(ms, 0, durationMs()));
    Q_EMIT positionChanged(stream_.positionMs());
}

void CallPlayer::tick() {
    Q_EMIT positionChanged(stream_.positionMs());
    // The ticker fires every 100 ms, so a growing file is read again about once a second. ticks_
    // counts only while the stream is live.
    if (stream_.live() && ++ticks_ % 10 == 0) {
        reader_.refresh();
        readPeaks();
    }
}

void CallPlayer::readPeaks() {
    peaks_.extend(reader_, !stream_.live());
    Q_EMIT peaksChanged();
}

}  // namespace calllog::browser
