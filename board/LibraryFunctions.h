#pragma once

#include <functional>

namespace calllog::board {

// Size of the caller-data buffer handed to vt_GetCallerId and vt_GetE1Number.
inline constexpr int kCallerDataSize = 257;

// The two functions of the board library file that the logger calls directly. Each
// leaves a NUL-ended single-byte (Windows-1252) text in the caller's buffer of
// kCallerDataSize bytes; the result is ignored.
struct LibraryFunctions {
    std::function<int(int port, char* buffer)> vt_GetCallerId;
    std::function<int(int port, char* buffer)> vt_GetE1Number;
};

}  // namespace calllog::board

// The simulated library names the interface from outside the logger.
namespace board = calllog::board;
