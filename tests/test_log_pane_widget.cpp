// The panes as the operator uses them: typing into the status pane, selecting with the mouse
// and the keyboard, copying, pasting, scrolling; and what "Salvar Log" then writes.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "pane/LogPane.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

// Drives the form's log panes with synthesized mouse, key, clipboard and menu events, then checks
// the stored lines, the caret, the clipboard and the saved file. PaneTest seeds the status pane
// with three stamped lines, and WrapTest adds to the incoming pane one call line too long for a
// row. Clicks are aimed through the rows the pane reports as shown, so the form is shown and
// pending events are processed before positions are read. The stamp is ten characters long, so
// column 10 is the first character of a seeded line's own text.
const QString kStamp = QStringLiteral("<14:05:12>");

class PaneTest : public FormFixture {
  protected:
    // Lines already in the status pane are cleared, so the seeded ones have the indexes 0 to 2.
    // Port 0 adds no "(nPort n)" to a line, which leaves just the stamp and the text.
    void SetUp() override {
        createForm();
        form->show();
        status = child<LogPane>("memStatus");
        form->statusLog().clear();
        for (const char* text : {"alpha", "bravo", "charlie"}) {
            form->AddStatusLine(0, QLatin1String(text));
        }
        QCoreApplication::processEvents();
    }

    // Where the operator clicks to put the caret before `column` of `line`: on the row
    // painted with that column.
    static QPoint pointAt(const LogPane* pane, qsizetype line, qsizetype column) {
        // The x is the left margin of 3 plus the width of the row's text before the column, and
        // the y is half-way down the row. A row's end is exclusive: with rows 0 to 20 and 20 to
        // 34, column 20 belongs to the second row, and column 34 is accepted only because that row
        // is the line's last.
        const QFontMetrics metrics = pane->fontMetrics();
        for (const LogPane::Row& row : pane->shownRows()) {
            if (row.line == line && column >= row.start && (column < row.end || row.lastOfLine)) {
                const QString text = pane->log().line(line).mid(row.start, column - row.start);
                return {3 + metrics.horizontalAdvance(text), row.top + metrics.lineSpacing() / 2};
            }
        }
        // This failure does not stop the test, and QTest takes the null point returned here as the
        // centre of the widget.
        ADD_FAILURE() << "line " << line << " column " << column << " is not shown";
        return {};
    }
    static void clickAt(LogPane* pane, qsizetype line, qsizetype column,
                        Qt::KeyboardModifiers modifiers = {}) {
        // Mouse events go to the viewport, in whose coordinates the rows are given, while the
        // tests send keys to the pane itself.
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, modifiers, pointAt(pane, line, column));
    }
    QByteArray savedLog(const char* name) const {
        // The name is appended to the folder as it is, so programFolder() has to end in a
        // separator. A file that cannot be opened reads as empty, which no expected log here is.
        QFile file(programFolder() + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Looked up in the form by SetUp, not owned by the fixture.
    LogPane* status = nullptr;
};

// One edit: the caret is put at (line, column) with a click, then the keys are pressed.
struct EditCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    qsizetype line;
    qsizetype column;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    // UTF-8 text, typed after all of `keys` have been pressed.
    const char* typed;
    // The whole pane after the edit, not just the line that was edited.
    QStringList expected;
};

// googletest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class StatusPaneEdit : public PaneTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(StatusPaneEdit, ChangesTheLinesAndTheSavedLog) {
    const EditCase& edit = GetParam();
    clickAt(status, edit.line, edit.column);
    for (const auto& [key, modifiers] : edit.keys) {
        QTest::keyClick(status, key, modifiers);
    }
    // The keys come first because they set up what the typing acts on, such as the selection that
    // "Z" or "novo" replaces.
    QTest::keyClicks(status, QString::fromUtf8(edit.typed));
    EXPECT_EQ(statusLines(), edit.expected);

    click("btnSalvarlog");
    // The last line ends in CR LF too, which join() does not add. The success line is missing from
    // the file since it is written to the pane after the save.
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

// `param` is googletest's wrapper around the case, hence the doubled param.param.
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
    // Copied lines are joined with a bare "\n", unlike the CR LF of the saved files.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "pha\n" + kStamp + "bravo\n" + kStamp + "c");
}

TEST_F(PaneTest, PastedLinesAreSplitAtTheirBreaks) {
    // The CR LF pair has to count as one break; taken as two it would leave an empty line between
    // "one" and "two".
    QGuiApplication::clipboard()->setText(QStringLiteral("one\r\ntwo"));
    clickAt(status, 0, 10);
    QTest::keyClick(status, Qt::Key_V, Qt::ControlModifier);
    // Typing shows where the paste left the caret: after "two" and before the "alpha" that was
    // pushed on to the new line.
    QTest::keyClicks(status, QStringLiteral("!"));
    EXPECT_EQ(statusLines(),
              (QStringList{kStamp + "one", "two!alpha", kStamp + "bravo", kStamp + "charlie"}));
}

QStringList menuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        // Separators are entries too, but they carry no text to compare.
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

// The entry of a menu made now, as a right click would open it.
struct MenuEntry {
    // Keeps the menu with the action found in it. In entry(...).action->trigger() the temporary
    // lives to the end of the full expression, so the menu is still there while the action runs.
    std::unique_ptr<QMenu> menu;
    QAction* action = nullptr;
};

MenuEntry entry(LogPane* pane, const QString& text) {
    // Each call asks the pane for a new menu, so the enabled states are those of the selection at
    // that moment. The caller owns what createContextMenu() returns.
    MenuEntry found{std::unique_ptr<QMenu>(pane->createContextMenu())};
    for (QAction* action : found.menu->actions()) {
        if (action->text() == text) {
            found.action = action;
        }
    }
    EXPECT_NE(found.action, nullptr) << text.toStdString();
    return found;
}

TEST_F(PaneTest, RightClickOpensTheMenuOfWhatThePaneAllows) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, pointAt(status, 0, 10),
                            status->viewport()->mapToGlobal(pointAt(status, 0, 10)));
    // The popup is looked for as soon as sendEvent returns, so the handler has to open the menu
    // without waiting for a choice; a blocking exec() would hang the test here.
    QApplication::sendEvent(status->viewport(), &event);
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(menuTexts(*shown),
              (QStringList{"Recortar", "Copiar", "Colar", "Excluir", "Selecionar tudo"}));
    shown->close();

    auto* incoming = child<LogPane>("memEntrantes");
    // A pane that takes no edits leaves out the editing entries altogether instead of disabling
    // them.
    const std::unique_ptr<QMenu> readOnly(incoming->createContextMenu());
    EXPECT_EQ(menuTexts(*readOnly), (QStringList{"Copiar", "Selecionar tudo"}));
}

TEST_F(PaneTest, MenuCutsPastesDeletesAndCopiesAsTheKeysDo) {
    // Gives the clipboard a text before the checks, so that "Colar" can be expected to be enabled
    // while nothing is selected.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    clickAt(status, 1, 10);
    // Nothing selected: nothing to cut, copy or delete.
    EXPECT_FALSE(entry(status, "Recortar").action->isEnabled());
    EXPECT_FALSE(entry(status, "Copiar").action->isEnabled());
    EXPECT_FALSE(entry(status, "Excluir").action->isEnabled());
    EXPECT_TRUE(entry(status, "Colar").action->isEnabled());

    // Two steps from column 10 select "br". Cutting it leaves "avo" with the caret at column 10,
    // so the paste restores "bravo" and moves the caret to column 12.
    QTest::keyClick(status, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(status, Qt::Key_Right, Qt::ShiftModifier);
    entry(status, "Recortar").action->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "br");
    EXPECT_EQ(status->log().line(1), kStamp + "avo");
    entry(status, "Colar").action->trigger();
    EXPECT_EQ(status->log().line(1), kStamp + "bravo");

    // From column 12 this selects the "a" of "bravo". Deleting must not touch the clipboard, which
    // still holds the "br" of the earlier cut.
    QTest::keyClick(status, Qt::Key_Right, Qt::ShiftModifier);
    entry(status, "Excluir").action->trigger();
    EXPECT_EQ(status->log().line(1), kStamp + "brvo");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "br");

    entry(status, "Selecionar tudo").action->trigger();
    entry(status, "Copiar").action->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              kStamp + "alpha\n" + kStamp + "brvo\n" + kStamp + "charlie");
}

TEST_F(PaneTest, CtrlArrowsMoveByWordsAcrossLines) {
    form->statusLog().clear();
    form->statusLog().append(QStringLiteral("um dois, três"));
    form->statusLog().append(QStringLiteral("quatro"));
    QCoreApplication::processEvents();
    QTest::keyClick(status, Qt::Key_Home, Qt::ControlModifier);
    // In "um dois, três" the stops are "dois" at 3, the comma at 7, "três" at 9 and the line's end
    // at 13. Punctuation is a stop of its own, the end of a line is one before the next line's
    // start, and at the end of the text the caret stays put.
    const std::vector<LogPane::Position> forward = {{0, 3}, {0, 7}, {0, 9}, {0, 13},
                                                    {1, 0}, {1, 6}, {1, 6}};
    for (const LogPane::Position& stop : forward) {
        QTest::keyClick(status, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(status->caret(), stop) << stop.line << ":" << stop.column;
    }
    const std::vector<LogPane::Position> back = {{1, 0}, {0, 9}, {0, 7}, {0, 3}, {0, 0}, {0, 0}};
    for (const LogPane::Position& stop : back) {
        QTest::keyClick(status, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(status->caret(), stop) << stop.line << ":" << stop.column;
    }
    // The caret is at the very start after the steps back, so two extending steps reach column 7
    // and leave the comma out.
    QTest::keyClick(status, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(status, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(status->selectedText(), "um dois");
}

TEST_F(PaneTest, CharactersOutsideTheCodePageShowButSaveAsQuestionMarks) {
    clickAt(status, 0, 10);
    // Keys of a keyboard layout that has them; keyClicks knows only ASCII.
    for (const QChar c : QString::fromUtf8("Ω€")) {
        QTest::sendKeyEvent(QTest::Click, status, Qt::Key_unknown, QString(c), {});
    }
    EXPECT_EQ(status->log().line(0), kStamp + QString::fromUtf8("Ω€alpha"));
    click("btnSalvarlog");
    // The euro sign has the code 0x80 in Windows-1252, while the omega has none. The literal is
    // split because "\x80alpha" would take the "a" as a further hexadecimal digit.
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
    EXPECT_EQ(incomingLines(), (QStringList{"", kStamp + "(nPort 5) Entrante"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\n" + kStamp + "(nPort 5) Entrante");
}

TEST_F(PaneTest, AppendingFollowsTheEndOnlyWhileTheViewIsThere) {
    QScrollBar* bar = status->verticalScrollBar();
    const auto append = [this](int lines) {
        for (int i = 0; i < lines; ++i) {
            form->AddStatusLine(0, QStringLiteral("linha %1").arg(i));
        }
        // The range of the scroll bar is read only after the pending events have run.
        QCoreApplication::processEvents();
    };
    append(200);
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolls away from the end; the appends that follow must leave the view on the same line.
    bar->setValue(10);
    append(50);
    EXPECT_EQ(bar->value(), 10);

    QTest::keyClick(status, Qt::Key_End, Qt::ControlModifier);
    append(50);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Ctrl+End put the caret on the last of 3 + 200 + 50 = 253 lines, index 252. The 50 lines
    // added later move the view but not the caret.
    EXPECT_EQ(status->caret().line, 252);
}

// Enough lines to cross the store's blocks and index chunks several times.
TEST_F(PaneTest, ManyLinesReadBackAndSaveWhole) {
    form->statusLog().clear();
    constexpr int kLines = 150'000;
    QByteArray expected;
    for (int i = 0; i < kLines; ++i) {
        const QString text = QStringLiteral("(OnR2Received) - sinal %1 ação").arg(i);
        // The port runs from 1 to 90 and never 0, so that every line carries its "(nPort n)".
        form->AddStatusLine(i % 90 + 1, text);
        // toLatin1() can stand for the code page here, because the accented letters used have the
        // same byte in Latin-1 and Windows-1252.
        expected +=
            (kStamp + QStringLiteral("(nPort %1) ").arg(i % 90 + 1) + text).toLatin1() + "\r\n";
    }
    ASSERT_EQ(form->statusLog().size(), kLines);
    for (const int i : {0, 21'000, 65'535, 65'536, kLines - 1}) {
        EXPECT_EQ(
            status->log().line(i),
            kStamp +
                QStringLiteral("(nPort %1) (OnR2Received) - sinal %2 ação").arg(i % 90 + 1).arg(i));
    }
    click("btnSalvarlog");
    EXPECT_EQ(savedLog("Log.txt"), expected);

    // The save has just added its success line, which is now the last, at index kLines. Ctrl+End
    // and Shift+Home select exactly that line.
    QTest::keyClick(status, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(status, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(status, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), status->log().line(kLines));
}

// A call line is longer than the call panes are wide: it wraps, so that the caller ID and
// the E1 number, the data the pane is for, are on screen.
const QString kCall = QString::fromUtf8("(OnLoggerEvent) - Entrante(ID: 1133224455, E1 Nº: 4001)");
const QString kCallLine = kStamp + "(nPort 29) " + kCall;

QString rowText(const LogPane* pane, const LogPane::Row& row) {
    // The end is exclusive and a blank at the break stays with the row it ends, so the texts of a
    // line's rows join up without gap or overlap.
    return pane->log().line(row.line).mid(row.start, row.end - row.start);
}

std::vector<LogPane::Row> rowsOfLine(const LogPane* pane, qsizetype line) {
    // Just the rows on screen: a line scrolled partly out of view yields only its visible part.
    std::vector<LogPane::Row> rows = pane->shownRows();
    std::erase_if(rows, [&](const LogPane::Row& row) { return row.line != line; });
    return rows;
}

// Every row is painted inside the pane, broken at a blank unless it is one word cut where
// the row ends, and the rows make up the line.
void expectWrappedWhole(const LogPane* pane, qsizetype line) {
    const std::vector<LogPane::Row> rows = rowsOfLine(pane, line);
    // A fatal assertion leaves this helper, not the calling test; it is needed before front() and
    // back() below.
    ASSERT_FALSE(rows.empty());
    QString joined;
    for (const LogPane::Row& row : rows) {
        const QString text = rowText(pane, row);
        // Measured without the blank at the break, which may hang over the right edge.
        EXPECT_LE(pane->fontMetrics().horizontalAdvance(text.trimmed()),
                  pane->viewport()->width() - 6)
            << text.toStdString();
        EXPECT_TRUE(row.lastOfLine || text.endsWith(QLatin1Char(' ')) ||
                    !text.contains(QLatin1Char(' ')))
            << text.toStdString();
        EXPECT_GE(row.top, 0);
        EXPECT_LE(row.top + pane->fontMetrics().lineSpacing(), pane->viewport()->height());
        joined += text;
    }
    // Together with the joined text this shows that no row of the line is cut off above or below
    // the view.
    EXPECT_TRUE(rows.front().start == 0 && rows.back().lastOfLine);
    EXPECT_EQ(joined, pane->log().line(line));
}

// Where the call line wraps at these widths follows from the advances of DejaVu Sans, the
// face fontconfig gives for Verdana here (fonts-dejavu-core, which scripts/deps.sh installs);
// with another face the rows fall elsewhere, and the cases say so rather than fail oddly.
class WrapTest : public PaneTest {
  protected:
    void SetUp() override {
        PaneTest::SetUp();
        incoming = child<LogPane>("memEntrantes");
        // QFontInfo tells the face really in use, where font() would only repeat the one asked
        // for. A fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(QFontInfo(incoming->font()).family(), "DejaVu Sans")
            << "these cases need DejaVu Sans in place of Verdana (fonts-dejavu-core)";
        form->AddIncomingLine(29, kCall);
        QCoreApplication::processEvents();
    }
    LogPane* incoming = nullptr;
};

TEST_F(WrapTest, ACallLineIsPaintedWholeOnTwoRows) {
    ASSERT_EQ(incoming->log().line(1), kCallLine);
    const std::vector<LogPane::Row> rows = rowsOfLine(incoming, 1);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_TRUE(rowText(incoming, rows[1]).endsWith(QString::fromUtf8("E1 Nº: 4001)")));
    expectWrappedWhole(incoming, 1);

    // The second row is painted with its text: the ink ends where that text does.
    const QImage image = incoming->viewport()->grab().toImage();
    const QColor background = incoming->palette().color(QPalette::Base);
    // Stays -1 if the row has no ink at all, which then fails the lower bound.
    int right = -1;
    for (int y = rows[1].top; y < rows[1].top + incoming->fontMetrics().lineSpacing(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            right = image.pixelColor(x, y) != background ? std::max(right, x) : right;
        }
    }
    const int end = 3 + incoming->fontMetrics().horizontalAdvance(rowText(incoming, rows[1]));
    // The ink of the last character may stop short of its advance, hence the uneven tolerance:
    // with the end at 120, a last inked column from 116 to 121 passes.
    EXPECT_GE(right, end - 4);
    EXPECT_LE(right, end + 1);
}

TEST_F(WrapTest, ResizingRewraps) {
    for (const int width : {200, 330, 900, 120}) {
        incoming->resize(width, incoming->height());
        QCoreApplication::processEvents();
        SCOPED_TRACE(width);
        expectWrappedWhole(incoming, 1);
        // Of the four widths only 900 holds the line on one row; the other three must wrap it.
        EXPECT_EQ(rowsOfLine(incoming, 1).size() == 1, width == 900);
    }
}

TEST_F(WrapTest, ClickOnTheSecondRowPutsTheCaretAtThatCharacter) {
    // Two characters into the number, between "40" and "01".
    const qsizetype column = kCallLine.indexOf(QLatin1String("4001")) + 2;
    clickAt(incoming, 1, column);
    EXPECT_EQ(incoming->caret(), (LogPane::Position{1, column}));

    // Past the first row's end is before its hanging blank, on that row, not the next.
    const LogPane::Row first = rowsOfLine(incoming, 1).front();
    QTest::mouseClick(incoming->viewport(), Qt::LeftButton, {},
                      {incoming->viewport()->width() - 2, first.top + 2});
    // The row's last character is its blank, so the caret belongs at end - 1; position end is
    // already the first column of the second row.
    EXPECT_EQ(incoming->caret(), (LogPane::Position{1, first.end - 1}));
}

TEST_F(WrapTest, DragAcrossTheWrapCopiesTheLineWithoutABreak) {
    const qsizetype from = kCallLine.indexOf(QLatin1String("Entrante"));
    QTest::mousePress(incoming->viewport(), Qt::LeftButton, {}, pointAt(incoming, 1, from));
    QTest::mouseMove(incoming->viewport(), pointAt(incoming, 1, kCallLine.size()));
    QTest::mouseRelease(incoming->viewport(), Qt::LeftButton, {},
                        pointAt(incoming, 1, kCallLine.size()));
    QTest::keyClick(incoming, Qt::Key_C, Qt::ControlModifier);
    // A wrap exists only on screen, so the copied text is the plain tail of the line.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kCallLine.mid(from));

    // A double click takes the whole line across both rows, not the word under the pointer.
    QTest::mouseDClick(incoming->viewport(), Qt::LeftButton, {}, pointAt(incoming, 1, 3));
    QTest::keyClick(incoming, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kCallLine);
}

TEST_F(WrapTest, DownGoesToTheNextRowOfTheLineThenToTheNextLine) {
    form->AddIncomingLine(30, QStringLiteral("curta"));
    QCoreApplication::processEvents();
    clickAt(incoming, 1, 4);
    const std::vector<LogPane::Row> rows = rowsOfLine(incoming, 1);
    ASSERT_EQ(rows.size(), 2U);
    QTest::keyClick(incoming, Qt::Key_Down);
    // Down moves by rows: from column 4 of the first row to four characters into the second, and
    // from there to column 4 of the next line.
    EXPECT_EQ(incoming->caret(), (LogPane::Position{1, rows[1].start + 4}));
    QTest::keyClick(incoming, Qt::Key_Down);
    EXPECT_EQ(incoming->caret(), (LogPane::Position{2, 4}));
    // Home goes to the line's start, not the row's.
    QTest::keyClick(incoming, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(incoming, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(incoming, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kCallLine + "\n<14:");
}

TEST_F(WrapTest, AtTheEndTheLastWrappedLineIsWhole) {
    QScrollBar* bar = incoming->verticalScrollBar();
    for (int i = 0; i < 40; ++i) {
        form->AddIncomingLine(i, kCall);
        // Run after each line, so that following the end is checked at every append and not just
        // once after the last.
        QCoreApplication::processEvents();
        ASSERT_EQ(bar->value(), bar->maximum());
        expectWrappedWhole(incoming, form->incomingLog().size() - 1);
    }
    // As many whole rows as fit, the first at the top, even if its line starts above.
    const int spacing = incoming->fontMetrics().lineSpacing();
    const int height = incoming->viewport()->height();
    const std::vector<LogPane::Row> shown = incoming->shownRows();
    EXPECT_EQ(shown.front().top, 0);
    // Integer division gives the whole rows: a height of 100 with a spacing of 15 must show 6, and
    // a seventh that is cut off by the bottom edge is not counted.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const LogPane::Row& row) { return row.top + spacing <= height; }),
              height / spacing);

    bar->setValue(3);
    EXPECT_EQ(incoming->shownRows().front().line, 3);
    QTest::keyClick(incoming, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    expectWrappedWhole(incoming, form->incomingLog().size() - 1);
}

// Edits on the second row of a wrapped status line, and what "Salvar Log" then writes.
struct WrappedEditCase {
    const char* name;
    std::vector<Qt::Key> keys;
    const char* typed;
    const char* expectedEnd;  // what follows the line's last "Nº:"
};

void PrintTo(const WrappedEditCase& c, std::ostream* os) {
    *os << c.name;
}

class WrappedStatusEdit : public PaneTest, public ::testing::WithParamInterface<WrappedEditCase> {};

TEST_P(WrappedStatusEdit, ChangesTheLineAndTheSavedLog) {
    const WrappedEditCase& edit = GetParam();
    // Two calls in one line make it wrap in the status pane as well. It follows the three seeded
    // lines, so its index is 3.
    form->AddStatusLine(29, kCall + " " + kCall);
    QCoreApplication::processEvents();
    const QString line = status->log().line(3);
    const std::vector<LogPane::Row> rows = rowsOfLine(status, 3);
    ASSERT_GE(rows.size(), 2U);
    const qsizetype number = line.lastIndexOf(QLatin1String("4001"));
    // The edit has to fall beyond the first row, or the case would not test a wrapped position.
    ASSERT_GE(number, rows[1].start);
    clickAt(status, 3, number);
    for (const Qt::Key key : edit.keys) {
        QTest::keyClick(status, key);
    }
    QTest::keyClicks(status, QString::fromUtf8(edit.typed));
    const QStringList expected =
        QStringList{kStamp + "alpha", kStamp + "bravo", kStamp + "charlie"} +
        (line.left(number - 1) + QString::fromUtf8(edit.expectedEnd)).split(QLatin1Char('\n'));
    EXPECT_EQ(statusLines(), expected);
    click("btnSalvarlog");
    EXPECT_EQ(savedLog("Log.txt"), expected.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

// The caret starts just before the last "4001". Backspace thus takes the blank in front of it and
// Delete the "4", giving " 001)".
const WrappedEditCase kWrappedEdits[] = {
    {"Type", {}, "XY", " XY4001)"},
    {"Backspace", {Qt::Key_Backspace}, "", "4001)"},
    {"Delete", {Qt::Key_Delete}, "", " 001)"},
    {"Enter", {Qt::Key_Return}, "", " \n4001)"},
};

INSTANTIATE_TEST_SUITE_P(Keys, WrappedStatusEdit, ::testing::ValuesIn(kWrappedEdits),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

}  // namespace calllog
