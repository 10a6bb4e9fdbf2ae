#pragma once

#include <cstdint>
#include <vector>

#include <QIODevice>

#include "browser/RecordingReader.h"

namespace calllog::browser {

// Which parties reach both ears.
enum class Parties { Both, LeftOnly, RightOnly };

// The bytes the audio output pulls while a call plays: 16-bit stereo at the recording's
// rate, the parties chosen, the speed applied by stepping through the recording at that
// rate (linear interpolation between frames). A call still being recorded is followed
// `kLiveLagMs` behind the end of the growing file; silence fills in while it catches up.
class PcmStream final : public QIODevice {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PcmStream)

  public:
    static constexpr int kLiveLagMs = 1000;

    PcmStream(RecordingReader& reader, QObject* parent = nullptr);

    void setParties(Parties parties) { parties_ = parties; }
    void setSpeed(double speed);
    double speed() const { return speed_; }
    void setLive(bool live) { live_ = live; }
    bool live() const { return live_; }
    void seekMs(qint64 ms);
    qint64 positionMs() const;
    bool atEnd() const override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

  Q_SIGNALS:
    // The last frame of an ended recording went out.
    void finished();

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

  private:
    // Frames [first, first + count) into the buffer; false when they are not all there.
    bool ensure(qint64 first, qint64 count);
    qint64 playableFrames();

    RecordingReader& reader_;
    Parties parties_ = Parties::Both;
    double speed_ = 1.0;
    bool live_ = false;
    bool ended_ = false;
    double position_ = 0;  // in frames of the recording
    std::vector<int16_t> buffer_;
    qint64 bufferFirst_ = 0;
    qint64 lastRefreshMs_ = -1;
};

}  // namespace calllog::browser
