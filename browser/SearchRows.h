#pragma once

#include <vector>

#include "browser/CallSearch.h"

namespace calllog::browser {

// Rows [first, first + count) of a search, in its newest-first order.
struct RowRange {
    qint64 first = 0;
    qint64 count = 0;
};

// The calls on those rows, a window at a time; throws CatalogueError.
std::vector<CallRecord> callsInRows(CallSearch& search, const CallFilter& filter,
                                    const std::vector<RowRange>& rows);

}  // namespace calllog::browser
