// Where the simulated library takes its settings from, and what it does with a bad one.
#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include "tests/support/QuindarelFixture.h"

namespace calllog {

namespace {

QStringList warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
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
    EXPECT_TRUE(s.capture.isEmpty());
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(QuindarelSettings, ReadsTheFileInConfigPath) {
    writeIni(
        "boards=3\nseed=77\ncalls_per_hour=120\ncall_seconds=15\nalarms_per_hour=0\n"
        "channels=1\ntraffic=Line\n");
    start();
    const quindarel::Settings& s = control->settings();
    EXPECT_EQ(s.boards, 3);
    EXPECT_EQ(s.seed, 77U);
    EXPECT_EQ(s.callsPerHour, 120);
    EXPECT_EQ(s.callSeconds, 15);
    EXPECT_EQ(s.alarmsPerHour, 0);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(control->GetPortCount(), 180);
    EXPECT_TRUE(warnings.isEmpty());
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

// Every key, and for each number what is not one, what the traffic cannot hold and what
// makes no sense (a negative rate, a fraction of a board).
const BadValue kBadValues[] = {
    {"boards=7", "boards"},
    {"boards=0", "boards"},
    {"boards=two", "boards"},
    {"boards=2.5", "boards"},
    {"boards=nan", "boards"},
    {"boards=inf", "boards"},
    {"boards=-1", "boards"},
    {"seed=-1", "seed"},
    {"seed=4294967296", "seed"},
    {"seed=1.5", "seed"},
    {"seed=nan", "seed"},
    {"seed=inf", "seed"},
    {"calls_per_hour=", "calls_per_hour"},
    {"calls_per_hour=nan", "calls_per_hour"},
    {"calls_per_hour=NaN", "calls_per_hour"},
    {"calls_per_hour=inf", "calls_per_hour"},
    {"calls_per_hour=-inf", "calls_per_hour"},
    {"calls_per_hour=1e400", "calls_per_hour"},
    {"calls_per_hour=-40", "calls_per_hour"},
    {"calls_per_hour=0", "calls_per_hour"},
    {"calls_per_hour=3601", "calls_per_hour"},
    {"call_seconds=0", "call_seconds"},
    {"call_seconds=nan", "call_seconds"},
    {"call_seconds=inf", "call_seconds"},
    {"call_seconds=-inf", "call_seconds"},
    {"call_seconds=-5", "call_seconds"},
    {"call_seconds=1e9", "call_seconds"},
    {"alarms_per_hour=nan", "alarms_per_hour"},
    {"alarms_per_hour=inf", "alarms_per_hour"},
    {"alarms_per_hour=-1", "alarms_per_hour"},
    {"alarms_per_hour=3601", "alarms_per_hour"},
    {"channels=3", "channels"},
    {"channels=0", "channels"},
    {"channels=1.5", "channels"},
    {"channels=nan", "channels"},
    {"channels=-inf", "channels"},
    {"fail=RecordFile", "fail"},
    {"fail=RecordFile:x", "fail"},
    {"traffic=calls", "traffic"},
    {"traffic=events", "traffic"},                 // the event-level generator is gone
    {"capture=/nonexistent/line.cap", "capture"},  // only known bad once opened
};

void expectDefaults(const quindarel::Settings& s, double alarmsPerHour) {
    const quindarel::Settings defaults;
    EXPECT_EQ(s.boards, defaults.boards);
    EXPECT_EQ(s.seed, defaults.seed);
    EXPECT_EQ(s.callsPerHour, defaults.callsPerHour);
    EXPECT_EQ(s.callSeconds, defaults.callSeconds);
    EXPECT_EQ(s.alarmsPerHour, alarmsPerHour);
    EXPECT_EQ(s.channels, defaults.channels);
    EXPECT_TRUE(s.faults.empty());
}

TEST_F(QuindarelSettings, ABadValueIsReportedOnceAndDefaulted) {
    for (const BadValue& bad : kBadValues) {
        SCOPED_TRACE(bad.line);
        warnings.clear();
        events.clear();
        writeIni("alarms_per_hour=0\n" + QByteArray(bad.line) + "\n");
        start();
        expectDefaults(control->settings(),
                       QLatin1String(bad.key) == QLatin1String("alarms_per_hour") ? 4 : 0);
        EXPECT_EQ(control->NumBoards(), 2);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(QLatin1String(bad.key))) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("padrão"))) << warnings[0].toStdString();
        control->advance(20);
        const auto errors = eventsOf<quindarel::event::ErrorDetected>();
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_EQ(errors[0].errorCode, quindarel::kBadSetting);
        ASSERT_EQ(control->StopLibrary(), 0);
    }
}

TEST_F(QuindarelSettings, AFileThatIsNotTextIsReportedOnceAndTheDefaultsServe) {
    QByteArray junk;
    for (int i = 0; i < 4096; ++i) {
        junk += static_cast<char>((i * 151 + 7) % 256);
    }
    junk.insert(1000, "\nboards=5\n");
    const QByteArray utf16(
        "b\0o\0a\0r\0d\0s\0=\0"
        "5\0\n\0",
        18);
    for (const QByteArray& text : {junk, utf16}) {
        warnings.clear();
        events.clear();
        writeIni(text);
        start();
        expectDefaults(control->settings(), 4);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(control->ConfigPath())) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("não pôde ser lido")))
            << warnings[0].toStdString();
        control->deliverEvents();
        const auto errors = eventsOf<quindarel::event::ErrorDetected>();
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_EQ(errors[0].errorCode, quindarel::kBadSetting);
        ASSERT_EQ(control->StopLibrary(), 0);
    }
}

TEST_F(QuindarelSettings, LinesThatAreNotSettingsAreReportedTogetherAndSkipped) {
    writeIni("boards=3\nboards 4\n\n=5\nalarms_per_hour=0\n[General]\n; boards=6\nchannels=1\n");
    start();
    EXPECT_EQ(control->NumBoards(), 3);
    EXPECT_EQ(control->settings().channels, 1);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral(": 2, 4"))) << warnings[0].toStdString();
    control->deliverEvents();
    const auto errors = eventsOf<quindarel::event::ErrorDetected>();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].errorCode, quindarel::kBadSetting);
}

struct WrittenValue {
    const char* text;
    const char* capture;
};

const WrittenValue kWrittenValues[] = {
    {"capture=/data/line;1.cap\n", "/data/line;1.cap"},
    {"capture=C:\\dados\\E1\\linha.cap\r\n", R"(C:\dados\E1\linha.cap)"},
    {"capture=\\\\servidor\\capturas\\e1.cap\n", R"(\\servidor\capturas\e1.cap)"},
    {"capture=\"/data/with quotes.cap\"\n", "\"/data/with quotes.cap\""},
    {"capture=/data/it's.cap", "/data/it's.cap"},
    {"capture=/data/a=b#c.cap\n", "/data/a=b#c.cap"},
    {"  capture \t=  /data/blanks inside.cap \t\r\n", "/data/blanks inside.cap"},
    {"\xef\xbb\xbf[General]\ncapture=/dados/a\xc3\xa7\xc3\xa3o.cap\n",
     "/dados/a\xc3\xa7\xc3\xa3o.cap"},
    {"capture=/dados/a\xe7\xe3o.cap\n", "/dados/a\xc3\xa7\xc3\xa3o.cap"},  // Latin-1
    {"; capture=/not/this\n# capture=/nor/this\ncapture=/this.cap\n", "/this.cap"},
    {"capture=/first.cap\ncapture=/second.cap\n", "/second.cap"},
    {"capture=\n", ""},
};

TEST_F(QuindarelSettings, ValuesAreTakenAsWritten) {
    for (const WrittenValue& row : kWrittenValues) {
        SCOPED_TRACE(row.text);
        writeIni(row.text);
        QStringList badKeys;
        const quindarel::Settings s = quindarel::Settings::load(
            control->ConfigPath() + QStringLiteral("/quindarel.ini"), &badKeys);
        EXPECT_EQ(s.capture.toStdString(), row.capture);
        EXPECT_TRUE(badKeys.isEmpty()) << badKeys.join(' ').toStdString();
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(QuindarelSettings, FaultListsAcceptCommasSemicolonsAndBlanks) {
    writeIni("fail=RecordFile:14 CreateLogger:3,StopRecordFile:-2;DestroyLogger:7\n");
    start();
    EXPECT_EQ(control->settings().faults.codeFor("RecordFile"), 14);
    EXPECT_EQ(control->settings().faults.codeFor("CreateLogger"), 3);
    EXPECT_EQ(control->settings().faults.codeFor("StopRecordFile"), -2);
    EXPECT_EQ(control->settings().faults.codeFor("DestroyLogger"), 7);
    EXPECT_EQ(control->settings().faults.codeFor("StopLibrary"), 0);
}

}  // namespace

}  // namespace calllog
