/*
 * Checks that a recorded line decodes to the same events as the live one, that a file of another
 * kind or a path that does not exist is refused, and that decoded audio comes for both directions.
 * The first test writes a generated line to a capture, then runs the replay and a second generator
 * through decodeAll and compares the two event lists. They can match only while both runs share
 * the same options, monitored slots and duration.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingSink.h"
#include "quindarel/r2/CaptureReplay.h"
#include "quindarel/r2/CaptureWriter.h"
#include "quindarel/r2/LineGenerator.h"
#include "quindarel/r2/LineTraffic.h"
#include "quindarel/r2/R2LineTraffic.h"

namespace calllog {

using namespace quindarel::r2;

namespace {

constexpr int64_t kRunMs = 40'000;

LineTrafficOptions busyLink() {
    LineTrafficOptions options;
    options.links = 1;
    options.seed = 7;
    options.meanIdleMs = 3000;
    return options;
}

RecordingSink decodeAll(std::unique_ptr<LineFeed> feed) {
    R2LineTraffic traffic(std::move(feed));
    for (int slot = 1; slot <= kSlots; ++slot) {
        traffic.setMonitored(1, slot, true);
    }
    RecordingSink sink;
    traffic.advanceTo(kRunMs, sink);
    return sink;
}

// Puts the kind, port, value and text of an event into one string, so that a mismatch prints
// readably: kind L, port 7, value 22 and no text give L7:22.
std::string key(const RecordingSink::Event& e) {
    std::string text(1, e.kind);
    text.append(std::to_string(e.port)).append(":").append(std::to_string(e.value)).append(e.text);
    return text;
}

TEST(CaptureReplay, GivesTheEventsOfTheLineItRecorded) {
    const std::string path = ::testing::TempDir() + "r2_replay.cap";
    {
        LineGenerator generator(busyLink());
        ASSERT_TRUE(writeCapture(path, generator, kRunMs));
    }
    auto replay = std::make_unique<CaptureReplay>(path);
    ASSERT_TRUE(replay->ok());
    const RecordingSink replayed = decodeAll(std::move(replay));
    // A new generator with the same options, because writeCapture has already run the first one
    // through these 40 seconds.
    const RecordingSink direct = decodeAll(std::make_unique<LineGenerator>(busyLink()));

    std::vector<std::string> a;
    std::vector<std::string> b;
    for (const auto& e : direct.events) {
        a.push_back(key(e));
    }
    for (const auto& e : replayed.events) {
        b.push_back(key(e));
    }
    // Two empty lists would also be equal, so the line must have given at least one L event on
    // slot 1 or 2.
    EXPECT_GT(direct.values('L', 1).size() + direct.values('L', 2).size(), 0U);
    EXPECT_EQ(b, a);
    std::remove(path.c_str());
}

TEST(CaptureReplay, RefusesWhatIsNotACapture) {
    const std::string path = ::testing::TempDir() + "r2_not_a_capture.cap";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The file exists and can be opened, so its content alone must make the replay refuse it.
    std::fputs("RIFF....WAVEfmt ", f);
    std::fclose(f);
    EXPECT_FALSE(CaptureReplay(path).ok());
    EXPECT_EQ(makeCaptureReplay(QString::fromStdString(path)), nullptr);
    EXPECT_EQ(makeCaptureReplay(QStringLiteral("/nonexistent/line.cap")), nullptr);
    std::remove(path.c_str());
}

// Recordings take the line's audio as decoded: direction 0 left, direction 1 right.
TEST(LineAudio, CarriesBothDirectionsAsTheLineHadThem) {
    LineTrafficOptions options = busyLink();
    auto generator = std::make_unique<LineGenerator>(options);
    R2LineTraffic traffic(std::move(generator));
    traffic.setMonitored(1, 4, true);
    RecordingSink sink;
    sink.wantAudio = true;
    traffic.advanceTo(20'000, sink);
    const auto& [left, right] = sink.audioOf.at({1, 4});
    // Eight samples per millisecond make 160,000 for the 20 s, in each direction.
    ASSERT_EQ(left.size(), 20'000U * 8);
    ASSERT_EQ(right.size(), left.size());
    const auto loud = [](const std::vector<int16_t>& s) {
        std::size_t n = 0;
        for (int16_t v : s) {
            n += (v > 200 || v < -200) ? 1 : 0;
        }
        return n;
    };
    EXPECT_GT(loud(left), 0U);
    EXPECT_GT(loud(right), 0U);
}

}  // namespace

}  // namespace calllog
