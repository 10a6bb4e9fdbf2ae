// Recordings of the simulated library: real WAV files of the time slot's two directions,
// whole after a stop, a second start, a kill or a full disk.
#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include <sndfile.h>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/QuindarelFixture.h"

namespace calllog {

namespace {

using quindarel::LibraryEvent;
namespace event = quindarel::event;

class QuindarelRecording : public QuindarelFixture {
  protected:
    // Records port 1's calls as the logger does: from the answer to the release.
    void recordCallsLikeTheLogger(int maxCalls) {
        control->setEventTap([this, maxCalls](const LibraryEvent& event) {
            events.push_back(event);
            const auto* progress = std::get_if<event::LoggerEvent>(&event);
            if (progress == nullptr || progress->port != 1) {
                return;
            }
            if (progress->loggerStatus == 22 && static_cast<int>(talks.size()) < maxCalls) {
                const QString path = recordPath("call") + QString::number(talks.size()) + ".wav";
                ASSERT_EQ(control->RecordFile(1, path, {}), 0);
                talks.push_back({path, control->nowMs(), -1});
            } else if (progress->loggerStatus == 23 && !talks.empty() && talks.back().end < 0) {
                ASSERT_EQ(control->StopRecordFile(1), 0);
                talks.back().end = control->nowMs();
            }
        });
    }

    struct Talk {
        QString path;
        int64_t begin;
        int64_t end;
    };
    std::vector<Talk> talks;
};

TEST_F(QuindarelRecording, WritesEightKilohertzSixteenBitStereo) {
    start();
    createLoggers(1, 1);
    ASSERT_EQ(control->RecordFile(1, recordPath("a.wav"), {}), 0);
    control->advance(3000);
    ASSERT_EQ(control->StopRecordFile(1), 0);
    control->deliverEvents();
    const WavFacts wav = readWav(recordPath("a.wav"));
    ASSERT_TRUE(wav.opened);
    EXPECT_EQ(wav.sampleRate, 8000);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(wav.frames, 3 * 8000);
    const auto starts = eventsOf<event::RecordStart>();
    const auto stops = eventsOf<event::RecordStop>();
    ASSERT_EQ(starts.size(), 1U);
    ASSERT_EQ(stops.size(), 1U);
    EXPECT_EQ(stops[0].port, 1);
    EXPECT_EQ(stops[0].stopStatus, 0);
}

TEST_F(QuindarelRecording, LengthMatchesTheTalkTimeAndBothPartiesAreHeard) {
    writeIni("calls_per_hour=3600\ncall_seconds=20\nalarms_per_hour=0\n");
    recordCallsLikeTheLogger(3);
    start();
    createLoggers(1, 1);
    for (int i = 0; i < 600 && (talks.size() < 3 || talks.back().end < 0); ++i) {
        control->advance(1000);
    }
    ASSERT_EQ(talks.size(), 3U);
    for (const Talk& talk : talks) {
        SCOPED_TRACE(talk.path.toStdString());
        const WavFacts wav = readWav(talk.path);
        ASSERT_TRUE(wav.opened);
        EXPECT_EQ(wav.frames, (talk.end - talk.begin) * 8);
        const std::vector<int> peaks = wavPeaks(talk.path);
        ASSERT_EQ(peaks.size(), 2U);
        if (talk.end - talk.begin > 5000) {
            EXPECT_GT(peaks[0], 1000) << "the caller is silent";
            EXPECT_GT(peaks[1], 1000) << "the called party is silent";
        }
    }
}

TEST_F(QuindarelRecording, MonoWhenOneChannelIsConfigured) {
    writeIni("channels=1\n");
    start();
    createLoggers(31, 31);
    ASSERT_EQ(control->RecordFile(31, recordPath("mono.wav"), {}), 0);
    control->advance(1234);
    ASSERT_EQ(control->StopRecordFile(31), 0);
    const WavFacts wav = readWav(recordPath("mono.wav"));
    ASSERT_TRUE(wav.opened);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.frames, 1234 * 8);
}

TEST_F(QuindarelRecording, ASecondRecordFileClosesTheFirstWhole) {
    start();
    createLoggers(5, 5);
    ASSERT_EQ(control->RecordFile(5, recordPath("first.wav"), {}), 0);
    control->advance(1500);
    ASSERT_EQ(control->RecordFile(5, recordPath("second.wav"), {}), 0);
    control->advance(500);
    ASSERT_EQ(control->StopRecordFile(5), 0);
    control->deliverEvents();
    EXPECT_EQ(readWav(recordPath("first.wav")).frames, 1500 * 8);
    EXPECT_EQ(readWav(recordPath("second.wav")).frames, 500 * 8);
    std::vector<LibraryEvent> order;
    for (const LibraryEvent& e : events) {
        if (std::holds_alternative<event::RecordStart>(e) ||
            std::holds_alternative<event::RecordStop>(e)) {
            order.push_back(e);
        }
    }
    EXPECT_EQ(order, (std::vector<LibraryEvent>{event::RecordStart{5}, event::RecordStop{5, 0},
                                                event::RecordStart{5}, event::RecordStop{5, 0}}));
}

TEST_F(QuindarelRecording, DestroyingTheLoggerEndsItsRecording) {
    start();
    createLoggers(5, 5);
    ASSERT_EQ(control->RecordFile(5, recordPath("a.wav"), {}), 0);
    control->advance(800);
    ASSERT_EQ(control->DestroyLogger(5), 0);
    control->deliverEvents();
    EXPECT_FALSE(control->recording(5));
    EXPECT_EQ(eventsOf<event::RecordStop>().size(), 1U);
    EXPECT_EQ(readWav(recordPath("a.wav")).frames, 800 * 8);
}

TEST_F(QuindarelRecording, AFileCutByAKillStillPlays) {
    const QString path = recordPath("killed.wav");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        quindarel::SimulatedControl doomed(quindarel::ControlOptions{.realTimeClock = false});
        doomed.setConfigPath(config.path());
        if (doomed.StartLibrary() != 0 || doomed.CreateLogger(1, 0) != 0 ||
            doomed.RecordFile(1, path, {}) != 0) {
            _exit(3);
        }
        doomed.advance(2500);
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended with " << WEXITSTATUS(status);
    const WavFacts wav = readWav(path);
    ASSERT_TRUE(wav.opened);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_GE(wav.frames, 2 * 8000);
    EXPECT_LE(wav.frames, 2500 * 8);
}

TEST_F(QuindarelRecording, AFullDiskEndsTheRecordingWithAPlayableFile) {
    start();
    createLoggers(2, 2);
    {
        const FileSizeLimit limit(50'000);  // room for a little over one second of stereo
        ASSERT_EQ(control->RecordFile(2, recordPath("full.wav"), {}), 0);
        control->advance(4000);
    }
    EXPECT_FALSE(control->recording(2));
    const auto stops = eventsOf<event::RecordStop>();
    ASSERT_EQ(stops.size(), 1U);
    EXPECT_EQ(stops[0].port, 2);
    EXPECT_NE(stops[0].stopStatus, 0);
    bool reported = false;
    for (const event::ErrorDetected& e : eventsOf<event::ErrorDetected>()) {
        reported |= e.card == 1 && e.errorCode == quindarel::kWriteFailed;
    }
    EXPECT_TRUE(reported);
    const WavFacts wav = readWav(recordPath("full.wav"));
    ASSERT_TRUE(wav.opened);
    EXPECT_GE(wav.frames, 8000);
    EXPECT_LT(wav.frames, 4000 * 8);

    // The stop the logger sends at the call's end finds that recording ended and reported:
    // it succeeds, once, and nothing more is said.
    const size_t eventsSoFar = events.size();
    EXPECT_EQ(control->StopRecordFile(2), 0);
    EXPECT_EQ(control->StopRecordFile(2), quindarel::kNotRecording);
    control->deliverEvents();
    EXPECT_EQ(events.size(), eventsSoFar);

    // With room again the next call records as usual.
    ASSERT_EQ(control->RecordFile(2, recordPath("after.wav"), {}), 0);
    control->advance(2000);
    ASSERT_EQ(control->StopRecordFile(2), 0);
    EXPECT_EQ(readWav(recordPath("after.wav")).frames, 2000 * 8);
}

// Nothing that cannot hold a WAV header stays on disk: the file goes and RecordFile fails
// as for a file that cannot be made. With room for the header alone the file plays, empty.
TEST_F(QuindarelRecording, AFileThatCannotHoldItsHeaderIsNotLeftBehind) {
    start();
    createLoggers(3, 3);
    for (const rlim_t room : {rlim_t{0}, rlim_t{20}, rlim_t{43}}) {
        SCOPED_TRACE(room);
        const QString path = recordPath("tight") + QString::number(room) + ".wav";
        int16_t status = 0;
        {
            const FileSizeLimit limit(room);
            status = control->RecordFile(3, path, {});
        }
        EXPECT_EQ(status, quindarel::kCannotCreateFile);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(control->recording(3));
        EXPECT_EQ(control->StopRecordFile(3), quindarel::kNotRecording);
    }
    control->deliverEvents();
    EXPECT_TRUE(eventsOf<event::RecordStart>().empty());

    const QString headerOnly = recordPath("header.wav");
    {
        const FileSizeLimit limit(44);
        ASSERT_EQ(control->RecordFile(3, headerOnly, {}), 0);
        control->advance(1500);
    }
    EXPECT_FALSE(control->recording(3));
    const WavFacts wav = readWav(headerOnly);
    EXPECT_TRUE(wav.opened);
    EXPECT_EQ(wav.frames, 0);
}

}  // namespace

}  // namespace calllog
