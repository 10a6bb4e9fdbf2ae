// Catalogues the browser cannot read are named in the window in one sentence, never a
// crash; it opens the catalogue once it can.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "tests/browser/BrowserFixture.h"

namespace calllog {

namespace {

using BrowserBadInput = BrowserFixture;

// A database of SQLite with only its version set, or nothing else.
void writeVersion(const QString& path, int version) {
    // The table gives the file content even for version 0: sqlite3_open alone puts nothing on
    // disk. A failed ASSERT leaves this function, not the test that called it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const QByteArray sql =
        "CREATE TABLE t (x); PRAGMA user_version = " + QByteArray::number(version);
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(BrowserBadInput, UnreadableCataloguesAreNamedInOneSentence) {
    // `make` puts the bad catalogue at the path it is given, or nothing for the missing one; the
    // %1 of `sentence` is then filled with that path. The 7 in the last sentence is the version
    // that its `make` writes.
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        QString sentence;
    } cases[] = {
        {"missing", [](const QString&) {}, QStringLiteral("O catálogo %1 não foi encontrado.")},
        {"corrupt",
         [](const QString& path) {
             // The file closes at the end of the lambda, so its 8192 bytes are on disk when the
             // window opens it.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(8192, 'x'));
         },
         QStringLiteral("O catálogo %1 está corrompido e não pode ser lido.")},
        {"a folder", [](const QString& path) { QDir().mkpath(path); },
         QStringLiteral("%1 não é um arquivo de catálogo.")},
        {"not a catalogue", [](const QString& path) { writeVersion(path, 0); },
         QStringLiteral("O arquivo %1 não é um catálogo de chamadas.")},
        {"newer", [](const QString& path) { writeVersion(path, 7); },
         QStringLiteral("O catálogo %1 é de uma versão mais nova (7) do que esta versão do "
                        "Chamadas lê (1).")},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own for each case, ruim1.db to ruim5.db, so that nothing is left over from
        // the case before.
        const QString path = folder.filePath(QStringLiteral("ruim%1.db").arg(++made));
        c.make(path);
        openWindow(path);
        EXPECT_EQ(text("lblErro"), c.sentence.arg(path));
        EXPECT_FALSE(text("lblErro").contains(QLatin1Char('\n')));
        EXPECT_TRUE(tableRows().isEmpty());
        // A second try at the same file must end in the same sentence, neither cleared nor added
        // to.
        window->poll();  // and again, as the timer does
        EXPECT_EQ(text("lblErro"), c.sentence.arg(path));
        window.reset();
    }
}

TEST_F(BrowserBadInput, ALockedCatalogueIsNamedAndOpenedOnceFreed) {
    // One row, so that the table's row count tells when the catalogue has been opened.
    insertCall({});
    // The fixture's own connection would stand in the way of the exclusive lock taken below.
    closeCatalogue();
    // Another program holding the whole file, as an exclusive lock on a catalogue does.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(cataloguePath()).constData(), &holder), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode, set
    // before the transaction, keeps readers out too.
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                           " UPDATE calls SET revision = revision + 100;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    openWindow();
    EXPECT_EQ(text("lblErro"),
              QStringLiteral("O catálogo %1 está bloqueado por outro programa; tente de novo em "
                             "instantes.")
                  .arg(cataloguePath()));
    // The rollback undoes the raised revisions but does not free the file: in exclusive locking
    // mode SQLite holds its locks until the connection closes.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Nothing asks the window to poll here, so it must try again by itself within two seconds. The
    // sentence goes once the catalogue is open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tableRows().size() == 1; }, 2000));
    EXPECT_EQ(text("lblErro"), QString());
}

// The catalogue is moved away before the window opens and comes back under its name while the
// window is up. The inserted row then shows that the window found it without being opened anew.
TEST_F(BrowserBadInput, ACatalogueThatAppearsLaterIsOpened) {
    QFile::rename(cataloguePath(), cataloguePath() + QStringLiteral(".x"));
    openWindow();
    EXPECT_FALSE(text("lblErro").isEmpty());
    QFile::rename(cataloguePath() + QStringLiteral(".x"), cataloguePath());
    insertCall({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tableRows().size() == 1; }, 2000));
}

}  // namespace

}  // namespace calllog
