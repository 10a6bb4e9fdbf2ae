// The central catalogue as the shipper builds it: an empty server, every column, later
// changes, rows delivered again, a catalogue started anew.
#include <QFile>

#include "central/PgConnection.h"
#include "ship/CentralWriter.h"
#include "tests/ship/ShipTest.h"

using calllog::central::PgConnection;
using calllog::ship::CatalogueReader;
using calllog::ship::CentralWriter;

namespace {

const QString kHash =
    QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

}  // namespace

TEST_F(ShipTest, AnEmptyServerGetsTheSchemaAndEveryColumnOfEveryRow) {
    auto catalogue = makeCatalogue(QStringLiteral("sala1"));
    catalogue->addCalls(30);
    catalogue->endCall(3);
    catalogue->setHash(3, kHash);

    const auto result = shipOnce(QStringLiteral("sala1"));
    ASSERT_EQ(result.code, ExitCode::Done) << result.lines.join('\n').toStdString();
    EXPECT_TRUE(result.lines.contains(
        QStringLiteral("catálogo central criado ou atualizado para a versão 1")));
    EXPECT_TRUE(result.lines.last().startsWith(QStringLiteral("situação: em dia, revisão enviada")))
        << result.lines.last().toStdString();

    EXPECT_EQ(centralRows(QStringLiteral("sala1"), catalogue->id()), catalogue->rows());
    EXPECT_EQ(centralValue(QStringLiteral("SELECT host FROM calls WHERE id = 3")),
              QStringLiteral("pc-sala1"));
    EXPECT_EQ(centralValue(QStringLiteral("SELECT revision FROM ship_positions")).toLongLong(),
              catalogue->lastRevision());
    // A second start finds the schema current and nothing to send.
    const auto again = shipOnce(QStringLiteral("sala1"));
    EXPECT_EQ(again.code, ExitCode::Done);
    EXPECT_FALSE(again.lines.join('\n').contains(QStringLiteral("criado")));
    EXPECT_EQ(centralCount(), 30);
}

TEST_F(ShipTest, LaterChangesOfARowReplaceItsCentralCopy) {
    auto catalogue = makeCatalogue(QStringLiteral("sala1"));
    catalogue->addCalls(10);
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    EXPECT_EQ(centralCount(QStringLiteral("off_utc IS NULL")), 10);

    catalogue->endCall(4);
    catalogue->setHash(4, kHash);
    catalogue->addCalls(5);
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);

    EXPECT_EQ(centralRows(QStringLiteral("sala1"), catalogue->id()), catalogue->rows());
    EXPECT_EQ(centralCount(), 15);
    EXPECT_EQ(centralValue(QStringLiteral("SELECT sha256 FROM calls WHERE id = 4")), kHash);
}

TEST_F(ShipTest, RowsDeliveredTwiceOrOutOfOrderChangeNothing) {
    auto catalogue = makeCatalogue(QStringLiteral("sala1"));
    catalogue->addCalls(2500);
    catalogue->endCall(7);
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    const QString shippedAt = QStringLiteral("SELECT max(shipped_utc)::text FROM calls");
    const QString before = centralValue(shippedAt);

    // The position lost: everything comes again.
    ASSERT_TRUE(server.run(QStringLiteral("central"),
                           QStringLiteral("UPDATE ship_positions SET revision = 0")));
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    EXPECT_EQ(centralCount(), 2500);
    EXPECT_EQ(centralValue(shippedAt), before);
    EXPECT_EQ(centralRows(QStringLiteral("sala1"), catalogue->id()), catalogue->rows());

    // An older state of row 7 arrives after its newer one: the newer stays.
    CatalogueReader reader(cataloguePath(QStringLiteral("sala1")));
    QString detail;
    ASSERT_EQ(reader.open(&detail), CatalogueReader::State::Ready);
    auto rows = reader.rowsAfter(0, 10000);
    auto old = std::find_if(rows.begin(), rows.end(),
                            [](const auto& row) { return row.values[0] == "7"; });
    ASSERT_NE(old, rows.end());
    old->revision = 7;
    old->values[calllog::central::kRevisionColumn] = "7";
    old->values[12].reset();  // off_utc as it was before the line-off
    PgConnection connection(centralConninfo());
    CentralWriter writer(connection, QStringLiteral("sala1"), QStringLiteral("pc-sala1"),
                         catalogue->id());
    writer.ship({*old});
    EXPECT_EQ(centralCount(QStringLiteral("id = 7 AND off_utc IS NOT NULL")), 1);
    EXPECT_EQ(centralRows(QStringLiteral("sala1"), catalogue->id()), catalogue->rows());
}

TEST_F(ShipTest, ACatalogueStartedAnewNeverOverwritesTheOldRows) {
    const QString path = cataloguePath(QStringLiteral("sala1"));
    auto first = makeCatalogue(QStringLiteral("sala1"));
    first->addCalls(20);
    const auto oldRows = first->rows();
    const QString oldId = first->id();
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    first.reset();

    // Renamed aside as corrupt; the logger starts a new one whose ids start again.
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".corrompido")));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    auto second = makeCatalogue(QStringLiteral("sala1"));
    second->addCalls(5);
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);

    EXPECT_EQ(centralRows(QStringLiteral("sala1"), oldId), oldRows);
    EXPECT_EQ(centralRows(QStringLiteral("sala1"), second->id()), second->rows());
    EXPECT_EQ(centralCount(), 25);
}

TEST_F(ShipTest, ACentralSchemaNewerThanTheShipperIsLeftAlone) {
    makeCatalogue(QStringLiteral("sala1"))->addCalls(3);
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    ASSERT_TRUE(server.run(QStringLiteral("central"),
                           QStringLiteral("UPDATE calllog_schema SET version = 99")));
    const auto result = shipOnce(QStringLiteral("sala1"));
    EXPECT_EQ(result.code, ExitCode::Refused);
    EXPECT_TRUE(result.lines.contains(QStringLiteral(
        "o catálogo central é de uma versão mais nova que a 1 que este programa conhece")))
        << result.lines.join('\n').toStdString();
}

TEST_F(ShipTest, ACatalogueThatCannotBeReadEndsARunOnce) {
    const auto missing = shipOnce(QStringLiteral("sala1"));
    EXPECT_EQ(missing.code, ExitCode::Catalogue);
    EXPECT_EQ(
        missing.lines.last(),
        QStringLiteral("o catálogo %1 não existe").arg(cataloguePath(QStringLiteral("sala1"))));

    QFile junk(cataloguePath(QStringLiteral("sala2")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    const auto unreadable = shipOnce(QStringLiteral("sala2"));
    EXPECT_EQ(unreadable.code, ExitCode::Catalogue);
    EXPECT_EQ(centralCount(), 0);
}
