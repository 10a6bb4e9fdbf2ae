// The logger's own catalogue writer and the shipper at once: every row the logger writes, and
// every later change of it, reaches the central catalogue as the logger's file holds it.
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include "catalogue/CatalogueWriter.h"
#include "ship/CatalogueReader.h"
#include "tests/ship/ShipTest.h"

namespace calllog {

using central::kShippedColumns;
using ship::CatalogueReader;

namespace {

// Every row of a catalogue file as the shipper reads it, by id.
std::vector<RowText> catalogueRows(const QString& path, QString* catalogueId) {
    CatalogueReader reader(path);
    QString detail;
    if (reader.open(&detail) != CatalogueReader::State::Ready) {
        return {};
    }
    *catalogueId = reader.catalogueId();
    auto rows = reader.rowsAfter(0, 1'000'000);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return std::stoll(*a.values[0]) < std::stoll(*b.values[0]);
    });
    std::vector<RowText> texts;
    for (const auto& row : rows) {
        RowText text;
        for (std::size_t i = 0; i < kShippedColumns.size(); ++i) {
            text[std::string(kShippedColumns[i].name)] = row.values[i];
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace

TEST_F(ShipTest, WhatTheLoggerWritesIsShippedAsItWritesIt) {
    const QString path = cataloguePath(QStringLiteral("sala1"));
    qint64 now = QDateTime(QDate(2024, 3, 4), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    QStringList reports;
    catalogue::CatalogueWriter writer(
        QFileInfo(path).absolutePath() + QLatin1Char('/'), [&now] { return now; },
        [&reports](const QString& line) { reports << line; });
    writer.start();
    auto shipper =
        startShipper(QStringLiteral("sala1"), {QStringLiteral("--conexao"), centralConninfo()});

    // Calls on 60 ports, each answered, its caller reported again, and ended a little later;
    // the last ten still going on.
    for (int i = 0; i < 300; ++i) {
        const int port = i % 60 + 1;
        now += 700;
        writer.progress(port, 1);
        writer.lineReady(port, i % 3 != 0, QStringLiteral("11%1").arg(40000000 + i),
                         QString::number(4000 + i % 50), QString(), std::nullopt);
        if (i % 4 == 0) {
            writer.callerIdReported(port, QStringLiteral("11%1").arg(50000000 + i));
        }
        if (i >= 10) {
            writer.lineOff((i - 10) % 60 + 1, 0);
        }
        if (i % 50 == 0) {
            QThread::msleep(30);  // the shipper catches some rows between their writes
        }
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return writer.idle();
    })) << reports.join(QLatin1Char('\n')).toStdString();

    QString catalogueId;
    const std::vector<RowText> written = catalogueRows(path, &catalogueId);
    ASSERT_EQ(written.size(), 300U) << reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(waitFor([&] {
        return centralRows(QStringLiteral("sala1"), catalogueId) == written;
    })) << output(*shipper).toStdString();
    EXPECT_EQ(centralCount(QStringLiteral("off_utc IS NULL")), 10);
    EXPECT_EQ(centralCount(QStringLiteral("caller_id_reported IS NOT NULL")), 75);
    EXPECT_TRUE(countsMatchCalls());
    stopShipper(*shipper);
    EXPECT_EQ(shipper->exitCode(), 0);
}

}  // namespace calllog
