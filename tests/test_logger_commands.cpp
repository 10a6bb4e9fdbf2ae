// "Ativa Logger" and "Desativa Logger": the port plan, the four calls per port, the threshold.
#include <QLineEdit>

#include "board/PortPlan.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

using Calls = std::vector<std::string>;

std::string call(const char* name, int port, int value) {
    return std::string(name) + "(" + std::to_string(port) + "," + std::to_string(value) + ")";
}

// What a successful "Ativa Logger" calls for one port.
Calls activation(int port, int threshold) {
    return {call("CreateLogger", port, 0), call("SetSilenceThreshold", port, threshold),
            call("SetRecordFormat", port, 2), call("EnableInputBuffer", port, 0)};
}

Calls activation(const std::vector<int>& ports, int threshold) {
    Calls calls;
    for (const int port : ports) {
        const Calls one = activation(port, threshold);
        calls.insert(calls.end(), one.begin(), one.end());
    }
    return calls;
}

std::vector<int> range(int first, int last) {
    std::vector<int> ports;
    for (int p = first; p <= last; ++p) {
        ports.push_back(p);
    }
    return ports;
}

class LoggerTest : public FormFixture {
  protected:
    // The window after a successful "Inicia Quindarel" with `boards` boards.
    void startWith(int16_t boards) {
        board->numBoards = boards;
        createForm();
        click("btnInicia");
        board->clearCalls();
        before_ = statusLines().size();
    }
    QStringList newTexts() const { return statusTexts().mid(before_); }

    qsizetype before_ = 0;
};

TEST_F(LoggerTest, OneBoardGetsFourCallsOnEachOfItsThirtyPortsAndNoLine) {
    startWith(1);
    click("btnLoggerOn");
    EXPECT_EQ(board->calls, activation(range(1, 30), -24));
    EXPECT_TRUE(newTexts().isEmpty());
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(LoggerTest, TwoBoardsUseTheFirstThirtyPortsOfEachSpan) {
    startWith(2);
    click("btnLoggerOn");
    std::vector<int> ports = range(1, 30);
    const std::vector<int> second = range(61, 90);
    ports.insert(ports.end(), second.begin(), second.end());
    EXPECT_EQ(board->calls, activation(ports, -24));

    board->clearCalls();
    click("btnLoggerOff");
    Calls destroyed;
    for (const int port : ports) {
        destroyed.push_back("DestroyLogger(" + std::to_string(port) + ")");
    }
    EXPECT_EQ(board->calls, destroyed);
    EXPECT_TRUE(newTexts().isEmpty());
}

struct FailureCase {
    const char* operation;
    const char* line;  // without the port part and the code
    bool settingsFollow;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.operation;
}

class LoggerFailure : public LoggerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoggerFailure, IsReportedForItsPortAndTheOtherPortsGoOn) {
    const FailureCase c = GetParam();
    startWith(1);
    board->portStatus[{c.operation, 7}] = -9;
    board->portStatus[{c.operation, 20}] = 4;
    click("btnLoggerOn");
    EXPECT_EQ(newTexts(), (QStringList{"(nPort 7) " + QString::fromUtf8(c.line) + "-9",
                                       "(nPort 20) " + QString::fromUtf8(c.line) + "4"}));
    Calls port7;
    for (const std::string& made : board->calls) {
        if (made.find("(7,") != std::string::npos) {
            port7.push_back(made);
        }
    }
    EXPECT_EQ(port7, c.settingsFollow ? activation(7, -24) : Calls{"CreateLogger(7,0)"});
    EXPECT_EQ(board->callsNamed("CreateLogger").size(), 30U);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, LoggerFailure,
    ::testing::Values(
        FailureCase{"CreateLogger", "Erro ao criar controle de gravação.nRet ", false},
        FailureCase{"SetSilenceThreshold", "Erro ao setar limiar de silêncio.nRet ", true},
        FailureCase{"SetRecordFormat", "Erro ao setar formato de gravação como WavePCM.nRet ",
                    true},
        FailureCase{"EnableInputBuffer", "Erro ao habilitar amostras para a placa.nRet ", true}));

TEST_F(LoggerTest, EverySettingIsTriedWhateverTheOneBeforeReturned) {
    startWith(1);
    for (const char* op : {"SetSilenceThreshold", "SetRecordFormat", "EnableInputBuffer"}) {
        board->portStatus[{op, 3}] = 1;
    }
    click("btnLoggerOn");
    EXPECT_EQ(newTexts(),
              (QStringList{"(nPort 3) Erro ao setar limiar de silêncio.nRet 1",
                           "(nPort 3) Erro ao setar formato de gravação como WavePCM.nRet 1",
                           "(nPort 3) Erro ao habilitar amostras para a placa.nRet 1"}));
    EXPECT_EQ(board->calls, activation(range(1, 30), -24));
}

TEST_F(LoggerTest, FailedRemovalIsReportedForItsPort) {
    startWith(2);
    board->portStatus[{"DestroyLogger", 61}] = 12;
    board->portStatus[{"DestroyLogger", 90}] = -1;
    click("btnLoggerOff");
    EXPECT_EQ(newTexts(),
              (QStringList{"(nPort 61) Erro ao desativar controle de gravação.nRet 12",
                           "(nPort 90) Erro ao desativar controle de gravação.nRet -1"}));
    EXPECT_EQ(board->callsNamed("DestroyLogger").size(), 60U);
}

TEST_F(LoggerTest, FailureLinesObeyTheChannelFilter) {
    startWith(1);
    board->status["SetRecordFormat"] = 2;
    setText("txtCanal", "7");
    click("btnLoggerOn");
    EXPECT_EQ(newTexts(),
              QStringList{"(nPort 7) Erro ao setar formato de gravação como WavePCM.nRet 2"});
}

struct ThresholdCase {
    const char* text;
    int passed;  // what SetSilenceThreshold receives
};

void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class Threshold : public LoggerTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(Threshold, ReachesTheLibraryAsItsLow16Bits) {
    startWith(1);
    setText("txtLimiar", GetParam().text);
    click("btnLoggerOn");
    EXPECT_EQ(board->calls, activation(range(1, 30), GetParam().passed));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Texts, Threshold,
                         ::testing::Values(ThresholdCase{"-24", -24}, ThresholdCase{"$10", 16},
                                           ThresholdCase{" -42", -42}, ThresholdCase{"100", 100},
                                           ThresholdCase{"70000", 4464},
                                           ThresholdCase{"-32769", 32767},
                                           ThresholdCase{"$FFFF", -1}));

TEST_F(LoggerTest, ThresholdOutOfRangeIsPassedOnAndTheLibraryDecidesTheReport) {
    startWith(1);
    setText("txtLimiar", "100");
    board->status["SetSilenceThreshold"] = 21;
    click("btnLoggerOn");
    EXPECT_EQ(board->callsNamed("SetSilenceThreshold").front(), "SetSilenceThreshold(1,100)");
    const QStringList lines = newTexts();
    ASSERT_EQ(lines.size(), 30);
    EXPECT_EQ(lines.front(), "(nPort 1) Erro ao setar limiar de silêncio.nRet 21");
    EXPECT_EQ(lines.back(), "(nPort 30) Erro ao setar limiar de silêncio.nRet 21");
}

TEST_F(LoggerTest, ThresholdIsReadAgainForEveryPort) {
    startWith(1);
    board->onCall = [&](const std::string& made) {
        if (made == "CreateLogger(2,0)") {
            child<QLineEdit>("txtLimiar")->setText("-30");
        }
    };
    click("btnLoggerOn");
    EXPECT_EQ(board->callsNamed("SetSilenceThreshold").at(0), "SetSilenceThreshold(1,-24)");
    EXPECT_EQ(board->callsNamed("SetSilenceThreshold").at(1), "SetSilenceThreshold(2,-30)");
}

// The conversion fails at the first port whose logger was created; what was made stays.
TEST_F(LoggerTest, ThresholdThatIsNotANumberEndsTheCommandAtTheFirstCreatedPort) {
    startWith(1);
    setText("txtLimiar", "abc");
    board->portStatus[{"CreateLogger", 1}] = 6;
    board->portStatus[{"CreateLogger", 2}] = 6;
    click("btnLoggerOn");
    EXPECT_EQ(dialogs->errors, QStringList{"'abc' is not a valid integer value"});
    EXPECT_EQ(board->calls, (Calls{"CreateLogger(1,0)", "CreateLogger(2,0)", "CreateLogger(3,0)"}));
    EXPECT_EQ(newTexts(), (QStringList{"(nPort 1) Erro ao criar controle de gravação.nRet 6",
                                       "(nPort 2) Erro ao criar controle de gravação.nRet 6"}));
}

TEST_F(LoggerTest, ThresholdTurningBadMidwayKeepsTheEarlierPortsComplete) {
    startWith(1);
    board->onCall = [&](const std::string& made) {
        if (made == "CreateLogger(3,0)") {
            child<QLineEdit>("txtLimiar")->setText("-24 ");
        }
    };
    click("btnLoggerOn");
    EXPECT_EQ(dialogs->errors, QStringList{"'-24 ' is not a valid integer value"});
    Calls expected = activation(range(1, 2), -24);
    expected.push_back("CreateLogger(3,0)");
    EXPECT_EQ(board->calls, expected);
}

TEST_F(LoggerTest, PressedTwiceWalksThePlanAgainAndLeavesTheRecordingLabel) {
    startWith(1);
    const QString shown = labelText("lblCanaisEmGravacao");
    click("btnLoggerOn");
    click("btnLoggerOn");
    const Calls once = activation(range(1, 30), -24);
    Calls twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(board->calls, twice);
    EXPECT_EQ(labelText("lblCanaisEmGravacao"), shown);
}

struct NoBoardCase {
    const char* name;
    bool started;  // started with a library that reports no boards, or never started
};

void PrintTo(const NoBoardCase& c, std::ostream* os) {
    *os << c.name;
}

class NoBoards : public FormFixture, public ::testing::WithParamInterface<NoBoardCase> {};

// Even a threshold that is not a number goes unread: there is no port to read it for.
TEST_P(NoBoards, BothCommandsDoNothingAndWriteNothing) {
    board->numBoards = 0;
    createForm();
    if (GetParam().started) {
        click("btnInicia");
    }
    board->clearCalls();
    const QStringList before = statusLines();
    setText("txtLimiar", "abc");
    click("btnLoggerOn");
    click("btnLoggerOff");
    EXPECT_TRUE(board->calls.empty());
    EXPECT_EQ(statusLines(), before);
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(States, NoBoards,
                         ::testing::Values(NoBoardCase{"NoBoardsReported", true},
                                           NoBoardCase{"NeverStarted", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PortPlan, FirstThirtyPortsOfEachBoardAndNothingPastThe16BitPortNumber) {
    using Ports = std::vector<int16_t>;
    EXPECT_TRUE(board::loggerPorts(0).empty());
    EXPECT_TRUE(board::loggerPorts(-1).empty());
    const Ports one = board::loggerPorts(1);
    ASSERT_EQ(one.size(), 30U);
    EXPECT_EQ(one.front(), 1);
    EXPECT_EQ(one.back(), 30);
    const Ports two = board::loggerPorts(2);
    ASSERT_EQ(two.size(), 60U);
    EXPECT_EQ(two[29], 30);
    EXPECT_EQ(two[30], 61);
    EXPECT_EQ(two.back(), 90);
    // Board 547 starts at port 32761: only its ports up to 32767 exist.
    for (const int32_t boards : {547, 32767, 2147483647}) {
        SCOPED_TRACE(boards);
        const Ports many = board::loggerPorts(boards);
        ASSERT_EQ(many.size(), 546U * 30U + 7U);
        EXPECT_EQ(many.back(), 32767);
        EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
    }
}

}  // namespace

}  // namespace calllog
