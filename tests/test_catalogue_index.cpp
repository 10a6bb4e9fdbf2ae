// The index tool on a folder the logger itself wrote: the recordings it finds are the calls
// the logger kept, with their port, start, length, hash and, from the saved panes, their
// direction and numbers; run again it adds nothing, and what it cannot read it names.
#include <map>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "catalogue/UtcText.h"
#include "tests/soak/SoakRig.h"
#include "tests/support/CatalogueRows.h"

namespace calllog {

namespace {

// The exit code stays -1 unless the tool ended by itself, so a crash cannot pass for one of its
// own codes.
struct ToolRun {
    int exitCode = -1;
    QStringList output;
};

ToolRun runIndex(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(CALLLOGGER_INDEX_PROGRAM), arguments);
    EXPECT_TRUE(tool.waitForFinished(120'000));
    ToolRun run;
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    // Standard output comes first and errors after it, with blank lines dropped. The tests pick
    // lines by position, so this order matters to them.
    run.output = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError())
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// Keys the rows by recording path so that two catalogues can be compared file by file. Rows
// without a recording are left out, and of two rows with the same path only the later would
// remain.
std::map<QString, QVariantMap> byRecording(const QString& database) {
    std::map<QString, QVariantMap> rows;
    for (QVariantMap& row :
         catalogueRows(database, "SELECT * FROM calls WHERE recording IS NOT NULL")) {
        // The key is read safely from the row: std::move is only a cast, and the map's contents
        // move in the assignment, after the key has been made.
        rows[row["recording"].toString()] = std::move(row);
    }
    return rows;
}

// The recorded folder is made once and shared, so a test must leave logger.db and the recordings
// as it found them; changes are made on copies.
class CatalogueIndex : public ::testing::Test {
  protected:
    // Ten minutes of two boards' calls, the panes saved, the logger closed; its own
    // catalogue is put aside for the index tool's to be compared with.
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        SoakRig::Options options;
        options.seed = 3;
        options.alarmsPerHour = 0;
        options.keepRecordings = true;
        options.folder = folder_->path();
        {
            // The inner block destroys the rig, and with it the logger's hold on the database,
            // before the file is renamed.
            SoakRig rig(options);
            rig.click("btnInicia");
            rig.click("btnLoggerOn");
            rig.run(10 * 60'000);
            rig.click("btnLoggerOff");
            rig.click("btnFinaliza");
            rig.deliverEvents();
            // The line-offs reach the catalogue on its own thread after the handlers, and
            // the hashes only while the logger runs: a row still open there looks hashed.
            ASSERT_TRUE(catalogueSettled(rig.form().catalogue()));
            ASSERT_TRUE(waitUntilHashed(rig.programFolder() + QStringLiteral("chamadas.db")));
            // The saved panes are where the index tool gets direction and numbers; the WAV files
            // alone would not give it those columns.
            rig.click("btnSalvarlog");
        }
        const QString db = folder_->filePath(QStringLiteral("chamadas.db"));
        ASSERT_TRUE(QFile::rename(db, folder_->filePath(QStringLiteral("logger.db"))));
        // SQLite finds these side files by the database's name, so leftovers would be taken for
        // part of any new chamadas.db. A missing file just makes remove return false, which is
        // fine here.
        QFile::remove(db + QStringLiteral("-wal"));
        QFile::remove(db + QStringLiteral("-shm"));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    static QString path(const char* name) { return folder_->filePath(QLatin1String(name)); }

    static QTemporaryDir* folder_;
};

QTemporaryDir* CatalogueIndex::folder_ = nullptr;

TEST_F(CatalogueIndex, RebuildsTheLoggersRecordingsAndAddsNothingTheSecondTime) {
    const QString imported = path("imported.db");
    const ToolRun first = runIndex({QStringLiteral("--catalogo"), imported, folder_->path()});
    ASSERT_EQ(first.exitCode, 0) << first.output.join('\n').toStdString();

    const std::map<QString, QVariantMap> logger = byRecording(path("logger.db"));
    const std::map<QString, QVariantMap> index = byRecording(imported);
    ASSERT_GT(logger.size(), 200U);
    ASSERT_EQ(index.size(), logger.size());
    // QString::arg replaces both %1 marks with the same number, so this also demands that every
    // added recording was matched to a saved log: 240 recordings must read "240 (240 ...".
    EXPECT_EQ(first.output.value(0),
              QStringLiteral("Gravações adicionadas ao catálogo: %1 (%1 com os números de um log "
                             "salvo)")
                  .arg(logger.size()));
    EXPECT_EQ(first.output.value(1), QStringLiteral("Gravações que já estavam no catálogo: 0"));
    EXPECT_EQ(first.output.value(2), QStringLiteral("Arquivos que não puderam ser lidos: 0"));
    for (const auto& [recording, kept] : logger) {
        SCOPED_TRACE(recording.toStdString());
        const QVariantMap& row = index.at(recording);
        for (const char* column : {"board", "slot", "port", "direction", "caller_id", "e1_number",
                                   "frames", "bytes", "sha256"}) {
            EXPECT_EQ(row[column], kept[column]) << column;
        }
        EXPECT_EQ(row["source"], "import");
        EXPECT_EQ(row["ended_by"], "import");
        // The name holds the second the recording was asked for, just after the line-ready.
        const qint64 ready = *catalogue::utcMs(row["ready_utc"].toString());
        const qint64 loggerReady = *catalogue::utcMs(kept["ready_utc"].toString());
        EXPECT_GE(ready, loggerReady - 1000);
        EXPECT_LE(ready, loggerReady + 1000);
        // An imported call has only its audio to be measured by, at 8 frames a millisecond: 4,000
        // frames make 500 ms.
        EXPECT_EQ(row["duration_ms"].toLongLong(), row["frames"].toLongLong() / 8);
    }

    // The same command on the same catalogue: each recording must now be recognised, and finding
    // nothing to add still counts as success.
    const ToolRun second = runIndex({QStringLiteral("--catalogo"), imported, folder_->path()});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.output.value(0),
              QStringLiteral("Gravações adicionadas ao catálogo: 0 (0 com os números de um log "
                             "salvo)"));
    EXPECT_EQ(second.output.value(1),
              QStringLiteral("Gravações que já estavam no catálogo: %1").arg(logger.size()));
    EXPECT_EQ(byRecording(imported).size(), logger.size());
}

TEST_F(CatalogueIndex, TheLoggersOwnCatalogueGetsOnlyWhatItLacksAndUnreadableFilesAreNamed) {
    // Works on a copy, because a row is deleted below and the other test needs logger.db complete.
    const QString own = path("own.db");
    ASSERT_TRUE(QFile::copy(path("logger.db"), own));
    const std::map<QString, QVariantMap> before = byRecording(own);
    ASSERT_FALSE(before.empty());
    // One recording the catalogue lost, one file that is no recording, one name not ours.
    const QString lost = before.begin()->first;
    ASSERT_TRUE(executeOn(own, "DELETE FROM calls WHERE recording = ?1", {lost}));
    QDir().mkpath(path("13"));
    // The name has the logger's form, so the tool tries to read the file and must report it. The
    // empty notes.wav does not, and is passed over without being counted as unreadable.
    QFile junk(path("13/GLogger07-20240131_130000.wav"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a recording");
    junk.close();
    QFile other(path("13/notes.wav"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    const ToolRun run = runIndex({QStringLiteral("--catalogo"), own, folder_->path()});
    // Both files go before the checks, so the shared folder is restored whatever the checks find.
    QFile::remove(junk.fileName());
    QFile::remove(other.fileName());
    // One unreadable file makes the exit code 1, though the rest of the work was done and the lost
    // recording was added back.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output.value(0),
              QStringLiteral("Gravações adicionadas ao catálogo: 1 (1 com os números de um log "
                             "salvo)"));
    EXPECT_EQ(run.output.value(1),
              QStringLiteral("Gravações que já estavam no catálogo: %1").arg(before.size() - 1));
    EXPECT_EQ(run.output.value(2), QStringLiteral("Arquivos que não puderam ser lidos: 1"));
    EXPECT_EQ(run.output.value(3),
              QStringLiteral("  13/GLogger07-20240131_130000.wav: não é uma gravação WAV legível"));
    const std::map<QString, QVariantMap> after = byRecording(own);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.at(lost)["sha256"], before.at(lost)["sha256"]);
    EXPECT_EQ(after.at(lost)["caller_id"], before.at(lost)["caller_id"]);
    // Taken over all calls, with or without a recording. DISTINCT skips NULL, so a row added
    // without a revision would fail this as surely as a repeated one.
    const auto revisions =
        catalogueRows(own, "SELECT count(DISTINCT revision) AS d, count(*) AS n FROM calls");
    EXPECT_EQ(revisions[0]["d"], revisions[0]["n"]) << "every row its own revision";
}

TEST(CatalogueIndexUse, AWrongCommandLineOrANewerCatalogueIsRefused) {
    QTemporaryDir folder;
    EXPECT_EQ(runIndex({}).exitCode, 2);
    EXPECT_EQ(runIndex({folder.filePath(QStringLiteral("missing"))}).exitCode, 2);
    const QString db = folder.filePath(QStringLiteral("chamadas.db"));
    // Creates a database whose only content is a schema version of 99, higher than the tool
    // accepts.
    ASSERT_TRUE(executeOn(db, "PRAGMA user_version = 99", {}));
    // Read inside a lambda so that the file is closed again before the tool runs.
    const QByteArray bytes = [&] {
        QFile f(db);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // No --catalogo is given, so the tool must turn to chamadas.db inside the folder, as the path
    // in the expected message shows.
    const ToolRun run = runIndex({folder.path()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output.value(3),
              QStringLiteral("calllog-index: não foi possível usar o catálogo %1: criado por "
                             "uma versão mais nova do programa")
                  .arg(db));
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes) << "a newer catalogue is left as it is";
}

}  // namespace
}  // namespace calllog
