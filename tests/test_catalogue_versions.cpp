// The catalogue's file across runs: a second start keeps every row and the catalogue's
// identity; a file of a newer program is reported once and never changed, and the calls
// reach a new catalogue once that file is moved away.
#include <QCryptographicHash>
#include <QFile>

#include "catalogue/CatalogueWriter.h"
#include "tests/support/CatalogueRows.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

class CatalogueFile : public FormFixture {
  protected:
    QString database() const { return folder.filePath(QStringLiteral("chamadas.db")); }
    void call(int16_t port) {
        board->sink->OnLoggerEvent(port, 22);
        board->sink->OnLoggerEvent(port, 23);
    }
    QStringList catalogueLines() const {
        return statusTexts().filter(QStringLiteral("(Catálogo)"));
    }
    QByteArray fileHash() const {
        QFile file(database());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
};

TEST_F(CatalogueFile, ASecondStartKeepsTheRowsAndTheCatalogue) {
    createForm();
    call(5);
    call(6);
    form.reset();
    const auto idBefore = catalogueRows(database(),
                                        "SELECT value FROM catalogue_info"
                                        " WHERE key = 'catalogue_id'");
    const auto rowsBefore = catalogueRows(database());
    ASSERT_EQ(rowsBefore.size(), 2U);

    // The next run's writer on the same folder.
    QStringList reported;
    catalogue::CatalogueWriter next(
        programFolder(), [] { return QDateTime::currentMSecsSinceEpoch(); },
        [&reported](const QString& line) { reported << line; });
    next.start();
    next.lineReady(7, true, QStringLiteral("1133334444"), QStringLiteral("40045000"), QString(),
                   std::nullopt);
    ASSERT_TRUE(catalogueSettled(&next));
    const auto rows = catalogueRows(database());
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0], rowsBefore[0]);
    EXPECT_EQ(rows[1], rowsBefore[1]);
    EXPECT_EQ(rows[2]["port"], qint64{7});
    EXPECT_GT(rows[2]["revision"].toLongLong(), rows[1]["revision"].toLongLong());
    EXPECT_EQ(catalogueRows(database(),
                            "SELECT value FROM catalogue_info"
                            " WHERE key = 'catalogue_id'"),
              idBefore);
    EXPECT_EQ(catalogueRows(database(), "PRAGMA user_version")[0]["user_version"], qint64{1});
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(CatalogueFile, ANewerCatalogueIsReportedOnceLeftAsItIsAndTheCallsWaitForANewOne) {
    ASSERT_TRUE(
        executeOn(database(), "CREATE TABLE calls (id INTEGER PRIMARY KEY, other TEXT)", {}));
    ASSERT_TRUE(executeOn(database(), "PRAGMA user_version = 7", {}));
    const QByteArray before = fileHash();
    createForm();
    call(5);
    turnEventLoop(2500);  // a retry or more
    call(6);
    // The line comes from the catalogue's thread through the event loop.
    for (int turns = 0; turns < 600 && catalogueLines().isEmpty(); ++turns) {
        turnEventLoop(50);
    }
    EXPECT_EQ(fileHash(), before);
    EXPECT_FALSE(QFile::exists(database() + QStringLiteral("-wal")));
    QStringList lines = catalogueLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0],
              QStringLiteral("(Catálogo) - Não foi possível abrir o catálogo de chamadas "
                             "chamadas.db: criado por uma versão mais nova do programa. As "
                             "gravações continuam; as chamadas ficam na memória até o catálogo "
                             "voltar a funcionar."));

    // Moved away by hand: the next try starts a catalogue with the calls that waited.
    ASSERT_TRUE(QFile::rename(database(), database() + QStringLiteral(".nova")));
    ASSERT_TRUE(catalogueSettled(form->catalogue()));
    turnEventLoop(50);  // the line that says so, from the catalogue's thread
    const auto rows = catalogueRows(database());
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0]["port"], qint64{5});
    EXPECT_EQ(rows[1]["port"], qint64{6});
    lines = catalogueLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("(Catálogo) - O catálogo de chamadas chamadas.db voltou a "
                                       "funcionar; as chamadas guardadas na memória foram "
                                       "gravadas."));
}

}  // namespace
}  // namespace calllog
