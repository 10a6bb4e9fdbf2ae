#pragma once

#include <memory>

#include <QAudioSink>

#include "browser/AudioOutput.h"

namespace calllog::browser {

// The default audio output of the machine, through a QAudioSink in pull mode.
class SinkAudioOutput final : public AudioOutput {
  public:
    SinkAudioOutput() = default;
    ~SinkAudioOutput() override;
    SinkAudioOutput(const SinkAudioOutput&) = delete;
    SinkAudioOutput& operator=(const SinkAudioOutput&) = delete;

    bool start(QIODevice* source, const QAudioFormat& format) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    void finish() override;
    QString error() const override { return error_; }

  private:
    std::unique_ptr<QAudioSink> sink_;
    QString error_;
};

}  // namespace calllog::browser
