// "Inicia Quindarel" and "Finaliza Quindarel": the calls, the lines, the counts, the cursor.
#include <QApplication>
#include <QCursor>

#include "core/PlatformError.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

using Calls = std::vector<std::string>;

// The calls that follow a successful start with `count120` and Count120's loop.
Calls setupCalls(int count120) {
    Calls calls = {"StartLibrary()", "GetErrorText(0)", "Op100(623)", "GetPortCount()",
                   "Count120()"};
    for (int k = 1; k <= count120; ++k) {
        calls.push_back("Op153(" + std::to_string(k) + ",1)");
        calls.push_back("Op168(" + std::to_string(k) + ",2)");
    }
    for (int p = 1; p <= 30; ++p) {
        calls.push_back("Op9(" + std::to_string(p) + ",16)");
    }
    return calls;
}

class LibraryTest : public FormFixture {
  protected:
    // Builds the window and forgets what its start-up probe did.
    void open() {
        createForm();
        board->clearCalls();
        probeLines_ = statusLines().size();
    }
    QStringList newLines() const { return statusLines().mid(probeLines_); }

    qsizetype probeLines_ = 0;
};

TEST_F(LibraryTest, StartReportsCountsVersionsAndMakesTheSetupCallsInOrder) {
    board->numBoards = 2;
    board->portCount = 120;
    board->count120 = 2;
    board->driverVersion = 3;
    board->firmwareVersion = -7;
    open();
    click("btnInicia");
    EXPECT_EQ(board->calls, setupCalls(2));
    EXPECT_EQ(newLines(),
              (QStringList{"<14:05:12>Placa inicializada com sucesso", "<14:05:12>Versao Driver= 3",
                           "<14:05:12>Versao Firmware= -7"}));
    EXPECT_EQ(labelText("lblQtdePlacas"), "2");
    EXPECT_EQ(labelText("lblQtdeCanais"), "60");
    EXPECT_TRUE(dialogs->errors.isEmpty());

    // Nothing guards a second press: every step runs again.
    board->clearCalls();
    click("btnInicia");
    EXPECT_EQ(board->calls, setupCalls(2));
    EXPECT_EQ(newLines().size(), 6);
}

struct CountCase {
    int16_t numBoards;
    int16_t portCount;
    const char* boards;
    const char* channels;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.numBoards << " boards, " << c.portCount << " ports";
}

class StartCounts : public LibraryTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(StartCounts, ChannelsAreHalfThePortsTruncated) {
    board->numBoards = GetParam().numBoards;
    board->portCount = GetParam().portCount;
    open();
    click("btnInicia");
    EXPECT_EQ(labelText("lblQtdePlacas"), GetParam().boards);
    EXPECT_EQ(labelText("lblQtdeCanais"), GetParam().channels);
}

INSTANTIATE_TEST_SUITE_P(Ports, StartCounts,
                         ::testing::Values(CountCase{2, 121, "2", "60"},
                                           CountCase{1, 60, "1", "30"}, CountCase{1, 1, "1", "0"},
                                           CountCase{0, 0, "0", "0"}, CountCase{1, -3, "1", "-1"}));

class SetupLoop : public LibraryTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Count120 bounds the Op153/Op168 pairs; the thirty Op9 calls ignore the number of boards.
TEST_P(SetupLoop, FollowsCount120AndAlwaysMakesThirtyOp9Calls) {
    const auto [count120, numBoards] = GetParam();
    board->count120 = static_cast<int16_t>(count120);
    board->numBoards = static_cast<int16_t>(numBoards);
    open();
    click("btnInicia");
    EXPECT_EQ(board->calls, setupCalls(count120 > 0 ? count120 : 0));
}

INSTANTIATE_TEST_SUITE_P(Counts, SetupLoop,
                         ::testing::Values(std::pair{0, 2}, std::pair{-1, 2}, std::pair{-32768, 1},
                                           std::pair{3, 0}, std::pair{1, 5}));

struct FailedStartCase {
    int16_t code;
    QByteArray errorText;  // what the library leaves in the buffer
    QString line;
};

void PrintTo(const FailedStartCase& c, std::ostream* os) {
    *os << "code " << c.code << ", " << c.errorText.size() << "-byte text";
}

class FailedStart : public LibraryTest, public ::testing::WithParamInterface<FailedStartCase> {};

TEST_P(FailedStart, WritesOneLineWithCodeAndTextAndNothingElse) {
    board->status["StartLibrary"] = GetParam().code;
    board->errorText = GetParam().errorText;
    open();
    click("btnInicia");
    EXPECT_EQ(board->calls,
              (Calls{"StartLibrary()", "GetErrorText(" + std::to_string(GetParam().code) + ")"}));
    EXPECT_EQ(newLines(), QStringList{"<14:05:12>" + GetParam().line});
    EXPECT_EQ(labelText("lblQtdePlacas"), "");
    EXPECT_EQ(labelText("lblQtdeCanais"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FailedStart,
    ::testing::Values(
        FailedStartCase{5, "abc", "Nao foi possivel inicializar a placa.nRet 5 (abc) "},
        FailedStartCase{5, "", "Nao foi possivel inicializar a placa.nRet 5 () "},
        FailedStartCase{-2, "Placa n\xe3o encontrada",
                        "Nao foi possivel inicializar a placa.nRet -2 (Placa não encontrada) "},
        FailedStartCase{7, QByteArray("ab\0cd", 5),
                        "Nao foi possivel inicializar a placa.nRet 7 (ab) "},
        // A text that fills the buffer has no NUL: it is read to the buffer's end only.
        FailedStartCase{9, QByteArray(300, 'e'),
                        "Nao foi possivel inicializar a placa.nRet 9 (" +
                            QString(256, QLatin1Char('e')) + ") "}));

TEST_F(LibraryTest, FailedRestartKeepsTheCountsOfTheEarlierStart) {
    open();
    click("btnInicia");
    board->status["StartLibrary"] = 4;
    board->numBoards = 9;
    board->portCount = 10;
    board->clearCalls();
    click("btnInicia");
    EXPECT_EQ(board->calls, (Calls{"StartLibrary()", "GetErrorText(4)"}));
    EXPECT_EQ(labelText("lblQtdePlacas"), "2");
    EXPECT_EQ(labelText("lblQtdeCanais"), "60");
    // "Ativa Logger" still walks the two boards of the earlier start.
    board->clearCalls();
    click("btnLoggerOn");
    EXPECT_EQ(board->callsNamed("CreateLogger").size(), 60U);
}

// What the override cursor was at each moment that a test looks at it.
std::string cursorNow() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor == nullptr ? "default" : cursor->shape() == Qt::WaitCursor ? "busy" : "other";
}

class StartCursor : public LibraryTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(StartCursor, IsBusyAroundTheStartAndBackBeforeTheOutcomeLine) {
    board->status["StartLibrary"] = GetParam();
    open();
    Calls seen;
    board->onCall = [&](const std::string& call) { seen.push_back(call + " " + cursorNow()); };
    clock->onTimeRead = [&] { seen.push_back("line " + cursorNow()); };
    click("btnInicia");
    ASSERT_GE(seen.size(), 3U);
    EXPECT_EQ(seen[0], "StartLibrary() busy");
    EXPECT_EQ(seen[1], "GetErrorText(" + std::to_string(GetParam()) + ") busy");
    EXPECT_EQ(seen[2], "line default");
    EXPECT_EQ(cursorNow(), "default");
}

INSTANTIATE_TEST_SUITE_P(Outcomes, StartCursor, ::testing::Values(int16_t{0}, int16_t{5}));

class ThrowingStart : public LibraryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThrowingStart, RestoresTheCursorAndShowsTheError) {
    open();
    const std::string failing = GetParam();
    board->onCall = [&](const std::string& call) {
        if (call == failing) {
            throw PlatformError(QStringLiteral("falhou"));
        }
    };
    click("btnInicia");
    EXPECT_EQ(cursorNow(), "default");
    EXPECT_EQ(dialogs->errors, QStringList{"falhou"});
    EXPECT_TRUE(newLines().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Calls, ThrowingStart,
                         ::testing::Values("StartLibrary()", "GetErrorText(0)"));

// A status line that the channel filter cannot read ends the command where it is written.
TEST_F(LibraryTest, BadChannelFilterEndsTheStartAtItsFirstLine) {
    open();
    setText("txtCanal", "abc");
    click("btnInicia");
    EXPECT_EQ(dialogs->errors, QStringList{"'abc' is not a valid integer value"});
    EXPECT_EQ(board->calls, (Calls{"StartLibrary()", "GetErrorText(0)"}));
    EXPECT_EQ(labelText("lblQtdePlacas"), "");
    EXPECT_EQ(cursorNow(), "default");
}

struct StopCase {
    int16_t code;
    const char* line;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << "code " << c.code;
}

class Stop : public LibraryTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stop, ReportsTheOutcomeAndLeavesTheCounts) {
    open();
    click("btnInicia");
    board->status["StopLibrary"] = GetParam().code;
    board->clearCalls();
    const qsizetype before = statusLines().size();
    click("btnFinaliza");
    EXPECT_EQ(board->calls, Calls{"StopLibrary()"});
    EXPECT_EQ(statusLines().mid(before),
              QStringList{QStringLiteral("<14:05:12>") + GetParam().line});
    EXPECT_EQ(labelText("lblQtdePlacas"), "2");
    EXPECT_EQ(labelText("lblQtdeCanais"), "60");
}

INSTANTIATE_TEST_SUITE_P(Codes, Stop,
                         ::testing::Values(StopCase{0, "A Quindarel foi finalizada com sucesso!"},
                                           StopCase{3, "Erro ao finalizar a Quindarel.nRet 3"},
                                           StopCase{-1, "Erro ao finalizar a Quindarel.nRet -1"}));

TEST_F(LibraryTest, WindowClosesOnlyWhileTheLibraryIsStopped) {
    open();
    form->show();
    click("btnInicia");
    EXPECT_FALSE(form->close());
    ASSERT_EQ(dialogs->messages.size(), 1U);
    EXPECT_EQ(dialogs->messages[0].caption, "Aviso");
    EXPECT_TRUE(form->isVisible());

    board->status["StopLibrary"] = 3;  // a failed stop leaves the library running
    click("btnFinaliza");
    EXPECT_FALSE(form->close());
    EXPECT_EQ(dialogs->messages.size(), 2U);

    board->status.erase("StopLibrary");
    click("btnFinaliza");
    EXPECT_TRUE(form->close());
    EXPECT_EQ(dialogs->messages.size(), 2U);
}

TEST_F(LibraryTest, WindowClosesAfterAFailedStart) {
    board->status["StartLibrary"] = 5;
    open();
    form->show();
    click("btnInicia");
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs->messages.empty());
}

}  // namespace

}  // namespace calllog
