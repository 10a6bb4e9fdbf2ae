// Recordings as the line carries them: with format=alaw a WAV file of A-law samples (format
// tag 6) holding the very bytes that crossed the line; the default, 16-bit PCM, holds their
// expansion.
#include <cmath>
#include <vector>

#include <QFile>

#include <sndfile.h>
#include <spandsp.h>

#include "quindarel/LineOptions.h"
#include "quindarel/r2/CaptureWriter.h"
#include "quindarel/r2/LineGenerator.h"
#include "tests/support/QuindarelFixture.h"

namespace calllog {

namespace {

using quindarel::LibraryEvent;
namespace event = quindarel::event;
using quindarel::r2::kAlawSilence;
using quindarel::r2::LinkTick;

// A recording's samples as stored, channel after channel interleaved: A-law bytes, or
// 16-bit values.
struct Stored {
    // Stays 0, with no channels and no samples, when the file cannot be opened, so the checks on
    // format and size fail in the test.
    int format = 0;
    int channels = 0;
    std::vector<uint8_t> alaw;
    std::vector<int16_t> linear;
};

Stored readStored(const QString& path) {
    Stored stored;
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (file == nullptr) {
        return stored;
    }
    stored.format = info.format;
    stored.channels = info.channels;
    // Samples, not frames: one second of stereo at 8000 frames is 16000.
    const auto count = static_cast<std::size_t>(info.frames * info.channels);
    // A-law is read raw because sf_read_short would expand it, and the tests need the bytes
    // exactly as stored.
    if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_ALAW) {
        stored.alaw.resize(count);
        // The second resize cuts the vector to what was really read, so a short read shows up as a
        // wrong size and not as trailing zeros. An A-law sample is one byte, so the count of
        // samples serves as the count of bytes.
        stored.alaw.resize(static_cast<std::size_t>(
            sf_read_raw(file, stored.alaw.data(), static_cast<sf_count_t>(count))));
    } else {
        stored.linear.resize(count);
        stored.linear.resize(static_cast<std::size_t>(
            sf_read_short(file, stored.linear.data(), static_cast<sf_count_t>(count))));
    }
    sf_close(file);
    return stored;
}

// The WAV format tag and bits per sample, from the file's own fmt chunk.
std::pair<int, int> formatTag(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray head = file.read(64);
    const int fmt = head.indexOf("fmt ");
    // The chunk's name and length take 8 bytes and the PCM fields 16, so 24 bytes must be there
    // before bytes 22 and 23 are read.
    if (fmt < 0 || head.size() < fmt + 24) {
        return {};
    }
    const auto byte = [&](int at) { return static_cast<uint8_t>(head[fmt + at]); };
    // Both fields are little-endian 16-bit values: the tag opens the chunk's body at 8, and the
    // bits per sample lie 14 bytes further on. Bytes 06 00 give 6.
    return {byte(8) | byte(9) << 8, byte(22) | byte(23) << 8};
}

// Each test writes its settings and starts the library first; record() then creates the logger and
// moves the simulated time, so the length of a recording is exact and nothing waits on a real
// clock.
class LineAudioRecording : public QuindarelFixture {
  protected:
    // Records port 1 for `ms` after `afterMs` of line.
    QString record(const char* name, int64_t afterMs, int64_t ms) {
        createLoggers(1, 1);
        control->advance(afterMs);
        const QString path = recordPath(name);
        // A refusal fails the test but does not end it: the path is returned all the same, and
        // reading it back then gives an empty Stored.
        EXPECT_EQ(control->RecordFile(1, path, {}), 0);
        control->advance(ms);
        EXPECT_EQ(control->StopRecordFile(1), 0);
        return path;
    }

    // A capture whose slot 1 carries every A-law code in turn one way and the other way
    // round back, on an idle line.
    QString everyCodeCapture(int64_t ms) {
        const QString path = config.filePath(QStringLiteral("codes.cap"));
        quindarel::r2::CaptureWriter writer(QFile::encodeName(path).toStdString(), 1);
        EXPECT_TRUE(writer.ok());
        std::vector<LinkTick> line(1);
        for (int64_t at = 0; at < ms; ++at) {
            auto& slot = line[0].slots[0];
            for (int i = 0; i < quindarel::r2::kTickSamples; ++i) {
                // The cast wraps at 256, so the codes run on without a gap from tick to tick: tick
                // 0 carries 0 to 7, tick 31 ends at 255 and tick 32 begins at 0 again. Every code
                // passes once in 32 ms.
                const auto code = static_cast<uint8_t>(at * 8 + i);
                slot[0].alaw[static_cast<std::size_t>(i)] = code;
                // The mirrored code makes the two directions differ at every sample, so swapped or
                // doubled channels cannot go unnoticed.
                slot[1].alaw[static_cast<std::size_t>(i)] = static_cast<uint8_t>(255 - code);
            }
            writer.write(at, line);
        }
        return path;
    }
};

TEST_F(LineAudioRecording, EveryCodeOfTheLineIsStoredAsItCame) {
    // Ten seconds of capture outlast the four that are used, one before the recording and three in
    // it.
    writeIni("boards=1\nalarms_per_hour=0\nformat=alaw\ncapture=" +
             QFile::encodeName(everyCodeCapture(10'000)) + "\n");
    start();
    const QString path = record("codes.wav", 1000, 3000);
    const Stored stored = readStored(path);
    EXPECT_EQ(stored.format, SF_FORMAT_WAV | SF_FORMAT_ALAW);
    EXPECT_EQ(formatTag(path), std::make_pair(6, 8));
    ASSERT_EQ(stored.channels, 2);
    // 3000 ms of 8 samples in two channels: 48000 bytes, with none missing at either end.
    ASSERT_EQ(stored.alaw.size(), 2U * 3000 * 8);
    // The place in the cycle where the recording began is taken from its first byte. From there
    // each sample must be one code higher, so a lost or repeated sample breaks the rest.
    const uint8_t first = stored.alaw[0];
    for (std::size_t i = 0; i < stored.alaw.size() / 2; ++i) {
        // Wraps as the capture does: with first at 250, sample 10 must be code 4, and 251 the
        // other way.
        const auto own = static_cast<uint8_t>(first + i);
        ASSERT_EQ(stored.alaw[2 * i], own) << i;  // the port's own direction, left
        ASSERT_EQ(stored.alaw[2 * i + 1], 255 - own) << i;
    }
}

TEST_F(LineAudioRecording, PcmByDefaultHoldsTheExpansionOfTheSameCodes) {
    writeIni("boards=1\nalarms_per_hour=0\ncapture=" + QFile::encodeName(everyCodeCapture(10'000)) +
             "\n");
    start();
    const QString path = record("codes.wav", 1000, 3000);
    const Stored stored = readStored(path);
    EXPECT_EQ(stored.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(formatTag(path), std::make_pair(1, 16));
    ASSERT_EQ(stored.linear.size(), 2U * 3000 * 8);
    // The code of the first sample: the one whose expansion it is.
    int first = 0;
    // The 256 A-law codes all expand to different values, so at most one code fits the first
    // sample. Reaching 256 means that none did.
    while (first < 256 && alaw_to_linear(static_cast<uint8_t>(first)) != stored.linear[0]) {
        ++first;
    }
    ASSERT_LT(first, 256);
    for (std::size_t i = 0; i < stored.linear.size() / 2; ++i) {
        // The code is wrapped to a byte before it is expanded, as the capture repeats every 256
        // samples.
        const auto own = static_cast<uint8_t>(first + static_cast<int>(i));
        ASSERT_EQ(stored.linear[2 * i], alaw_to_linear(own)) << i;
        ASSERT_EQ(stored.linear[2 * i + 1], alaw_to_linear(static_cast<uint8_t>(255 - own))) << i;
    }
}

TEST_F(LineAudioRecording, ACallsSpeechIsTheLinesBytesAtHalfThePcmSize) {
    // The seed is fixed because the test generates the line a second time and compares it byte for
    // byte; the calls are frequent so that one falls within the recording.
    const QByteArray settings =
        "boards=1\nseed=4\ncalls_per_hour=3600\ncall_seconds=30\n"
        "alarms_per_hour=0\n";
    writeIni(settings + "format=alaw\n");
    start();
    const QString path = record("call.wav", 5000, 20'000);
    const Stored stored = readStored(path);
    ASSERT_EQ(stored.alaw.size(), 2U * 20'000 * 8);

    // The same line again, from the generator the library ran.
    quindarel::r2::LineGenerator generator(quindarel::lineOptions(control->settings()));
    std::array<std::vector<uint8_t>, 2> line;
    std::vector<LinkTick> ticks(1);
    // The recording ends about 25 s into the line; the further 5 s leave room for a start that is
    // a little late.
    for (int64_t ms = 0; ms < 30'000; ++ms) {
        generator.tick(ms, ticks);
        for (std::size_t dir = 0; dir < 2; ++dir) {
            const auto& alaw = ticks[0].slots[0][dir].alaw;
            line[dir].insert(line[dir].end(), alaw.begin(), alaw.end());
        }
    }
    std::array<std::vector<uint8_t>, 2> recorded;
    for (std::size_t i = 0; i < stored.alaw.size(); ++i) {
        // Undoes the interleaving: even bytes are the port's own direction, odd bytes the other,
        // in the same order as the generator's dir 0 and 1.
        recorded[i % 2].push_back(stored.alaw[i]);
    }
    const auto spoken = std::count_if(recorded[0].begin(), recorded[0].end(),
                                      [](uint8_t b) { return b != kAlawSilence; });
    // Idle line would match in many places and prove nothing. A fifth of the 160000 samples is
    // 32000, so more than four seconds must be something other than silence.
    ASSERT_GT(spoken, static_cast<long>(recorded[0].size() / 5)) << "the slot carries a call";
    // Where on the line the recording began: the whole of it must match there.
    const auto at =
        std::search(line[0].begin(), line[0].end(), recorded[0].begin(), recorded[0].end());
    ASSERT_NE(at, line[0].end());
    const auto offset = at - line[0].begin();
    // 5000 ms are 40000 samples; the start may lie up to 400 samples, or 50 ms, to either side.
    EXPECT_NEAR(static_cast<double>(offset), 5000.0 * 8, 50.0 * 8);
    EXPECT_TRUE(std::equal(recorded[0].begin(), recorded[0].end(), line[0].begin() + offset));
    // The offset was found from the first direction alone. That the second matches at the same
    // offset shows that the two channels are not shifted against each other.
    EXPECT_TRUE(std::equal(recorded[1].begin(), recorded[1].end(), line[1].begin() + offset));

    // The same call in 16-bit PCM takes twice the room.
    writeIni(settings);
    control->StopLibrary();
    start();
    const QString pcm = record("pcm.wav", 5000, 20'000);
    const auto alawSize = QFile(path).size();
    const auto pcmSize = QFile(pcm).size();
    // The samples take 320000 and 640000 bytes; the headers, which do not double, keep the ratio
    // from being exactly 2.
    EXPECT_NEAR(static_cast<double>(pcmSize) / static_cast<double>(alawSize), 2.0, 0.01);
}

TEST_F(LineAudioRecording, MonoMixesBothDirectionsIntoOneAlawChannel) {
    writeIni("boards=1\nalarms_per_hour=0\nformat=alaw\nchannels=1\ncapture=" +
             QFile::encodeName(everyCodeCapture(10'000)) + "\n");
    start();
    const Stored stored = readStored(record("mono.wav", 1000, 1000));
    EXPECT_EQ(stored.format, SF_FORMAT_WAV | SF_FORMAT_ALAW);
    ASSERT_EQ(stored.channels, 1);
    ASSERT_EQ(stored.alaw.size(), 1000U * 8);
    // Code c one way and 255 - c the other: the two expansions' mean, compressed again.
    const auto mixOf = [](int code) {
        // 255 - code flips every bit, the sign included, so the two expansions have opposite signs
        // and their mean fits in 16 bits.
        const int a = alaw_to_linear(static_cast<uint8_t>(code));
        const int b = alaw_to_linear(static_cast<uint8_t>(255 - code));
        return linear_to_alaw(static_cast<int16_t>((a + b) / 2));
    };
    int first = 0;
    while (first < 256 && mixOf(first) != stored.alaw[0]) {
        ++first;
    }
    ASSERT_LT(first, 256);
    int same = 0;
    for (std::size_t i = 0; i < stored.alaw.size(); ++i) {
        // Matches are counted rather than asserted one by one, so a failure tells how much of the
        // recording was wrong.
        same += stored.alaw[i] == mixOf(static_cast<int>((first + i) % 256)) ? 1 : 0;
    }
    EXPECT_EQ(same, static_cast<int>(stored.alaw.size()));
}

TEST_F(LineAudioRecording, AnUnknownFormatIsReportedAndPcmServes) {
    writeIni("boards=1\nformat=mp3\n");
    start();
    const QString path = record("a.wav", 100, 500);
    EXPECT_EQ(readStored(path).format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // The fallback is not silent: the recording is made, and the bad setting still raises an error
    // event.
    EXPECT_FALSE(eventsOf<event::ErrorDetected>().empty());
}

// Each 20 ms frame of one channel of interleaved stereo: whether it carries more than
// -45 dBm0.
std::vector<bool> activeFrames(const std::vector<int16_t>& stereo, int channel) {
    std::vector<bool> active;
    // 160 samples at 8000 a second are 20 ms.
    constexpr std::size_t kFrame = 160;
    // Only whole frames count; a shorter rest at the end is dropped. With 400 samples a channel
    // there are two frames, and the last 80 samples are ignored.
    for (std::size_t at = 0; (at + kFrame) * 2 <= stereo.size(); at += kFrame) {
        double sum = 0;
        for (std::size_t i = at; i < at + kFrame; ++i) {
            const double x = stereo[2 * i + static_cast<std::size_t>(channel)];
            sum += x * x;
        }
        // The mean square is taken relative to full scale. The 1e-12 keeps the logarithm finite
        // for digital silence, which comes out near -114. The limit of -45 is reached at an RMS
        // value of about 91.
        const double dbm0 = 10.0 * std::log10(sum / kFrame / (32768.0 * 32768.0) + 1e-12) + 6.16;
        active.push_back(dbm0 > -45.0);
    }
    return active;
}

TEST_F(LineAudioRecording, ACallRecordedFromTheAnswerHoldsBothPartiesTakingTurns) {
    writeIni("boards=1\nseed=3\ncalls_per_hour=3600\ncall_seconds=40\nalarms_per_hour=0\n");
    struct Take {
        QString path;
        bool ended = false;
    };
    std::vector<Take> takes;
    // As the logger records: from the answer to the release of the call on port 1.
    control->setEventTap([&](const LibraryEvent& delivered) {
        const auto* progress = std::get_if<event::LoggerEvent>(&delivered);
        if (progress == nullptr || progress->port != 1) {
            return;
        }
        // Three takes are enough: later answers are left alone.
        if (progress->loggerStatus == 22 && takes.size() < 3) {
            takes.push_back({recordPath("call") + QString::number(takes.size()) + ".wav"});
            ASSERT_EQ(control->RecordFile(1, takes.back().path, {}), 0);
        } else if (progress->loggerStatus == 23 && !takes.empty() && !takes.back().ended) {
            ASSERT_EQ(control->StopRecordFile(1), 0);
            // Marks the take as done, so that the release of a later call, which was not recorded,
            // does not stop a recording a second time.
            takes.back().ended = true;
        }
    });
    start();
    createLoggers(1, 1);
    // Runs until the third take has been stopped, not just started, as its file is read next. The
    // limit of 900 steps, 15 minutes of line time, ends the test if the calls never come.
    for (int i = 0; i < 900 && (takes.size() < 3 || !takes.back().ended); ++i) {
        control->advance(1000);
    }
    ASSERT_EQ(takes.size(), 3U);
    int checked = 0;
    for (const Take& take : takes) {
        SCOPED_TRACE(take.path.toStdString());
        const Stored stored = readStored(take.path);
        ASSERT_EQ(stored.channels, 2);
        const std::vector<bool> own = activeFrames(stored.linear, 0);
        const std::vector<bool> other = activeFrames(stored.linear, 1);
        if (own.size() < 500) {
            continue;  // under ten seconds: too short to judge the turns
        }
        ++checked;
        // The ringing stopped at the answer; the called party greets a moment later.
        for (std::size_t frame = 0; frame < 7; ++frame) {
            // Seven frames are 140 ms. The indexes are in range because shorter takes were skipped
            // above and both channels have the same number of frames.
            EXPECT_FALSE(own[frame] || other[frame]) << frame;
        }
        int ownCount = 0;
        int otherCount = 0;
        int both = 0;
        for (std::size_t i = 0; i < own.size(); ++i) {
            ownCount += own[i] ? 1 : 0;
            otherCount += other[i] ? 1 : 0;
            both += own[i] && other[i] ? 1 : 0;
        }
        const auto frames = static_cast<double>(own.size());
        EXPECT_GT(ownCount / frames, 0.15);
        EXPECT_GT(otherCount / frames, 0.15);
        // The bracket counts the frames in which anyone speaks, with the shared ones counted once.
        // With 400 own, 380 other and 30 shared that is 750, so fewer than 75 may be shared.
        EXPECT_LT(both, (ownCount + otherCount - both) / 10) << "one party at a time";
    }
    // Without this the test would pass when every take was too short and nothing had been judged.
    EXPECT_GE(checked, 2);
}

}  // namespace

}  // namespace calllog
