// The central catalogue as the shipper builds it: an empty server, every column, later
// changes, rows delivered again, a catalogue started anew.
#include <QFile>

#include "central/CentralSchema.h"
#include "central/PgConnection.h"
#include "ship/CentralWriter.h"
#include "tests/ship/ShipTest.h"

namespace calllog {

using central::PgConnection;
using ship::CatalogueReader;
using ship::CentralWriter;

namespace {

// Nothing here computes this value; the tests only check that it reaches the server unchanged as
// text.
const QString kHash =
    QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

}  // namespace

TEST_F(ShipTest, AnEmptyServerGetsTheSchemaAndEveryColumnOfEveryRow) {
    auto catalogue = makeCatalogue(QStringLiteral("sala1"));
    catalogue->addCalls(30);
    // Only row 3 gets a line-off, so the comparison below covers both a filled off_utc and NULL
    // ones.
    catalogue->endCall(3);
    catalogue->setHash(3, kHash);

    const auto result = shipOnce(QStringLiteral("sala1"));
    ASSERT_NO_FATAL_FAILURE(expectBroughtUpToDate(result));
    EXPECT_TRUE(result.lines.last().startsWith(QStringLiteral("situação: em dia, revisão enviada")))
        << result.lines.last().toStdString();

    EXPECT_EQ(centralRows(QStringLiteral("sala1"), catalogue->id()), catalogue->rows());
    // The host is not something the test wrote into the catalogue: shipOnce hands it to the
    // Shipper as "pc-" plus the logger's name.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT host FROM calls WHERE id = 3")),
              QStringLiteral("pc-sala1"));
    // No WHERE is needed, since a single logger with a single catalogue has shipped and left one
    // position.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT revision FROM ship_positions")).toLongLong(),
              catalogue->lastRevision());
    // A second start finds the schema current and nothing to send.
    const auto again = shipOnce(QStringLiteral("sala1"));
    EXPECT_EQ(again.code, ExitCode::Done);
    // "criado" appears in the line that reports the schema made or updated, so its absence shows
    // that the second run left the schema as it was.
    EXPECT_FALSE(again.lines.join('\n').contains(QStringLiteral("criado")));
    EXPECT_EQ(centralCount(), 30);
}

TEST_F(ShipTest, LaterChangesOfARowReplaceItsCentralCopy) {
    auto catalogue = makeCatalogue(QStringLiteral("sala1"));
    catalogue->addCalls(10);
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    // Checks the starting point: unless all ten rows arrive without a line-off, the later change
    // to row 4 would prove nothing.
    EXPECT_EQ(centralCount(QStringLiteral("off_utc IS NULL")), 10);

    catalogue->endCall(4);
    catalogue->setHash(4, kHash);
    // The change to row 4 and five new rows travel in the same run. The total has to be 10 + 5 =
    // 15; a change stored as a further row would make it larger.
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
    // The latest shipping time serves as a mark of writing: if it stays the same after everything
    // is sent again, the repeated rows did not get a newer stamp.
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
    // The limit is well above the 2500 rows, so row 7 is in the list wherever its revision places
    // it.
    auto rows = reader.rowsAfter(0, 10000);
    // values[0] is the id as text. The search goes by id because a row's place in the list need
    // not match it.
    auto old = std::find_if(rows.begin(), rows.end(),
                            [](const auto& row) { return row.values[0] == "7"; });
    ASSERT_NE(old, rows.end());
    // The revision is held twice, in the row's own field and among its column values. Both go back
    // to 7, or the row would carry two different revisions.
    old->revision = 7;
    old->values[central::kRevisionColumn] = "7";
    // The index is tied to the order of the shipped columns; a column added before off_utc would
    // shift it.
    old->values[12].reset();  // off_utc as it was before the line-off
    PgConnection connection(centralConninfo());
    CentralWriter writer(connection, QStringLiteral("sala1"), QStringLiteral("pc-sala1"),
                         catalogue->id());
    // Given straight to the writer: a Shipper run reads from the catalogue, which no longer holds
    // this older state.
    writer.ship({*old});
    EXPECT_EQ(centralCount(QStringLiteral("id = 7 AND off_utc IS NOT NULL")), 1);
    EXPECT_EQ(centralRows(QStringLiteral("sala1"), catalogue->id()), catalogue->rows());
}

// Both catalogues belong to the same logger and reuse the ids 1 to 5, so only the catalogue id
// keeps their rows apart on the server.
TEST_F(ShipTest, ACatalogueStartedAnewNeverOverwritesTheOldRows) {
    const QString path = cataloguePath(QStringLiteral("sala1"));
    auto first = makeCatalogue(QStringLiteral("sala1"));
    first->addCalls(20);
    // The rows and the id are taken now because the fixture is destroyed before they are compared.
    const auto oldRows = first->rows();
    const QString oldId = first->id();
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    // The fixture must let go of the database before the file is renamed under it.
    first.reset();

    // Renamed aside as corrupt; the logger starts a new one whose ids start again.
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".corrompido")));
    // SQLite finds these side files by the database's name, so leftovers would be matched with the
    // new file at the same path. They may already be gone, so the result of remove is not checked.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    auto second = makeCatalogue(QStringLiteral("sala1"));
    second->addCalls(5);
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);

    EXPECT_EQ(centralRows(QStringLiteral("sala1"), oldId), oldRows);
    EXPECT_EQ(centralRows(QStringLiteral("sala1"), second->id()), second->rows());
    // 20 old rows and 5 new ones. Had the new ids replaced the old rows, the count would have
    // stayed at 20.
    EXPECT_EQ(centralCount(), 25);
}

TEST_F(ShipTest, ACentralSchemaNewerThanTheShipperIsLeftAlone) {
    // The fixture is a temporary and is gone at the end of this statement; the catalogue file
    // stays in the test's folder for the runs that follow.
    makeCatalogue(QStringLiteral("sala1"))->addCalls(3);
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    // The first run is needed to create the table that this changes. 99 stands for a schema from a
    // later program.
    ASSERT_TRUE(server.run(QStringLiteral("central"),
                           QStringLiteral("UPDATE calllog_schema SET version = 99")));
    const auto result = shipOnce(QStringLiteral("sala1"));
    EXPECT_EQ(result.code, ExitCode::Refused);
    EXPECT_TRUE(result.lines.contains(
        QStringLiteral(
            "o catálogo central é de uma versão mais nova que a %1 que este programa conhece")
            .arg(central::kSchemaVersion)))
        << result.lines.join('\n').toStdString();
}

TEST_F(ShipTest, ACatalogueThatCannotBeReadEndsARunOnce) {
    // No catalogue was made: cataloguePath creates the folder, so only the file itself is missing.
    const auto missing = shipOnce(QStringLiteral("sala1"));
    EXPECT_EQ(missing.code, ExitCode::Catalogue);
    EXPECT_EQ(
        missing.lines.last(),
        QStringLiteral("o catálogo %1 não existe").arg(cataloguePath(QStringLiteral("sala1"))));

    QFile junk(cataloguePath(QStringLiteral("sala2")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file exists and is not empty, but its content is no database, a different case from the
    // missing file above. Both end with the same code.
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    const auto unreadable = shipOnce(QStringLiteral("sala2"));
    EXPECT_EQ(unreadable.code, ExitCode::Catalogue);
    // centralCount gives 0 for an empty table and for no table at all, so this holds whether or
    // not the schema was created.
    EXPECT_EQ(centralCount(), 0);
}

// Goes on from shipped rows to statements run directly on the server. Those pass by the shipper,
// so the counts hold only if the database itself keeps them up to date.
TEST_F(ShipTest, TheServersCountOfCallsFollowsEveryWriteOfTheRows) {
    auto sala1 = makeCatalogue(QStringLiteral("sala1"));
    auto sala2 = makeCatalogue(QStringLiteral("sala2"));
    sala1->addCalls(300);
    sala2->addCalls(40);
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    EXPECT_TRUE(countsMatchCalls());

    // Ends calls 1, 8, 15 and so on up to 295, 43 in all, which moves calls already counted into
    // other groups.
    for (qint64 id = 1; id <= 300; id += 7) {
        sala1->endCall(id);
    }
    // Call 8 was ended by the loop, so this is a further change to the same row, and to a column
    // that is no part of the counts' keys.
    sala1->setHash(8, kHash);
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    ASSERT_EQ(shipOnce(QStringLiteral("sala2")).code, ExitCode::Done);
    EXPECT_TRUE(countsMatchCalls());

    // Everything delivered again changes no row, so no count either.
    ASSERT_TRUE(server.run(QStringLiteral("central"),
                           QStringLiteral("UPDATE ship_positions SET revision = 0")));
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    EXPECT_TRUE(countsMatchCalls());
    // 300 calls from sala1 and 40 from sala2. Counting the repeated delivery again would give
    // more.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT sum(calls) FROM calls_tally")).toLongLong(), 340);

    // An administrator's own changes count too.
    ASSERT_TRUE(
        server.run(QStringLiteral("central"),
                   QStringLiteral("DELETE FROM calls WHERE logger = 'sala1' AND id > 250")));
    // Touches calls 1 to 4 of both loggers, eight rows, which become answered calls with 1000 ms
    // of talk each.
    ASSERT_TRUE(server.run(QStringLiteral("central"),
                           QStringLiteral("UPDATE calls SET duration_ms = 1000, ready_utc ="
                                          " started_utc WHERE id < 5")));
    EXPECT_TRUE(countsMatchCalls());
    // Durations, numbers and starts changed: a call leaves its second, digits and month.
    for (const char* sql : {
             "UPDATE calls SET duration_ms = id * 1237 % 400000 WHERE id % 3 = 0",
             "UPDATE calls SET caller_id = '+55 (11) 7' || id, e1_number = NULL WHERE id % 4 = 0",
             "UPDATE calls SET caller_id_reported = '0800' || id WHERE id % 5 = 0",
             "UPDATE calls SET started_utc = started_utc - interval '40 days' WHERE id % 6 = 0",
             "UPDATE calls SET ready_utc = NULL, outcome = 2 WHERE id % 7 = 0",
         }) {
        // Run one after another, the statements overlap: call 12 is changed by the first, second
        // and fourth. Call 3 gets 3711 ms and so falls in second 3. Moving a start back 40 days
        // always changes its month, as no month is that long.
        ASSERT_TRUE(server.run(QStringLiteral("central"), QString::fromLatin1(sql)))
            << server.error().toStdString();
    }
    EXPECT_TRUE(countsMatchCalls());
    // The deletion took calls 251 to 300, so 340 - 50 = 290. The updates only move calls between
    // groups and leave the sum alone.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT sum(calls) FROM calls_tally")).toLongLong(), 290);
}

// One run has to do both jobs: migrate the 100 rows already on the server and ship what the
// catalogue holds beyond them.
TEST_F(ShipTest, ACentralCatalogueOfTheFirstVersionIsBroughtUpToDateWithItsRows) {
    auto catalogue = makeCatalogue(QStringLiteral("sala1"));
    catalogue->addCalls(120);
    catalogue->endCall(3);
    // The first version's schema and rows, as its shipper wrote them.
    ASSERT_NO_FATAL_FAILURE(shipAsOfVersion(1, QStringLiteral("sala1"), catalogue->id(), 100));
    // Makes sure the test starts from the old schema; otherwise the run below would have nothing
    // to migrate.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT version FROM calllog_schema")),
              QStringLiteral("1"));

    const auto result = shipOnce(QStringLiteral("sala1"));
    ASSERT_NO_FATAL_FAILURE(expectBroughtUpToDate(result));
    EXPECT_EQ(centralRows(QStringLiteral("sala1"), catalogue->id()), catalogue->rows());
    // count(DISTINCT) skips NULL, so 120 means that the migrated rows and the newly shipped ones
    // each have a row_id of their own.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT count(DISTINCT row_id) FROM calls")),
              QStringLiteral("120"));
    EXPECT_TRUE(countsMatchCalls());
}

TEST_F(ShipTest, ACentralCatalogueOfTheThirdVersionGetsItsNewCountsFromItsRows) {
    auto catalogue = makeCatalogue(QStringLiteral("sala1"));
    catalogue->addCalls(150);
    for (qint64 id = 1; id <= 150; id += 4) {
        catalogue->endCall(id);
    }
    // The third version's schema and rows, as its shipper wrote them.
    ASSERT_NO_FATAL_FAILURE(shipAsOfVersion(3, QStringLiteral("sala1"), catalogue->id(), 1000));
    // Durations and numbers of every kind, as the rows hold them before the new counts.
    PgConnection(centralConninfo())
        .exec(
            "UPDATE calls SET duration_ms = id * 7919 % 400000, caller_id_reported = '0' || id"
            " WHERE id % 3 = 0");
    EXPECT_EQ(centralValue(QStringLiteral("SELECT version FROM calllog_schema")),
              QStringLiteral("3"));
    // to_regclass gives NULL for a table that does not exist, so "t" confirms that the digit
    // counts are still to be created.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT to_regclass('calls_digits_tally') IS NULL")),
              QStringLiteral("t"));

    catalogue->addCalls(20);
    // Call 2 was shipped before the migration and changes after it, so the new counts have to
    // follow an update as well as the 20 inserts.
    catalogue->endCall(2);
    const auto result = shipOnce(QStringLiteral("sala1"));
    ASSERT_NO_FATAL_FAILURE(expectBroughtUpToDate(result));
    EXPECT_EQ(centralCount(), 170);
    // countsMatchCalls would also agree if both sides were empty; this shows that there are
    // durations to count.
    EXPECT_GT(
        centralValue(QStringLiteral("SELECT sum(calls) FROM calls_duration_tally")).toLongLong(),
        0);
    EXPECT_TRUE(countsMatchCalls());
}

// Like the test for the third version, but starting one version later, and it also looks at the
// digit bits, the state the vacuum leaves and the indexes.
TEST_F(ShipTest, ACentralCatalogueOfTheFourthVersionGetsItsDigitBitsAndCountsFromItsRows) {
    auto catalogue = makeCatalogue(QStringLiteral("sala1"));
    catalogue->addCalls(150);
    for (qint64 id = 1; id <= 150; id += 3) {
        catalogue->endCall(id);
    }
    // The fourth version's schema and rows, as its shipper wrote them.
    ASSERT_NO_FATAL_FAILURE(shipAsOfVersion(4, QStringLiteral("sala1"), catalogue->id(), 1000));
    // Numbers of every kind and durations on the whole seconds, as the rows hold them before
    // the bits.
    PgConnection(centralConninfo())
        .exec(
            "UPDATE calls SET duration_ms = (id % 7) * 60000, caller_id = '+55 (11) 7' || id,"
            " caller_id_reported = CASE WHEN id % 2 = 0 THEN '0' || id END WHERE id % 4 = 0");
    EXPECT_EQ(centralValue(QStringLiteral("SELECT version FROM calllog_schema")),
              QStringLiteral("4"));
    // Confirms that the digit bits do not exist yet, so the ones checked at the end were worked
    // out by the migration or on later writes.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT count(*) FROM information_schema.columns"
                                          " WHERE column_name = 'digit_bits_low'")),
              QStringLiteral("0"));

    catalogue->addCalls(20);
    catalogue->endCall(2);
    const auto result = shipOnce(QStringLiteral("sala1"));
    ASSERT_NO_FATAL_FAILURE(expectBroughtUpToDate(result));
    EXPECT_EQ(centralCount(), 170);
    // The caller numbers written above all contain a 7 and those calls have durations, so this
    // column cannot sum to 0 once the migration has counted them.
    EXPECT_GT(centralValue(QStringLiteral("SELECT sum(calls_7) FROM calls_digits_duration_tally"))
                  .toLongLong(),
              0);
    // The migration's vacuum: the rows rewritten with their bits are all visible to an
    // index alone.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT relallvisible = relpages FROM pg_class"
                                          " WHERE relname = 'calls'")),
              QStringLiteral("t"));
    EXPECT_TRUE(countsMatchCalls());
    // The later versions' indexes: the numbers with signs, the rows by revision shipped.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname IN"
                                          " ('calls_numbers_not_all_digits',"
                                          " 'calls_shipped_revision')")),
              QStringLiteral("2"));
}

}  // namespace calllog
