// Calls of the simulated library through the real window, in stereo and in mono: start,
// loggers on, some minutes of traffic, loggers off, stop, close; then the recordings, counts,
// panes and trace.
#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "tests/support/QuindarelFixture.h"
#include "tests/support/QuindarelWindow.h"

namespace calllog {

namespace {

// Whether talks were seen on the second board's ports (61 to 120).
bool onSecondBoard(const std::map<int, std::vector<SeenTalk>>& talks) {
    return std::any_of(talks.begin(), talks.end(),
                       [](const auto& portTalks) { return portTalks.first > 60; });
}

class EndToEndCalls : public QuindarelWindow, public ::testing::WithParamInterface<int> {
  protected:
    // What the forward side sends in an ordinary call: the line's variant asks for the
    // category and the caller's number after the first digit.
    static QString forwardTones(const SeenTalk& talk) {
        const QByteArray& dnis = talk.e1Number;
        return QString::fromLatin1(dnis.left(1) + "1" + talk.callerId + "F" + dnis.mid(1) + "1");
    }
};

TEST_P(EndToEndCalls, CallsOnBothBoardsAreRecordedCountedAndTraced) {
    open("seed=11\nalarms_per_hour=30\nchannels=" + QByteArray::number(GetParam()) + "\n");
    click("btnInicia");
    click("btnLoggerOn");
    control->advance(4 * 60'000);
    const int64_t loggersOff = control->nowMs();
    click("btnLoggerOff");
    click("btnFinaliza");
    control->deliverEvents();
    EXPECT_FALSE(control->DriverEnabled());

    // Recordings: one file per answered call, named by the time it came up.
    int answered = 0;
    ASSERT_NO_FATAL_FAILURE(checkRecordings(GetParam(), loggersOff, &answered));
    EXPECT_GT(answered, 20);
    EXPECT_TRUE(onSecondBoard(talks));
    int files = 0;
    for (QDirIterator it(programFolder->path(), {QStringLiteral("*.wav")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext(); it.next()) {
        ++files;
    }
    EXPECT_EQ(files, answered);

    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblCanaisEmGravacao"))->text(), "0");
    for (int port = 1; port <= 120; ++port) {
        EXPECT_EQ(form->portCallCount(port), ended[port]) << port;
    }
    EXPECT_EQ(incomingLines().size() - 1 + outgoingLines().size() - 1, answered);

    // The trace of the first answered call that the network side placed: long arrows for
    // what comes from the network, short ones for what goes to it.
    int port = 0;
    const SeenTalk* talk = nullptr;
    for (const auto& [p, calls] : talks) {
        for (const SeenTalk& t : calls) {
            if (talk == nullptr && t.direction == 1) {
                port = p;
                talk = &t;
            }
        }
    }
    ASSERT_NE(talk, nullptr);
    const QString forwardMf =
        tracedOn(port, QStringLiteral("MF ---------------------> ")).remove(QLatin1Char('|'));
    EXPECT_TRUE(forwardMf.contains(forwardTones(*talk))) << forwardMf.toStdString();
    EXPECT_TRUE(tracedOn(port + 30, QStringLiteral("MF --------> ")).startsWith("5|"));
    EXPECT_TRUE(tracedOn(port, QStringLiteral("R2 --------------------------> ")).startsWith("1|"));
    EXPECT_TRUE(tracedOn(port + 30, QStringLiteral("R2 ---> ")).startsWith("13|"));
    EXPECT_TRUE(tracedOn(port, QStringLiteral("(OnCallerID) - CallerID:"))
                    .contains(QString::fromLatin1(talk->callerId) + "|"));

    EXPECT_TRUE(form->close());
}

INSTANTIATE_TEST_SUITE_P(Sources, EndToEndCalls, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& run) {
                             return "line" + std::to_string(run.param) + "ch";
                         });

// The operator types filters that are no number while calls come and go on both boards:
// no recording, stop or count is lost, and the count of recordings follows.
TEST_F(QuindarelWindow, UnreadableChannelFiltersLoseNoRecording) {
    open("seed=23\ncalls_per_hour=400\n");
    click("btnInicia");
    click("btnLoggerOn");
    auto* filter = form->findChild<QLineEdit*>(QStringLiteral("txtCanal"));
    auto* recordings = form->findChild<QLabel*>(QStringLiteral("lblCanaisEmGravacao"));
    const char* const typed[] = {"0x", "$", "-", "5 "};
    int checked = 0;
    for (int step = 0; step < 12; ++step) {
        filter->clear();
        QTest::keyClicks(filter, QLatin1String(typed[step % 4]));
        control->advance(20'000);
        int recording = 0;
        for (int port = 1; port <= 120; ++port) {
            recording += control->recording(port) ? 1 : 0;
        }
        checked += recording > 0 ? 1 : 0;
        EXPECT_EQ(recordings->text(), QString::number(recording)) << "step " << step;
    }
    EXPECT_GT(checked, 6);
    EXPECT_TRUE(dialogs->errors.isEmpty());
    // Lines under "5 " are dropped, not written.
    EXPECT_FALSE(statusLines().join(QLatin1Char('\n')).contains(QStringLiteral("Gravando")));

    const int64_t loggersOff = control->nowMs();
    filter->clear();
    click("btnLoggerOff");
    click("btnFinaliza");
    control->deliverEvents();
    EXPECT_TRUE(dialogs->errors.isEmpty());

    int answered = 0;
    ASSERT_NO_FATAL_FAILURE(checkRecordings(2, loggersOff, &answered));
    EXPECT_GT(answered, 20);
    EXPECT_TRUE(onSecondBoard(talks));
    for (int port = 1; port <= 120; ++port) {
        EXPECT_EQ(form->portCallCount(port), ended[port]) << port;
    }
    EXPECT_EQ(recordings->text(), "0");
    EXPECT_EQ(incomingLines().size() - 1 + outgoingLines().size() - 1, answered);
}

}  // namespace

}  // namespace calllog
