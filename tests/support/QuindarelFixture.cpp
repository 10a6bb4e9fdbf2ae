/*
 * Runs a simulated control on a virtual clock and reads WAV files back through libsndfile. The
 * constructor sets the event tap before a test can start the library, and the tap appends to
 * events and eventTimes together, so the same index in both means the same event. writeIni belongs
 * before start, which is when the settings are read.
 */
#include "tests/support/QuindarelFixture.h"

#include <cstdlib>

#include <QDir>
#include <QFile>

#include <sndfile.h>

namespace calllog {

WavFacts readWav(const QString& path) {
    WavFacts facts;
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (file == nullptr) {
        return facts;
    }
    facts.opened = true;
    facts.sampleRate = info.samplerate;
    facts.channels = info.channels;
    facts.format = info.format;
    facts.frames = info.frames;
    sf_close(file);
    return facts;
}

std::vector<int> wavPeaks(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (file == nullptr) {
        return {};
    }
    std::vector<int> peaks(static_cast<size_t>(info.channels), 0);
    std::vector<short> block(static_cast<size_t>(info.channels) * 4096);
    sf_count_t read = 0;
    while ((read = sf_readf_short(file, block.data(), 4096)) > 0) {
        for (sf_count_t i = 0; i < read * info.channels; ++i) {
            // Samples are interleaved, so the remainder picks the channel: in a stereo file sample
            // 5 belongs to channel 1.
            int& peak = peaks[static_cast<size_t>(i % info.channels)];
            // Kept as an int because the magnitude of -32768 is 32768, one more than a 16-bit
            // short holds.
            peak = std::max(peak, std::abs(static_cast<int>(block[static_cast<size_t>(i)])));
        }
    }
    sf_close(file);
    return peaks;
}

QuindarelFixture::QuindarelFixture() {
    qunsetenv("QUINDAREL_CONFIG");
    control = std::make_unique<quindarel::SimulatedControl>(
        quindarel::ControlOptions{.realTimeClock = false});
    control->setConfigPath(config.path());
    control->setEventTap([this](const quindarel::LibraryEvent& event) {
        events.push_back(event);
        eventTimes.push_back(control->nowMs());
    });
}

QuindarelFixture::~QuindarelFixture() = default;

void QuindarelFixture::writeIni(const QByteArray& text) {
    // A folder of its own each time, so that no start reads an earlier file.
    const QString folder = config.filePath(QString::number(++iniCount_));
    // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for
    // the failure itself.
    ASSERT_TRUE(QDir().mkpath(folder));
    control->setConfigPath(folder);
    QFile file(folder + QStringLiteral("/quindarel.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void QuindarelFixture::start() {
    ASSERT_EQ(control->StartLibrary(), 0);
}

void QuindarelFixture::createLoggers(int first, int last) {
    for (int port = first; port <= last; ++port) {
        ASSERT_EQ(control->CreateLogger(static_cast<int16_t>(port), 0), 0) << port;
    }
}

QString QuindarelFixture::errorTextOf(int16_t code) {
    // Eight guard bytes follow the part whose size the control is told; they must still hold 0x7f
    // after the call.
    char buffer[board::kTextBufferSize + 8];
    std::fill(std::begin(buffer), std::end(buffer), '\x7f');
    control->GetErrorText(code, board::TextBuffer(buffer, board::kTextBufferSize));
    for (size_t i = board::kTextBufferSize; i < sizeof buffer; ++i) {
        EXPECT_EQ(buffer[i], '\x7f') << "written past the buffer";
    }
    // Windows-1252 and Latin-1 agree on the letters these texts use.
    return QString::fromLatin1(buffer);
}

}  // namespace calllog
