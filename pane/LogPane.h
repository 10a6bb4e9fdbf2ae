#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include "core/LogLines.h"
#include "pane/PaneRows.h"

namespace calllog {

// A multi-line text pane whose lines the system appends, reads back and clears, and that the
// operator scrolls, selects in and copies from, and types into unless it is read-only. Only
// the visible lines are ever laid out, so a pane of ten million lines costs what its text
// does and stays as quick as an empty one. Long lines wrap at the pane's width; the scroll
// bar counts lines, its value being the first line shown.
class LogPane : public QAbstractScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogPane)

  public:
    // A place between characters: a line and a column in it.
    struct Position {
        qsizetype line = 0;
        qsizetype column = 0;
        auto operator<=>(const Position&) const = default;
    };

    explicit LogPane(QWidget* parent = nullptr);
    ~LogPane() override;

    void appendLine(const QString& line);
    // A line whose start is given as Windows-1252 bytes: the writers' hot path, with no
    // text of its own to build.
    void appendLine(QByteArrayView head, QStringView tail);
    void clear();

    qsizetype lineCount() const { return lines_.size(); }
    QString line(qsizetype index) const { return lines_.line(index); }
    // Appends the line as the saved log holds it, in Windows-1252.
    void appendWindows1252(qsizetype index, QByteArray& out) const {
        lines_.appendBytes(index, out);
    }
    // Appends lines [first, first + count) as the saved log holds them, each ending in `end`.
    void appendWindows1252(qsizetype first, qsizetype count, QByteArrayView end,
                           QByteArray& out) const {
        lines_.appendLines(first, count, end, out);
    }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }

    QString selectedText() const;
    Position caret() const { return caret_; }

    using Row = PaneRows::Row;
    // The rows painted now, top to bottom, the bottom one perhaps in part.
    std::vector<Row> shownRows() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void lineAdded();
    void refresh();
    void updateScrollRange();
    int lineHeight() const;
    int visibleRows() const;
    qsizetype firstVisible() const;
    LineWrap wrap() const;
    bool showsEnd() const;
    // The rows shown, with the row above and those below the viewport.
    std::vector<Row> layout() const;
    void keepEnd(bool atEnd);
    Position rowStep(Position from, int rows) const;
    qsizetype lineLength(qsizetype index) const { return line(index).size(); }
    Position positionAt(QPoint point) const;
    Position clamped(Position position) const;
    void moveCaret(Position to, bool select);
    void ensureCaretVisible();
    bool moveByKey(QKeyEvent* event);
    bool editByKey(QKeyEvent* event);
    void replaceSelection(const QString& text);
    void deleteSelectionOr(Position other);
    void copy() const;

    PaneLines lines_;
    bool readOnly_ = false;
    Position caret_;
    Position anchor_;
    bool refreshPending_ = false;
    bool followEnd_ = false;
};

}  // namespace calllog
