/*
 * Parses name:code items into a map and looks codes up by name; one malformed item rejects the
 * whole text, while an empty text gives an empty plan.
 */
#include "quindarel/FaultPlan.h"

#include <QRegularExpression>
#include <QStringList>

namespace quindarel {

std::optional<FaultPlan> FaultPlan::parse(const QString& text) {
    FaultPlan plan;
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString& item : text.split(separators, Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        if (parts.size() != 2 || parts[0].isEmpty()) {
            return std::nullopt;
        }
        bool ok = false;
        const int code = parts[1].toInt(&ok);
        // Zero is refused because codeFor returns it for "no fault"; the range keeps the cast
        // below exact, so 40000 is rejected.
        if (!ok || code == 0 || code < INT16_MIN || code > INT16_MAX) {
            return std::nullopt;
        }
        plan.codes_[parts[0].toStdString()] = static_cast<int16_t>(code);
    }
    return plan;
}

int16_t FaultPlan::codeFor(const char* operation) const {
    const auto found = codes_.find(operation);
    return found == codes_.end() ? int16_t{0} : found->second;
}

}  // namespace quindarel
