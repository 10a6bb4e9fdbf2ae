#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QtGlobal>

namespace calllog::browser {

// The central catalogue's row ids as the tally's own: 1, 2, 3... in the order rows come. The
// server's ids leave gaps (every upsert draws one, kept or not) that would cost the tally a
// slot each.
class RowIds {
  public:
    void reserve(std::size_t rows);
    // The tally's id of the row, given the next one when the row is new.
    qint64 add(qint64 rowId);
    // The tally's id of a row it holds; nothing for any other.
    std::optional<qint64> find(qint64 rowId) const;
    // The server's id of a tally id that add() gave.
    qint64 rowIdOf(qint64 id) const { return rowIds_[static_cast<std::size_t>(id) - 1]; }
    std::size_t size() const { return rowIds_.size(); }
    std::size_t bytes() const;

  private:
    // The position among byRowId_ where rowId is, or would be.
    std::vector<int32_t>::const_iterator place(qint64 rowId) const;

    std::vector<qint64> rowIds_;    // by tally id - 1
    std::vector<int32_t> byRowId_;  // tally ids in rising order of their row ids
};

}  // namespace calllog::browser
