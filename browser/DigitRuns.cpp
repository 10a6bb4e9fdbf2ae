#include "browser/DigitRuns.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace calllog::browser {

namespace {

constexpr std::size_t kShortest = 3;
constexpr uint64_t kNibbleOnes = 0x1111'1111'1111'1111;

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
        for (std::size_t i = first; i < at; ++i) {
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
    const auto size = static_cast<std::size_t>(found.digits_.size());
    for (std::size_t i = 0; i < std::min(size, kWordDigits); ++i) {
        found.everywhere_.at(i) = found.digits_[static_cast<qsizetype>(i)] * kNibbleOnes;
    }
    return found;
}

bool DigitPart::within(std::span<const uint8_t> runs) const {
    const auto size = static_cast<std::size_t>(digits_.size());
    const std::size_t nibbles = runs.size() * 2;
    if (size > kWordDigits) {
        return withinOneByOne(runs);
    }
    // Sixteen digits at a time, each word tested at every place the part fits in it whole:
    // a nibble's low bit is set where it equals the part's first digit, the next nibble its
    // second, and so on. A word starts a whole byte after the last.
    const std::size_t step = (17 - size) / 2;
    for (std::size_t byte = 0; 2 * byte + size <= nibbles; byte += step) {
        uint64_t word = 0;
        std::memcpy(&word, runs.data() + byte, sizeof word);
        if constexpr (std::endian::native == std::endian::little) {
            word = __builtin_bswap64(word);
        }
        uint64_t starts = ~uint64_t{0};
        for (std::size_t i = 0; i < size; ++i) {
            uint64_t differs = word ^ everywhere_.at(i);
            differs |= differs >> 1;
            differs |= differs >> 2;
            starts &= (~differs & kNibbleOnes) << (4 * i);
        }
        // The places whose digits are all within the runs (nibble i is bits 63 - 4i to 60 - 4i).
        const std::size_t last = std::min(16 - size, nibbles - size - 2 * byte);
        if ((starts & (~uint64_t{0} << (60 - 4 * last))) != 0) {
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
