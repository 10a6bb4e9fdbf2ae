#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "browser/CallBytesStore.h"
#include "browser/CallFilter.h"
#include "browser/CallSearch.h"
#include "browser/DigitRuns.h"
#include "browser/NumberParts.h"
#include "browser/NumberTexts.h"

namespace calllog::browser {

// The few facts of every call that a search's count, talk time and order need, packed in
// memory (15 bytes a call, 14 more for the parts of one or two digits its numbers hold, its
// runs of three digits or more packed two digits to a byte, the text of any number with other
// characters, 4 bytes for its place in order of start) so that counting ten million calls takes
// milliseconds rather than the seconds a scan of the table does. The rows stay in the catalogue.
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
        int logger = 0;  // loggerNumber() of the logger that holds it; 0 for none
        // Of the caller ID, the E1 number and the caller ID reported.
        NumberParts numbers;
        DigitRuns runs;
        NumberTexts texts;

        // The catalogue's text of the direction: "Entrante", "Sainte", or none (an attempt).
        void setDirection(std::string_view text) {
            direction = text == "Entrante" ? CallFilter::Direction::Incoming
                        : text == "Sainte" ? CallFilter::Direction::Outgoing
                                           : CallFilter::Direction::Any;
        }
        void addNumber(std::string_view number) {
            numbers.add(number);
            runs.add(number);
            texts.add(number);
        }
    };

    // At most `budget` bytes: more calls than that holds are refused by put().
    explicit CallTally(std::size_t budget = defaultBudget());
    // Half the machine's memory: a catalogue too big for that is searched by its own engine,
    // slower, rather than pushing the PC into swap or its browser into the OOM killer.
    static std::size_t defaultBudget();

    // Room for `calls` calls up to this id, so that loading them never moves the tally.
    void reserve(qint64 highestId, qint64 calls);
    // Adds a call or replaces what was known of it; false when it cannot be kept exactly
    // (ids too sparse to be kept by id, a port or a duration out of range, no room left in
    // the budget): the tally is then of no use.
    bool put(const Facts& facts);
    qint64 calls() const { return calls_; }
    // The number a call of this logger is put with, given when first asked (one logger's
    // catalogue names none; the central one many). Nothing when no more can be told apart.
    std::optional<int> loggerNumber(const QString& name);
    // The bytes the tally holds.
    std::size_t bytes() const;

    // Whether the tally answers the filter's number part by itself: none, or one or two digits.
    static bool readsNumber(const CallFilter& filter) {
        return filter.number.trimmed().isEmpty() || NumberParts::of(filter.number).has_value();
    }
    // The calls that a search of the trigram index found, kept as the tally walks them best:
    // a few as their ids newest first, many as a bit by id.
    struct Found {
        bool many = false;
        std::vector<qint64> newestFirst;  // when few; unknown ids left out
        std::vector<uint64_t> bits;       // when many: bit id % 64 of word id / 64
    };
    Found found(std::vector<qint64> ids) const;
    // The calls whose numbers hold a part of three digits or more, found in the tally: the
    // calls that hold each pair of digits side by side in the part, their runs then read.
    Found found(const DigitPart& part) const;
    // The calls whose numbers hold a part of three characters or more, one of them other than
    // a digit: the texts of their numbers that hold such characters read.
    Found found(const TextPart& part) const;
    // Brings many found calls up to date with calls put since: each in the set or not.
    void update(Found& found, const std::vector<std::pair<qint64, bool>>& changed) const;
    // The count and talk time of the calls the filter matches. When `found` is given, only
    // those calls are looked at and the filter's number is not; else its number part is one
    // readsNumber() takes.
    SearchSummary summarize(const CallFilter& filter, const Found* found) const;

    // The calls in newest-first order, once every call has been put: sorts them, and keeps
    // them in order as calls are put after.
    void sortByStart();
    bool sorted() const { return sorted_; }
    // Up to `limit` ids of the calls the filter matches, newest first: those after `after`,
    // else from the `offset`-th match on; with `among`, only among those, as summarize().
    // Needs sorted().
    std::vector<qint64> window(const CallFilter& filter, const std::optional<CallKey>& after,
                               qint64 offset, int limit, const Found* among) const;

    // ISO 8601 UTC with milliseconds as the catalogue writes it, in ms since 1970; nothing
    // when the text is not in that form.
    static std::optional<qint64> parseUtc(const char* text, std::size_t size);

  private:
    struct Query;
    // The filter as plain numbers for a walk: its number part from the tally's bitmaps, or
    // from `found` when given.
    Query queryOf(const CallFilter& filter, const Found* found) const;
    // The calls for which holding(block) sets a bit in their block's word.
    template <typename Holding>
    Found foundBy(const Holding& holding) const;
    // Calls `visit` with the test of a call against the query, made for the fields it uses.
    template <typename Visit>
    void withMatcher(const Query& query, Visit&& visit) const;
    // The count and talk time of the calls the query matches among ids [first, end).
    SearchSummary scanIds(const Query& query, std::size_t first, std::size_t end) const;

    // Whether the call at a comes before the call at b, oldest first.
    bool earlier(std::size_t a, std::size_t b) const {
        return started_[a] != started_[b] ? started_[a] < started_[b] : a < b;
    }
    // Room for ids below `size`; false, and nothing changed, when it would pass the budget.
    bool grow(std::size_t size);
    void placeInOrder(std::size_t at, bool known, qint64 oldStartedMs);
    void forget(std::size_t at);

    // By id; a zero kind is no call.
    std::vector<qint64> started_;
    std::vector<int32_t> duration_;  // ms, kUnknownDuration while unknown
    std::vector<uint16_t> port_;
    std::vector<uint8_t> kind_;     // present, direction and outcome
    std::vector<uint16_t> logger_;  // by id once a call of a named logger is put
    std::vector<QString> loggers_;  // by number - 1
    // A bit by id for each part of a number: the calls whose numbers hold it. Word
    // id / 64 * kCount + part; a call's parts lie together, so loading one writes few lines.
    std::vector<uint64_t> partCalls_;
    CallBytesStore runs_;
    CallBytesStore texts_;  // of the numbers with other characters than digits
    std::size_t end_ = 1;   // one past the highest id put
    std::size_t budget_;
    qint64 calls_ = 0;
    qint64 talkMs_ = 0;  // of every call
    // Ids oldest first by (start, id); kept once sorted_.
    std::vector<int32_t> order_;
    bool sorted_ = false;
};

}  // namespace calllog::browser
