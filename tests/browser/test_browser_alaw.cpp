// Recordings the simulated boards write with format=alaw (WAV format tag 6): verified
// against the catalogue's hash and played as their expansion, like 16-bit ones.
#include <sndfile.h>
#include <spandsp.h>

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "tests/browser/BrowserFixture.h"

namespace calllog {

namespace {

// Half a second at 8 kHz: 15 full rounds of the 256 codes and 160 frames more, so both parties go
// through every code.
constexpr qint64 kFrames = 4000;

uint8_t ownCode(qint64 frame) {
    return static_cast<uint8_t>(frame % 256);
}

// Runs the codes backwards. x and 255 - x are never equal for a whole x, so the two sides differ
// at every frame and swapped channels would show.
uint8_t otherCode(qint64 frame) {
    return static_cast<uint8_t>(255 - frame % 256);
}

class BrowserAlaw : public BrowserFixture {
  protected:
    // An answered call whose stereo A-law recording holds every code in turn, hashed as at
    // its end; the recording's path.
    QString insertAlawCall() {
        const QString relative = QStringLiteral("14/GLogger5-1.wav");
        const QString path = folder.filePath(relative);
        SNDFILE* file = createRecording(relative, SF_FORMAT_WAV | SF_FORMAT_ALAW);
        EXPECT_NE(file, nullptr);
        std::vector<uint8_t> bytes;
        for (qint64 i = 0; i < kFrames; ++i) {
            bytes.push_back(ownCode(i));
            bytes.push_back(otherCode(i));
        }
        // Puts the codes in the file as they are, without converting from samples; the count is in
        // bytes, two a frame, 8000 in all.
        sf_write_raw(file, bytes.data(), static_cast<sf_count_t>(bytes.size()));
        // Closed before the row is made, since the size and hash below must be those of the
        // finished file.
        sf_close(file);
        insertCall({{QStringLiteral("port"), 5},
                    {QStringLiteral("started_utc"), QStringLiteral("2024-01-31T17:00:00.000Z")},
                    {QStringLiteral("recording"), relative},
                    {QStringLiteral("frames"), kFrames},
                    {QStringLiteral("bytes"), QFileInfo(path).size()},
                    {QStringLiteral("sha256"), browser::fileSha256(path)}});
        return path;
    }
};

// The expected samples come from spandsp's A-law expansion, applied to the same codes that were
// written, left and right apart.
TEST_F(BrowserAlaw, IsVerifiedAndPlaysBothPartiesAsTheirExpansion) {
    insertAlawCall();
    openWindow();
    clickRow(0);
    EXPECT_EQ(text("lblVerificacao"),
              QStringLiteral("Gravação verificada: igual à do fim da ligação"));
    click("btnTocar");
    // Fatal when the output has not started, as there would be nothing to pull.
    ASSERT_EQ(audio->starts, 1);
    EXPECT_EQ(audio->format.sampleFormat(), QAudioFormat::Int16);
    const std::vector<int16_t> samples = pull(kFrames);
    ASSERT_EQ(samples.size(), 2U * kFrames);
    for (qint64 i = 0; i < kFrames; ++i) {
        ASSERT_EQ(samples[2 * i], alaw_to_linear(ownCode(i))) << i;
        ASSERT_EQ(samples[2 * i + 1], alaw_to_linear(otherCode(i))) << i;
    }
}

TEST_F(BrowserAlaw, OneChangedByteIsNamedAndNotPlayed) {
    const QString path = insertAlawCall();
    {
        // The block closes the file, so the changed byte is on disk before the window reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The size stays the same, so the content alone gives the change away. With the samples as
        // the file's tail, this byte is the left one of frame 3950, where ownCode gives 110, not
        // the 42 written here.
        ASSERT_TRUE(file.seek(file.size() - 100));
        ASSERT_EQ(file.write("\x2a", 1), 1);
    }
    openWindow();
    clickRow(0);
    EXPECT_EQ(text("lblVerificacao"), QStringLiteral("Gravação alterada desde o fim da ligação"));
    EXPECT_FALSE(child<QPushButton>("btnTocar")->isEnabled());
}

}  // namespace

}  // namespace calllog
