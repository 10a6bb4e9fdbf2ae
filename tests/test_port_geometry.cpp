// Where a port lies: its board, span position, time slot and direction, as the window, the
// board interface and the simulated library all read them.
#include <gtest/gtest.h>

#include "core/PortGeometry.h"

namespace calllog {

namespace {

struct PortCase {
    int port;
    int board;
    int position;
    int slot;
    bool fromNetwork;
    int slotIndex;
};

constexpr PortCase kPorts[] = {
    {1, 1, 1, 1, true, 0},        {30, 1, 30, 30, true, 29},   {31, 1, 31, 1, false, 0},
    {60, 1, 60, 30, false, 29},   {61, 2, 1, 1, true, 30},     {90, 2, 30, 30, true, 59},
    {91, 2, 31, 1, false, 30},    {120, 2, 60, 30, false, 59}, {345, 6, 45, 15, false, 164},
    {360, 6, 60, 30, false, 179},
};

TEST(PortGeometry, EachPortHasItsBoardPositionSlotAndDirection) {
    for (const PortCase& c : kPorts) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(boardOfPort(c.port), c.board);
        EXPECT_EQ(spanPosition(c.port), c.position);
        EXPECT_EQ(slotOfPort(c.port), c.slot);
        EXPECT_EQ(fromNetwork(c.port), c.fromNetwork);
        EXPECT_EQ(slotIndex(c.port), c.slotIndex);
    }
}

TEST(PortGeometry, BothPortsOfASlotLeadBackToIt) {
    for (int board = 1; board <= 6; ++board) {
        for (int slot = 1; slot <= kSlotsPerBoard; ++slot) {
            const int forward = forwardPort(board, slot);
            const int backward = backwardPort(board, slot);
            EXPECT_EQ(backward - forward, kSlotsPerBoard);
            for (const int port : {forward, backward}) {
                EXPECT_EQ(boardOfPort(port), board) << port;
                EXPECT_EQ(slotOfPort(port), slot) << port;
                EXPECT_EQ(channelOfPort(port), forward) << port;
            }
            EXPECT_TRUE(fromNetwork(forward));
            EXPECT_FALSE(fromNetwork(backward));
        }
    }
}

}  // namespace

}  // namespace calllog
