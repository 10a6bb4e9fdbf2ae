// A long result: the table knows its size at once, fetches only the rows scrolled to, and a
// call chosen before its rows have come opens when they do.
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "tests/browser/BrowserFixture.h"

namespace calllog {

namespace {

using BrowserScroll = BrowserFixture;

constexpr int kCalls = 5000;

TEST_F(BrowserScroll, OnlyTheRowsScrolledToAreFetched) {
    // One call a minute back from 31/01/2024 17:00 UTC, ports 1 to 60 in turn.
    execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO calls (board, slot, port, direction, caller_id, e1_number, outcome,"
            " progress, started_utc, ready_utc, off_utc, local_offset_min, duration_ms, ended_by,"
            " source, revision)"
            " SELECT 1, i % 30 + 1, i % 60 + 1, 'Entrante', printf('11%08d', i), '4321', 1, '1',"
            " strftime('%Y-%m-%dT%H:%M:%S.000Z', '2024-01-31 17:00:00', printf('-%d minutes', i)),"
            " strftime('%Y-%m-%dT%H:%M:%S.000Z', '2024-01-31 17:00:01', printf('-%d minutes', i)),"
            " strftime('%Y-%m-%dT%H:%M:%S.000Z', '2024-01-31 17:00:11', printf('-%d minutes', i)),"
            " -180, 10000, 'line-off', 'logger', i + 1 FROM n")
            .arg(kCalls - 1));
    openWindow();
    const auto& model = window->model();
    EXPECT_EQ(model.rowCount(), kCalls);
    EXPECT_EQ(text("lblResumo"), QStringLiteral("5.000 ligações · tempo de conversação 13:53:20"));
    EXPECT_EQ(model.windowsFetched(), 0);  // the first rows came with the count

    // Ctrl+End: the last row becomes the current call before its rows are here.
    auto* table = child<QTableView>("tblChamadas");
    table->setFocus();
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
    settle();
    EXPECT_EQ(table->currentIndex().row(), kCalls - 1);
    EXPECT_EQ(table->model()->index(kCalls - 1, 0).data().toString(),
              QStringLiteral("28/01/2024 02:41:00"));
    EXPECT_EQ(table->model()->index(kCalls - 1, 5).data().toString(), QStringLiteral("1100004999"));
    EXPECT_TRUE(text("lblLigacao").startsWith(QStringLiteral("Porta 20 · 28/01/2024 02:41:00")))
        << text("lblLigacao").toStdString();
    // The rows on the screen, not the thousands between.
    EXPECT_LE(model.windowsFetched(), 2);

    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    const int middle = table->rowAt(table->viewport()->height() / 2);
    const QModelIndex callerId = table->model()->index(middle, 5);
    // Blank until its rows come, as the operator sees it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !callerId.data().toString().isEmpty(); }, 5000));
    EXPECT_EQ(callerId.data().toString(),
              QStringLiteral("11%1").arg(middle, 8, 10, QLatin1Char('0')));
    EXPECT_LE(model.windowsFetched(), 4);
}

}  // namespace

}  // namespace calllog
