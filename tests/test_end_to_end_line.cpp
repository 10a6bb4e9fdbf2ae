// The line traffic through the real window: what the logger shows is what the passive decoder
// read off the line, call by call as the generator placed it; and a capture of that line
// replayed shows the same.
#include <map>
#include <vector>

#include "quindarel/LineOptions.h"
#include "quindarel/r2/CaptureWriter.h"
#include "quindarel/r2/LineGenerator.h"
#include "tests/support/QuindarelFixture.h"
#include "tests/support/QuindarelWindow.h"

namespace calllog {

namespace {

using quindarel::r2::CallPlan;
using quindarel::r2::LineGenerator;

constexpr int64_t kRunMs = 3 * 60'000;

struct Placed {
    int64_t atMs;
    CallPlan plan;
};

class EndToEndLine : public QuindarelWindow {
  protected:
    void runCalls(int64_t ms) {
        click("btnInicia");
        click("btnLoggerOn");
        control->advance(ms);
        click("btnLoggerOff");
        click("btnFinaliza");
        control->deliverEvents();
    }

    // The calls a generator with the library's options places, by the slot's first port.
    std::map<int, std::vector<Placed>> placedCalls(int64_t untilMs) const {
        std::map<int, std::vector<Placed>> placed;
        LineGenerator twin(quindarel::lineOptions(control->settings()));
        twin.setOnPlaced([&](int link, int slot, int64_t atMs, const CallPlan& plan) {
            placed[link * 60 + slot].push_back({atMs, plan});
        });
        for (int64_t ms = 0; ms < untilMs; ++ms) {
            twin.place(ms);
        }
        return placed;
    }
};

// What the forward side sends in a whole call: the first digit, the category, the caller's
// number and its end, the other digits, the category again before the group B signal.
QString forwardTones(const CallPlan& plan) {
    const std::string& dnis = plan.called;
    return QString::fromStdString(dnis.substr(0, 1) + plan.category + plan.caller + "F" +
                                  dnis.substr(1) + plan.category);
}

const QString kLongR2 = QStringLiteral("R2 --------------------------> ");
const QString kShortR2 = QStringLiteral("R2 ---> ");
const QString kLongMf = QStringLiteral("MF ---------------------> ");
const QString kShortMf = QStringLiteral("MF --------> ");

TEST_F(EndToEndLine, TheWindowShowsTheCallsTheLineCarried) {
    open("seed=5\nalarms_per_hour=0\n");
    runCalls(kRunMs);
    const auto placed = placedCalls(kRunMs);

    int answered = 0;
    std::map<int, int> tracedFirstCalls;  // by direction
    for (const auto& [port, calls] : talks) {
        const std::vector<Placed>& onSlot = placed.at(port);
        for (const SeenTalk& talk : calls) {
            // The call under way at the answer is the last one placed before it.
            const Placed* call = nullptr;
            for (const Placed& p : onSlot) {
                if (p.atMs < talk.begin) {
                    call = &p;
                }
            }
            ASSERT_NE(call, nullptr);
            const CallPlan& plan = call->plan;
            SCOPED_TRACE(QStringLiteral("port %1 at %2").arg(port).arg(talk.begin).toStdString());
            ++answered;
            EXPECT_EQ(talk.e1Number.toStdString(), plan.called);
            EXPECT_EQ(talk.callerId.toStdString(), plan.caller);
            const bool incoming = plan.seizedBy == quindarel::r2::kFromNetwork;
            EXPECT_EQ(talk.direction, incoming ? 1 : 2);
            const QString ready =
                QStringLiteral("%1(Caller ID: %2, E1 Number: %3)|")
                    .arg(incoming ? "Entrante" : "Sainte", QString::fromStdString(plan.caller),
                         QString::fromStdString(plan.called));
            EXPECT_TRUE(tracedOn(port, QStringLiteral("(OnLoggerEvent) - Logger LineReady "))
                            .contains(ready));
            EXPECT_TRUE(tracedOn(port, QStringLiteral("(OnCallerID) - CallerID:"))
                            .contains(QString::fromStdString(plan.caller) + "|"));

            const QString path = recordingOf(port, talk);
            const WavFacts wav = readWav(path);
            ASSERT_TRUE(wav.opened) << path.toStdString();
            EXPECT_EQ(wav.channels, 2);
            EXPECT_EQ(wav.frames, ((talk.end < 0 ? kRunMs : talk.end) - talk.begin) * 8);
            if (talk.end - talk.begin > 3000) {
                const std::vector<int> peaks = wavPeaks(path);
                EXPECT_GT(peaks.at(0), 1000) << "this port's direction is silent";
                EXPECT_GT(peaks.at(1), 1000) << "the other direction is silent";
            }

            // The trace of a slot's first call: the line's own directions, forward tones
            // and signals from the side that seized.
            if (&talk != &calls.front() || call != &onSlot.front()) {
                continue;
            }
            ++tracedFirstCalls[talk.direction];
            const int forward = incoming ? port : port + 30;
            const int backward = incoming ? port + 30 : port;
            const QString& forwardR2 = incoming ? kLongR2 : kShortR2;
            const QString& backwardR2 = incoming ? kShortR2 : kLongR2;
            const QString& forwardMf = incoming ? kLongMf : kShortMf;
            const QString& backwardMf = incoming ? kShortMf : kLongMf;
            EXPECT_TRUE(tracedOn(forward, forwardR2).startsWith(talk.end < 0 ? "1|" : "1|9|"));
            EXPECT_TRUE(tracedOn(backward, backwardR2).startsWith("13|5|"));
            EXPECT_TRUE(tracedOn(forward, forwardMf)
                            .remove(QLatin1Char('|'))
                            .startsWith(forwardTones(plan)));
            EXPECT_TRUE(tracedOn(backward, backwardMf).startsWith("5|5|"));
        }
    }
    EXPECT_GT(answered, 40);
    EXPECT_GT(tracedFirstCalls[1], 0);
    EXPECT_GT(tracedFirstCalls[2], 0);
    EXPECT_TRUE(form->close());
}

// Whenever the loggers come on, with the default settings.
TEST_F(EndToEndLine, AFirstCallComesWithinSeconds) {
    for (const int64_t hesitation : {0, 30'000, 200'000}) {
        SCOPED_TRACE(hesitation);
        open("");
        click("btnInicia");
        control->advance(hesitation);
        click("btnLoggerOn");
        control->advance(5000);
        EXPECT_FALSE(statusLines().filter(kLongR2 + "1").isEmpty());
        control->advance(15'000);
        EXPECT_FALSE(statusLines().filter(QStringLiteral("Logger LineReady")).isEmpty());
    }
}

TEST_F(EndToEndLine, ACaptureReplayedShowsWhatTheLiveLineShowed) {
    constexpr int64_t kCaptureMs = 60'000;
    const QByteArray settings = "boards=1\nseed=9\nalarms_per_hour=0\n";
    open(settings);
    runCalls(kCaptureMs);
    const QStringList live = statusLines();
    ASSERT_FALSE(live.filter(QStringLiteral("Logger LineReady")).isEmpty());

    const QString path = settingsFolder.filePath(QStringLiteral("line.cap"));
    {
        LineGenerator generator(quindarel::lineOptions(control->settings()));
        ASSERT_TRUE(quindarel::r2::writeCapture(QFile::encodeName(path).toStdString(), generator,
                                                kCaptureMs + 1));
    }
    open(settings + "capture=" + QFile::encodeName(path) + "\n");
    runCalls(kCaptureMs);
    EXPECT_EQ(statusLines(), live);
}

}  // namespace

}  // namespace calllog
