#pragma once

#include <optional>

#include <QString>

namespace calllog::catalogue {

// What a recording's header and size say.
struct RecordingFacts {
    qint64 frames = 0;
    int sampleRate = 0;
    qint64 bytes = 0;
    // Milliseconds of sound: the last frame's time after the first.
    qint64 lengthMs() const { return sampleRate > 0 ? frames * 1000 / sampleRate : 0; }
};

// None when the file is missing or libsndfile cannot read it.
std::optional<RecordingFacts> readRecordingFacts(const QString& path);

}  // namespace calllog::catalogue
