#pragma once

#include <vector>

#include <QStringList>

#include "core/LineStore.h"
#include "core/LogListener.h"

namespace calllog {

// One of the window's three logs: the lines that its pane shows and "Salvar Log" writes.
// Runs of lines of an append-only store: appending extends the last run; an operator's edit
// appends its new lines to the store and splices them in, so the lines the system wrote are
// never moved and an edit costs no more than the runs.
class LogLines {
  public:
    LogLines() = default;
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    qsizetype size() const { return count_; }
    QString line(qsizetype index) const { return store_.text(storeIndex(index)); }
    // Every line as a text: for logs of a few lines.
    QStringList lines() const;
    void appendBytes(qsizetype index, QByteArray& out) const {
        store_.appendBytes(storeIndex(index), out);
    }

    // Appends lines [first, first + count), each followed by `end`.
    void appendLines(qsizetype first, qsizetype count, QByteArrayView end, QByteArray& out) const;

    // A line whose start is given as Windows-1252 bytes: the writers' hot path, with no
    // text of its own to build.
    void append(QByteArrayView head, QStringView tail);
    void append(const QString& line) { append({}, line); }
    // Lines [first, first + count) become `lines`.
    void replace(qsizetype first, qsizetype count, const QStringList& lines);
    void clear();

    // The one listener told of every change; nullptr for none. Not owned.
    void setListener(LogListener* listener) { listener_ = listener; }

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
    LogListener* listener_ = nullptr;
};

}  // namespace calllog
