#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace calllog {

// The text an E1 alarm report ends with, such as " ->Perda de sinal ON"; none for a code
// that is not one known bit, and none for the end of a slip.
std::optional<QString> alarmText(int16_t alarmCode, int16_t alarmData);

}  // namespace calllog
