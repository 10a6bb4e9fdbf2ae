// What reaches the audio output when a call plays: both parties, either alone, at each
// speed, from where the waveform was clicked, and a growing recording a second behind.
#include <sndfile.h>

#include <cmath>

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "browser/WaveformView.h"
#include "tests/browser/BrowserFixture.h"

namespace calllog {

namespace {

class BrowserPlayback : public BrowserFixture {
  protected:
    // Selecting a row is what opens its recording in the player, so this comes before any use of
    // the playback controls.
    void openCall(int row = 0) { clickRow(row); }
};

// The index is the position in cmbLados. The two functions give the sample expected in each ear
// for a frame of the recording.
struct PartiesCase {
    int index;
    int16_t (*left)(qint64);
    int16_t (*right)(qint64);
};

// GoogleTest finds this by its argument's namespace and uses it to name the case in a failure. The
// index must stay within the three names.
void PrintTo(const PartiesCase& parties, std::ostream* out) {
    static const char* const kNames[] = {"both", "left only", "right only"};
    *out << kNames[parties.index];
}

class BrowserParties : public BrowserPlayback, public ::testing::WithParamInterface<PartiesCase> {};

TEST_P(BrowserParties, TheChosenPartiesReachBothEars) {
    insertRecordedCall(QStringLiteral("2024-01-31T17:00:00.000Z"), 5, 4000);
    openWindow();
    openCall();
    child<QComboBox>("cmbLados")->setCurrentIndex(GetParam().index);
    click("btnTocar");
    ASSERT_EQ(audio->starts, 1);
    EXPECT_EQ(audio->format.sampleRate(), 8000);
    EXPECT_EQ(audio->format.channelCount(), 2);
    EXPECT_EQ(audio->format.sampleFormat(), QAudioFormat::Int16);
    // Samples come interleaved, left then right, so 4000 frames are 8000 values and frame i lies
    // at 2i and 2i + 1.
    const std::vector<int16_t> samples = pull(4000);
    ASSERT_EQ(samples.size(), 8000U);
    for (qint64 i = 0; i < 4000; ++i) {
        ASSERT_EQ(samples[2 * i], GetParam().left(i)) << i;
        ASSERT_EQ(samples[2 * i + 1], GetParam().right(i)) << i;
    }
    EXPECT_TRUE(pull(100).empty());  // the end: nothing more
}

// One party alone is heard in both ears rather than leaving one ear silent.
INSTANTIATE_TEST_SUITE_P(Channels, BrowserParties,
                         ::testing::Values(PartiesCase{0, leftAt, rightAt},
                                           PartiesCase{1, leftAt, leftAt},
                                           PartiesCase{2, rightAt, rightAt}));

TEST_F(BrowserPlayback, SpeedStepsThroughTheRecording) {
    insertRecordedCall(QStringLiteral("2024-01-31T17:00:00.000Z"), 5, 4000);
    openWindow();
    openCall();
    auto* speed = child<QComboBox>("cmbVelocidade");
    QStringList speeds;
    for (int i = 0; i < speed->count(); ++i) {
        speeds << speed->itemText(i);
    }
    EXPECT_EQ(speeds, QStringList({"0,5×", "0,75×", "1×", "1,25×", "1,5×", "2×"}));
    speed->setCurrentIndex(5);
    click("btnTocar");
    std::vector<int16_t> fast = pull(1000);
    ASSERT_EQ(fast.size(), 2000U);
    // At double speed output frame i is recorded frame 2i: frame 3 of the output is frame 6 of the
    // file.
    for (qint64 i = 0; i < 400; ++i) {
        ASSERT_EQ(fast[2 * i], leftAt(2 * i)) << i;
    }
    // The first pull took 1000 of those 2000 frames. Of the 2000 asked for here only 1000 are
    // left, which are 2000 samples.
    EXPECT_EQ(pull(2000).size(), 2000U);  // 4000 frames at 2× make 2000

    // The recording has been played to its end, so it is taken back to the start before the slow
    // pass.
    window->player().seekMs(0);
    speed->setCurrentIndex(0);
    const std::vector<int16_t> slow = pull(400);
    ASSERT_EQ(slow.size(), 800U);
    // At half speed each recorded frame gives two output frames, itself and the midpoint to the
    // next. For i = 3, output frame 6 (samples 12 and 13) is recorded frame 3, and output frame 7
    // (samples 14 and 15) lies between frames 3 and 4.
    for (qint64 i = 0; i < 199; ++i) {
        ASSERT_EQ(slow[4 * i], leftAt(i));
        ASSERT_EQ(slow[4 * i + 2], (leftAt(i) + leftAt(i + 1)) / 2);
        // Halves are rounded away from zero, so a midpoint of 1.5 becomes 2.
        ASSERT_EQ(slow[4 * i + 3],
                  static_cast<int16_t>(std::lround((rightAt(i) + rightAt(i + 1)) / 2.0)));
    }
}

TEST_F(BrowserPlayback, PauseStopsTheOutputAndAClickOnTheWaveformSeeks) {
    insertRecordedCall(QStringLiteral("2024-01-31T17:00:00.000Z"), 5, 16000);
    openWindow();
    openCall();
    auto* waveform = child<browser::WaveformView>("waveform");
    EXPECT_EQ(waveform->durationMs(), 2000);
    click("btnTocar");
    EXPECT_FALSE(child<QPushButton>("btnTocar")->isEnabled());
    // These 800 frames are a tenth of a second at 8000 Hz, which is why the position below still
    // reads 0:00.
    pull(800);
    click("btnPausar");
    EXPECT_FALSE(audio->running);
    EXPECT_TRUE(pull(100).empty());
    EXPECT_EQ(text("lblPosicao"), QStringLiteral("0:00 / 0:02"));

    QTest::mouseClick(waveform, Qt::LeftButton, {}, QPoint(waveform->width() * 3 / 4, 10));
    // Compared with the waveform's own conversion of the same pixel, so the test does not depend
    // on the width of the widget.
    EXPECT_EQ(window->player().positionMs(), waveform->msAt(waveform->width() * 3 / 4));
    click("btnTocar");
    EXPECT_EQ(audio->starts, 1);  // resumed, not started again
    // At 8000 Hz a millisecond is 8 frames: 1500 ms is frame 12000. The first sample after
    // resuming must come from there, not from frame 800 where the pause fell.
    const qint64 from = window->player().positionMs() * 8;
    const std::vector<int16_t> samples = pull(10);
    ASSERT_EQ(samples.size(), 20U);
    EXPECT_EQ(samples[0], leftAt(from));
    EXPECT_EQ(samples[1], rightAt(from));
}

TEST_F(BrowserPlayback, ACallInProgressPlaysASecondBehindItsGrowingFile) {
    const QString relative = QStringLiteral("14/GLogger05-20240131_140000.wav");
    SNDFILE* file = createRecording(relative, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_NE(file, nullptr);
    // libsndfile then rewrites the header after each write, so a reader that opens the file while
    // it grows finds its current length.
    sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    qint64 written = 0;
    // Each piece continues the sample pattern at the frame where the last one ended, so leftAt and
    // rightAt hold over the whole file. The sync puts the frames on disk, where the player reads
    // them.
    const auto grow = [&](qint64 frames) {
        const std::vector<int16_t> samples = recordingSamples(written, frames);
        sf_writef_short(file, samples.data(), frames);
        sf_write_sync(file);
        written += frames;
    };
    grow(12000);  // 1.5 s
    // The null off_utc makes the window treat the recording as still growing.
    insertCall({{QStringLiteral("recording"), relative},
                {QStringLiteral("off_utc"), QVariant()},
                {QStringLiteral("duration_ms"), QVariant()}});
    openWindow();
    openCall();
    EXPECT_EQ(text("lblVerificacao"),
              QStringLiteral("Ligação em andamento: a gravação é tocada ao vivo"));
    click("btnTocar");
    // Half a second is a second behind the end; then silence until the file grows.
    std::vector<int16_t> samples = pull(5000);
    // Of the 12000 frames written the last 8000 are held back, leaving 4000 to play. The pull
    // still returns all 5000 frames, because a shorter answer would mean the end of the recording.
    ASSERT_EQ(samples.size(), 10000U);
    for (qint64 i = 0; i < 4000; ++i) {
        ASSERT_EQ(samples[2 * i], leftAt(i)) << i;
    }
    for (qint64 i = 4000; i < 5000; ++i) {
        ASSERT_EQ(samples[2 * i], 0) << i;
    }
    grow(8000);  // 2.5 s written: 1.5 s playable
    samples = pull(4000);
    ASSERT_EQ(samples.size(), 8000U);
    for (qint64 i = 0; i < 4000; ++i) {
        // The silence used up no recorded frames: playback goes on at frame 4000, not 5000. Now
        // 20000 frames are written and 12000 may be played, so this pull is filled with sound.
        ASSERT_EQ(samples[2 * i], leftAt(4000 + i)) << i;
        ASSERT_EQ(samples[2 * i + 1], rightAt(4000 + i)) << i;
    }
    // The file stays open for writing until here, so everything above was read while its writer
    // still held it.
    sf_close(file);
}

}  // namespace

}  // namespace calllog
