#include "browser/SinkAudioOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace calllog::browser {

SinkAudioOutput::~SinkAudioOutput() {
    stop();
}

bool SinkAudioOutput::start(QIODevice* source, const QAudioFormat& format) {
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        error_ = QStringLiteral("Não há saída de áudio neste computador.");
        return false;
    }
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->start(source);
    if (sink_->error() != QAudio::NoError) {
        error_ = QStringLiteral("A saída de áudio não aceitou a gravação.");
        sink_.reset();
        return false;
    }
    error_.clear();
    return true;
}

void SinkAudioOutput::suspend() {
    if (sink_) {
        sink_->suspend();
    }
}

void SinkAudioOutput::resume() {
    if (sink_) {
        sink_->resume();
    }
}

void SinkAudioOutput::stop() {
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
}

}  // namespace calllog::browser
