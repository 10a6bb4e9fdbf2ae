// The count of channels in recording and the input buffer released after each recording.
#include "pane/LogPane.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

using Calls = std::vector<std::string>;

// Each test drives the board's sink by hand and compares the label, the status lines and the board
// calls exactly, so they all start from the state SetUp leaves.
class RecordingCountersTest : public FormFixture {
  protected:
    void SetUp() override {
        createForm();
        // Whatever creating the form logged or called is dropped here; otherwise it would stand in
        // front of the expected lists.
        form->statusLog().clear();
        board->clearCalls();
    }

    QString shownCount() const { return labelText("lblCanaisEmGravacao"); }
};

TEST_F(RecordingCountersTest, OverlappingRecordingsCountUpAndDown) {
    QStringList shown;
    board->sink->OnRecordStart(5);
    shown << shownCount();
    board->sink->OnRecordStart(66);
    shown << shownCount();
    board->sink->OnRecordStop(5, 0);
    shown << shownCount();
    board->sink->OnRecordStop(66, 0);
    shown << shownCount();
    EXPECT_EQ(shown, (QStringList{"1", "2", "1", "0"}));
    // The starts call nothing on the board; each stop releases the buffer of its own port, even
    // while another port still records.
    EXPECT_EQ(board->calls, (Calls{"DisableInputBuffer(5)", "DisableInputBuffer(66)"}));
}

TEST_F(RecordingCountersTest, StartAndStopReportForTheirPort) {
    board->sink->OnRecordStart(5);
    board->sink->OnRecordStop(5, 3);
    // The 3 passed to the stop appears in none of the lines.
    EXPECT_EQ(statusTexts(),
              (QStringList{"(nPort 5) (OnRecordStart) - Gravando...",
                           "(nPort 5) (OnRecordStop) - Parou de gravar",
                           "(nPort 5) (OnRecordStop) - InputBuffer desabilitado com sucesso"}));
}

TEST_F(RecordingCountersTest, AStopWithoutAStartShowsMinusOne) {
    board->status["DisableInputBuffer"] = 11;
    board->sink->OnRecordStop(7, 0);
    // The count is not held at zero: a stop takes one off even with no start before it, and even
    // when the release of the buffer fails.
    EXPECT_EQ(shownCount(), "-1");
    EXPECT_EQ(statusTexts(),
              (QStringList{"(nPort 7) (OnRecordStop) - Parou de gravar",
                           "(nPort 7) (OnRecordStop) - Erro ao desabilitar InputBuffer.nRet 11"}));
}

TEST_F(RecordingCountersTest, TheLabelFollowsWithTheLogOff) {
    setShowLog(false);
    board->sink->OnRecordStart(5);
    EXPECT_EQ(shownCount(), "1");
    board->sink->OnRecordStop(5, 0);
    EXPECT_EQ(shownCount(), "0");
    // With the log off, the label and the release of the buffer still work; only the lines are
    // missing.
    EXPECT_TRUE(statusLines().isEmpty());
    EXPECT_EQ(board->calls, Calls{"DisableInputBuffer(5)"});
}

}  // namespace

}  // namespace calllog
