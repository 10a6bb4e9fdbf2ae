// Where the simulated library takes its settings from, and what it does with a bad one.
#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include "tests/support/QuindarelFixture.h"

namespace {

QStringList warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) {
        warnings << message;
    }
}

class QuindarelSettings : public QuindarelFixture {
  protected:
    QuindarelSettings() {
        warnings.clear();
        previous_ = qInstallMessageHandler(keepWarnings);
    }
    ~QuindarelSettings() override {
        qInstallMessageHandler(previous_);
        qunsetenv("QUINDAREL_CONFIG");
    }

  private:
    QtMessageHandler previous_ = nullptr;
};

TEST_F(QuindarelSettings, DefaultsServeWithoutAFile) {
    start();
    const quindarel::Settings& s = control->settings();
    EXPECT_EQ(s.boards, 2);
    EXPECT_EQ(s.channels, 2);
    EXPECT_TRUE(s.faults.empty());
    EXPECT_EQ(s.traffic, quindarel::Settings::Traffic::Line);
    EXPECT_TRUE(s.capture.isEmpty());
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(QuindarelSettings, ReadsTheFileInConfigPath) {
    writeIni(
        "boards=3\nseed=77\ncalls_per_hour=120\ncall_seconds=15\nalarms_per_hour=0\n"
        "channels=1\ntraffic=Events\n");
    start();
    const quindarel::Settings& s = control->settings();
    EXPECT_EQ(s.boards, 3);
    EXPECT_EQ(s.seed, 77u);
    EXPECT_EQ(s.callsPerHour, 120);
    EXPECT_EQ(s.callSeconds, 15);
    EXPECT_EQ(s.alarmsPerHour, 0);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.traffic, quindarel::Settings::Traffic::Events);
    EXPECT_EQ(control->GetPortCount(), 180);
}

TEST_F(QuindarelSettings, ConfigPathWithBackslashesIsFound) {
    writeIni("boards=4\n");
    control->setConfigPath(control->ConfigPath().replace(QLatin1Char('/'), QLatin1Char('\\')));
    start();
    EXPECT_EQ(control->NumBoards(), 4);
}

TEST_F(QuindarelSettings, FallsBackToTheFileTheEnvironmentNames) {
    QFile file(records.filePath(QStringLiteral("elsewhere.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("boards=5\n");
    file.close();
    qputenv("QUINDAREL_CONFIG", QFile::encodeName(file.fileName()));
    start();
    EXPECT_EQ(control->NumBoards(), 5);

    ASSERT_EQ(control->StopLibrary(), 0);
    writeIni("boards=1\n");  // the file in ConfigPath comes first
    start();
    EXPECT_EQ(control->NumBoards(), 1);
}

TEST_F(QuindarelSettings, AMissingNamedFileIsReportedAndTheDefaultsServe) {
    const QString missing = records.filePath(QStringLiteral("nowhere.ini"));
    qputenv("QUINDAREL_CONFIG", QFile::encodeName(missing));
    start();
    EXPECT_EQ(control->NumBoards(), 2);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(missing)) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("QUINDAREL_CONFIG")));
}

TEST_F(QuindarelSettings, BoardsFromOneToSix) {
    for (int boards = 1; boards <= 6; ++boards) {
        SCOPED_TRACE(boards);
        writeIni("boards=" + QByteArray::number(boards) + "\n");
        start();
        EXPECT_EQ(control->NumBoards(), boards);
        EXPECT_EQ(control->Count120(), boards);
        EXPECT_EQ(control->GetPortCount(), boards * 60);
        EXPECT_EQ(control->CreateLogger(static_cast<int16_t>(boards * 60), 0), 0);
        EXPECT_NE(control->CreateLogger(static_cast<int16_t>(boards * 60 + 1), 0), 0);
        ASSERT_EQ(control->StopLibrary(), 0);
    }
    EXPECT_TRUE(warnings.isEmpty());
}

struct BadValue {
    const char* line;
    const char* key;
};

const BadValue kBadValues[] = {
    {"boards=7", "boards"},
    {"boards=0", "boards"},
    {"boards=two", "boards"},
    {"channels=3", "channels"},
    {"seed=-1", "seed"},
    {"call_seconds=0", "call_seconds"},
    {"fail=RecordFile", "fail"},
    {"fail=RecordFile:x", "fail"},
    {"calls_per_hour=", "calls_per_hour"},
    {"traffic=calls", "traffic"},
    {"capture=/nonexistent/line.cap", "capture"},  // only known bad once opened
};

TEST_F(QuindarelSettings, ABadValueIsReportedOnceAndDefaulted) {
    for (const BadValue& bad : kBadValues) {
        SCOPED_TRACE(bad.line);
        warnings.clear();
        events.clear();
        writeIni(QByteArray(bad.line) + "\nalarms_per_hour=0\n");
        start();
        EXPECT_EQ(control->NumBoards(), 2);
        EXPECT_EQ(control->settings().channels, 2);
        EXPECT_TRUE(control->settings().faults.empty());
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(QLatin1String(bad.key))) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("padrão"))) << warnings[0].toStdString();
        control->advance(20);
        const auto errors = eventsOf(board::DispatchId::OnErrorDetected);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].b, quindarel::kBadSetting);
        ASSERT_EQ(control->StopLibrary(), 0);
    }
}

TEST_F(QuindarelSettings, FaultListsAcceptCommasAndBlanks) {
    writeIni("fail=RecordFile:14 CreateLogger:3,StopRecordFile:-2\n");
    start();
    EXPECT_EQ(control->settings().faults.codeFor("RecordFile"), 14);
    EXPECT_EQ(control->settings().faults.codeFor("CreateLogger"), 3);
    EXPECT_EQ(control->settings().faults.codeFor("StopRecordFile"), -2);
    EXPECT_EQ(control->settings().faults.codeFor("DestroyLogger"), 0);
}

}  // namespace
