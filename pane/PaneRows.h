#pragma once

#include <vector>

#include "core/LogLines.h"
#include "pane/LineWrap.h"

namespace calllog {

// The rows a pane paints its lines on. Only the lines on the screen, or next to it, are
// wrapped: the scroll bar counts lines, so nothing off the screen is ever measured.
class PaneRows {
  public:
    struct Row {
        qsizetype line = 0;
        qsizetype index = 0;  // the row's number within its line
        qsizetype start = 0;  // columns [start, end) of the line
        qsizetype end = 0;
        int top = 0;  // pixels from the viewport's top
        bool lastOfLine = false;
    };

    PaneRows(const LogLines& lines, const LineWrap& wrap, int rowHeight, int height);

    std::vector<Row> rowsOf(qsizetype line, int top) const;
    // Line `first` from the top down past the bottom, and the row above it.
    std::vector<Row> fromLine(qsizetype first) const;
    // The last lines whole, the last row on the bottom full row, and the rows above them.
    std::vector<Row> atEnd() const;
    // The first line to show so that rows [0, rows) of `line` end on the bottom full row.
    qsizetype firstShowing(qsizetype line, qsizetype rows) const;

  private:
    void add(qsizetype line, int top, std::vector<Row>& rows) const;

    const LogLines& lines_;
    const LineWrap& wrap_;
    int rowHeight_;
    int height_;
    int fullRows_;
};

}  // namespace calllog
