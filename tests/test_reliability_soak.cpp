// The soak's short form: minutes of traffic on every channel of two boards through the
// real window, alarms and board errors included. Everything recorded must read back
// whole, and the window's counts must match what the library did.
#include <QDir>

#include "tests/soak/SoakRig.h"

#include <gtest/gtest.h>

namespace calllog {

namespace {

TEST(ReliabilitySoak, TwentyMinutesOfBusyLinesLoseNoCall) {
    SoakRig::Options options;
    options.seed = 7;
    options.alarmsPerHour = 120;  // enough that every few minutes a link complains
    SoakRig rig(options);
    rig.click("btnInicia");
    rig.click("btnLoggerOn");
    rig.run(20 * 60'000);
    rig.click("btnLoggerOff");
    rig.click("btnFinaliza");
    rig.deliverEvents();

    const SoakRig::Ledger& ledger = rig.ledger();
    EXPECT_GT(ledger.recordingsChecked, 300);
    EXPECT_GT(ledger.alarms, 0);
    EXPECT_GT(ledger.boardErrors, 0);
    // Most of the time every line carries a call that is being recorded.
    EXPECT_GT(ledger.recordedFrames / 8000, 60 * 20 * 60 / 2);
    EXPECT_EQ(rig.closingFaults(), QStringList());
    EXPECT_TRUE(rig.form().close());
}

}  // namespace

}  // namespace calllog
