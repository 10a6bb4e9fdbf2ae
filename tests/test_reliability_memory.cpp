// What the soak's memory check rests on: with the library on its virtual clock and no event
// loop running, nothing piles up in Qt's queue of posted events tick after tick.
#include <QCoreApplication>
#include <QEvent>

#include "tests/soak/SoakRig.h"

#include <gtest/gtest.h>

namespace calllog {

namespace {

class QueuedCalls final : public QObject {
  public:
    int seen = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        seen += event->type() == QEvent::MetaCall ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

TEST(ReliabilityMemory, TicksDeliveredOnTheSpotLeaveNoQueuedCallsBehind) {
    SoakRig::Options options;
    options.boards = 1;
    options.seed = 3;
    SoakRig rig(options);
    rig.click("btnInicia");
    rig.click("btnLoggerOn");
    QCoreApplication::sendPostedEvents();
    rig.run(2 * 60'000);  // 6,000 ticks, most of them raising events
    ASSERT_GT(rig.statusLineCount(), 1000);

    QueuedCalls calls;
    QCoreApplication::instance()->installEventFilter(&calls);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::instance()->removeEventFilter(&calls);
    // One waiting delivery for the library and one refresh a pane at most; a call queued
    // per tick would be thousands.
    EXPECT_LE(calls.seen, 8);
    rig.click("btnLoggerOff");
    rig.click("btnFinaliza");
    rig.deliverEvents();
    EXPECT_EQ(rig.closingFaults(), QStringList());
}

}  // namespace

}  // namespace calllog
