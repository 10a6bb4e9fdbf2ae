#pragma once

#include <cstdint>
#include <vector>

namespace calllog::board {

// The ports that carry a logger: the first 30 of each board's 60, board by board in
// ascending order. Ports are 16-bit on the control, so the plan ends at the last port
// that fits rather than handing the library a wrapped number.
std::vector<int16_t> loggerPorts(int32_t boardCount);

}  // namespace calllog::board
