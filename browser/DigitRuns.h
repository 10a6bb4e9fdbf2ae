#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include <QString>
#include <QVarLengthArray>

namespace calllog::browser {

// The runs of three digits or more of a call's numbers, packed two digits to a byte, so that a
// search for a part of three digits or more is answered from memory as LIKE answers it: a
// part lies within one run, and a blank, a sign, any other character or the end of a number
// ends a run. Shorter runs hold no such part and are left out. Runs are parted by kBreak, and
// an odd count of digits ends with one more.
class DigitRuns {
  public:
    static constexpr uint8_t kBreak = 0xf;

    // Adds the runs of one number, given as its text's bytes (a byte of a longer UTF-8
    // character is no digit).
    void add(std::string_view number);
    std::span<const uint8_t> bytes() const {
        return {packed_.constData(), static_cast<std::size_t>(packed_.size())};
    }

  private:
    void push(uint8_t nibble);

    QVarLengthArray<uint8_t, 32> packed_;
    bool half_ = false;  // the last byte's low digit is still to come
};

// A part of three digits or more that a search asks for, tested against packed runs.
class DigitPart {
  public:
    // The most digits tested a word at a time.
    static constexpr std::size_t kWordDigits = 15;
    static constexpr uint64_t kNibbleOnes = 0x1111'1111'1111'1111;

    // The part of a search's text, blanks around it aside: three digits or more. Nothing for
    // any other text.
    static std::optional<DigitPart> of(const QString& text);

    std::size_t size() const { return static_cast<std::size_t>(digits_.size()); }
    // The digits side by side, the first digit first.
    const QVarLengthArray<uint8_t, 32>& digits() const { return digits_; }

    // Whether packed runs hold the part. The 7 bytes after them are read too (and ignored).
    bool within(std::span<const uint8_t> runs) const;
    // Calls found(place) for each place, in digits from the first, where the part lies in
    // `bytes` (the packed runs of many calls one after the other, a place perhaps reaching into
    // the next call's), in order; the 7 bytes after them are read too. Needs a part of at most
    // kWordDigits digits.
    template <typename Found>
    void placesIn(std::span<const uint8_t> bytes, Found&& found) const {
        const std::size_t nibbles = bytes.size() * 2;
        for (std::size_t byte = 0; 2 * byte + size() <= nibbles; byte += step_) {
            for (uint64_t starts = placesInWord(bytes.data() + byte, nibbles - 2 * byte);
                 starts != 0;) {
                const int bit = 63 - std::countl_zero(starts);
                found(2 * byte + static_cast<std::size_t>((60 - bit) / 4));
                starts &= ~(uint64_t{1} << bit);
            }
        }
    }

  private:
    // A word of sixteen digits from `from` tested at each of its first 2 * step_ places that
    // end within `nibbles`: the low bit of nibble i (bits 63 - 4i to 60 - 4i) set where the
    // part begins at digit i.
    uint64_t placesInWord(const uint8_t* from, std::size_t nibbles) const {
        uint64_t word = 0;
        std::memcpy(&word, from, sizeof word);
        if constexpr (std::endian::native == std::endian::little) {
            word = __builtin_bswap64(word);
        }
        // The low bit of each nibble that equals a digit of the part (only the first
        // distinctCount_ are written and read).
        std::array<uint64_t, 10> same;
        for (std::size_t d = 0; d < distinctCount_; ++d) {
            uint64_t differs = word ^ distinct_[d];
            differs |= differs >> 1;
            differs |= differs >> 2;
            same[d] = ~differs & kNibbleOnes;
        }
        uint64_t starts = ~uint64_t{0};
        for (std::size_t i = 0; i < size(); ++i) {
            starts &= same[which_[i]] << (4 * i);
        }
        const std::size_t places = std::min(2 * step_, nibbles - size() + 1);
        return starts & ~(~uint64_t{0} >> (4 * places));
    }
    bool withinOneByOne(std::span<const uint8_t> runs) const;

    QVarLengthArray<uint8_t, 32> digits_;
    // Each distinct digit of the part in every nibble of a word, and which one is at each place.
    std::array<uint64_t, 10> distinct_{};
    std::size_t distinctCount_ = 0;
    std::array<uint8_t, kWordDigits> which_{};
    std::size_t step_ = 1;  // bytes from one word to the next
};

}  // namespace calllog::browser
