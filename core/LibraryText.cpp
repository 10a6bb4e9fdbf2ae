#include "core/LibraryText.h"

#include <algorithm>

namespace calllog {

QByteArrayView libraryText(std::span<const char> buffer) {
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    return QByteArrayView(buffer.data(), static_cast<qsizetype>(end - buffer.begin()));
}

}  // namespace calllog
