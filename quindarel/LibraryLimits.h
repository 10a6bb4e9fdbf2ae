#pragma once

namespace quindarel {

// The most boards the library simulates (the settings' range).
inline constexpr int kMaxBoards = 6;

}  // namespace quindarel
