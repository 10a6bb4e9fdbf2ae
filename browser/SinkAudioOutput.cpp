#include "browser/SinkAudioOutput.h"

#include <memory>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTimer>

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

void SinkAudioOutput::finish() {
    if (!sink_) {
        return;
    }
    // The sink turns idle as soon as the source is dry, while the sound server still holds
    // the call's last fraction of a second: stopping then would drop it. What has been
    // played stops growing once that is out too (or, failing that, after the time the
    // buffer lasts and a second more).
    QAudioSink* sink = sink_.release();
    const qint64 bufferMs = sink->format().durationForBytes(sink->bufferSize()) / 1000;
    auto* watch = new QTimer(sink);
    watch->setInterval(100);
    auto played = std::make_shared<qint64>(-1);
    auto waited = std::make_shared<qint64>(0);
    QObject::connect(watch, &QTimer::timeout, sink, [sink, watch, played, waited, bufferMs] {
        *waited += watch->interval();
        const qint64 now = sink->processedUSecs();
        if (now != *played && *waited < bufferMs + 1000) {
            *played = now;
            return;
        }
        watch->stop();
        sink->stop();
        sink->deleteLater();
    });
    watch->start();
}

void SinkAudioOutput::stop() {
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
}

}  // namespace calllog::browser
