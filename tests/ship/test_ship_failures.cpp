// Shipping through failures: the server stopped mid-ship, the shipper killed, a server that
// cannot be reached.
#include <csignal>

#include "tests/ship/ShipTest.h"

namespace calllog {

namespace {

// Arguments for a shipper that keeps running. The short interval between status lines lets the
// tests find them in the log within waitFor's time limit.
QStringList follow(const QString& conninfo) {
    return {QStringLiteral("--conexao"), conninfo, QStringLiteral("--intervalo-situacao"),
            QStringLiteral("1")};
}

}  // namespace

TEST_F(ShipTest, TheServerStoppedAndRestartedMidShipLosesAndDoublesNothing) {
    auto catalogue = makeCatalogue(QStringLiteral("sala1"));
    catalogue->addCalls(3000);
    auto shipper = startShipper(QStringLiteral("sala1"), follow(centralConninfo()));
    // The server is stopped only after rows have arrived, so the outage hits a shipper that is
    // already connected and writing.
    ASSERT_TRUE(waitFor([&] { return centralCount() > 0; })) << output(*shipper).toStdString();

    ASSERT_TRUE(server.stop(QStringLiteral("immediate"))) << server.error().toStdString();
    // Written while the server is down: 2000 new calls, and line-offs for calls 1, 101 and so on
    // up to 2901, some of which may have been shipped already.
    catalogue->addCalls(2000);
    for (qint64 id = 1; id <= 3000; id += 100) {
        catalogue->endCall(id);
    }
    // Waits until the shipper has noticed the outage; restarting sooner could let it pass unseen
    // and leave the retry untested.
    ASSERT_TRUE(waitFor([&] { return output(*shipper).contains(QStringLiteral("inacessível")); }))
        << output(*shipper).toStdString();
    ASSERT_TRUE(server.start()) << server.error().toStdString();

    ASSERT_TRUE(caughtUp(QStringLiteral("sala1"), *catalogue)) << output(*shipper).toStdString();
    // The same process has to survive the outage, not end and be started again.
    EXPECT_EQ(shipper->state(), QProcess::Running);
    ASSERT_TRUE(waitFor([&] { return output(*shipper).contains(QStringLiteral("em dia")); }));
    stopShipper(*shipper);
    EXPECT_EQ(shipper->exitCode(), 0);
    // "parado" as the last line shows that the program ended in its own way after the request to
    // stop. A killed process could not have written it.
    EXPECT_TRUE(output(*shipper).endsWith(QStringLiteral("parado\n")));
}

TEST_F(ShipTest, TheShipperKilledAndRestartedResumesFromItsPosition) {
    auto catalogue = makeCatalogue(QStringLiteral("sala1"));
    // Large enough that the shipper should still be at work when the first rows show up and the
    // kill follows.
    catalogue->addCalls(60000);
    auto shipper = startShipper(QStringLiteral("sala1"), follow(centralConninfo()));
    ASSERT_TRUE(waitFor([&] { return centralCount() > 0; })) << output(*shipper).toStdString();
    ::kill(static_cast<pid_t>(shipper->processId()), SIGKILL);
    // Waits for the process to be gone, so the count below is not taken while it still runs.
    shipper->waitForFinished();
    const qint64 before = centralCount();

    catalogue->endCall(2);
    catalogue->addCalls(100);
    auto again = startShipper(QStringLiteral("sala1"), follow(centralConninfo()));
    ASSERT_TRUE(caughtUp(QStringLiteral("sala1"), *catalogue)) << output(*again).toStdString();
    stopShipper(*again);
    EXPECT_EQ(again->exitCode(), 0);
    EXPECT_EQ(centralValue(QStringLiteral("SELECT revision FROM ship_positions")).toLongLong(),
              catalogue->lastRevision());
    // It went on from what the server held: the position it read is past the rows already there.
    EXPECT_GE(before, 1);
    // This log belongs to the second process alone, so it shows that the restart found the schema
    // in place.
    EXPECT_FALSE(output(*again).contains(QStringLiteral("criado")));
}

TEST_F(ShipTest, AServerUnreachablePastTheLimitEndsWithItsOwnCode) {
    makeCatalogue(QStringLiteral("sala1"))->addCalls(3);
    server.stop();
    // The empty conninfo still points at the fixture's server, now stopped. The limit of 2 seconds
    // makes the run give up instead of waiting for it to return.
    const auto result = shipOnce(QStringLiteral("sala1"), {},
                                 {QStringLiteral("--limite-sem-servidor"), QStringLiteral("2")});
    EXPECT_EQ(result.code, ExitCode::Unreachable);
    ASSERT_FALSE(result.lines.isEmpty());
    // The catalogue is reported first even though the server never answers.
    EXPECT_TRUE(result.lines.first().startsWith(QStringLiteral("catálogo ")));
    EXPECT_TRUE(result.lines.last().startsWith(
        QStringLiteral("servidor central inacessível há mais de 2 s: ")))
        << result.lines.join('\n').toStdString();
}

TEST_F(ShipTest, AShipperStartedBeforeTheServerShipsWhenItComes) {
    auto catalogue = makeCatalogue(QStringLiteral("sala1"));
    catalogue->addCalls(50);
    server.stop();
    auto shipper = startShipper(QStringLiteral("sala1"), follow(centralConninfo()));
    // Proves that the shipper tried and failed at least once before the server starts. The
    // database is still without a schema then, so the same process must also create it.
    ASSERT_TRUE(waitFor([&] { return output(*shipper).contains(QStringLiteral("inacessível")); }));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(caughtUp(QStringLiteral("sala1"), *catalogue)) << output(*shipper).toStdString();
    stopShipper(*shipper);
}

}  // namespace calllog
