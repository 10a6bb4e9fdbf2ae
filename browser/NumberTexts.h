#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

namespace calllog::browser {

// The numbers of a call that hold a character other than a digit, as LIKE reads them: their
// text's bytes with ASCII letters in lower case, each followed by a zero byte. A part with such
// a character can lie in no other number; caller IDs of digits alone take no room here.
class NumberTexts {
  public:
    void add(std::string_view number);
    std::span<const uint8_t> bytes() const {
        return {text_.constData(), static_cast<std::size_t>(text_.size())};
    }

  private:
    QVarLengthArray<uint8_t, 16> text_;
};

// A part with a character other than a digit in it, of any length, that a search asks for;
// found in NumberTexts as LIKE finds it (ASCII letters in either case, any other character as
// it is).
class TextPart {
  public:
    // The part of a search's text, blanks around it aside. Nothing for no part, a part of
    // digits alone, or one holding a zero character.
    static std::optional<TextPart> of(const QString& text);

    bool within(std::span<const uint8_t> texts) const;
    // Whether a number's text holds the part.
    bool inNumber(const QByteArray& number) const;

  private:
    QByteArray lowered_;
};

}  // namespace calllog::browser
