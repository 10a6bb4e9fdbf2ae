#pragma once

#include <vector>

#include <QStringList>

#include "core/LineStore.h"

namespace calllog {

// The lines a pane shows: runs of lines of an append-only store. Appending extends the
// last run; an operator's edit appends its new lines to the store and splices them in, so
// the lines the system wrote are never moved and an edit costs no more than the runs.
class PaneLines {
  public:
    qsizetype size() const { return count_; }
    QString line(qsizetype index) const { return store_.text(storeIndex(index)); }
    void appendBytes(qsizetype index, QByteArray& out) const {
        store_.appendBytes(storeIndex(index), out);
    }

    // Appends lines [first, first + count), each followed by `end`.
    void appendLines(qsizetype first, qsizetype count, QByteArrayView end, QByteArray& out) const;

    void append(QByteArrayView head, QStringView tail);
    // Lines [first, first + count) become `lines`.
    void replace(qsizetype first, qsizetype count, const QStringList& lines);
    void clear();

  private:
    struct Run {
        qsizetype first;       // the pane's index of the run's first line
        qsizetype storeFirst;  // the store's index of it
        qsizetype count;
    };

    qsizetype storeIndex(qsizetype index) const;

    LineStore store_;
    std::vector<Run> runs_;
    qsizetype count_ = 0;
};

}  // namespace calllog
