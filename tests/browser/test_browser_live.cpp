// The catalogue read while the logger writes it: a call shows within a second of its
// line-ready, marked in progress, and takes its outcome and duration at its line-off.
#include <QElapsedTimer>
#include <QTableView>
#include <QTest>

#include "tests/browser/BrowserFixture.h"

namespace calllog {

namespace {

using BrowserLive = BrowserFixture;

TEST_F(BrowserLive, ACallShowsInProgressWithinASecondAndEndsWhenItsLineGoesOff) {
    insertCall({});
    openWindow();
    ASSERT_EQ(tableRows().size(), 1);

    // A null off_utc is what makes the call one in progress. The id is kept to close the same row
    // later.
    const qint64 id =
        insertCall({{QStringLiteral("port"), 12},
                    {QStringLiteral("started_utc"), QStringLiteral("2024-01-31T17:10:00.000Z")},
                    {QStringLiteral("ready_utc"), QStringLiteral("2024-01-31T17:10:03.000Z")},
                    {QStringLiteral("off_utc"), QVariant()},
                    {QStringLiteral("duration_ms"), QVariant()}});
    QElapsedTimer waited;
    waited.start();
    // Waiting this way keeps the event loop running, so the window finds the new row by its own
    // polling; nothing here asks it to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tableRows().size() == 2; }, 1000));
    EXPECT_LT(waited.elapsed(), 1000);
    // Cells are joined by bars: 0 is the start, 1 the duration, 2 the port and 7 the outcome. The
    // newest call is the front row.
    const QStringList live = tableRows().front().split(QLatin1Char('|'));
    EXPECT_EQ(live[0], QStringLiteral("31/01/2024 14:10:00"));
    EXPECT_EQ(live[1], QStringLiteral("em andamento"));
    EXPECT_EQ(live[2], QStringLiteral("12"));
    EXPECT_EQ(live[7], QStringLiteral("Atendida"));
    EXPECT_TRUE(child<QTableView>("tblChamadas")
                    ->model()
                    ->index(0, 0)
                    .data(Qt::FontRole)
                    .value<QFont>()
                    .bold());
    // The call in progress is counted but adds no talk time yet: the 1:00 is the first call's
    // alone.
    EXPECT_EQ(text("lblResumo"), QStringLiteral("2 ligações · tempo de conversação 1:00"));

    // From line-ready at 17:10:03 to line-off at 17:11:33 are 90 s, shown as 1:30, which takes the
    // total from 1:00 to 2:30.
    updateCall(id, {{QStringLiteral("off_utc"), QStringLiteral("2024-01-31T17:11:33.000Z")},
                    {QStringLiteral("duration_ms"), 90000}});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tableRows().front().section(QLatin1Char('|'), 1, 1) == "1:30"; }, 1000));
    EXPECT_EQ(text("lblResumo"), QStringLiteral("2 ligações · tempo de conversação 2:30"));
}

TEST_F(BrowserLive, AnAttemptInProgressIsNamedSo) {
    openWindow();
    // With neither line-ready nor outcome, the outcome column itself says it is in progress. The
    // answered call above says so in its duration column instead.
    insertCall({{QStringLiteral("direction"), QVariant()},
                {QStringLiteral("ready_utc"), QVariant()},
                {QStringLiteral("off_utc"), QVariant()},
                {QStringLiteral("outcome"), QVariant()},
                {QStringLiteral("duration_ms"), QVariant()}});
    // Asks for the changes at once rather than waiting for the window's next round.
    window->poll();
    ASSERT_EQ(tableRows().size(), 1);
    EXPECT_EQ(tableRows().front().section(QLatin1Char('|'), 7, 7), QStringLiteral("Em andamento"));
}

TEST_F(BrowserLive, TheSelectionStaysOnItsCallsAsNewOnesArrive) {
    for (int port : {1, 2, 3}) {
        // The port is also the minute of the start, so port 3 is the newest and stands in row 0.
        insertCall({{QStringLiteral("port"), port},
                    {QStringLiteral("started_utc"),
                     QStringLiteral("2024-01-31T17:0%1:00.000Z").arg(port)}});
    }
    openWindow();
    clickRow(0);                       // port 3
    clickRow(2, Qt::ControlModifier);  // and port 1
    // The new call takes row 0 and pushes ports 3 and 1 to rows 1 and 3. A selection tied to row
    // numbers would now hold ports 9 and 2.
    insertCall({{QStringLiteral("port"), 9},
                {QStringLiteral("started_utc"), QStringLiteral("2024-01-31T17:09:00.000Z")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tableRows().size() == 4; }, 2000));
    QStringList selected;
    for (const QModelIndex& index :
         child<QTableView>("tblChamadas")->selectionModel()->selectedRows(2)) {
        selected << index.data().toString();
    }
    // The selection model promises no order for its rows, so the ports are sorted before they are
    // compared.
    selected.sort();
    EXPECT_EQ(selected, QStringList({"1", "3"}));
    // The call shown in detail is still the one clicked last, although its row has moved.
    EXPECT_TRUE(text("lblLigacao").startsWith(QStringLiteral("Porta 1 ·")));
}

}  // namespace

}  // namespace calllog
