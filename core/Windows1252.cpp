#include "core/Windows1252.h"

#include <algorithm>
#include <array>

namespace calllog {
namespace {

// 0x80-0x9F differ from Latin-1; the five unassigned bytes map to themselves, as the
// system's code page conversion does.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes text.size() bytes; false when some character has no byte of its own.
bool encodeSlowly(QStringView text, char* out) {
    bool exact = true;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            *out++ = static_cast<char>(unit);
            continue;
        }
        const auto* found = std::find(kHighControls.begin(), kHighControls.end(), unit);
        if (found != kHighControls.end()) {
            *out++ = static_cast<char>(0x80 + (found - kHighControls.begin()));
        } else {
            *out++ = '?';
            exact = false;
        }
    }
    return exact;
}

}  // namespace

// Almost every text is Latin-1 outside 0x80-0x9F, whose bytes are its characters: a loop
// without branches takes those, and only a text with another character goes the slow way.
bool encodeWindows1252(QStringView text, char* out) {
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    bool other = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        out[i] = static_cast<char>(unit);
        other |= unit > 0xFF || static_cast<char16_t>(unit - 0x80) < 0x20;
    }
    return !other || encodeSlowly(text, out);
}

QChar fromWindows1252(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x80 && value < 0xA0) {
        return {kHighControls[value - 0x80]};
    }
    return QChar(value);
}

QString fromWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        *out++ = fromWindows1252(byte);
    }
    return text;
}

void appendWindows1252(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    out.resize(start + text.size());
    encodeWindows1252(text, out.data() + start);
}

QByteArray toWindows1252(QStringView text) {
    QByteArray out;
    appendWindows1252(out, text);
    return out;
}

}  // namespace calllog
