/*
 * Writes milliseconds since 1970 as UTC text by integer arithmetic alone, and reads such text back
 * through Qt's ISO parser. utcText splits the moment into a day number and the milliseconds within
 * that day, and civilFromDays turns the day number into a date.
 */
#include "catalogue/UtcText.h"

#include <array>
#include <cstdio>

#include <QDateTime>

namespace calllog::catalogue {

namespace {

// Year, month and day of a day count from 1970-01-01 (H. Hinnant's civil_from_days).
struct Civil {
    qint64 year;
    unsigned month;
    unsigned day;
};

Civil civilFromDays(qint64 days) {
    // Counts from 0000-03-01 instead, so that a leap day is the last day of its year. Day 0
    // becomes 719468: era 4, year 369 of it, day 306.
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    // Months count from March as 0, so 10 and 11 are January and February of the next calendar
    // year: day 0 gives mp 10, month 1, year 1969 + 1.
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<qint64>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Rounds down where C++ rounds towards zero: -1 ms falls in day -1 with 86399999 ms gone, which is
// 1969-12-31T23:59:59.999Z.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

QString utcText(qint64 ms) {
    const qint64 days = floorDiv(ms, 86'400'000);
    const qint64 inDay = ms - days * 86'400'000;
    const Civil date = civilFromDays(days);
    std::array<char, 40> text{};
    const int n = std::snprintf(
        text.data(), text.size(), "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ",
        static_cast<long long>(date.year), date.month, date.day,
        static_cast<long long>(inDay / 3'600'000), static_cast<long long>(inDay / 60'000 % 60),
        static_cast<long long>(inDay / 1000 % 60), static_cast<long long>(inDay % 1000));
    return QString::fromLatin1(text.data(), n);
}

std::optional<qint64> utcMs(const QString& text) {
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid()) {
        return std::nullopt;
    }
    return at.toMSecsSinceEpoch();
}

int localOffsetMinutes(qint64 ms) {
    // Local time is worked out once a minute: offsets change only on whole minutes.
    static qint64 minute = -1;
    static int offset = 0;
    if (floorDiv(ms, 60'000) != minute) {
        minute = floorDiv(ms, 60'000);
        offset = QDateTime::fromMSecsSinceEpoch(minute * 60'000).offsetFromUtc() / 60;
    }
    return offset;
}

}  // namespace calllog::catalogue
