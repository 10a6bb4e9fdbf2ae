#pragma once

#include <span>

#include <QByteArrayView>

namespace calllog {

// A text the board library left in a caller's buffer: up to its first NUL, or the whole
// buffer when it fills it without one. Never reads past the buffer.
QByteArrayView libraryText(std::span<const char> buffer);

}  // namespace calllog
