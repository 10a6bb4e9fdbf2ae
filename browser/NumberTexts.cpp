#include "browser/NumberTexts.h"

#include <algorithm>

namespace calllog::browser {

namespace {

uint8_t asciiLower(char c) {
    return static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

QByteArray asciiLower(const QByteArray& text) {
    QByteArray lowered = text;
    for (char& c : lowered) {
        c = static_cast<char>(asciiLower(c));
    }
    return lowered;
}

}  // namespace

void NumberTexts::add(std::string_view number) {
    if (std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; })) {
        return;
    }
    for (const char c : number) {
        text_.append(asciiLower(c));
    }
    text_.append(0);
}

std::optional<TextPart> TextPart::of(const QString& text) {
    const QString part = text.trimmed();
    const bool digits = std::ranges::all_of(
        part, [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (part.isEmpty() || digits || part.contains(QChar(0))) {
        return std::nullopt;
    }
    TextPart found;
    found.lowered_ = asciiLower(part.toUtf8());
    return found;
}

bool TextPart::inNumber(const QByteArray& number) const {
    return asciiLower(number).contains(lowered_);
}

bool TextPart::within(std::span<const uint8_t> texts) const {
    const std::string_view all(reinterpret_cast<const char*>(texts.data()), texts.size());
    return all.find(
               std::string_view(lowered_.constData(), static_cast<std::size_t>(lowered_.size()))) !=
           std::string_view::npos;
}

}  // namespace calllog::browser
