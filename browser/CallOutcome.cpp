/*
 * Sorts a call into one outcome class from three stored facts, and turns a class into the
 * Portuguese text that is shown or the unaccented word the command line takes. Reading a word back
 * compares it with the words outcomeOptionWord gives for the searchable classes, so the spelling
 * lives in one place.
 */
#include "browser/CallOutcome.h"

namespace calllog::browser {

// The order of the tests decides. Answered wins whatever code came last, and codes 2, 7 and 4
// count even before the call has ended: code 2 with ended false gives Busy, not InProgress.
CallOutcome classifyCall(bool answered, bool ended, std::optional<int> lastProgress) {
    if (answered) {
        return CallOutcome::Answered;
    }
    if (lastProgress == 2) {
        return CallOutcome::Busy;
    }
    if (lastProgress == 7) {
        return CallOutcome::Vacant;
    }
    if (lastProgress == 4) {
        return CallOutcome::Congestion;
    }
    if (!ended) {
        return CallOutcome::InProgress;
    }
    // Only ended calls get here: one with any code left over, say 1, is NoAnswer, one with none is
    // Cut.
    return lastProgress ? CallOutcome::NoAnswer : CallOutcome::Cut;
}

QString outcomeText(CallOutcome outcome) {
    switch (outcome) {
        case CallOutcome::Answered:
            return QStringLiteral("Atendida");
        case CallOutcome::Busy:
            return QStringLiteral("Ocupado");
        case CallOutcome::Vacant:
            return QStringLiteral("Número vago");
        case CallOutcome::Congestion:
            return QStringLiteral("Congestionamento");
        case CallOutcome::NoAnswer:
            return QStringLiteral("Não atendida");
        case CallOutcome::Cut:
            return QStringLiteral("Interrompida");
        case CallOutcome::InProgress:
            return QStringLiteral("Em andamento");
    }
    return {};
}

QString outcomeOptionWord(CallOutcome outcome) {
    switch (outcome) {
        case CallOutcome::Answered:
            return QStringLiteral("atendida");
        case CallOutcome::Busy:
            return QStringLiteral("ocupado");
        case CallOutcome::Vacant:
            return QStringLiteral("vago");
        case CallOutcome::Congestion:
            return QStringLiteral("congestionamento");
        case CallOutcome::NoAnswer:
            return QStringLiteral("nao-atendida");
        case CallOutcome::Cut:
            return QStringLiteral("interrompida");
        case CallOutcome::InProgress:
            return QStringLiteral("em-andamento");
    }
    return {};
}

// Case is ignored. InProgress is not among kSearchableOutcomes, so "em-andamento" gives nullopt
// although outcomeOptionWord writes it.
std::optional<CallOutcome> outcomeFromOptionWord(const QString& word) {
    for (CallOutcome outcome : kSearchableOutcomes) {
        if (word.compare(outcomeOptionWord(outcome), Qt::CaseInsensitive) == 0) {
            return outcome;
        }
    }
    return std::nullopt;
}

}  // namespace calllog::browser
