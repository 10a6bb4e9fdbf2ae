/*
 * Collects the calls of several row ranges into one list, in the order the ranges are given,
 * fetching at most 1000 at a time. A range of 2500 rows takes windows of 1000, 1000 and 500 when
 * each comes back full.
 */
#include "browser/SearchRows.h"

#include <algorithm>

namespace calllog::browser {

std::vector<CallRecord> callsInRows(CallSearch& search, const CallFilter& filter,
                                    const std::vector<RowRange>& rows) {
    constexpr qint64 kWindow = 1000;
    std::vector<CallRecord> calls;
    for (const RowRange& range : rows) {
        // By offset to the range's first row, then by keyset from the last call fetched.
        std::optional<CallKey> after;
        for (qint64 done = 0; done < range.count;) {
            const int limit = static_cast<int>(std::min(kWindow, range.count - done));
            std::vector<CallRecord> window = search.window(filter, after, range.first, limit);
            // The search may hold fewer rows than the range asks for; without this stop `done`
            // would no longer grow and the loop would not end.
            if (window.empty()) {
                break;
            }
            after = CallKey{window.back().startedUtc, window.back().id};
            done += static_cast<qint64>(window.size());
            calls.insert(calls.end(), std::make_move_iterator(window.begin()),
                         std::make_move_iterator(window.end()));
        }
    }
    return calls;
}

}  // namespace calllog::browser
