#pragma once

#include <array>
#include <vector>

#include <QFontMetrics>
#include <QStringView>

namespace calllog {

// Where a line breaks into rows at a pane's width: after the last blank that fits, else
// before the first character that does not. Blanks past the edge hang at the row's end, as
// in the classic multi-line edit control.
class LineWrap {
  public:
    LineWrap(const QFontMetrics& metrics, int width);

    // The column each row starts at; the first is 0, and a line has at least one row.
    std::vector<qsizetype> rowStarts(QStringView text) const;
    // The column of `row` (counted from its start) whose left edge is nearest `x`.
    qsizetype columnAt(QStringView row, int x) const;
    int advance(QStringView text) const { return metrics_.horizontalAdvance(text.toString()); }

  private:
    qreal charAdvance(QChar c) const;

    QFontMetrics metrics_;
    QFontMetricsF exact_;
    int width_;
    // Advances of the code page's characters as they are first met: a pane's lines use few.
    mutable std::array<qreal, 256> latin1_;
};

}  // namespace calllog
