// Real E1 links through DAHDI, as the operator sees them: the simulated DAHDI device plays a
// capture, and the window shows and records what it shows and records when the library
// replays the same capture; a device gone mid-call ends its calls with whole recordings.
#include <map>

#include <QDirIterator>
#include <QFile>

#include "DahdiRun.h"
#include "quindarel/r2/CaptureReplay.h"
#include "quindarel/traffic/Status.h"
#include "tests/support/QuindarelWindow.h"
#include "tests/support/WavFacts.h"

namespace calllog {
namespace {

constexpr int64_t kRunMs = 30'000;

class DahdiWindow : public QuindarelWindow {
  protected:
    // Every recording the logger made, by its path under the program folder.
    std::map<QString, QByteArray> recordings() const {
        std::map<QString, QByteArray> files;
        QDirIterator it(programFolder->path(), {QStringLiteral("*.wav")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files[file.fileName().mid(programFolder->path().size())] = file.readAll();
        }
        return files;
    }

    void runReplay() {
        open("alarms_per_hour=0\ncapture=" + QByteArray::fromStdString(busyCapture()) + "\n");
        click("btnInicia");
        click("btnLoggerOn");
        control->advance(kRunMs);
        stop();
    }

    // The device runs a millisecond at a time, the library's clock in its 20 ms ticks.
    void runDahdi(SimulatedDahdi& device, const std::function<void(int64_t)>& atMs = {}) {
        dahdiSystem.reset(&device, [](auto*) {});
        open("dahdi_link1=1,2\ndahdi_link2=3,4\n");
        click("btnInicia");
        click("btnLoggerOn");
        for (int64_t ms = 0; ms < kRunMs; ++ms) {
            if (atMs) {
                atMs(ms);
            }
            device.step();
            pumpEvents(device);
            if ((ms + 1) % 20 == 0) {
                control->advance(20);
            }
        }
        stop();
    }

    void stop() {
        click("btnLoggerOff");
        click("btnFinaliza");
        control->deliverEvents();
    }
};

TEST_F(DahdiWindow, ShowsAndRecordsWhatTheCaptureReplayShowsAndRecords) {
    runReplay();
    const QStringList status = statusLines();
    const QStringList incoming = incomingLines();
    const QStringList outgoing = outgoingLines();
    const auto replayRecordings = recordings();
    ASSERT_GT(replayRecordings.size(), 20U);

    auto device = deviceOn(std::make_unique<quindarel::r2::CaptureReplay>(busyCapture()));
    runDahdi(*device);
    EXPECT_EQ(statusLines(), status);
    EXPECT_EQ(incomingLines(), incoming);
    EXPECT_EQ(outgoingLines(), outgoing);
    const auto dahdiRecordings = recordings();
    EXPECT_EQ(dahdiRecordings.size(), replayRecordings.size());
    for (const auto& [path, bytes] : replayRecordings) {
        const auto found = dahdiRecordings.find(path);
        ASSERT_NE(found, dahdiRecordings.end()) << path.toStdString();
        EXPECT_TRUE(found->second == bytes) << path.toStdString();
    }
    EXPECT_EQ(device->violations(), std::vector<std::string>{});
}

TEST_F(DahdiWindow, DeviceGoneMidCallEndsItsCallsWithWholeRecordings) {
    auto device = deviceOn(std::make_unique<quindarel::r2::CaptureReplay>(busyCapture()));
    int upAtLoss = 0;
    runDahdi(*device, [&](int64_t ms) {
        if (ms == 12'000) {
            for (const auto& [port, seen] : talks) {
                upAtLoss += port > 60 && seen.back().end < 0 ? 1 : 0;
            }
            device->removeSpan(3);
            device->removeSpan(4);
        }
    });
    ASSERT_GT(upAtLoss, 0);
    const QString error =
        QStringLiteral("(OnErrorDetected) - Erro: %1").arg(quindarel::kDahdiDeviceGone);
    EXPECT_FALSE(statusLines().filter(error).isEmpty());
    for (const auto& [port, seen] : talks) {
        if (port <= 60) {
            continue;
        }
        for (const SeenTalk& talk : seen) {
            EXPECT_GE(talk.end, 0) << port;
            EXPECT_LE(talk.end, 12'100) << port;
            const WavFacts wav = readWav(recordingOf(port, talk));
            EXPECT_TRUE(wav.opened) << port;
            EXPECT_EQ(wav.frames, (talk.end - talk.begin) * 8) << port;
        }
    }
    // The first link went on: calls still came up on it after the loss.
    bool laterCall = false;
    for (const auto& [port, seen] : talks) {
        laterCall = laterCall || (port <= 60 && seen.back().begin > 12'000);
    }
    EXPECT_TRUE(laterCall);
    EXPECT_EQ(device->violations(), std::vector<std::string>{});
}

}  // namespace

}  // namespace calllog
