#pragma once

#include <QAudioFormat>
#include <QIODevice>
#include <QString>

namespace calllog::browser {

// Where the played samples go: the sound card, or in tests a sink that keeps the bytes.
// The output pulls from the source it was started on, as a QAudioSink does.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Starts pulling `source` in `format`; false (with error() set) when no output works.
    virtual bool start(QIODevice* source, const QAudioFormat& format) = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    // The source has given its last bytes: stops once the output has played what it holds.
    virtual void finish() { stop(); }
    virtual QString error() const = 0;
};

}  // namespace calllog::browser
