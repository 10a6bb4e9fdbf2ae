#include "browser/NumberParts.h"

namespace calllog::browser {

namespace {

int digitOf(char c) {
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

}  // namespace

void NumberParts::add(std::string_view number) {
    int previous = -1;
    for (const char c : number) {
        const int digit = digitOf(c);
        if (digit >= 0) {
            set(digit);
            if (previous >= 0) {
                set(10 + previous * 10 + digit);
            }
        }
        previous = digit;
    }
}

std::optional<int> NumberParts::of(const QString& text) {
    const QString part = text.trimmed();
    if (part.isEmpty() || part.size() > 2) {
        return std::nullopt;
    }
    const auto digitAt = [&part](qsizetype at) {
        const char16_t c = part.at(at).unicode();
        return c >= u'0' && c <= u'9' ? c - u'0' : -1;
    };
    const int first = digitAt(0);
    if (first < 0) {
        return std::nullopt;
    }
    if (part.size() == 1) {
        return first;
    }
    const int second = digitAt(1);
    if (second < 0) {
        return std::nullopt;
    }
    return 10 + first * 10 + second;
}

}  // namespace calllog::browser
