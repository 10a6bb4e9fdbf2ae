/*
 * Reads frames through libsndfile and hands them out as stereo. The handle and its position are
 * kept between calls, so reads that follow one another need no seek. The frame count is fixed at
 * open(), which is why a growing file needs refresh().
 */
#include "browser/RecordingReader.h"

#include <sndfile.h>

#include <QFile>

namespace calllog::browser {

RecordingReader::~RecordingReader() {
    close();
}

// The path is kept even when opening fails, so a later refresh() can try it again.
bool RecordingReader::open(const QString& path) {
    close();
    path_ = path;
    SF_INFO info{};
    file_ = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (file_ == nullptr) {
        return false;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        close();
        return false;
    }
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
    frames_ = info.frames;
    at_ = 0;
    return true;
}

void RecordingReader::close() {
    if (file_ != nullptr) {
        sf_close(file_);
        file_ = nullptr;
    }
    frames_ = 0;
    at_ = 0;
}

// A failed reopening leaves the reader closed, with 0 frames.
bool RecordingReader::refresh() {
    const QString path = path_;
    return open(path);
}

std::vector<int16_t> RecordingReader::read(qint64 first, qint64 count) {
    std::vector<int16_t> frames;
    if (file_ == nullptr || first < 0 || first >= frames_ || count <= 0) {
        return frames;
    }
    // Cut to what is left: of 100 frames, 50 from frame 90 become 10.
    count = std::min(count, frames_ - first);
    if (at_ != first) {
        if (sf_seek(file_, first, SEEK_SET) < 0) {
            return frames;
        }
        at_ = first;
    }
    std::vector<int16_t> raw(static_cast<std::size_t>(count * channels_));
    const sf_count_t got = sf_readf_short(file_, raw.data(), count);
    // Fewer frames than asked may come, so position and result follow `got`.
    at_ += got;
    if (channels_ == 2) {
        raw.resize(static_cast<std::size_t>(got * 2));
        return raw;
    }
    frames.resize(static_cast<std::size_t>(got * 2));
    // Mono samples a, b become a, a, b, b.
    for (sf_count_t i = 0; i < got; ++i) {
        frames[static_cast<std::size_t>(2 * i)] = raw[static_cast<std::size_t>(i)];
        frames[static_cast<std::size_t>(2 * i + 1)] = raw[static_cast<std::size_t>(i)];
    }
    return frames;
}

}  // namespace calllog::browser
