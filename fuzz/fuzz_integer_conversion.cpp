// The integer conversion that reads the channel filter and the silence threshold, checked
// against a second, plainly written reading of the same rules.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <QString>

#include "core/IntegerConversion.h"
#include "core/PlatformError.h"

namespace calllog {
namespace {

// Leading blanks, an optional sign, then decimal digits, or hexadecimal digits after "$",
// "x" or "0x"; nothing after the digits. Decimal must fit 32 signed bits, hexadecimal
// 32 unsigned bits taken as their signed value. The text ends at its first NUL.
std::optional<int32_t> reference(const QString& whole) {
    // Read as a C string: the first NUL ends the text.
    const QString text = whole.left(whole.indexOf(QChar(u'\0')));
    std::string ascii;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F) {
            return std::nullopt;  // no letter or digit outside ASCII is part of a number
        }
        ascii += static_cast<char>(c.unicode());
    }
    std::size_t at = ascii.find_first_not_of(' ');
    if (at == std::string::npos) {
        return std::nullopt;
    }
    bool negative = false;
    if (ascii[at] == '+' || ascii[at] == '-') {
        negative = ascii[at] == '-';
        ++at;
    }
    int base = 10;
    const std::string rest = ascii.substr(at);
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        base = 16;
        at += 1;
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        at += 2;
    }
    const char* first = ascii.data() + at;
    const char* last = ascii.data() + ascii.size();
    if (first == last || *first == '+' || *first == '-') {
        return std::nullopt;
    }
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(first, last, magnitude, base);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    if (base == 10) {
        const uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
        if (magnitude > limit) {
            return std::nullopt;
        }
        const int64_t value =
            negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
        return static_cast<int32_t>(value);
    }
    if (magnitude > 0xFFFFFFFFULL) {
        return std::nullopt;
    }
    const auto bits = static_cast<uint32_t>(negative ? (0x100000000ULL - magnitude) : magnitude);
    return static_cast<int32_t>(bits);
}

void check(const QString& text) {
    const std::optional<int32_t> got = calllog::tryStrToInt(text);
    if (got != reference(text)) {
        std::abort();
    }
    try {
        if (calllog::StrToInt(text) != *got) {
            std::abort();
        }
    } catch (const PlatformError& error) {
        if (got ||
            error.message() != QStringLiteral("'%1' is not a valid integer value").arg(text)) {
            std::abort();
        }
    }
}

}  // namespace
}  // namespace calllog

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace calllog;
    if (size == 0) {
        return 0;
    }
    const auto* chars = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<qsizetype>(size - 1);
    // The first byte chooses how the rest becomes text, so that both what a keyboard
    // types and arbitrary UTF-16 reach the conversion.
    switch (data[0] % 3) {
        case 0:
            check(QString::fromLatin1(chars, length));
            break;
        case 1:
            check(QString::fromUtf8(chars, length));
            break;
        default: {
            std::u16string units(static_cast<std::size_t>(length / 2), u'\0');
            std::memcpy(units.data(), chars, units.size() * sizeof(char16_t));
            check(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())));
            break;
        }
    }
    // Whatever number the bytes hold, its own decimal and hexadecimal spellings read back.
    int32_t n = 0;
    std::memcpy(&n, data, std::min(size, sizeof n));
    if (calllog::tryStrToInt(QString::number(n)) != n ||
        calllog::tryStrToInt(QStringLiteral("$") + QString::number(static_cast<uint32_t>(n), 16)) !=
            n) {
        std::abort();
    }
    return 0;
}
