#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace calllog {

// The status line of a call-progress code that only reports (1-7, 20, 21), such as
// "(OnLoggerEvent) - Ocupada"; none for line ready, line off and unknown codes.
std::optional<QString> progressText(int16_t loggerStatus);

// "(OnLoggerEvent) - Logger LineReady Entrante(Caller ID: C, E1 Number: E)".
QString lineReadyText(bool incoming, const QString& callerId, const QString& e1Number);

// The direction word of a call: "Entrante" for an incoming one, "Sainte" otherwise.
QString directionWord(bool incoming);

}  // namespace calllog
