#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDateTime>

#include "browser/CallFilter.h"
#include "central/PgConnection.h"

// The pieces of the central catalogue's searches: a filter as WHERE terms on the calls or on
// the server's counts, every outside text a bound parameter.
namespace calllog::browser::postgres {

std::string timeText(const QDateTime& time);
QDateTime midnightUtc(const QDate& day);

// Answered calls' duration added up.
inline constexpr const char* kTalk =
    "coalesce(sum(CASE WHEN ready_utc IS NOT NULL THEN duration_ms END), 0)";

// WHERE terms and the values they bind, numbered as they come in one statement: terms for
// two parts of a statement share its values.
class Terms {
  public:
    explicit Terms(central::PgParams& params) : params_(params) {}
    std::string bind(std::string value) {
        params_.emplace_back(std::move(value));
        std::string placeholder = "$";
        placeholder.append(std::to_string(params_.size()));
        return placeholder;
    }
    void add(const std::string& term) { terms_.push_back(term); }
    std::string joined() const;

  private:
    std::vector<std::string> terms_;
    central::PgParams& params_;
};

// How the outcome classes read on a table: the calls' own columns, calls_tally's, or the
// class the digits' and durations' counts keep (central/CountTables.cpp).
struct OutcomeColumns {
    const char* answered;
    const char* ended;
    const char* noProgress;
    bool byClass = false;
};
inline constexpr OutcomeColumns kCallColumns = {"ready_utc IS NOT NULL", "off_utc IS NOT NULL",
                                                "outcome IS NULL"};
inline constexpr OutcomeColumns kCountColumns = {"answered", "ended", "outcome = 0"};
inline constexpr OutcomeColumns kClassColumns = {nullptr, nullptr, nullptr, true};

// The filter's terms that the calls and every count hold: logger, direction, outcome.
void addSharedTerms(const CallFilter& filter, const OutcomeColumns& on, Terms& terms);
// Any part of a number, on the calls.
void addNumberTerm(const CallFilter& filter, Terms& terms);
// A minimum duration, on the calls.
void addMinimumTerm(const CallFilter& filter, Terms& terms);
// Port, channel, number and minimum duration: the terms only the calls hold.
void addCallTerms(const CallFilter& filter, Terms& terms);
void addPeriodTerms(const CallFilter& filter, Terms& terms);

// The number part when it is one or two digits, which the digits' count holds.
std::optional<std::string> shortDigits(const CallFilter& filter);

}  // namespace calllog::browser::postgres
