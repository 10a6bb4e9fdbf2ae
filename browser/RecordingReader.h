#pragma once

#include <cstdint>
#include <vector>

#include <QString>

using SNDFILE = struct sf_private_tag;

namespace calllog::browser {

// Reads a call's WAV recording as stereo 16-bit frames (left: the port's own direction,
// right: the other; a mono file gives the same on both). A recording still being written
// is read again up to where its header has got to.
class RecordingReader {
  public:
    RecordingReader() = default;
    ~RecordingReader();
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    bool open(const QString& path);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    // Opens the file again to learn how far it has grown; false if it went away.
    bool refresh();
    int sampleRate() const { return sampleRate_; }
    qint64 frames() const { return frames_; }
    // Up to `count` frames from `first`, interleaved left, right.
    std::vector<int16_t> read(qint64 first, qint64 count);

  private:
    QString path_;
    SNDFILE* file_ = nullptr;
    int channels_ = 0;
    int sampleRate_ = 0;
    qint64 frames_ = 0;
    qint64 at_ = 0;  // the file's read position, in frames
};

}  // namespace calllog::browser
