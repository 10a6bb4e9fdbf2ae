#include "browser/DigitRuns.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace calllog::browser {

namespace {

constexpr std::size_t kShortest = 3;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

uint8_t nibbleAt(std::span<const uint8_t> runs, std::size_t at) {
    const uint8_t byte = runs[at / 2];
    return at % 2 == 0 ? byte >> 4 : byte & 0xf;
}

}  // namespace

void DigitRuns::push(uint8_t nibble) {
    if (half_) {
        packed_.back() = static_cast<uint8_t>((packed_.back() & 0xf0) | nibble);
    } else {
        packed_.append(static_cast<uint8_t>(nibble << 4 | kBreak));
    }
    half_ = !half_;
}

void DigitRuns::add(std::string_view number) {
    std::size_t at = 0;
    while (at < number.size()) {
        if (!isDigit(number[at])) {
            ++at;
            continue;
        }
        const std::size_t first = at;
        while (at < number.size() && isDigit(number[at])) {
            ++at;
        }
        if (at - first < kShortest) {
            continue;
        }
        if (!packed_.isEmpty()) {
            push(kBreak);
        }
        // Two digits a byte once the last byte is whole.
        std::size_t i = first;
        if (half_) {
            push(static_cast<uint8_t>(number[i++] - '0'));
        }
        for (; i + 1 < at; i += 2) {
            packed_.append(static_cast<uint8_t>((number[i] - '0') << 4 | (number[i + 1] - '0')));
        }
        if (i < at) {
            push(static_cast<uint8_t>(number[i] - '0'));
        }
    }
}

std::optional<DigitPart> DigitPart::of(const QString& text) {
    const QString part = text.trimmed();
    if (static_cast<std::size_t>(part.size()) < kShortest) {
        return std::nullopt;
    }
    DigitPart found;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        found.digits_.append(static_cast<uint8_t>(c.unicode() - u'0'));
    }
    for (std::size_t i = 0; i < std::min(found.size(), kWordDigits); ++i) {
        const uint64_t everywhere = found.digits_[static_cast<qsizetype>(i)] * kNibbleOnes;
        auto* const known = std::find(found.distinct_.begin(),
                                      found.distinct_.begin() + found.distinctCount_, everywhere);
        found.which_.at(i) = static_cast<uint8_t>(known - found.distinct_.begin());
        if (known == found.distinct_.begin() + found.distinctCount_) {
            found.distinct_.at(found.distinctCount_++) = everywhere;
        }
    }
    // Each word is tested at its places whose digits it holds whole, 17 - size of them: the
    // next one begins a whole byte later.
    found.step_ = std::max<std::size_t>(1, (17 - std::min(found.size(), kWordDigits)) / 2);
    return found;
}

bool DigitPart::within(std::span<const uint8_t> runs) const {
    if (size() > kWordDigits) {
        return withinOneByOne(runs);
    }
    const std::size_t nibbles = runs.size() * 2;
    for (std::size_t byte = 0; 2 * byte + size() <= nibbles; byte += step_) {
        if (placesInWord(runs.data() + byte, nibbles - 2 * byte) != 0) {
            return true;
        }
    }
    return false;
}

bool DigitPart::withinOneByOne(std::span<const uint8_t> runs) const {
    const auto size = static_cast<std::size_t>(digits_.size());
    for (std::size_t first = 0; first + size <= runs.size() * 2; ++first) {
        bool same = true;
        for (std::size_t i = 0; same && i < size; ++i) {
            same = nibbleAt(runs, first + i) == digits_[static_cast<qsizetype>(i)];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

}  // namespace calllog::browser
