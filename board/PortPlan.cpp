/*
 * Lists the ports that get a logger; a board count of zero or less gives an empty list.
 */
#include "board/PortPlan.h"

#include <limits>

#include "core/PortGeometry.h"

namespace calllog::board {

std::vector<int16_t> loggerPorts(int32_t boardCount) {
    std::vector<int16_t> ports;
    constexpr int64_t kLastPort = std::numeric_limits<int16_t>::max();
    for (int64_t b = 1; b <= boardCount; ++b) {
        // With 60 ports per board, board 2 starts at (2 - 1) * 60 + 1 = 61.
        const int64_t first = (b - 1) * calllog::kPortsPerBoard + 1;
        for (int64_t p = first; p < first + calllog::kSlotsPerBoard; ++p) {
            if (p > kLastPort) {
                return ports;
            }
            ports.push_back(static_cast<int16_t>(p));
        }
    }
    return ports;
}

}  // namespace calllog::board
