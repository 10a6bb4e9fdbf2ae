#pragma once

// Where a port lies. Board b (1-based) owns ports (b-1)*60+1 to (b-1)*60+60, its span
// positions 1-60. Time slot s (1-30) of the board's E1 link is seen on two of them:
// position s carries the direction that comes from the network (the ports the loggers live
// on), position 30 + s the opposite direction of the same slot.
namespace calllog {

inline constexpr int kPortsPerBoard = 60;
inline constexpr int kSlotsPerBoard = 30;

// The port's place within its board's span, 1-60.
constexpr int spanPosition(int port) {
    return (port - 1) % kPortsPerBoard + 1;
}
constexpr int boardOfPort(int port) {
    return (port - 1) / kPortsPerBoard + 1;
}
constexpr int slotOfPort(int port) {
    return (spanPosition(port) - 1) % kSlotsPerBoard + 1;
}
// Positions 1-30: the direction from the network.
constexpr bool fromNetwork(int port) {
    return spanPosition(port) <= kSlotsPerBoard;
}
// The port's time slot counted across the boards from 0: board 1's slots are 0-29, board 2's
// 30-59, and so on; both ports of a slot give the same.
constexpr int slotIndex(int port) {
    return (boardOfPort(port) - 1) * kSlotsPerBoard + slotOfPort(port) - 1;
}
constexpr int forwardPort(int board, int slot) {
    return (board - 1) * kPortsPerBoard + slot;
}
constexpr int backwardPort(int board, int slot) {
    return (board - 1) * kPortsPerBoard + kSlotsPerBoard + slot;
}
// The channel both ports of a slot are listed under: the port of its network direction.
constexpr int channelOfPort(int port) {
    return forwardPort(boardOfPort(port), slotOfPort(port));
}

}  // namespace calllog
