#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include <QString>

namespace calllog::browser {

// Which parts of one or two digits a call's numbers hold, so that a search for such a part
// (which no trigram index can find) is answered without reading the table: bit d for the
// digit d, bit 10 + 10a + b for the digits "ab" side by side within one number.
class NumberParts {
  public:
    static constexpr int kCount = 110;

    // Adds the parts of one number, given as its text's bytes: any other character (a blank,
    // a sign, or a byte of a longer UTF-8 character, none of which is a digit) parts pairs.
    void add(std::string_view number);
    bool has(int part) const { return ((bits_[part / 64] >> (part % 64)) & 1U) != 0; }
    // Calls `visit` with each part held.
    template <typename Visit>
    void forEach(Visit visit) const {
        for (int word = 0; word < 2; ++word) {
            for (uint64_t left = bits_[word]; left != 0; left &= left - 1) {
                visit(word * 64 + std::countr_zero(left));
            }
        }
    }
    bool operator==(const NumberParts&) const = default;

    // The part a search's text asks for, blanks around it aside: one or two digits. Nothing
    // for any other text (none, longer, or with another character), which SQL answers.
    static std::optional<int> of(const QString& text);

  private:
    void set(int part) { bits_[part / 64] |= uint64_t{1} << (part % 64); }

    std::array<uint64_t, 2> bits_{};
};

}  // namespace calllog::browser
