// Logger events: call progress lines, and the start and end of each call's recording.
#include <QDir>

#include "pane/LogPane.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

using Calls = std::vector<std::string>;

class LoggerEventTest : public FormFixture {
  protected:
    void SetUp() override {
        createForm();
        form->statusLog().clear();  // without the start-up probe's lines
        board->clearCalls();
    }

    void fire(int16_t port, int16_t status) { board->sink->OnLoggerEvent(port, status); }

    std::string recordFileCall(int port, const QString& name) const {
        return "RecordFile(" + std::to_string(port) + "," +
               (programFolder() + "14/" + name).toStdString() + ",)";
    }
};

struct ProgressCase {
    int16_t code;
    const char* text;
};

const ProgressCase kProgress[] = {
    {1, "(OnLoggerEvent) - Linha de Assinante Livre com Tarifação"},
    {2, "(OnLoggerEvent) - Ocupada"},
    {3, "(OnLoggerEvent) - Linha de assinante mudado"},
    {4, "(OnLoggerEvent) - Congestionamento"},
    {5, "(OnLoggerEvent) - Assinante Livre sem tarifação"},
    {6,
     "(OnLoggerEvent) - Assinante Livre com tarifação e colocar retensão sob ctrl do assinante "
     "chamado"},
    {7, "(OnLoggerEvent) - Nível ou Numero Vago"},
    {20, "(OnLoggerEvent) - Assinante B desligou"},
    {21, "(OnLoggerEvent) - Assinante B retornou a ligação"},
};

TEST_F(LoggerEventTest, ProgressCodesWriteOneLineEach) {
    for (const ProgressCase& c : kProgress) {
        SCOPED_TRACE(c.code);
        form->statusLog().clear();
        fire(5, c.code);
        EXPECT_EQ(statusLines(), QStringList{"<14:05:12>(nPort 5) " + QString::fromUtf8(c.text)});
    }
    EXPECT_TRUE(board->calls.empty());
    EXPECT_TRUE(libraryCalls.empty());
}

TEST_F(LoggerEventTest, UnknownCodesDoNothing) {
    for (const int16_t code : {0, 8, 19, 24, -1, -32768, 32767}) {
        fire(5, code);
    }
    EXPECT_TRUE(statusLines().isEmpty());
    EXPECT_TRUE(board->calls.empty());
    EXPECT_TRUE(libraryCalls.empty());
}

TEST_F(LoggerEventTest, LineReadyAsksReportsAndRecordsInItsOrder) {
    e1NumberBytes = "2100";
    callerIdBytes = "1133334444";
    board->onCall = [this](const std::string& call) {
        libraryCalls.push_back(call);
        if (call.starts_with("EnableInputBuffer")) {
            libraryCalls.emplace_back(QDir(programFolder() + "14").exists() ? "folder made"
                                                                            : "no folder");
        }
    };
    clock->onDateRead = [this] {
        libraryCalls.push_back("date after " + std::to_string(incomingLines().size()) +
                               " pane lines");
    };
    fire(5, 22);

    EXPECT_EQ(libraryCalls,
              (Calls{"vt_GetE1Number(5)", "vt_GetCallerId(5)", "GetLoggerDirection(5)",
                     "date after 2 pane lines", "EnableInputBuffer(5,1)", "folder made",
                     recordFileCall(5, "GLogger05-20240131_140512.wav")}));
    EXPECT_EQ(statusTexts(),
              (QStringList{"(nPort 5) (OnLoggerEvent) - Logger LineReady Entrante(Caller ID: "
                           "1133334444, E1 Number: 2100)",
                           "(nPort 5) (OnLoggerEvent) - Iniciando gravação"}));
    EXPECT_EQ(incomingLines(),
              (QStringList{"",
                           "<14:05:12>(nPort 5) (OnLoggerEvent) - Entrante(ID: 1133334444, "
                           "E1 Nº: 2100)"}));
    EXPECT_EQ(outgoingLines(), QStringList{""});
}

TEST_F(LoggerEventTest, AnyDirectionButOneIsOutgoing) {
    for (const int16_t direction : {0, 2, -1}) {
        board->direction[7] = direction;
        fire(7, 22);
    }
    const QString line = "<14:05:12>(nPort 7) (OnLoggerEvent) - Sainte(ID: , E1 Nº: )";
    EXPECT_EQ(outgoingLines(), (QStringList{"", line, line, line}));
    EXPECT_EQ(incomingLines(), QStringList{""});
    EXPECT_EQ(statusTexts().first(),
              "(nPort 7) (OnLoggerEvent) - Logger LineReady Sainte(Caller ID: , E1 Number: )");
}

TEST_F(LoggerEventTest, CallerDataIsWindows1252AndNeverReadPastTheBuffer) {
    callerIdBytes = "Gon\xe7\x61lves %3 \x80";                // taken as text, never as a pattern
    e1NumberBytes = QByteArray(board::kCallerDataSize, '9');  // fills the buffer, no NUL
    fire(5, 22);
    EXPECT_EQ(statusTexts().first(),
              "(nPort 5) (OnLoggerEvent) - Logger LineReady Entrante(Caller ID: Gonçalves %3 €, E1 "
              "Number: " +
                  QString(board::kCallerDataSize, QLatin1Char('9')) + ")");

    callerIdBytes = QByteArray(board::kCallerDataSize, 'c');
    e1NumberBytes = "1";  // shorter than what the buffer held before
    fire(5, 22);
    EXPECT_EQ(incomingLines().last(), "<14:05:12>(nPort 5) (OnLoggerEvent) - Entrante(ID: " +
                                          QString(board::kCallerDataSize, QLatin1Char('c')) +
                                          ", E1 Nº: 1)");
}

TEST_F(LoggerEventTest, LineOffStopsAndCountsEvenWithoutLineReady) {
    fire(5, 23);
    EXPECT_EQ(board->calls, Calls{"StopRecordFile(5)"});
    EXPECT_EQ(statusTexts(),
              (QStringList{"(nPort 5) (OnLoggerEvent) - Logger LineOff",
                           "(nPort 5) (OnLoggerEvent) - Interrompeu a gravação", "(nPort 5) 1"}));
}

TEST_F(LoggerEventTest, EachPortCountsItsOwnCalls) {
    for (const int16_t port : {5, 6, 5, 360, 5}) {
        fire(port, 22);
        fire(port, 23);
    }
    EXPECT_EQ(statusTexts().last(), "(nPort 5) 3");
    EXPECT_EQ(form->portCallCount(5), 3);
    EXPECT_EQ(form->portCallCount(6), 1);
    EXPECT_EQ(form->portCallCount(360), 1);
}

TEST_F(LoggerEventTest, FailuresAreReportedWithTheirCodesAndTheCallGoesOn) {
    board->status["EnableInputBuffer"] = 3;
    board->status["RecordFile"] = -4;
    board->status["StopRecordFile"] = 7;
    fire(5, 22);
    fire(5, 23);
    EXPECT_EQ(board->callsNamed("RecordFile").size(), 1U);
    EXPECT_EQ(statusTexts().mid(1),
              (QStringList{"(nPort 5) (OnLoggerEvent) - Erro ao habilitar InputBuffer.nRet 3",
                           "(nPort 5) (OnLoggerEvent) - Erro ao inciar gravação do arquivo.nRet -4",
                           "(nPort 5) (OnLoggerEvent) - Logger LineOff",
                           "(nPort 5) (OnLoggerEvent) - Erro ao interromper a gravação.nRet 7",
                           "(nPort 5) 1"}));
}

TEST_F(LoggerEventTest, WithTheLogOffRecordingAndCountingGoOn) {
    setShowLog(false);
    fire(5, 22);
    board->sink->OnRecordStart(5);
    fire(5, 23);
    EXPECT_TRUE(statusLines().isEmpty());
    EXPECT_EQ(incomingLines(), QStringList{""});
    EXPECT_TRUE(QDir(programFolder() + "14").exists());
    EXPECT_EQ(board->callsNamed("RecordFile"),
              Calls{recordFileCall(5, "GLogger05-20240131_140512.wav")});
    EXPECT_EQ(board->callsNamed("StopRecordFile"), Calls{"StopRecordFile(5)"});
    EXPECT_EQ(labelText("lblCanaisEmGravacao"), "1");

    setShowLog(true);
    fire(5, 23);
    EXPECT_EQ(statusTexts().last(), "(nPort 5) 2");
}

// Ports without a counter: the recording is started and stopped as for any port, and the
// count line is left out since there is nothing to count in.
class UncountedPortTest : public LoggerEventTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(UncountedPortTest, RecordsAndStopsWithoutACountLine) {
    const int16_t port = GetParam();
    const QString prefix = port > 0 ? QString("(nPort %1) ").arg(port) : QString();
    fire(port, 22);
    form->statusLog().clear();
    fire(port, 23);
    EXPECT_EQ(board->callsNamed("RecordFile").size(), 1U);
    EXPECT_EQ(board->callsNamed("StopRecordFile"),
              Calls{"StopRecordFile(" + std::to_string(port) + ")"});
    EXPECT_EQ(statusTexts(), (QStringList{prefix + "(OnLoggerEvent) - Logger LineOff",
                                          prefix + "(OnLoggerEvent) - Interrompeu a gravação"}));
    for (const int counted : {1, 360}) {
        EXPECT_EQ(form->portCallCount(counted), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(OutsideOneTo360, UncountedPortTest,
                         ::testing::Values(int16_t{0}, int16_t{-1}, int16_t{361}, int16_t{32767},
                                           int16_t{-32768}));

}  // namespace

}  // namespace calllog
