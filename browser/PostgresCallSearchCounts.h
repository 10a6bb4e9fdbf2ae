#pragma once

#include <optional>
#include <string>

#include "browser/CallFilter.h"
#include "central/PgConnection.h"

// A search's count from the server's own counts of the calls (central/CountTables.h), the
// parts of a period they do not cover counted from the calls; the same answer as counting
// the calls themselves, in milliseconds.
namespace calllog::browser::postgres {

// The filter's calls per day (UTC) with their talk time, as rows (day, n, t): whole days
// from calls_tally, or calls_digits_tally for a number part of one or two digits; the part
// of a period's first and last day from the calls. Empty when the filter asks more than
// those counts hold (a port, a channel, a longer number, a minimum duration), or the period
// lies within one day.
std::optional<std::string> countsPerDay(const CallFilter& filter, central::PgParams& params);

// For a minimum duration: rows (n, t) that add up to the filter's count and talk time. Whole
// months from calls_duration_tally, or with a number part of one or two digits from
// calls_digits_duration_tally; the part of a period's first and last month from the calls
// (their digit bits for a part), or, when the period holds most of that month, the month
// less the calls outside the period. Empty when the filter asks more (a port, a channel, a
// longer number), or, without a number part, the period holds no whole month and no month's
// greater part: the plain count is the same.
std::optional<std::string> durationCounts(const CallFilter& filter, central::PgParams& params);

}  // namespace calllog::browser::postgres
