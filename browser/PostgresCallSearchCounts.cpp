/*
 * Writes SQL that sums ready-made counts in place of reading every call. countsPerDay covers the
 * whole UTC days of a period by their counts and its cut days by the calls; durationCounts does
 * the same by months for a minimum duration, gathering its pieces in DurationParts. Both give rows
 * of a count and a talk time to be summed by the caller, and bind their values into the caller's
 * params, which must go with the text. Nothing is returned when the filter asks for more than the
 * counts hold.
 */
#include "browser/PostgresCallSearchCounts.h"

#include <vector>

#include "browser/PostgresCallSearchTerms.h"
#include "central/DigitParts.h"

namespace calllog::browser::postgres {

namespace {

using central::PgParams;

std::string dateText(const QDate& day) {
    return day.toString(Qt::ISODate).toStdString();
}

QDate monthOf(const QDate& day) {
    return {day.year(), day.month(), 1};
}

// A stretch of start times, each end open or closed; no end: unbounded.
struct Stretch {
    std::optional<QDateTime> from;
    bool fromIncluded = true;
    std::optional<QDateTime> to;
    bool toIncluded = false;
};

void addStretchTerms(const Stretch& stretch, Terms& terms) {
    // An absent end adds no term, so a Stretch with neither end covers calls without a start too.
    if (stretch.from) {
        terms.add(std::string("started_utc ") + (stretch.fromIncluded ? ">= " : "> ") +
                  terms.bind(timeText(*stretch.from)) + "::timestamptz");
    }
    if (stretch.to) {
        terms.add(std::string("started_utc ") + (stretch.toIncluded ? "<= " : "< ") +
                  terms.bind(timeText(*stretch.to)) + "::timestamptz");
    }
}

// The parts (n, t) of a minimum duration's count, each added or taken away; with a number
// part of one or two digits, the count of both.
class DurationParts {
  public:
    // Keeps references to the filter and params, so both must outlive this object.
    DurationParts(const CallFilter& filter, std::optional<std::string> digits, PgParams& params)
        : filter_(filter), digits_(std::move(digits)), params_(params) {}

    // Whole months in [first, end), either end open when not given.
    void addMonths(const std::optional<QDate>& first, const std::optional<QDate>& end,
                   bool knownStartsOnly) {
        Terms terms(params_);
        if (first) {
            terms.add("month >= " + terms.bind(dateText(*first)) + "::date");
        } else if (knownStartsOnly) {
            // With an end but no beginning, the month of unknown starts would sort before the end
            // and be counted, though a comparison on started_utc leaves such calls out.
            terms.add("month > '-infinity'::date");
        }
        if (end) {
            terms.add("month < " + terms.bind(dateText(*end)) + "::date");
        }
        addCounted(terms);
    }
    void addMonth(const QDate& month) {
        Terms terms(params_);
        terms.add("month = " + terms.bind(dateText(month)) + "::date");
        addCounted(terms);
    }
    // With takenAway both columns are negated, so the outer sum subtracts these calls from a month
    // counted whole.
    void addCalls(const Stretch& stretch, bool takenAway) {
        Terms terms(params_);
        addStretchTerms(stretch, terms);
        addMinimumTerm(filter_, terms);
        addSharedTerms(filter_, kCallColumns, terms);
        if (digits_) {
            terms.add(central::holdsDigitPart(*digits_));
        }
        const std::string sign = takenAway ? "-" : "";
        parts_.push_back("SELECT " + sign + "count(*), " + sign + kTalk + " FROM calls WHERE " +
                         terms.joined());
    }
    bool usesCounts() const { return usesCounts_; }
    std::string sql() const {
        std::string all;
        for (const std::string& part : parts_) {
            // UNION ALL matters: a plain UNION would merge two parts that happen to have the same
            // count and talk time.
            all += all.empty() ? "" : " UNION ALL ";
            all += part;
        }
        return "SELECT n, t FROM (" + all + ") AS parts (n, t)";
    }

  private:
    void addCounted(Terms& terms) {
        // The minimum is dereferenced unchecked; durationCounts has made sure that it is there and
        // not negative.
        terms.add("seconds >= " + terms.bind(std::to_string(*filter_.minimumSeconds)) + "::bigint");
        addSharedTerms(filter_, kClassColumns, terms);
        parts_.push_back(digits_
                             ? "SELECT sum(" + central::partCallsColumn(*digits_) + "), sum(" +
                                   central::partTalkColumn(*digits_) +
                                   ") FROM calls_digits_duration_tally WHERE " + terms.joined()
                             : "SELECT sum(calls), sum(talk_ms) FROM calls_duration_tally WHERE " +
                                   terms.joined());
        usesCounts_ = true;
    }

    const CallFilter& filter_;
    std::optional<std::string> digits_;
    PgParams& params_;
    std::vector<std::string> parts_;
    bool usesCounts_ = false;
};

// The period's part of `month`: from the calls, or the month's count less the calls outside
// the period when the period holds most of it.
void addPartOfMonth(const QDate& month, const std::optional<QDateTime>& from,
                    const std::optional<QDateTime>& to, DurationParts& parts) {
    const QDateTime start = midnightUtc(month);
    const QDateTime end = midnightUtc(month.addMonths(1));
    const bool fromInside = from && *from > start;
    // The period includes `to` itself, at millisecond precision; one millisecond more makes it an
    // open end, comparable with the month's.
    const bool toInside = to && to->addMSecs(1) < end;
    const qint64 held = (toInside ? to->addMSecs(1) : end).toMSecsSinceEpoch() -
                        (fromInside ? *from : start).toMSecsSinceEpoch();
    const qint64 whole = end.toMSecsSinceEpoch() - start.toMSecsSinceEpoch();
    // Reads whichever side has less time in it. In a 30-day month, a period from the 21st holds 10
    // days and its calls are counted directly; one from the 6th holds 25, so the month's count is
    // used less the calls of the first 5 days. An exact half goes to the calls.
    if (held * 2 <= whole) {
        parts.addCalls({fromInside ? from : start, true, toInside ? to : end, toInside}, false);
        return;
    }
    parts.addMonth(month);
    if (fromInside) {
        // `from` is left open here because a call at that very moment belongs to the period and
        // must not be taken away.
        parts.addCalls({start, true, from, false}, true);
    }
    if (toInside) {
        // Open at `to` for the same reason, and open at the month's end, which is already the next
        // month.
        parts.addCalls({to, false, end, false}, true);
    }
}

}  // namespace

// Each check that can refuse the filter comes before the first bind, so params are untouched when
// nothing is returned.
std::optional<std::string> countsPerDay(const CallFilter& filter, PgParams& params) {
    if (filter.port || filter.channel || filter.minimumSeconds) {
        return std::nullopt;
    }
    const std::optional<std::string> digits = shortDigits(filter);
    if (!digits && !filter.number.trimmed().isEmpty()) {
        return std::nullopt;
    }
    // Whole days: [firstDay, endDay).
    std::optional<QDate> firstDay;
    std::optional<QDate> endDay;
    if (filter.startedFrom) {
        const QDateTime from = filter.startedFrom->toUTC();
        // A day counts as whole only if the period begins at its midnight: from 10 May 12:00 the
        // first whole day is 11 May, from 10 May 00:00 it is 10 May.
        firstDay = from == midnightUtc(from.date()) ? from.date() : from.date().addDays(1);
    }
    if (filter.startedTo) {
        // Up to 12 May 23:59:59.999 the extra millisecond gives 13 May, so the 12th is whole; up
        // to 12 May 12:00 it gives the 12th, which is left to the edges.
        endDay = filter.startedTo->toUTC().addMSecs(1).date();
    }
    // No whole day lies inside, as from 10 May 12:00 to 11 May 12:00, where both are 11 May. Going
    // on would also let the two edges overlap in a shorter period and count calls twice.
    if (firstDay && endDay && *firstDay >= *endDay) {
        return std::nullopt;
    }
    Terms counted(params);
    if (digits) {
        counted.add("digits = " + counted.bind(*digits));
    }
    if (firstDay) {
        counted.add("day >= " + counted.bind(dateText(*firstDay)) + "::date");
    } else if (endDay) {
        counted.add("day > '-infinity'::date");  // no call whose start could not be read
    }
    if (endDay) {
        counted.add("day < " + counted.bind(dateText(*endDay)) + "::date");
    }
    addSharedTerms(filter, digits ? kClassColumns : kCountColumns, counted);
    std::string sql = std::string("SELECT day, calls, talk_ms FROM ") +
                      (digits ? "calls_digits_tally" : "calls_tally") + " WHERE " +
                      counted.joined();
    // Shares params with the terms above, so the placeholders of both halves of the union are
    // numbered as one sequence.
    Terms edges(params);
    std::string either;
    if (firstDay) {
        // If the period begins at midnight, this range is empty and adds nothing. The end's range
        // below is likewise empty when the last day is whole.
        either += "(started_utc >= " + edges.bind(timeText(*filter.startedFrom)) +
                  "::timestamptz AND started_utc < " +
                  edges.bind(timeText(midnightUtc(*firstDay))) + "::timestamptz)";
    }
    if (endDay) {
        either += either.empty() ? "" : " OR ";
        either += "(started_utc >= " + edges.bind(timeText(midnightUtc(*endDay))) +
                  "::timestamptz AND started_utc <= " + edges.bind(timeText(*filter.startedTo)) +
                  "::timestamptz)";
    }
    if (!either.empty()) {
        edges.add("(" + either + ")");
        addSharedTerms(filter, kCallColumns, edges);
        addNumberTerm(filter, edges);
        // The date is taken in UTC to match the days of the counts, whatever time zone the session
        // has.
        sql += std::string(" UNION ALL SELECT (started_utc AT TIME ZONE 'UTC')::date, count(*), ") +
               kTalk + " FROM calls WHERE " + edges.joined() + " GROUP BY 1";
    }
    return "SELECT day, n, t FROM (" + sql + ") AS parts (day, n, t)";
}

std::optional<std::string> durationCounts(const CallFilter& filter, PgParams& params) {
    const std::optional<std::string> digits = shortDigits(filter);
    if (!filter.minimumSeconds || *filter.minimumSeconds < 0 || filter.port || filter.channel ||
        (!digits && !filter.number.trimmed().isEmpty())) {
        return std::nullopt;
    }
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    // Whole months: [firstMonth, endMonth).
    std::optional<QDate> firstMonth;
    std::optional<QDate> endMonth;
    if (filter.startedFrom) {
        from = filter.startedFrom->toUTC();
        const QDate month = monthOf(from->date());
        // From 10 March the first whole month is April; from 1 March 00:00 it is March itself.
        firstMonth = *from == midnightUtc(month) ? month : month.addMonths(1);
    }
    if (filter.startedTo) {
        to = filter.startedTo->toUTC();
        endMonth = monthOf(to->addMSecs(1).date());
    }
    DurationParts parts(filter, digits, params);
    // From 10 to 20 May the first whole month would be June and the end month May: both cuts fall
    // in one month and must be handled together, or each would count the other's side.
    if (from && to && *firstMonth > *endMonth) {
        // Within one month.
        addPartOfMonth(*endMonth, from, to, parts);
    } else {
        // From 10 March to 20 June this adds April and May; March and June follow as parts. With
        // either end open there are always months to add.
        if (!from || !to || *firstMonth < *endMonth) {
            parts.addMonths(firstMonth, endMonth, to.has_value());
        }
        if (from && *firstMonth != monthOf(from->date())) {
            addPartOfMonth(monthOf(from->date()), from, std::nullopt, parts);
        }
        // False when the period ends with a month's last millisecond: that month is already among
        // the whole ones and the next has nothing in the period.
        if (to && to->addMSecs(1) > midnightUtc(*endMonth)) {
            addPartOfMonth(*endMonth, std::nullopt, to, parts);
        }
    }
    if (!parts.usesCounts() && !digits) {
        return std::nullopt;  // the calls alone: the plain count is the same
    }
    return parts.sql();
}

}  // namespace calllog::browser::postgres
