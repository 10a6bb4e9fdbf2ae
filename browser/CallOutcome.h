#pragma once

#include <optional>

#include <QString>

namespace calllog::browser {

// How a call ended, as the search and the table name it. The catalogue keeps the facts
// (line-ready, last call-progress code, line-off); CallOutcome.cpp and docs/browser.md say
// how each class follows from them.
enum class CallOutcome {
    Answered,    // the line came up (line-ready)
    Busy,        // no line-ready, last progress code 2
    Vacant,      // no line-ready, last progress code 7
    Congestion,  // no line-ready, last progress code 4
    NoAnswer,    // no line-ready, the called line was free (1, 3, 5, 6) and the caller gave up
    Cut,         // no line-ready and no progress code: the seizure ended with nothing decided
    InProgress,  // not yet answered and not yet ended
};

// Every class a search may ask for, in the order the window lists them.
inline constexpr CallOutcome kSearchableOutcomes[] = {
    CallOutcome::Answered,   CallOutcome::Busy,     CallOutcome::Vacant,
    CallOutcome::Congestion, CallOutcome::NoAnswer, CallOutcome::Cut,
};

CallOutcome classifyCall(bool answered, bool ended, std::optional<int> lastProgress);
QString outcomeText(CallOutcome outcome);
// The word the command line uses for a class ("atendida", "ocupado", ...).
QString outcomeOptionWord(CallOutcome outcome);
std::optional<CallOutcome> outcomeFromOptionWord(const QString& word);

}  // namespace calllog::browser
