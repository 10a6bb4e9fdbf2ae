#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include "core/LogLines.h"
#include "core/LogListener.h"
#include "pane/PaneRows.h"

class QMenu;

namespace calllog {

// A multi-line text pane showing one of the window's logs, which the operator scrolls,
// selects in and copies from, and types into unless it is read-only. Only the visible lines
// are ever laid out, so a pane of ten million lines costs what its text does and stays as
// quick as an empty one. Long lines wrap at the pane's width; the scroll bar counts lines,
// its value being the first line shown.
class LogPane : public QAbstractScrollArea, private LogListener {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogPane)

  public:
    // A place between characters: a line and a column in it.
    struct Position {
        qsizetype line = 0;
        qsizetype column = 0;
        // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy takes the defaulted <=>'s 0 for a null
        auto operator<=>(const Position&) const = default;
    };

    // The pane shows `log`, which must outlive it, and edits it unless read-only.
    explicit LogPane(LogLines& log, QWidget* parent = nullptr);
    ~LogPane() override;

    const LogLines& log() const { return lines_; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }

    QString selectedText() const;
    Position caret() const { return caret_; }

    // The menu a right click opens, the multi-line edit's: "Copiar" and "Selecionar tudo",
    // with "Recortar", "Colar" and "Excluir" too where the operator may edit. The caller
    // owns it.
    QMenu* createContextMenu();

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
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void logAppended() override;
    void logChanged() override;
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
    Position wordStep(Position from, bool forward) const;
    qsizetype lineLength(qsizetype index) const { return lines_.line(index).size(); }
    Position positionAt(QPoint point) const;
    Position clamped(Position position) const;
    void moveCaret(Position to, bool select);
    void ensureCaretVisible();
    bool moveByKey(QKeyEvent* event);
    bool editByKey(QKeyEvent* event);
    void replaceSelection(const QString& text);
    void deleteSelectionOr(Position other);
    void copy() const;
    void cut();
    void paste();
    void deleteSelection();
    void selectAll();

    LogLines& lines_;
    bool readOnly_ = false;
    Position caret_;
    Position anchor_;
    bool refreshPending_ = false;
    bool followEnd_ = false;
};

}  // namespace calllog
