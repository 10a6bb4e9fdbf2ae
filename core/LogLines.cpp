#include "core/LogLines.h"

#include <algorithm>

namespace calllog {

qsizetype LogLines::storeIndex(qsizetype index) const {
    if (runs_.size() == 1) {
        return runs_.front().storeFirst + index;
    }
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                        [](qsizetype i, const Run& run) { return i < run.first; });
    const Run& run = *(after - 1);
    return run.storeFirst + (index - run.first);
}

QStringList LogLines::lines() const {
    QStringList all;
    all.reserve(count_);
    for (qsizetype i = 0; i < count_; ++i) {
        all << line(i);
    }
    return all;
}

void LogLines::appendLines(qsizetype first, qsizetype count, QByteArrayView end,
                           QByteArray& out) const {
    if (count <= 0) {
        return;
    }
    auto run = std::upper_bound(runs_.begin(), runs_.end(), first,
                                [](qsizetype i, const Run& r) { return i < r.first; });
    const qsizetype last = first + count;
    for (--run; first < last; ++run) {
        const qsizetype n = std::min(last, run->first + run->count) - first;
        store_.appendLines(run->storeFirst + (first - run->first), n, end, out);
        first += n;
    }
}

void LogLines::append(QByteArrayView head, QStringView tail) {
    const qsizetype at = store_.size();
    store_.append(head, tail);
    if (!runs_.empty() && runs_.back().storeFirst + runs_.back().count == at) {
        ++runs_.back().count;
    } else {
        runs_.push_back({count_, at, 1});
    }
    ++count_;
    if (listener_ != nullptr) {
        listener_->logAppended();
    }
}

void LogLines::replace(qsizetype first, qsizetype count, const QStringList& lines) {
    const qsizetype added = store_.size();
    for (const QString& text : lines) {
        store_.append({}, text);
    }
    const qsizetype end = first + count;
    std::vector<Run> spliced;
    spliced.reserve(runs_.size() + 2);
    const auto keep = [&spliced](qsizetype storeFirst, qsizetype n) {
        if (n <= 0) {
            return;
        }
        if (!spliced.empty() && spliced.back().storeFirst + spliced.back().count == storeFirst) {
            spliced.back().count += n;
        } else {
            const qsizetype at = spliced.empty() ? 0 : spliced.back().first + spliced.back().count;
            spliced.push_back({at, storeFirst, n});
        }
    };
    bool inserted = false;
    for (const Run& run : runs_) {
        const qsizetype runEnd = run.first + run.count;
        keep(run.storeFirst, std::min(runEnd, first) - run.first);
        if (!inserted && runEnd >= first) {
            keep(added, lines.size());
            inserted = true;
        }
        const qsizetype from = std::max(run.first, end);
        keep(run.storeFirst + (from - run.first), runEnd - from);
    }
    if (!inserted) {
        keep(added, lines.size());
    }
    runs_ = std::move(spliced);
    count_ += lines.size() - count;
    if (listener_ != nullptr) {
        listener_->logChanged();
    }
}

void LogLines::clear() {
    store_.clear();
    runs_.clear();
    count_ = 0;
    if (listener_ != nullptr) {
        listener_->logChanged();
    }
}

}  // namespace calllog
