// Every button in every order, twice, before and after the library is started, with a
// board that answers and with one that fails everything: after each press the window
// still runs, guards its closing as the library's state says, and shows consistent counts.
#include <algorithm>
#include <string>
#include <vector>

#include <QFile>

#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

const char* const kButtons[] = {"btnInicia", "btnLoggerOn",  "btnLoggerOff", "btnFinaliza",
                                "btnLeiaMe", "btnSalvarlog", "btnLimpaLog"};

struct Sequence {
    std::vector<std::string> presses;
    bool failingBoard;
};

void PrintTo(const Sequence& sequence, std::ostream* os) {
    for (const std::string& press : sequence.presses) {
        *os << press << ' ';
    }
    *os << (sequence.failingBoard ? "on a failing board" : "on a sound board");
}

// What the operator must see after each press, kept apart from the window.
struct Expected {
    bool driverEnabled = false;
    bool started = false;  // a start has succeeded once: the counts are known from then on
    int readMeOpened = 0;
};

class CommandSequence : public FormFixture, public ::testing::WithParamInterface<Sequence> {
  protected:
    void SetUp() override {
        if (GetParam().failingBoard) {
            for (const char* op : {"StartLibrary", "StopLibrary", "CreateLogger", "DestroyLogger",
                                   "SetSilenceThreshold", "SetRecordFormat", "EnableInputBuffer",
                                   "GetVersionText", "Op100", "Op9", "Op153", "Op168"}) {
                board->status[op] = 9;
            }
        }
        createForm();
    }

    void press(const std::string& button, Expected& expected) {
        board->clearCalls();
        click(button.c_str());
        const bool ok = !GetParam().failingBoard;
        const std::size_t loggers = expected.started ? 60U : 0U;
        if (button == "btnInicia") {
            expected.started = expected.started || ok;
            expected.driverEnabled = expected.driverEnabled || ok;
        } else if (button == "btnFinaliza") {
            expected.driverEnabled = expected.driverEnabled && !ok;
        } else if (button == "btnLoggerOn") {
            EXPECT_EQ(board->callsNamed("CreateLogger").size(), loggers);
        } else if (button == "btnLoggerOff") {
            EXPECT_EQ(board->callsNamed("DestroyLogger").size(), loggers);
        } else if (button == "btnLeiaMe") {
            ++expected.readMeOpened;
        } else if (button == "btnSalvarlog") {
            EXPECT_TRUE(QFile::exists(programFolder() + "Log.txt"));
        } else if (button == "btnLimpaLog") {
            EXPECT_TRUE(statusLines().isEmpty());
        }
    }

    void expectConsistent(const Expected& expected) {
        EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
        EXPECT_EQ(board->driverEnabled, expected.driverEnabled);
        EXPECT_EQ(shell->opened.size(), expected.readMeOpened);
        EXPECT_EQ(labelText("lblQtdePlacas"), expected.started ? "2" : "");
        EXPECT_EQ(labelText("lblQtdeCanais"), expected.started ? "60" : "");
        EXPECT_EQ(labelText("lblCanaisEmGravacao"), "");
        // The close guard: refused with the same box while the library runs.
        const std::size_t boxes = dialogs->messages.size();
        const bool closed = form->close();
        EXPECT_EQ(closed, !expected.driverEnabled);
        EXPECT_EQ(dialogs->messages.size(), boxes + (expected.driverEnabled ? 1U : 0U));
        if (expected.driverEnabled) {
            EXPECT_EQ(dialogs->messages.back().caption, "Aviso");
        }
    }
};

TEST_P(CommandSequence, EveryPressLeavesAConsistentWindow) {
    Expected expected;
    for (const std::string& button : GetParam().presses) {
        SCOPED_TRACE(button);
        press(button, expected);
        expectConsistent(expected);
    }
}

std::string shortName(const std::string& button) {
    return button.substr(3);
}

std::string sequenceName(const ::testing::TestParamInfo<Sequence>& info) {
    std::string name = info.param.failingBoard ? "Failing" : "Ok";
    for (const std::string& button : info.param.presses) {
        name.append("_").append(shortName(button));
    }
    return name.append("_").append(std::to_string(info.index));
}

// Every ordered pair of buttons, the pair pressed twice, before and after a start.
std::vector<Sequence> pairsTwice() {
    std::vector<Sequence> sequences;
    for (const bool failing : {false, true}) {
        for (const bool afterStart : {false, true}) {
            for (const char* a : kButtons) {
                for (const char* b : kButtons) {
                    Sequence s{{}, failing};
                    if (afterStart) {
                        s.presses.emplace_back("btnInicia");
                    }
                    s.presses.insert(s.presses.end(), {a, b, a, b});
                    sequences.push_back(s);
                }
            }
        }
    }
    return sequences;
}

// Every order of the four step buttons, each pressed twice running.
std::vector<Sequence> stepOrders() {
    std::vector<std::string> steps{"btnFinaliza", "btnInicia", "btnLoggerOff", "btnLoggerOn"};
    std::vector<Sequence> sequences;
    do {
        for (const bool failing : {false, true}) {
            Sequence s{{}, failing};
            for (const std::string& step : steps) {
                s.presses.insert(s.presses.end(), {step, step});
            }
            sequences.push_back(s);
        }
    } while (std::next_permutation(steps.begin(), steps.end()));
    return sequences;
}

INSTANTIATE_TEST_SUITE_P(PairsTwice, CommandSequence, ::testing::ValuesIn(pairsTwice()),
                         sequenceName);
INSTANTIATE_TEST_SUITE_P(StepOrders, CommandSequence, ::testing::ValuesIn(stepOrders()),
                         sequenceName);

}  // namespace

}  // namespace calllog
