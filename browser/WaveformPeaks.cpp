/*
 * Turns interleaved two-channel samples into one peak per channel for each tenth of a second,
 * going on from `frames` so that repeated calls add to what is held.
 */
#include "browser/WaveformPeaks.h"

#include <algorithm>
#include <cstdlib>

#include "browser/RecordingReader.h"

namespace calllog::browser {

void WaveformPeaks::extend(RecordingReader& reader, bool whole) {
    // At 8000 Hz a bucket is 800 frames: a growing recording of 2000 frames gets two peaks and
    // `frames` 1600, a whole one a third peak from the last 400. The floor of 1 keeps the
    // remainders below from dividing by zero.
    const qint64 bucket = std::max(reader.sampleRate() / 10, 1);
    const qint64 total = reader.frames();
    // A partial last bucket is read again once it is complete.
    if (!left.empty() && frames % bucket != 0) {
        left.pop_back();
        right.pop_back();
        frames -= frames % bucket;
    }
    while (frames < total) {
        const qint64 count = std::min<qint64>(bucket * 64, total - frames);
        const std::vector<int16_t> samples = reader.read(frames, count);
        const auto got = static_cast<qint64>(samples.size() / 2);
        if (got == 0) {
            break;
        }
        for (qint64 first = 0; first < got; first += bucket) {
            const qint64 last = std::min(first + bucket, got);
            if (last - first < bucket && !whole) {
                break;
            }
            int loudestLeft = 0;
            int loudestRight = 0;
            for (qint64 i = first; i < last; ++i) {
                loudestLeft = std::max(loudestLeft, std::abs(static_cast<int>(samples[2 * i])));
                loudestRight =
                    std::max(loudestRight, std::abs(static_cast<int>(samples[2 * i + 1])));
            }
            // The magnitude of -32768 is 32768, one above the 32767 that the view scales by.
            left.push_back(static_cast<uint16_t>(std::min(loudestLeft, 32767)));
            right.push_back(static_cast<uint16_t>(std::min(loudestRight, 32767)));
            frames += last - first;
        }
        // Reading on needs a full read, a bucket boundary and, while the recording grows, another
        // full bucket.
        if (got < count || frames % bucket != 0 || (!whole && total - frames < bucket)) {
            break;
        }
    }
}

}  // namespace calllog::browser
