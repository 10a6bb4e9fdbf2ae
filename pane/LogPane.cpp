/*
 * Shows a log as wrapped rows and turns keys, mouse and menu choices into caret moves or edits of
 * the shared lines. The selection runs between the anchor and the caret, and is empty when they
 * are equal. Wrapping is worked out afresh from the font and viewport at each use, so there is no
 * cached layout to invalidate; the scroll bar's value is the only record of the place shown.
 * Appends merely mark a refresh as pending, and painting or moving the caret carries it out early
 * if the event loop has not. Typing, pasting and deleting all end in replaceSelection.
 */
#include "pane/LogPane.h"

#include <algorithm>
#include <climits>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace calllog {

namespace {

// Pixels left free on each side. The wrap width, the painting and the hit testing all use it, so a
// click lands on the character drawn there.
constexpr int kMargin = 3;

// The pairs go first: with lone carriage returns replaced first, each pair would turn into two
// line breaks.
QString withLineFeeds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Ctrl+Left and Ctrl+Right stop at the start of words; a run of punctuation is a word
// of its own, blanks are none.
enum class CharKind { Blank, Word, Other };

// The underscore counts as a letter, so "foo_1" is one word, while "a->b" is three.
CharKind kindOf(QChar c) {
    if (c.isSpace()) {
        return CharKind::Blank;
    }
    return c.isLetterOrNumber() || c == QLatin1Char('_') ? CharKind::Word : CharKind::Other;
}

}  // namespace

LogPane::LogPane(LogLines& log, QWidget* parent) : QAbstractScrollArea(parent), lines_(log) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // Qt fills the viewport with the Base colour before a paint, so paintEvent draws no background
    // itself.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    lines_.setListener(this);
    updateScrollRange();
}

// The log outlives the pane and would otherwise keep a pointer to a destroyed listener.
LogPane::~LogPane() {
    lines_.setListener(nullptr);
}

// A busy site appends far faster than a screen refreshes: the scroll bar and the view catch
// up once, when the event loop next runs.
void LogPane::logAppended() {
    if (refreshPending_) {
        return;
    }
    refreshPending_ = true;
    const QScrollBar* bar = verticalScrollBar();
    // Read at the first append of a burst, while the bar still has its old range; once the range
    // has grown, the old value would no longer count as the end. A log that fits has value and
    // maximum 0, so it follows too.
    followEnd_ = bar->value() >= bar->maximum();
    QMetaObject::invokeMethod(this, &LogPane::refresh, Qt::QueuedConnection);
}

// Also called directly by paintEvent and ensureCaretVisible. Clearing the flag turns the queued
// call that comes later into a no-op.
void LogPane::refresh() {
    if (!refreshPending_) {
        return;
    }
    refreshPending_ = false;
    updateScrollRange();
    if (followEnd_) {
        // The range must be updated before this, as the bar limits a value to its current range.
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    viewport()->update();
}

// Lines may have gone or become shorter, so both ends of the selection are brought back inside the
// log before anything reads text with them. A refresh still queued then finds the flag cleared and
// does nothing.
void LogPane::logChanged() {
    caret_ = clamped(caret_);
    anchor_ = clamped(anchor_);
    refreshPending_ = false;
    updateScrollRange();
    viewport()->update();
}

void LogPane::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    viewport()->update();
}

int LogPane::lineHeight() const {
    return std::max(1, fontMetrics().lineSpacing());
}

// Rows that fit whole: a viewport of 100 pixels with rows of 16 gives 6. It is at least 1, so that
// a page move always goes somewhere.
int LogPane::visibleRows() const {
    return std::max(1, viewport()->height() / lineHeight());
}

qsizetype LogPane::firstVisible() const {
    return verticalScrollBar()->value();
}

// A viewport narrower than the two margins gives a width below 1, which LineWrap raises to 1.
LineWrap LogPane::wrap() const {
    return {fontMetrics(), viewport()->width() - 2 * kMargin};
}

// At the end the last line is shown whole, however many rows it and those above it take.
bool LogPane::showsEnd() const {
    const QScrollBar* bar = verticalScrollBar();
    // With a maximum of 0 the rows run down from the top instead; laid out from the end, a short
    // log would sit at the bottom of the pane.
    return bar->maximum() > 0 && bar->value() >= bar->maximum();
}

std::vector<LogPane::Row> LogPane::layout() const {
    // PaneRows keeps a reference to the wrap, so the wrap has to be a named local that lives as
    // long as it does.
    const LineWrap lineWrap = wrap();
    const PaneRows rows(lines_, lineWrap, lineHeight(), viewport()->height());
    return showsEnd() ? rows.atEnd() : rows.fromLine(firstVisible());
}

// With rows of 16 in a viewport of 100, a row at -16 is dropped, one at 96 is kept in part and one
// at 112 is dropped.
std::vector<LogPane::Row> LogPane::shownRows() const {
    std::vector<Row> rows = layout();
    const int height = viewport()->height();
    const int rowHeight = lineHeight();
    std::erase_if(rows,
                  [&](const Row& row) { return row.top + rowHeight <= 0 || row.top >= height; });
    return rows;
}

void LogPane::updateScrollRange() {
    qsizetype last = 0;
    if (lines_.size() > 0) {
        const LineWrap lineWrap = wrap();
        const PaneRows rows(lines_, lineWrap, lineHeight(), viewport()->height());
        const qsizetype end = lines_.size() - 1;
        last = rows.firstShowing(end, static_cast<qsizetype>(rows.rowsOf(end, 0).size()));
    }
    // A scroll bar counts in int, so the line number is capped before the cast.
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<qsizetype>(last, INT_MAX)));
    verticalScrollBar()->setPageStep(visibleRows());
}

// The caller reads `atEnd` before calling, because the new range would change the answer.
void LogPane::keepEnd(bool atEnd) {
    updateScrollRange();
    if (atEnd) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    viewport()->update();
}

void LogPane::resizeEvent(QResizeEvent* event) {
    // A narrower pane wraps into more rows and moves the maximum, so whether the end is shown has
    // to be known beforehand.
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    QAbstractScrollArea::resizeEvent(event);
    keepEnd(atEnd);
}

void LogPane::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes both the row height and the wrapping. The argument is evaluated
        // against the old range, before keepEnd replaces it.
        keepEnd(verticalScrollBar()->value() >= verticalScrollBar()->maximum());
    }
}

// The whole viewport is repainted rather than its pixels shifted: lines take different numbers of
// rows, and reaching the end switches to a layout built from the bottom up, so a step has no fixed
// height.
void LogPane::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
}

void LogPane::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The caret is painted only while the pane has the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void LogPane::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void LogPane::paintEvent(QPaintEvent* /*event*/) {
    // Takes in pending appends first, so that the rows below are laid out for the current range.
    refresh();
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int height = lineHeight();
    const QPalette& colours = palette();
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    QString text;
    qsizetype textLine = -1;
    for (const Row& row : shownRows()) {
        // Rows of one line follow each other, so a line wrapped into many rows is fetched once.
        if (row.line != textLine) {
            text = lines_.line(row.line);
            textLine = row.line;
        }
        const int baseline = row.top + metrics.ascent() + 1;
        const QString shown = text.mid(row.start, row.end - row.start);
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(kMargin, baseline, shown);
        const Position rowStart{row.line, row.start};
        const Position rowEnd{row.line, row.end};
        if (from != to && from <= rowEnd && to >= rowStart) {
            // Positions compare by line first, so a selection begun on an earlier line starts here
            // at the row's own start.
            const qsizetype start = std::max(from, rowStart).column;
            const qsizetype end = std::min(to, rowEnd).column;
            const QString selected = text.mid(start, end - start);
            const int x =
                kMargin + metrics.horizontalAdvance(text.mid(row.start, start - row.start));
            // A selected line break shows as a little room after the line.
            const bool lineBreak = row.lastOfLine && row.line < to.line;
            const int width = metrics.horizontalAdvance(selected) +
                              (lineBreak ? metrics.horizontalAdvance(QLatin1Char(' ')) : 0);
            painter.fillRect(x, row.top + 1, width, height, colours.color(QPalette::Highlight));
            painter.setPen(colours.color(QPalette::HighlightedText));
            painter.drawText(x, baseline, selected);
        }
        // A column where a line wraps belongs to the row it starts, not the one it ends: with rows
        // [0, 10) and [10, 14), column 10 is drawn on the second. Only the last row also takes its
        // end, here 14.
        const bool caretHere = caret_.line == row.line && caret_.column >= row.start &&
                               (caret_.column < row.end || row.lastOfLine);
        if (caretHere && hasFocus()) {
            const int x =
                kMargin + metrics.horizontalAdvance(text.mid(row.start, caret_.column - row.start));
            painter.fillRect(x, row.top + 1, 1, height, colours.color(QPalette::Text));
        }
    }
}

// Callers rely on this to overshoot: selectAll passes the line after the last, and key moves pass
// line -1 or huge columns. A column of -1 becomes 0 on the same line.
LogPane::Position LogPane::clamped(Position position) const {
    // Above the first line is its start, below the last one is its end.
    if (lines_.size() == 0 || position.line < 0) {
        return {};
    }
    if (position.line >= lines_.size()) {
        return {lines_.size() - 1, lineLength(lines_.size() - 1)};
    }
    position.column = std::clamp<qsizetype>(position.column, 0, lineLength(position.line));
    return position;
}

LogPane::Position LogPane::positionAt(QPoint point) const {
    // The unfiltered layout still has the rows just outside the viewport, so a drag past the top
    // or bottom reaches them and moveCaret scrolls there.
    const std::vector<Row> rows = layout();
    if (rows.empty()) {
        return {};
    }
    // The row under the point; above or below all of them, the first or the last.
    const int height = lineHeight();
    const auto below = std::find_if(rows.begin(), rows.end(),
                                    [&](const Row& row) { return point.y() < row.top + height; });
    const Row& row = below == rows.end() ? rows.back() : *below;
    const QString text = lines_.line(row.line);
    const QStringView shown = QStringView(text).mid(row.start, row.end - row.start);
    qsizetype column = row.start + wrap().columnAt(shown, point.x() - kMargin);
    // Past a row's hanging blank is before it: after it is the next row's start.
    if (!row.lastOfLine && column == row.end && text.at(column - 1).isSpace()) {
        // A row that is not its line's last holds at least one character, so column - 1 is valid.
        // A click past the row "hello " gives 5, not 6.
        --column;
    }
    return {row.line, column};
}

// Common path of key moves, clicks and drags. Leaving the anchor behind extends the selection;
// moving it along empties it.
void LogPane::moveCaret(Position to, bool select) {
    caret_ = clamped(to);
    if (!select) {
        anchor_ = caret_;
    }
    ensureCaretVisible();
    viewport()->update();
}

void LogPane::ensureCaretVisible() {
    // Settles the range and any jump to the end first; done later, it could scroll the caret away
    // again.
    refresh();
    if (lines_.size() == 0) {
        return;
    }
    const LineWrap lineWrap = wrap();
    const PaneRows paneRows(lines_, lineWrap, lineHeight(), viewport()->height());
    qsizetype caretRow = 0;
    // Rows come in column order, so the last one starting at or before the caret is the one
    // holding it.
    for (const Row& row : paneRows.rowsOf(caret_.line, 0)) {
        if (caret_.column >= row.start) {
            caretRow = row.index;
        }
    }
    const int height = viewport()->height();
    const std::vector<Row> shown = shownRows();
    // A row cut by the top or bottom edge does not count as visible, so the caret scrolls fully
    // into view.
    const auto whole = [&](const Row& row) {
        return row.top >= 0 && row.top + lineHeight() <= height;
    };
    const auto first = std::find_if(shown.begin(), shown.end(), whole);
    for (const Row& row : shown) {
        if (row.line == caret_.line && row.index == caretRow && whole(row)) {
            return;
        }
    }
    QScrollBar* bar = verticalScrollBar();
    // Line and row number are compared together, since the caret may be in an earlier row of the
    // same line. When it is above, its line becomes the first shown; otherwise the pane scrolls
    // until the caret's row is the bottom full one. If no whole row is shown, the second way is
    // taken.
    const bool above = first != shown.end() &&
                       std::pair(caret_.line, caretRow) < std::pair(first->line, first->index);
    bar->setValue(
        static_cast<int>(above ? caret_.line : paneRows.firstShowing(caret_.line, caretRow + 1)));
}

void LogPane::mousePressEvent(QMouseEvent* event) {
    // Other buttons leave caret and anchor alone, so a right click keeps the selection that its
    // menu acts on.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    moveCaret(positionAt(event->position().toPoint()),
              event->modifiers().testFlag(Qt::ShiftModifier));
}

void LogPane::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons().testFlag(Qt::LeftButton)) {
        // The anchor stays where the press put it, so the drag selects from there.
        moveCaret(positionAt(event->position().toPoint()), true);
    }
}

void LogPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A double click takes the whole line, the unit of a log.
    const Position at = positionAt(event->position().toPoint());
    anchor_ = {at.line, 0};
    caret_ = {at.line, lines_.size() == 0 ? 0 : lineLength(at.line)};
    viewport()->update();
}

QString LogPane::selectedText() const {
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    if (from == to) {
        return {};
    }
    if (from.line == to.line) {
        return lines_.line(from.line).mid(from.column, to.column - from.column);
    }
    QString text = lines_.line(from.line).mid(from.column);
    for (qsizetype i = from.line + 1; i < to.line; ++i) {
        text += QLatin1Char('\n');
        text += lines_.line(i);
    }
    text += QLatin1Char('\n');
    text += lines_.line(to.line).left(to.column);
    return text;
}

void LogPane::copy() const {
    const QString text = selectedText();
    // Copying with nothing selected leaves the clipboard as it was.
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
    }
}

void LogPane::cut() {
    copy();
    // Passing the caret itself as the other end means that nothing is deleted when nothing is
    // selected.
    deleteSelectionOr(caret_);
}

void LogPane::paste() {
    replaceSelection(QGuiApplication::clipboard()->text());
}

void LogPane::deleteSelection() {
    deleteSelectionOr(caret_);
}

void LogPane::selectAll() {
    anchor_ = {};
    caret_ = clamped({lines_.size(), 0});
    viewport()->update();
}

// What is enabled is decided once, while the menu is built, so each opening needs a new menu.
QMenu* LogPane::createContextMenu() {
    auto* menu = new QMenu(this);
    const bool selection = anchor_ != caret_;
    const auto add = [&](const QString& text, const QKeySequence& keys, bool enabled, auto act) {
        QAction* action = menu->addAction(text, this, act);
        action->setShortcut(keys);
        action->setEnabled(enabled);
    };
    if (!readOnly_) {
        add(QStringLiteral("Recortar"), QKeySequence::Cut, selection, [this] { cut(); });
    }
    add(QStringLiteral("Copiar"), QKeySequence::Copy, selection, [this] { copy(); });
    if (!readOnly_) {
        add(QStringLiteral("Colar"), QKeySequence::Paste,
            !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
        add(QStringLiteral("Excluir"), QKeySequence(), selection, [this] { deleteSelection(); });
    }
    menu->addSeparator();
    add(QStringLiteral("Selecionar tudo"), QKeySequence::SelectAll, lines_.size() > 0,
        [this] { selectAll(); });
    return menu;
}

void LogPane::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu();
    // popup returns at once, so the menu has to delete itself on closing; otherwise each right
    // click would leave one behind until the pane goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The selection, or the text between the caret and `other`, is replaced by `text`, which may
// hold line breaks; the caret ends after it.
void LogPane::replaceSelection(const QString& text) {
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    const QString head = lines_.size() == 0 ? QString() : lines_.line(from.line).left(from.column);
    const QString tail = lines_.size() == 0 ? QString() : lines_.line(to.line).mid(to.column);
    // With columns 2 to 4 of "abcdef" selected and "X", a line break and "Y" put in, the parts are
    // "abX" and "Yef". The caret goes to the second, at 3 - 2 = 1, just before the tail.
    const QStringList parts = (head + withLineFeeds(text) + tail).split(QLatin1Char('\n'));
    // An empty log has no line to replace, so the parts are purely inserted.
    const qsizetype replaced = lines_.size() == 0 ? 0 : to.line - from.line + 1;
    lines_.replace(from.line, replaced, parts);
    caret_ = anchor_ = {from.line + parts.size() - 1, parts.last().size() - tail.size()};
    // Setting the flag makes refresh run now instead of returning early. Dropping followEnd_
    // cancels a jump to the end that an earlier append asked for, so the caret decides what is
    // shown.
    refreshPending_ = true;
    followEnd_ = false;
    refresh();
    ensureCaretVisible();
}

// With no selection, the text up to `other` is selected first and then deleted. At the log's edges
// `other` clamps back to the caret, so Backspace at the very start changes nothing.
void LogPane::deleteSelectionOr(Position other) {
    if (anchor_ == caret_) {
        anchor_ = clamped(other);
    }
    if (anchor_ != caret_) {
        replaceSelection({});
    }
}

bool LogPane::moveByKey(QKeyEvent* event) {
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        qsizetype lines;    // lines to move, or the document's ends for +-kEnd
        qsizetype columns;  // characters to move, or the line's ends for +-kEnd
    };
    // A quarter of the largest value reaches past any line or column, yet can be added to one
    // without overflow.
    constexpr qsizetype kEnd = LLONG_MAX / 4;
    const qsizetype page = visibleRows();
    const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, 0, 1},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, 0, -1},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, 1, 0},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, -1, 0},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, page, 0},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, -page, 0},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, 0, -kEnd},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, 0, kEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, -kEnd, -kEnd},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, kEnd, kEnd},
    };
    for (const bool forward : {true, false}) {
        const bool select = event->matches(forward ? QKeySequence::SelectNextWord
                                                   : QKeySequence::SelectPreviousWord);
        if (select || event->matches(forward ? QKeySequence::MoveToNextWord
                                             : QKeySequence::MoveToPreviousWord)) {
            moveCaret(wordStep(caret_, forward), select);
            return true;
        }
    }
    for (const Move& m : moves) {
        const bool select = event->matches(m.select);
        if (!select && !event->matches(m.move)) {
            continue;
        }
        Position to = caret_;
        // Single steps go by rows on the screen, larger ones by lines of the log. A pane with room
        // for one row has a page of 1, so its page keys move by row as well.
        if (m.lines == 1 || m.lines == -1) {
            to = rowStep(caret_, static_cast<int>(m.lines));
        } else if (m.columns == 1 || m.columns == -1) {
            // Moving past a line's end goes on to the next line, and back.
            to.column += m.columns;
            // At the very start or end of the log neither branch applies, and moveCaret clamps the
            // caret back to where it was.
            if (to.column < 0 && to.line > 0) {
                to = {to.line - 1, lineLength(to.line - 1)};
            } else if (to.line + 1 < lines_.size() && to.column > lineLength(to.line)) {
                to = {to.line + 1, 0};
            }
        } else {
            to.line = std::clamp<qsizetype>(to.line + m.lines, -1, lines_.size());
            to.column += m.columns;
        }
        moveCaret(to, select);
        return true;
    }
    return false;
}

// Up and Down go to the row above or below, keeping the caret's place in the row.
LogPane::Position LogPane::rowStep(Position from, int rows) const {
    if (lines_.size() == 0) {
        return from;
    }
    const LineWrap lineWrap = wrap();
    const PaneRows paneRows(lines_, lineWrap, lineHeight(), viewport()->height());
    const std::vector<Row> here = paneRows.rowsOf(from.line, 0);
    // Searched from the back for the last row starting at or before the caret. The first row
    // starts at 0, so one is always found.
    auto row = std::find_if(here.rbegin(), here.rend(),
                            [&](const Row& r) { return from.column >= r.start; });
    // The place in the row is counted in characters, not pixels.
    const qsizetype offset = from.column - row->start;
    const qsizetype index = row->index + rows;
    Row to;
    if (index >= 0 && index < static_cast<qsizetype>(here.size())) {
        to = here[static_cast<std::size_t>(index)];
    } else if (from.line + rows < 0 || from.line + rows >= lines_.size()) {
        // Past the first or the last line: the document's start or end.
        return {from.line + rows, from.column};
    } else {
        const std::vector<Row> next = paneRows.rowsOf(from.line + rows, 0);
        to = rows > 0 ? next.front() : next.back();
    }
    // The end of a wrapped row is already the next row's first column, so the caret stops one
    // short of it: offset 10 on row [0, 10) gives 9.
    const qsizetype end = to.lastOfLine ? to.end : to.end - 1;
    return {to.line, std::min(to.start + offset, end)};
}

// Forward: past the rest of the word and the blanks after it, to the next word's start;
// from a line's end, the next line's start. Back: to the start of the word before.
LogPane::Position LogPane::wordStep(Position from, bool forward) const {
    if (lines_.size() == 0) {
        return from;
    }
    Position at = clamped(from);
    QString text = lines_.line(at.line);
    if (forward) {
        if (at.column >= text.size()) {
            return at.line + 1 < lines_.size() ? Position{at.line + 1, 0} : at;
        }
        const CharKind kind = kindOf(text.at(at.column));
        // In "foo  bar", going forward from column 1 stops this loop at 3 and the next one at 5.
        // Starting on a blank skips this loop.
        while (kind != CharKind::Blank && at.column < text.size() &&
               kindOf(text.at(at.column)) == kind) {
            ++at.column;
        }
        while (at.column < text.size() && kindOf(text.at(at.column)) == CharKind::Blank) {
            ++at.column;
        }
        return at;
    }
    if (at.column == 0) {
        if (at.line == 0) {
            return at;
        }
        at = {at.line - 1, lineLength(at.line - 1)};
        // The loops below index the text by column, so it must be that of the line just entered.
        text = lines_.line(at.line);
    }
    // In "foo  bar", going back from column 5 passes the blanks to 3 and then the word to 0.
    while (at.column > 0 && kindOf(text.at(at.column - 1)) == CharKind::Blank) {
        --at.column;
    }
    if (at.column > 0) {
        const CharKind kind = kindOf(text.at(at.column - 1));
        while (at.column > 0 && kindOf(text.at(at.column - 1)) == kind) {
            --at.column;
        }
    }
    return at;
}

bool LogPane::editByKey(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    switch (event->key()) {
        case Qt::Key_Backspace:
            // In column 0 the other end is the end of the line before, so deleting up to it joins
            // the two lines.
            deleteSelectionOr(caret_.column > 0 || caret_.line == 0
                                  ? Position{caret_.line, caret_.column - 1}
                                  : Position{caret_.line - 1, lineLength(caret_.line - 1)});
            return true;
        case Qt::Key_Delete:
            // At a line's end this takes the line break and joins the next line on. After the last
            // line the place clamps back to the caret.
            deleteSelectionOr(lines_.size() > 0 && caret_.column >= lineLength(caret_.line)
                                  ? Position{caret_.line + 1, 0}
                                  : Position{caret_.line, caret_.column + 1});
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            replaceSelection(QStringLiteral("\n"));
            return true;
        default:
            break;
    }
    const QString text = event->text();
    // Keys such as Escape carry text that is not printable; they are left unhandled and go on to
    // the base class.
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) {
        replaceSelection(text);
        return true;
    }
    return false;
}

void LogPane::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        // Copying, selecting all and moving are tried before readOnly_ is looked at, so they work
        // in a read-only pane; only editByKey is held back by it.
        selectAll();
    } else if (!moveByKey(event) && (readOnly_ || !editByKey(event))) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

}  // namespace calllog
