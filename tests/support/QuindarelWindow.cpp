/*
 * Opens the real window on a simulated control and keeps its own record of the calls, to check the
 * window's output against. open writes the settings, exports their path, builds the control and
 * hands it to the form, so it must come before anything that uses either. The event tap feeds
 * watch, which fills talks and ended; checkRecordings then derives each talk's file name and
 * length from those times and compares them with the file on disk.
 */
#include "tests/support/QuindarelWindow.h"

#include <sndfile.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "quindarel/Quindarel.h"
#include "tests/support/LibraryTimeClock.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/WavFacts.h"

namespace calllog {

void QuindarelWindow::TearDown() {
    // The form is declared before talks and ended, so member destruction would take those maps
    // first; closing the window here means that an event delivered meanwhile still finds them
    // alive.
    form.reset();
    qunsetenv("QUINDAREL_CONFIG");
}

void QuindarelWindow::open(const QByteArray& settings) {
    form.reset();
    talks.clear();
    ended.clear();
    QFile ini(settingsFolder.filePath(QStringLiteral("quindarel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(settings);
    ini.close();
    qputenv("QUINDAREL_CONFIG", QFile::encodeName(ini.fileName()));

    programFolder = std::make_unique<QTemporaryDir>();
    root = std::make_unique<QTemporaryDir>();
    auto simulated = std::make_unique<quindarel::SimulatedControl>(
        quindarel::ControlOptions{.realTimeClock = false, .dahdiSystem = dahdiSystem});
    control = simulated.get();
    control->setEventTap([this](const quindarel::LibraryEvent& e) { watch(e); });
    TestPlatform test(std::move(simulated), programFolder->path() + QLatin1Char('/'),
                      root->path() + QLatin1Char('/'));
    test.platform.library = {&vt_GetCallerId, &vt_GetE1Number};
    // Replaces the fixed clock, so test.clock dangles from here on; the dialogs stay in the
    // platform that the form takes over.
    test.platform.clock =
        std::make_unique<LibraryTimeClock>(*control, QDateTime(QDate(2024, 1, 31), QTime(14, 0)));
    dialogs = test.dialogs;
    form = std::make_unique<TForm1Cls>(std::move(test.platform));
}

void QuindarelWindow::watch(const quindarel::LibraryEvent& event) {
    const auto* progress = std::get_if<quindarel::event::LoggerEvent>(&event);
    if (progress == nullptr) {
        return;
    }
    const int port = progress->port;
    if (progress->loggerStatus == 22) {
        char buffer[257];
        SeenTalk talk;
        talk.begin = control->nowMs();
        vt_GetCallerId(port, buffer);
        talk.callerId = buffer;
        vt_GetE1Number(port, buffer);
        talk.e1Number = buffer;
        talk.direction = control->GetLoggerDirection(progress->port);
        talks[port].push_back(talk);
    } else if (progress->loggerStatus == 23) {
        ++ended[port];
        // A call that was never answered ends too: it leaves the last talk alone.
        auto found = talks.find(port);
        // A negative end marks a talk still up, so a further 23 on the port cannot overwrite an
        // end already noted.
        if (found != talks.end() && found->second.back().end < 0) {
            found->second.back().end = control->nowMs();
        }
    }
}

void QuindarelWindow::click(const char* name) {
    QTest::mouseClick(form->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

QString QuindarelWindow::tracedOn(int port, const QString& what) const {
    QString joined;
    const QString prefix = QStringLiteral("(nPort %1) %2").arg(port).arg(what);
    for (const QString& line : form->statusLog().lines()) {
        // The first '>' closes the time stamp; a line without one gives -1 and is matched from its
        // start. The closing bracket in the prefix keeps port 5 from matching port 51.
        const qsizetype at = line.indexOf(QLatin1Char('>'));
        if (line.mid(at + 1).startsWith(prefix)) {
            joined += line.mid(at + 1 + prefix.size());
            joined += QLatin1Char('|');
        }
    }
    return joined;
}

QString QuindarelWindow::recordingOf(int port, const SeenTalk& talk) const {
    // A talk on port 5 that began at 61000 ms gives 14/GLogger05-20240131_140101.wav.
    const QDateTime upAt = QDateTime(QDate(2024, 1, 31), QTime(14, 0)).addMSecs(talk.begin);
    return programFolder->path() + QStringLiteral("/%1/GLogger%2-%3.wav")
                                       .arg(upAt.time().hour(), 2, 10, QLatin1Char('0'))
                                       .arg(port, 2, 10, QLatin1Char('0'))
                                       .arg(upAt.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

void QuindarelWindow::checkRecordings(int channels, int64_t loggersOff, int* recorded) const {
    *recorded = 0;
    for (const auto& [port, calls] : talks) {
        for (const SeenTalk& talk : calls) {
            ++*recorded;
            const QString path = recordingOf(port, talk);
            SCOPED_TRACE(path.toStdString());
            const WavFacts wav = readWav(path);
            ASSERT_TRUE(wav.opened);
            EXPECT_EQ(wav.sampleRate, 8000);
            EXPECT_EQ(wav.channels, channels);
            EXPECT_EQ(wav.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
            const int64_t end = talk.end < 0 ? loggersOff : talk.end;
            // 8000 frames a second are 8 a millisecond: a talk from 1000 to 3500 ms must have
            // 20000.
            EXPECT_EQ(wav.frames, (end - talk.begin) * 8);
        }
    }
}

}  // namespace calllog
