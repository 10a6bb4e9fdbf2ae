#include "core/LibraryText.h"

#include <cstring>

namespace calllog {

QByteArrayView libraryText(std::span<const char> buffer) {
    if (buffer.empty()) {
        return {};
    }
    // memchr rather than a loop: the caller's texts are read on every line-ready event.
    const void* nul = std::memchr(buffer.data(), '\0', buffer.size());
    const std::size_t size =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer.data())
                       : buffer.size();
    return {buffer.data(), static_cast<qsizetype>(size)};
}

}  // namespace calllog
