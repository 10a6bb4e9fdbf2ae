// Calls of the simulated library through the real window: start, loggers on, some minutes
// of traffic, loggers off, stop, close; then the recordings, counts, panes and trace.
#include <map>

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <sndfile.h>

#include "log/LogPane.h"
#include "quindarel/Quindarel.h"
#include "quindarel/SimulatedControl.h"
#include "tests/support/FormFixture.h"
#include "tests/support/QuindarelFixture.h"

namespace {

using board::DispatchId;
using quindarel::LibraryEvent;

// The window's clock follows the library's virtual one from 31 January 2024, 14:00:00.
class LibraryTimeClock final : public Clock {
  public:
    explicit LibraryTimeClock(const quindarel::SimulatedControl& control) : control_(control) {}
    QDate currentDate() const override { return now().date(); }
    QTime currentTime() const override { return now().time(); }

  private:
    QDateTime now() const {
        return QDateTime(QDate(2024, 1, 31), QTime(14, 0)).addMSecs(control_.nowMs());
    }
    const quindarel::SimulatedControl& control_;
};

struct Talk {
    int64_t begin = 0;
    int64_t end = -1;
    QByteArray callerId;
    QByteArray e1Number;
};

class EndToEndCalls : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        QFile ini(settingsFolder.filePath(QStringLiteral("quindarel.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("seed=11\nalarms_per_hour=30\nchannels=" + QByteArray::number(GetParam()) + "\n");
        ini.close();
        qputenv("QUINDAREL_CONFIG", QFile::encodeName(ini.fileName()));

        auto simulated = std::make_unique<quindarel::SimulatedControl>(
            quindarel::ControlOptions{.realTimeClock = false});
        control = simulated.get();
        control->setEventTap([this](const LibraryEvent& e) { watch(e); });
        Platform platform;
        platform.board = std::move(simulated);
        platform.library = {&vt_GetCallerId, &vt_GetE1Number};
        platform.clock = std::make_unique<LibraryTimeClock>(*control);
        platform.dialogs = std::make_unique<CapturedDialogs>();
        platform.shell = std::make_unique<RecordedShell>();
        platform.programFolder = programFolder.path() + QLatin1Char('/');
        platform.fileSystemRoot = root.path() + QLatin1Char('/');
        form = std::make_unique<TForm1Cls>(std::move(platform));
    }

    void TearDown() override { qunsetenv("QUINDAREL_CONFIG"); }

    void watch(const LibraryEvent& e) {
        if (e.id != DispatchId::OnLoggerEvent) {
            return;
        }
        if (e.b == 22) {
            char buffer[257];
            Talk talk;
            talk.begin = control->nowMs();
            vt_GetCallerId(e.a, buffer);
            talk.callerId = buffer;
            vt_GetE1Number(e.a, buffer);
            talk.e1Number = buffer;
            talks[e.a].push_back(talk);
        } else if (e.b == 23) {
            ++ended[e.a];
            if (!talks[e.a].empty()) {
                talks[e.a].back().end = control->nowMs();
            }
        }
    }

    void click(const char* name) {
        QTest::mouseClick(form->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }

    QStringList lines(const char* pane) const {
        const LogPane* p = form->findChild<LogPane*>(QLatin1String(pane));
        QStringList all;
        for (qsizetype i = 0; i < p->lineCount(); ++i) {
            all << p->line(i);
        }
        return all;
    }

    QTemporaryDir settingsFolder;
    QTemporaryDir programFolder;
    QTemporaryDir root;
    quindarel::SimulatedControl* control = nullptr;
    std::unique_ptr<TForm1Cls> form;
    std::map<int, std::vector<Talk>> talks;
    std::map<int, int> ended;
};

TEST_P(EndToEndCalls, CallsOnBothBoardsAreRecordedCountedAndTraced) {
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
    bool secondBoard = false;
    for (auto& [port, calls] : talks) {
        secondBoard |= port > 60;
        for (Talk& talk : calls) {
            ++answered;
            const QDateTime upAt = QDateTime(QDate(2024, 1, 31), QTime(14, 0)).addMSecs(talk.begin);
            const QString path =
                programFolder.path() + QStringLiteral("/%1/GLogger%2-%3.wav")
                                           .arg(upAt.time().hour(), 2, 10, QLatin1Char('0'))
                                           .arg(port, 2, 10, QLatin1Char('0'))
                                           .arg(upAt.toString(QStringLiteral("yyyyMMdd_HHmmss")));
            SCOPED_TRACE(path.toStdString());
            const WavFacts wav = readWav(path);
            ASSERT_TRUE(wav.opened);
            EXPECT_EQ(wav.sampleRate, 8000);
            EXPECT_EQ(wav.channels, GetParam());
            EXPECT_EQ(wav.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
            const int64_t end = talk.end < 0 ? loggersOff : talk.end;
            EXPECT_EQ(wav.frames, (end - talk.begin) * 8);
        }
    }
    EXPECT_GT(answered, 20);
    EXPECT_TRUE(secondBoard);
    int files = 0;
    for (QDirIterator it(programFolder.path(), {QStringLiteral("*.wav")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext(); it.next()) {
        ++files;
    }
    EXPECT_EQ(files, answered);

    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblCanaisEmGravacao"))->text(), "0");
    for (int port = 1; port <= 120; ++port) {
        EXPECT_EQ(form->portCallCount(port), ended[port]) << port;
    }
    EXPECT_EQ(lines("memEntrantes").size() - 1 + lines("memSaintes").size() - 1, answered);

    // The trace: long arrows forward, short ones backward, digits and caller as dialled.
    const QStringList status = lines("memStatus");
    const auto tracedOn = [&](int port, const QString& what) {
        QString joined;
        const QString prefix = QStringLiteral("(nPort %1) %2").arg(port).arg(what);
        for (const QString& line : status) {
            const qsizetype at = line.indexOf(QLatin1Char('>'));
            if (line.mid(at + 1).startsWith(prefix)) {
                joined += line.mid(at + 1 + prefix.size());
                joined += QLatin1Char('|');
            }
        }
        return joined;
    };
    const auto& [port, calls] = *talks.begin();
    const Talk& talk = calls.front();
    const QString forwardMf =
        tracedOn(port, QStringLiteral("MF ---------------------> ")).remove(QLatin1Char('|'));
    EXPECT_TRUE(forwardMf.contains(QString::fromLatin1(talk.e1Number + "1" + talk.callerId + "F1")))
        << forwardMf.toStdString();
    EXPECT_TRUE(tracedOn(port + 30, QStringLiteral("MF --------> ")).startsWith("1|"));
    EXPECT_TRUE(tracedOn(port, QStringLiteral("R2 --------------------------> ")).startsWith("1|"));
    EXPECT_TRUE(tracedOn(port + 30, QStringLiteral("R2 ---> ")).startsWith("13|"));
    EXPECT_TRUE(tracedOn(port, QStringLiteral("(OnCallerID) - CallerID:"))
                    .contains(QString::fromLatin1(talk.callerId) + "|"));

    EXPECT_TRUE(form->close());
}

INSTANTIATE_TEST_SUITE_P(Channels, EndToEndCalls, ::testing::Values(2, 1));

}  // namespace
