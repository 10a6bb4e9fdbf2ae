#pragma once

#include <cstdint>
#include <optional>

#include <QStringView>

namespace calllog {

// The platform's text-to-integer rules: leading blanks, an optional sign, then decimal
// digits, or hexadecimal digits after "$", "x" or "0x" (either case). Nothing may follow
// the digits. Decimal must fit 32 signed bits; hexadecimal may use all 32 bits and wraps
// to the signed value ($FFFFFFFF is -1). The text ends at its first NUL, if it has one.
std::optional<int32_t> tryStrToInt(QStringView text);

// As tryStrToInt, raising PlatformError "'%s' is not a valid integer value" on failure.
int32_t StrToInt(QStringView text);

}  // namespace calllog
