// Faults while calls record, through the real window and the simulated library: a full
// disk, a program folder that cannot be written, operations made to fail, the library
// stopped mid-call and the process killed. What the operator sees, and what is kept.
#include <csignal>
#include <cstdio>
#include <map>

#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tests/soak/SoakRig.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ImmutableFolder.h"

namespace calllog {

namespace {

bool anyLine(const QStringList& lines, const QString& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&text](const QString& line) { return line.contains(text); });
}

SoakRig::Options busyLines() {
    SoakRig::Options options;
    options.seed = 3;
    options.alarmsPerHour = 0;
    return options;
}

void startAndLog(SoakRig& rig) {
    rig.click("btnInicia");
    rig.click("btnLoggerOn");
}

void stopAll(SoakRig& rig) {
    rig.click("btnLoggerOff");
    rig.click("btnFinaliza");
    rig.deliverEvents();
}

// The stop at the line-off of each call whose recording started, when it failed: a cut
// recording shows as "Parou de gravar" before its call's line-off.
QStringList failedStopsOfRecordedCalls(const QStringList& status) {
    static const QRegularExpression portLine(QStringLiteral("^<[^>]*>\\(nPort (\\d+)\\) (.*)$"));
    std::map<int, bool> recorded;  // by port: the current call's recording started
    std::map<int, bool> lineOff;   // by port: the last line was its line-off
    QStringList failed;
    for (const QString& line : status) {
        const QRegularExpressionMatch m = portLine.match(line);
        if (!m.hasMatch()) {
            continue;
        }
        const int port = m.captured(1).toInt();
        const QString text = m.captured(2);
        if (lineOff[port]) {
            lineOff[port] = false;
            if (recorded[port] &&
                text != QStringLiteral("(OnLoggerEvent) - Interrompeu a gravação")) {
                failed << line;
            }
            recorded[port] = false;
        }
        if (text == QStringLiteral("(OnLoggerEvent) - Iniciando gravação")) {
            recorded[port] = true;
        } else if (text == QStringLiteral("(OnLoggerEvent) - Logger LineOff")) {
            lineOff[port] = true;
        }
    }
    return failed;
}

// The rig reads back and removes every recording that stopped: what is left was never
// started, and must be a WAV file all the same, or not be there.
QStringList unplayableFilesLeft(SoakRig& rig, int* left) {
    QStringList faults;
    *left = 0;
    for (QDirIterator it(rig.programFolder(), {QStringLiteral("*.wav")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        ++*left;
        const QString fault = SoakRig::checkWav(it.next(), 2);
        if (!fault.isEmpty()) {
            faults << fault;
        }
    }
    return faults;
}

TEST(ReliabilityFaults, AFullDiskEndsRecordingsWholeAndLaterCallsRecordAgain) {
    SoakRig rig(busyLines());
    startAndLog(rig);
    rig.run(60'000);
    int64_t cutShort = 0;
    {
        const FileSizeLimit limit(400'000);  // a little over six seconds of stereo
        rig.run(4 * 60'000);
        cutShort = rig.ledger().stopsWithError;
    }
    EXPECT_GT(cutShort, 10);
    const int64_t framesBefore = rig.ledger().recordedFrames;
    rig.run(4 * 60'000);
    stopAll(rig);

    // Every file, cut or not, reads back whole; calls after the disk had room record long.
    EXPECT_EQ(rig.closingFaults(), QStringList());
    int left = 0;
    EXPECT_EQ(unplayableFilesLeft(rig, &left).join('\n').toStdString(), "");
    EXPECT_GT(rig.ledger().recordedFrames - framesBefore, 60 * 8000 * 60);
    const QStringList status = rig.savedLines("Log.txt");
    EXPECT_TRUE(anyLine(status, QStringLiteral("(OnRecordStop) - Parou de gravar")));
    EXPECT_TRUE(anyLine(
        status, QStringLiteral("(OnErrorDetected) - Erro: %1").arg(quindarel::kWriteFailed)));
    // Each cut is told once, by the library; the stop at the call's end finds it done.
    EXPECT_EQ(failedStopsOfRecordedCalls(status).join('\n').toStdString(), "");
}

TEST(ReliabilityFaults, ADiskWithNoRoomForAHeaderLeavesNoFileAndCallsRecordOnceThereIsRoom) {
    SoakRig rig(busyLines());
    startAndLog(rig);
    rig.run(30'000);
    const int64_t startsBefore = rig.ledger().recordStarts;
    {
        const FileSizeLimit limit(30);  // part of a header, and no more
        rig.run(2 * 60'000);
    }
    EXPECT_EQ(rig.ledger().recordStarts, startsBefore);
    rig.run(2 * 60'000);
    EXPECT_GT(rig.ledger().recordStarts, startsBefore + 10);
    stopAll(rig);

    EXPECT_EQ(rig.closingFaults(), QStringList());
    int left = 0;
    EXPECT_EQ(unplayableFilesLeft(rig, &left).join('\n').toStdString(), "");
    EXPECT_EQ(left, 0);
    const QStringList status = rig.savedLines("Log.txt");
    EXPECT_TRUE(anyLine(status, QStringLiteral("(OnLoggerEvent) - Erro ao inciar gravação do "
                                               "arquivo.nRet %1")
                                    .arg(quindarel::kCannotCreateFile)));
    EXPECT_EQ(failedStopsOfRecordedCalls(status).join('\n').toStdString(), "");
}

TEST(ReliabilityFaults, AReadOnlyProgramFolderIsReportedAndTheProgramGoesOn) {
    SoakRig rig(busyLines());
    rig.click("btnSalvarlog");
    const QStringList oldLog = rig.savedLines("Log.txt");
    ASSERT_FALSE(oldLog.isEmpty());
    ImmutableFolder readOnly(rig.programFolder());
    if (!readOnly.held()) {
        GTEST_SKIP() << "this file system or user cannot make a folder read-only for root";
    }
    startAndLog(rig);
    rig.run(3 * 60'000);
    EXPECT_EQ(rig.ledger().recordStarts, 0);
    EXPECT_FALSE(QDir(rig.programFolder() + "00").exists());
    rig.click("btnSalvarlog");
    const QStringList boxes = rig.errorBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Cannot create file \"" + rig.programFolder() + "Log.txt\""))
        << boxes[0].toStdString();
    EXPECT_EQ(rig.savedLines("Log.txt"), oldLog);
    readOnly.release();

    // Writable again: the next calls record, and this save has the refusals in it.
    rig.run(3 * 60'000);
    EXPECT_GT(rig.ledger().recordStarts, 10);
    rig.click("btnSalvarlog");
    EXPECT_TRUE(
        anyLine(rig.savedLines("Log.txt"),
                QStringLiteral("(OnLoggerEvent) - Erro ao inciar gravação do arquivo.nRet %1")
                    .arg(quindarel::kFolderMissing)));
}

struct InjectedFaults {
    const char* name;
    const char* setting;
    std::vector<const char*> lines;  // each ends some status line
};

void PrintTo(const InjectedFaults& c, std::ostream* os) {
    *os << c.name;
}

class FaultInjection : public ::testing::TestWithParam<InjectedFaults> {};

TEST_P(FaultInjection, EveryFailureLineAppearsWithItsCodeAndTheProgramGoesOn) {
    SoakRig::Options options = busyLines();
    options.moreSettings = QByteArray("fail=") + GetParam().setting + "\n";
    SoakRig rig(options);
    startAndLog(rig);
    rig.run(3 * 60'000);
    rig.click("btnLoggerOff");
    rig.click("btnFinaliza");
    rig.deliverEvents();
    rig.click("btnSalvarlog");
    const QStringList status = rig.savedLines("Log.txt");
    for (const char* line : GetParam().lines) {
        EXPECT_TRUE(anyLine(status, QString::fromUtf8(line))) << line;
    }
    EXPECT_TRUE(rig.errorBoxes().isEmpty());
    for (int port = 1; port <= TForm1Cls::kCountedPorts; ++port) {
        const auto ended = rig.ledger().callsEnded.find(port);
        EXPECT_EQ(rig.form().portCallCount(port),
                  ended == rig.ledger().callsEnded.end() ? 0 : ended->second);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FaultInjection,
    ::testing::Values(
        InjectedFaults{
            "Start", "StartLibrary:21", {"Nao foi possivel inicializar a placa.nRet 21 ("}},
        InjectedFaults{"CreateLogger",
                       "CreateLogger:23, StopLibrary:30",
                       {"(nPort 1) Erro ao criar controle de gravação.nRet 23",
                        "(nPort 90) Erro ao criar controle de gravação.nRet 23",
                        "Erro ao finalizar a Quindarel.nRet 30"}},
        InjectedFaults{"Settings",
                       "SetSilenceThreshold:24, SetRecordFormat:25, EnableInputBuffer:26, "
                       "RecordFile:27, DestroyLogger:28",
                       {"(nPort 1) Erro ao setar limiar de silêncio.nRet 24",
                        "(nPort 61) Erro ao setar formato de gravação como WavePCM.nRet 25",
                        "(nPort 30) Erro ao habilitar amostras para a placa.nRet 26",
                        "(OnLoggerEvent) - Erro ao habilitar InputBuffer.nRet 26",
                        "(OnLoggerEvent) - Erro ao inciar gravação do arquivo.nRet 27",
                        "(nPort 90) Erro ao desativar controle de gravação.nRet 28"}},
        InjectedFaults{"Stops",
                       "StopRecordFile:31, DisableInputBuffer:32",
                       {"(OnLoggerEvent) - Erro ao interromper a gravação.nRet 31",
                        "(OnRecordStop) - Erro ao desabilitar InputBuffer.nRet 32"}}),
    [](const ::testing::TestParamInfo<InjectedFaults>& param) {
        return std::string(param.param.name);
    });

TEST(ReliabilityFaults, FinalizaWhileCallsRecordClosesEveryFileWhole) {
    SoakRig rig(busyLines());
    startAndLog(rig);
    rig.run(3 * 60'000 + 500);
    ASSERT_GT(rig.openRecordings().size(), 20);
    rig.click("btnFinaliza");
    rig.deliverEvents();
    EXPECT_TRUE(rig.openRecordings().isEmpty());
    EXPECT_EQ(rig.closingFaults(), QStringList());
}

TEST(ReliabilityFaults, AKilledProcessLeavesEveryFilePlayableUpToTheKill) {
    QTemporaryDir folder;
    QProcess soak;
    soak.start(QStringLiteral(CALLLOGGER_SOAK_PROGRAM),
               {"--kill-after-minutes", "3", "--keep", "--folder", folder.path()});
    ASSERT_TRUE(soak.waitForFinished(120'000));
    EXPECT_EQ(soak.exitStatus(), QProcess::CrashExit);
    const QStringList said = QString::fromLocal8Bit(soak.readAllStandardOutput()).split('\n');
    QStringList open;
    int64_t killedAt = -1;
    for (const QString& line : said) {
        if (line.startsWith("open ")) {
            open << line.mid(5);
        } else if (line.startsWith("killed at ")) {
            killedAt = line.mid(10).toLongLong();
        }
    }
    ASSERT_GT(killedAt, 0);
    ASSERT_GT(open.size(), 20);

    int files = 0;
    for (QDirIterator it(folder.path(), {QStringLiteral("*.wav")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        ++files;
        int64_t frames = 0;
        EXPECT_EQ(SoakRig::checkWav(path, 2, &frames).toStdString(), "");
        if (!open.contains(path)) {
            continue;
        }
        // Named by the second the call came up, from midnight on the library's clock.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("_(\\d\\d)(\\d\\d)(\\d\\d)(-\\d+)?\\.wav$"))
                .match(path);
        ASSERT_TRUE(m.hasMatch()) << path.toStdString();
        const int64_t upAt =
            ((m.captured(1).toInt() * 60 + m.captured(2).toInt()) * 60 + m.captured(3).toInt()) *
            1000;
        // Written a second at a time: at most the last second (and the one it began in) lost.
        EXPECT_GE(frames, (killedAt - upAt - 2000) * 8) << path.toStdString();
    }
    EXPECT_GE(files, open.size());
}

}  // namespace

}  // namespace calllog
