#pragma once

#include <array>
#include <cstdint>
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

    // The part of a search's text, blanks around it aside: three digits or more. Nothing for
    // any other text.
    static std::optional<DigitPart> of(const QString& text);

    // Whether packed runs hold the part. The 7 bytes after them are read too (and ignored).
    bool within(std::span<const uint8_t> runs) const;
    // The digits side by side, the first digit first.
    const QVarLengthArray<uint8_t, 32>& digits() const { return digits_; }

  private:
    bool withinOneByOne(std::span<const uint8_t> runs) const;

    QVarLengthArray<uint8_t, 32> digits_;
    std::array<uint64_t, kWordDigits> everywhere_{};  // each digit in every nibble of a word
};

}  // namespace calllog::browser
