#pragma once

#include <cstdint>
#include <vector>

#include <QtGlobal>

namespace calllog::browser {

class RecordingReader;

// The loudest sample of each tenth of a second of a recording, for each party.
struct WaveformPeaks {
    std::vector<uint16_t> left;
    std::vector<uint16_t> right;
    qint64 frames = 0;  // frames of the recording the peaks cover

    // Adds the peaks of the frames the reader has past `frames`; the last, partial tenth
    // only when the recording is `whole` (a growing one's is read again when complete).
    void extend(RecordingReader& reader, bool whole);
};

}  // namespace calllog::browser
