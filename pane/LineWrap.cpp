#include "pane/LineWrap.h"

#include <algorithm>

namespace calllog {

LineWrap::LineWrap(const QFontMetrics& metrics, int width)
    : metrics_(metrics), exact_(metrics), width_(std::max(1, width)) {
    latin1_.fill(-1);
}

qreal LineWrap::charAdvance(QChar c) const {
    if (c.unicode() >= latin1_.size()) {
        return exact_.horizontalAdvance(c);
    }
    qreal& advance = latin1_[c.unicode()];
    if (advance < 0) {
        advance = exact_.horizontalAdvance(c);
    }
    return advance;
}

// Each row is measured once, character by character, in fractions of a pixel: rounding each
// character would drift from what is painted, and measuring strings would be quadratic.
std::vector<qsizetype> LineWrap::rowStarts(QStringView text) const {
    std::vector<qsizetype> starts{0};
    qsizetype rowStart = 0;
    qsizetype lastBlank = -1;
    qreal x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool blank = c.isSpace();
        const qreal width = charAdvance(c);
        // A word longer than a row is cut where the row ends.
        while (!blank && i > rowStart && x + width > width_) {
            rowStart = lastBlank >= rowStart ? lastBlank + 1 : i;
            starts.push_back(rowStart);
            lastBlank = -1;
            x = 0;
            for (qsizetype k = rowStart; k < i; ++k) {
                x += charAdvance(text.at(k));
            }
        }
        if (blank) {
            lastBlank = i;
        }
        x += width;
    }
    return starts;
}

// Hit testing measures the strings as painted; it runs only on a click.
qsizetype LineWrap::columnAt(QStringView row, int x) const {
    int left = 0;
    for (qsizetype column = 0; column < row.size(); ++column) {
        const int right = advance(row.left(column + 1));
        if (x < (left + right) / 2) {
            return column;
        }
        left = right;
    }
    return row.size();
}

}  // namespace calllog
