#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QtGlobal>

#include "browser/CallFilter.h"
#include "browser/CallSearch.h"

namespace calllog::browser {

// The few facts of every call that a search's count and talk time need, packed in memory
// (16 bytes a call) so that counting ten million calls takes milliseconds rather than the
// seconds a scan of the table does. The rows stay in the catalogue; this only counts.
class CallTally {
  public:
    struct Facts {
        qint64 id = 0;
        qint64 startedMs = 0;
        int port = 0;
        CallFilter::Direction direction = CallFilter::Direction::Any;  // Any: no direction
        std::optional<int> lastProgress;
        bool answered = false;
        bool ended = false;
        std::optional<qint64> durationMs;
    };

    // Adds a call or replaces what was known of it; false when the ids are too sparse to
    // be kept by id (the tally is then of no use).
    bool put(const Facts& facts);
    qint64 calls() const { return calls_; }
    // The count and talk time of the calls the filter matches, its number part aside: when
    // `ids` is given only those calls are looked at (the ones the number search found).
    SearchSummary summarize(const CallFilter& filter, const std::vector<qint64>* ids) const;

    // The calls in newest-first order, once every call has been put: sorts them, and keeps
    // them in order as calls are put after.
    void sortByStart();
    bool sorted() const { return sorted_; }
    // Up to `limit` ids of the calls the filter matches (its number part aside), newest
    // first: those after `after`, else from the `offset`-th match on. With `ids`, only among
    // those (ordered newest first by orderNewestFirst). Needs sorted().
    std::vector<qint64> window(const CallFilter& filter, const std::optional<CallKey>& after,
                               qint64 offset, int limit, const std::vector<qint64>* ids) const;
    // Known ids in the order window() walks them; unknown ones dropped.
    void orderNewestFirst(std::vector<qint64>& ids) const;

    // ISO 8601 UTC with milliseconds as the catalogue writes it, in ms since 1970; nothing
    // when the text is not in that form.
    static std::optional<qint64> parseUtc(const char* text, std::size_t size);

  private:
    bool matches(std::size_t at, const CallFilter& filter, qint64 fromMs, qint64 toMs) const;
    // Whether the call at a comes before the call at b, oldest first.
    bool earlier(std::size_t a, std::size_t b) const {
        return started_[a] != started_[b] ? started_[a] < started_[b] : a < b;
    }
    void placeInOrder(std::size_t at, bool known, qint64 oldStartedMs);

    // By id; a zero flags byte is no call.
    std::vector<qint64> started_;
    std::vector<int32_t> duration_;  // ms, -1 while unknown
    std::vector<int16_t> port_;
    std::vector<uint8_t> flags_;
    std::vector<uint8_t> progress_;  // 0: none
    qint64 calls_ = 0;
    // Ids oldest first by (start, id); kept once sorted_.
    std::vector<int32_t> order_;
    bool sorted_ = false;
};

}  // namespace calllog::browser
