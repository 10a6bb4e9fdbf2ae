#pragma once

#include <vector>

#include <QString>

namespace calllog {

// What libsndfile reads back from a recording.
struct WavFacts {
    bool opened = false;
    int sampleRate = 0;
    int channels = 0;
    int format = 0;
    long long frames = 0;
};
WavFacts readWav(const QString& path);
// Peak absolute sample of each channel.
std::vector<int> wavPeaks(const QString& path);

}  // namespace calllog
