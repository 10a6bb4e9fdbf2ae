/*
 * Turns a call filter into SQL WHERE terms gathered in a Terms object. Values from the filter go
 * through bind(), which appends them to the parameter list and returns their $n, so the text is
 * only valid when run with that same list. Parts of the filter that are unset add no term. The
 * outcome is the one part worded differently per table, through the OutcomeColumns the caller
 * passes.
 */
#include "browser/PostgresCallSearchTerms.h"

#include <algorithm>

#include "central/CentralSchema.h"

namespace calllog::browser::postgres {

namespace {

// These numbers must equal the ones kept in the counts' class column. 0 is reached only by a value
// outside the enum.
int outcomeClass(CallOutcome outcome) {
    switch (outcome) {
        case CallOutcome::Answered:
            return 1;
        case CallOutcome::Busy:
            return 2;
        case CallOutcome::Vacant:
            return 3;
        case CallOutcome::Congestion:
            return 4;
        case CallOutcome::NoAnswer:
            return 5;
        case CallOutcome::Cut:
            return 6;
        case CallOutcome::InProgress:
            return 7;
    }
    return 0;
}

// An answered call is Answered whatever its outcome code: the other cases start from "not
// answered", so an answered call with code 2 is not Busy. Cut and InProgress both need a call
// without a code, and differ only in whether it has ended.
std::string outcomeTerm(CallOutcome outcome, const OutcomeColumns& on) {
    // Must come first: kClassColumns holds null for the other columns, and building a string from
    // null is undefined.
    if (on.byClass) {
        return "class = " + std::to_string(outcomeClass(outcome));
    }
    const std::string notAnswered = std::string("NOT (") + on.answered + ")";
    switch (outcome) {
        case CallOutcome::Answered:
            return on.answered;
        case CallOutcome::Busy:
            return "(" + notAnswered + " AND outcome = 2)";
        case CallOutcome::Vacant:
            return "(" + notAnswered + " AND outcome = 7)";
        case CallOutcome::Congestion:
            return "(" + notAnswered + " AND outcome = 4)";
        case CallOutcome::NoAnswer:
            return "(" + notAnswered + " AND " + on.ended + " AND outcome IN (1, 3, 5, 6))";
        case CallOutcome::Cut:
            return "(" + notAnswered + " AND " + on.ended + " AND " + on.noProgress + ")";
        case CallOutcome::InProgress:
            return "(" + notAnswered + " AND NOT (" + on.ended + ") AND " + on.noProgress + ")";
    }
    return "true";
}

// An ILIKE pattern that finds the text anywhere, its own %, _ and \ taken literally.
std::string containing(const QString& text) {
    QString escaped = text;
    // The backslash goes first, or the ones added before % and _ would be doubled and those signs
    // become wildcards again. The text 10% ends as the pattern %10\%%.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return (QLatin1Char('%') + escaped + QLatin1Char('%')).toStdString();
}

}  // namespace

// UTC text ends in Z, so the cast to timestamptz does not depend on the session's time zone: 09:00
// at UTC-3 is written as 12:00:00.000Z.
std::string timeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QDateTime midnightUtc(const QDate& day) {
    return {day, QTime(0, 0), Qt::UTC};
}

std::string Terms::joined() const {
    std::string text;
    for (const std::string& term : terms_) {
        text += text.empty() ? "" : " AND ";
        text += term;
    }
    // "true" keeps the text valid after WHERE when no term was added.
    return text.empty() ? "true" : text;
}

void addSharedTerms(const CallFilter& filter, const OutcomeColumns& on, Terms& terms) {
    if (!filter.logger.isEmpty()) {
        terms.add("logger = " + terms.bind(filter.logger.toStdString()));
    }
    if (filter.direction != CallFilter::Direction::Any) {
        terms.add("direction = " + terms.bind(filter.direction == CallFilter::Direction::Incoming
                                                  ? "Entrante"
                                                  : "Sainte"));
    }
    if (filter.outcome) {
        terms.add(outcomeTerm(*filter.outcome, on));
    }
}

void addNumberTerm(const CallFilter& filter, Terms& terms) {
    const QString number = filter.number.trimmed();
    if (!number.isEmpty()) {
        // Bound once; the three comparisons share the placeholder.
        const std::string pattern = terms.bind(containing(number));
        terms.add("(caller_id ILIKE " + pattern + " OR e1_number ILIKE " + pattern +
                  " OR caller_id_reported ILIKE " + pattern + ")");
        // Implied by the part, and what lets the index of such numbers answer for it.
        if (!std::ranges::all_of(number,
                                 [](QChar c) { return c.isDigit() && c.unicode() < 128; })) {
            // Left out for a part of ASCII digits alone, since 55 also occurs inside all-digit
            // numbers and the term would drop those calls.
            terms.add(central::kNumbersNotAllDigits);
        }
    }
}

void addMinimumTerm(const CallFilter& filter, Terms& terms) {
    if (filter.minimumSeconds) {
        // Widened before multiplying: 3,000,000 seconds are 3,000,000,000 ms, more than 32 bits
        // hold.
        terms.add("duration_ms >= " +
                  terms.bind(std::to_string(static_cast<qint64>(*filter.minimumSeconds) * 1000)) +
                  "::bigint");
    }
}

void addCallTerms(const CallFilter& filter, Terms& terms) {
    if (filter.port) {
        terms.add("port = " + terms.bind(std::to_string(*filter.port)) + "::bigint");
    }
    if (filter.channel) {
        // A channel stands for two ports, 30 apart: channel 5 finds ports 5 and 35.
        terms.add("port IN (" + terms.bind(std::to_string(*filter.channel)) + "::bigint, " +
                  terms.bind(std::to_string(*filter.channel + 30)) + "::bigint)");
    }
    addNumberTerm(filter, terms);
    addMinimumTerm(filter, terms);
}

// Both ends are inclusive, and an unset end leaves the period open on that side.
void addPeriodTerms(const CallFilter& filter, Terms& terms) {
    if (filter.startedFrom) {
        terms.add("started_utc >= " + terms.bind(timeText(*filter.startedFrom)) + "::timestamptz");
    }
    if (filter.startedTo) {
        terms.add("started_utc <= " + terms.bind(timeText(*filter.startedTo)) + "::timestamptz");
    }
}

std::optional<std::string> shortDigits(const CallFilter& filter) {
    const QString number = filter.number.trimmed();
    if (number.isEmpty() || number.size() > 2) {
        return std::nullopt;
    }
    // Compared with '0' to '9' directly, so digits of other scripts are refused: " 55 " gives 55,
    // while "5a" and "555" give nothing.
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    return number.toStdString();
}

}  // namespace calllog::browser::postgres
