#pragma once

#include <optional>

#include <QString>

namespace calllog::catalogue {

// "2024-01-31T17:05:12.345Z" for milliseconds since 1970 UTC. Written for every row the
// catalogue writes, so it does no time-zone work.
QString utcText(qint64 msecsSinceEpoch);

// The milliseconds of such a text; none when it is not one.
std::optional<qint64> utcMs(const QString& text);

// Local time minus UTC at that moment, in minutes.
int localOffsetMinutes(qint64 msecsSinceEpoch);

}  // namespace calllog::catalogue
