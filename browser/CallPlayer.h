#pragma once

#include <memory>

#include <QFutureSynchronizer>
#include <QObject>
#include <QTimer>

#include "browser/AudioOutput.h"
#include "browser/CallRecord.h"
#include "browser/PcmStream.h"
#include "browser/RecordingCheck.h"
#include "browser/RecordingReader.h"
#include "browser/WaveformPeaks.h"

namespace calllog::browser {

// Plays one call's recording into an audio output: play, pause, seek, parties, speed;
// a call in progress follows its growing file.
class CallPlayer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CallPlayer)

  public:
    static constexpr int kPeakCount = 2000;

    explicit CallPlayer(std::unique_ptr<AudioOutput> output, QObject* parent = nullptr);
    ~CallPlayer() override;

    // Checks the call's recording and draws its picture on another thread (hashing hours of
    // sound takes a while); checked() follows, and the call may then be played if it may.
    void open(const CallRecord& call, const QString& folder);
    // The call's row changed (it ended, its hash arrived): checks again, keeps the place.
    void update(const CallRecord& call, const QString& folder);
    void close();
    const RecordingCheck& check() const { return check_; }
    bool checking() const { return check_.state == RecordingCheck::State::Checking; }
    qint64 callId() const { return callId_; }

    bool play();
    void pause();
    bool playing() const { return playing_; }
    void seekMs(qint64 ms);
    void setParties(Parties parties) { stream_.setParties(parties); }
    void setSpeed(double speed) { stream_.setSpeed(speed); }
    qint64 positionMs() const { return stream_.positionMs(); }
    qint64 durationMs() const;
    const std::vector<uint16_t>& leftPeaks() const { return peaks_.left; }
    const std::vector<uint16_t>& rightPeaks() const { return peaks_.right; }
    QString outputError() const { return output_->error(); }

  Q_SIGNALS:
    // The check that open() or update() began has ended: check() says what it found.
    void checked();
    void positionChanged(qint64 ms);
    void peaksChanged();
    void playingChanged(bool playing);

  private:
    struct Looked {
        RecordingCheck check;
        WaveformPeaks peaks;
    };
    static Looked look(const CallRecord& call, const QString& folder);
    void startLooking(const CallRecord& call, const QString& folder, bool keepPlace);
    void looked(const Looked& found, bool keepPlace);
    void readPeaks();
    void tick();

    std::unique_ptr<AudioOutput> output_;
    RecordingReader reader_;
    PcmStream stream_;
    RecordingCheck check_;
    qint64 callId_ = 0;
    bool started_ = false;
    bool playing_ = false;
    WaveformPeaks peaks_;
    quint64 generation_ = 0;             // of the latest look: older answers are dropped
    QFutureSynchronizer<void> looking_;  // waited for before the player goes
    QTimer ticker_;
    int ticks_ = 0;
};

}  // namespace calllog::browser
