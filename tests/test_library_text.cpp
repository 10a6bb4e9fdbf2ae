// A text the board library leaves in a caller's buffer ends at its first NUL, or with the
// buffer when the library filled it whole.
#include <array>
#include <string_view>

#include <gtest/gtest.h>

#include "core/LibraryText.h"

namespace calllog {

namespace {

struct BufferCase {
    std::string_view bytes;  // the buffer, every byte of it
    std::string_view text;   // what is read
};

constexpr BufferCase kBuffers[] = {
    {std::string_view("\0abc", 4), ""},
    {std::string_view("Sucesso\0lixo", 12), "Sucesso"},
    {std::string_view("a\0\0\0", 4), "a"},
    {std::string_view("sem fim", 7), "sem fim"},
    {std::string_view(""), ""},
};

TEST(LibraryText, EndsAtTheFirstNulOrWithTheBuffer) {
    for (const BufferCase& c : kBuffers) {
        SCOPED_TRACE(std::string(c.bytes.data(), c.bytes.size()));
        const QByteArrayView text = libraryText(c.bytes);
        EXPECT_EQ(std::string_view(text.data(), static_cast<size_t>(text.size())), c.text);
    }
}

TEST(LibraryText, AFullBufferIsReadToItsLastByteAndNoFurther) {
    std::array<char, 8> memory{};
    memory.fill('x');
    const std::span<const char> buffer(memory.data(), 4);  // the rest lies past the buffer
    EXPECT_EQ(libraryText(buffer), QByteArrayView("xxxx"));
}

}  // namespace

}  // namespace calllog
