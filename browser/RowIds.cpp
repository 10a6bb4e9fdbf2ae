/*
 * Gives sparse row ids dense numbers from 1 up, using two vectors that must grow together: one in
 * order of arrival, one sorted for binary search.
 */
#include "browser/RowIds.h"

#include <algorithm>

namespace calllog::browser {

void RowIds::reserve(std::size_t rows) {
    rowIds_.reserve(rows);
    byRowId_.reserve(rows);
}

std::vector<int32_t>::const_iterator RowIds::place(qint64 rowId) const {
    return std::lower_bound(byRowId_.begin(), byRowId_.end(), rowId,
                            [this](int32_t id, qint64 wanted) { return rowIdOf(id) < wanted; });
}

// Rows 10, 40, 20 get ids 1, 2, 3, and byRowId_ then holds 1, 3, 2. A row already held gets its
// old id back.
qint64 RowIds::add(qint64 rowId) {
    // Rows come mostly in rising order of their ids: the end is nearly always their place.
    const bool last = byRowId_.empty() || rowIdOf(byRowId_.back()) < rowId;
    const auto at = last ? byRowId_.end() : place(rowId);
    if (at != byRowId_.end() && rowIdOf(*at) == rowId) {
        return *at;
    }
    // Pushed first so that the new size is the id; `at` points into the other vector and stays
    // valid.
    rowIds_.push_back(rowId);
    const auto id = static_cast<int32_t>(rowIds_.size());
    byRowId_.insert(at, id);
    return id;
}

std::optional<qint64> RowIds::find(qint64 rowId) const {
    const auto at = place(rowId);
    if (at == byRowId_.end() || rowIdOf(*at) != rowId) {
        return std::nullopt;
    }
    return *at;
}

std::size_t RowIds::bytes() const {
    return rowIds_.capacity() * sizeof(qint64) + byRowId_.capacity() * sizeof(int32_t);
}

}  // namespace calllog::browser
