// The DAHDI source hears what the capture replay gives: the same events in the same order,
// the same audio, with the device's own timing; and it never writes nor changes a line.
#include <gtest/gtest.h>

#include <dahdi/user.h>

#include "DahdiRun.h"
#include "quindarel/r2/CaptureReplay.h"

namespace calllog {

namespace {

using quindarel::r2::CaptureReplay;

std::unique_ptr<SimulatedDahdi> busyDevice() {
    return deviceOn(std::make_unique<CaptureReplay>(busyCapture()));
}

int count(const EventLog& log, char kind) {
    int n = 0;
    for (const std::string& e : log.events) {
        n += e[0] == kind ? 1 : 0;
    }
    return n;
}

TEST(DahdiLines, HearTheSameEventsAndAudioAsTheCaptureReplay) {
    const EventLog expected = replayed(busyCapture(), kCaptureMs);
    auto device = busyDevice();
    const EventLog heard = heardThroughDahdi(*device, kCaptureMs);

    ASSERT_GT(count(expected, 'L'), 40);  // a line with calls on both links
    ASSERT_GT(count(expected, 'M'), 400);
    EXPECT_EQ(heard.events, expected.events);
    ASSERT_EQ(heard.audioOf.size(), expected.audioOf.size());
    for (const auto& [slot, audio] : expected.audioOf) {
        const auto& got = heard.audioOf.at(slot);
        EXPECT_EQ(got.first.size(), audio.first.size()) << slot.first << "/" << slot.second;
        EXPECT_TRUE(got.first == audio.first) << slot.first << "/" << slot.second;
        EXPECT_TRUE(got.second == audio.second) << slot.first << "/" << slot.second;
    }
    EXPECT_EQ(device->violations(), std::vector<std::string>{});
    EXPECT_GT(device->ioctlCount(DAHDI_GETRXBITS), 100);
}

// A driver may hand a block out in pieces: the line is the same.
TEST(DahdiLines, PartialReadsGiveTheSameLine) {
    const EventLog expected = replayed(busyCapture(), 10'000);
    for (const std::vector<int>& sizes :
         {std::vector<int>{100, 60}, std::vector<int>{16}, std::vector<int>{37, 160, 5, 90}}) {
        auto device = busyDevice();
        device->splitReads(sizes);
        const EventLog heard = heardThroughDahdi(*device, 10'000);
        EXPECT_EQ(heard.events, expected.events) << sizes.front();
        EXPECT_TRUE(heard.audioOf == expected.audioOf) << sizes.front();
        EXPECT_EQ(device->violations(), std::vector<std::string>{});
    }
}

// The source closes what it opened when it goes.
TEST(DahdiLines, CloseEveryFileAtTheEnd) {
    auto device = busyDevice();
    heardThroughDahdi(*device, 1000);
    EXPECT_EQ(device->openFiles(), 0);
}

}  // namespace

}  // namespace calllog
