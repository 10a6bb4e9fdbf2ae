/*
 * Turns log lines into rows with pixel positions, either downwards from a given line or upwards
 * from the last one. Both ways wrap a line at a time and stop once the viewport is covered, and
 * firstShowing uses the same row counts to find where scrolling must start.
 */
#include "pane/PaneRows.h"

#include <algorithm>

namespace calllog {

PaneRows::PaneRows(const LogLines& lines, const LineWrap& wrap, int rowHeight, int height)
    : lines_(lines),
      wrap_(wrap),
      rowHeight_(std::max(1, rowHeight)),
      height_(height),
      fullRows_(std::max(1, height / rowHeight_)) {}

void PaneRows::add(qsizetype line, int top, std::vector<Row>& rows) const {
    const QString text = lines_.line(line);
    const std::vector<qsizetype> starts = wrap_.rowStarts(text);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const bool last = i + 1 == starts.size();
        // A row ends where the next one starts, so a line's rows cover it without gaps; an empty
        // line gives one row [0, 0).
        rows.push_back({line, static_cast<qsizetype>(i), starts[i],
                        last ? text.size() : starts[i + 1], top + static_cast<int>(i) * rowHeight_,
                        last});
    }
}

std::vector<PaneRows::Row> PaneRows::rowsOf(qsizetype line, int top) const {
    std::vector<Row> rows;
    add(line, top, rows);
    return rows;
}

std::vector<PaneRows::Row> PaneRows::fromLine(qsizetype first) const {
    std::vector<Row> rows;
    if (first > 0) {
        std::vector<Row> above = rowsOf(first - 1, 0);
        Row row = above.back();
        // Only the last row of the line before is needed, placed just out of sight.
        row.top = -rowHeight_;
        rows.push_back(row);
    }
    int top = 0;
    for (qsizetype i = first; i < lines_.size() && top <= height_; ++i) {
        add(i, top, rows);
        top = rows.back().top + rowHeight_;
    }
    return rows;
}

std::vector<PaneRows::Row> PaneRows::atEnd() const {
    std::vector<Row> rows;
    int bottom = fullRows_ * rowHeight_;  // below the line last added
    for (qsizetype i = lines_.size() - 1; i >= 0 && bottom > -rowHeight_; --i) {
        std::vector<Row> line = rowsOf(i, 0);
        bottom -= static_cast<int>(line.size()) * rowHeight_;
        for (Row& row : line) {
            // The rows were laid out from 0, so adding the line's top places them.
            row.top += bottom;
        }
        rows.insert(rows.begin(), line.begin(), line.end());
    }
    return rows;
}

qsizetype PaneRows::firstShowing(qsizetype line, qsizetype rows) const {
    qsizetype first = line;
    qsizetype used = rows;
    while (first > 0) {
        const auto above = static_cast<qsizetype>(wrap_.rowStarts(lines_.line(first - 1)).size());
        // Lines are taken whole or not at all.
        if (used + above > fullRows_) {
            break;
        }
        used += above;
        --first;
    }
    return first;
}

}  // namespace calllog
