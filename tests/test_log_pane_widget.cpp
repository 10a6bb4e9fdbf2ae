// The panes as the operator uses them: typing into the status pane, selecting with the mouse
// and the keyboard, copying, pasting, scrolling; and what "Salvar Log" then writes.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>

#include "log/LogPane.h"
#include "tests/support/FormFixture.h"

namespace {

const QString kStamp = QStringLiteral("<14:05:12>");

class PaneTest : public FormFixture {
  protected:
    void SetUp() override {
        createForm();
        form->show();
        status = child<LogPane>("memStatus");
        status->clear();
        for (const char* text : {"alpha", "bravo", "charlie"}) {
            form->AddStatusLine(0, QLatin1String(text));
        }
        QCoreApplication::processEvents();
    }

    // Where the operator clicks to put the caret before `column` of `line`.
    static QPoint pointAt(const LogPane* pane, qsizetype line, qsizetype column) {
        const QFontMetrics metrics = pane->fontMetrics();
        const qsizetype row = line - pane->verticalScrollBar()->value();
        return {3 + metrics.horizontalAdvance(pane->line(line).left(column)),
                static_cast<int>(row) * metrics.lineSpacing() + metrics.lineSpacing() / 2};
    }
    static void clickAt(LogPane* pane, qsizetype line, qsizetype column,
                        Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, modifiers, pointAt(pane, line, column));
    }
    QByteArray savedLog(const char* name) const {
        QFile file(programFolder() + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    LogPane* status = nullptr;
};

// One edit: the caret is put at (line, column) with a click, then the keys are pressed.
struct EditCase {
    const char* name;
    qsizetype line;
    qsizetype column;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    const char* typed;
    QStringList expected;
};

class StatusPaneEdit : public PaneTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(StatusPaneEdit, ChangesTheLinesAndTheSavedLog) {
    const EditCase& edit = GetParam();
    clickAt(status, edit.line, edit.column);
    for (const auto& [key, modifiers] : edit.keys) {
        QTest::keyClick(status, key, modifiers);
    }
    QTest::keyClicks(status, QString::fromUtf8(edit.typed));
    EXPECT_EQ(statusLines(), edit.expected);

    click("btnSalvarlog");
    EXPECT_EQ(savedLog("Log.txt"), edit.expected.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

const EditCase kEdits[] = {
    {"TypeInTheMiddle",
     1,
     10,
     {},
     "XY",
     {kStamp + "alpha", kStamp + "XYbravo", kStamp + "charlie"}},
    {"EnterSplitsALine",
     1,
     12,
     {{Qt::Key_Return, {}}},
     "",
     {kStamp + "alpha", kStamp + "br", "avo", kStamp + "charlie"}},
    {"BackspaceAtAStartJoinsTheLineAbove",
     1,
     0,
     {{Qt::Key_Backspace, {}}},
     "",
     {kStamp + "alpha" + kStamp + "bravo", kStamp + "charlie"}},
    {"DeleteAtAnEndJoinsTheLineBelow",
     0,
     15,
     {{Qt::Key_Delete, {}}},
     "",
     {kStamp + "alpha" + kStamp + "bravo", kStamp + "charlie"}},
    {"TypingReplacesAShiftSelection",
     2,
     10,
     {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}},
     "Z",
     {kStamp + "alpha", kStamp + "bravo", kStamp + "Zarlie"}},
    {"DeleteTakesASelectionAcrossLines",
     0,
     12,
     {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Delete, {}}},
     "",
     {kStamp + "alavo", kStamp + "charlie"}},
    {"SelectAllThenTypeLeavesOneLine", 0, 0, {{Qt::Key_A, Qt::ControlModifier}}, "novo", {"novo"}},
};

INSTANTIATE_TEST_SUITE_P(Keys, StatusPaneEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PaneTest, EditedLinesStayBetweenTheLinesWrittenLater) {
    clickAt(status, 1, 10);
    QTest::keyClick(status, Qt::Key_Return);
    form->AddStatusLine(5, QStringLiteral("delta"));
    EXPECT_EQ(statusLines(), (QStringList{kStamp + "alpha", kStamp, "bravo", kStamp + "charlie",
                                          kStamp + "(nPort 5) delta"}));
}

TEST_F(PaneTest, MouseDragSelectsAndCtrlCCopies) {
    QTest::mousePress(status->viewport(), Qt::LeftButton, {}, pointAt(status, 0, 12));
    QTest::mouseMove(status->viewport(), pointAt(status, 2, 11));
    QTest::mouseRelease(status->viewport(), Qt::LeftButton, {}, pointAt(status, 2, 11));
    QTest::keyClick(status, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "pha\n" + kStamp + "bravo\n" + kStamp + "c");
}

TEST_F(PaneTest, PastedLinesAreSplitAtTheirBreaks) {
    QGuiApplication::clipboard()->setText(QStringLiteral("one\r\ntwo"));
    clickAt(status, 0, 10);
    QTest::keyClick(status, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(status, QStringLiteral("!"));
    EXPECT_EQ(statusLines(),
              (QStringList{kStamp + "one", "two!alpha", kStamp + "bravo", kStamp + "charlie"}));
}

TEST_F(PaneTest, CharactersOutsideTheCodePageShowButSaveAsQuestionMarks) {
    clickAt(status, 0, 10);
    // Keys of a keyboard layout that has them; keyClicks knows only ASCII.
    for (const QChar c : QString::fromUtf8("Ω€")) {
        QTest::sendKeyEvent(QTest::Click, status, Qt::Key_unknown, QString(c), {});
    }
    EXPECT_EQ(status->line(0), kStamp + QString::fromUtf8("Ω€alpha"));
    click("btnSalvarlog");
    EXPECT_TRUE(savedLog("Log.txt").startsWith(kStamp.toLatin1() + "?\x80"
                                                                   "alpha\r\n"));
}

TEST_F(PaneTest, CallPanesCopyButTakeNoEdits) {
    form->AddIncomingLine(5, QStringLiteral("Entrante"));
    auto* incoming = child<LogPane>("memEntrantes");
    clickAt(incoming, 1, 3);
    QTest::keyClicks(incoming, QStringLiteral("xy"));
    QTest::keyClick(incoming, Qt::Key_Return);
    QTest::keyClick(incoming, Qt::Key_Backspace);
    QTest::keyClick(incoming, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(incoming, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(paneLines("memEntrantes"), (QStringList{"", kStamp + "(nPort 5) Entrante"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\n" + kStamp + "(nPort 5) Entrante");
}

TEST_F(PaneTest, AppendingFollowsTheEndOnlyWhileTheViewIsThere) {
    QScrollBar* bar = status->verticalScrollBar();
    const auto append = [this](int lines) {
        for (int i = 0; i < lines; ++i) {
            form->AddStatusLine(0, QStringLiteral("linha %1").arg(i));
        }
        QCoreApplication::processEvents();
    };
    append(200);
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(10);
    append(50);
    EXPECT_EQ(bar->value(), 10);

    QTest::keyClick(status, Qt::Key_End, Qt::ControlModifier);
    append(50);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(status->caret().line, 252);
}

// Enough lines to cross the store's blocks and index chunks several times.
TEST_F(PaneTest, ManyLinesReadBackAndSaveWhole) {
    status->clear();
    constexpr int kLines = 150'000;
    QByteArray expected;
    for (int i = 0; i < kLines; ++i) {
        const QString text = QStringLiteral("(OnR2Received) - sinal %1 ação").arg(i);
        form->AddStatusLine(i % 90 + 1, text);
        expected +=
            (kStamp + QStringLiteral("(nPort %1) ").arg(i % 90 + 1) + text).toLatin1() + "\r\n";
    }
    ASSERT_EQ(status->lineCount(), kLines);
    for (const int i : {0, 21'000, 65'535, 65'536, kLines - 1}) {
        EXPECT_EQ(
            status->line(i),
            kStamp +
                QStringLiteral("(nPort %1) (OnR2Received) - sinal %2 ação").arg(i % 90 + 1).arg(i));
    }
    click("btnSalvarlog");
    EXPECT_EQ(savedLog("Log.txt"), expected);

    QTest::keyClick(status, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(status, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(status, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), status->line(kLines));
}

}  // namespace
