// The catalogue never costs a recording: a killed process loses no call, and a catalogue
// that cannot be written (full disk, read-only folder, locked, corrupt) is reported once
// while the calls record on and wait in memory until it works again.
#include <csignal>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "catalogue/UtcText.h"
#include "tests/soak/SoakRig.h"
#include "tests/support/CatalogueRows.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ImmutableFolder.h"

namespace calllog {

namespace {

SoakRig::Options busyLines(const QString& folder = {}) {
    SoakRig::Options options;
    options.seed = 5;
    options.alarmsPerHour = 0;
    options.keepRecordings = true;
    options.folder = folder;
    return options;
}

// The name is appended directly, so the rig's program folder has to end in a slash.
QString database(const SoakRig& rig) {
    return rig.programFolder() + QStringLiteral("chamadas.db");
}

QStringList catalogueLines(SoakRig& rig) {
    return rig.form().statusLog().lines().filter(QStringLiteral("(Catálogo)"));
}

int64_t callsUp(const SoakRig& rig) {
    int64_t up = 0;
    for (const auto& [port, calls] : rig.ledger().callsUp) {
        up += calls;
    }
    return up;
}

// count(*) gives a row even for an empty table, so no row at all means the query itself failed.
// That is reported as -1, which cannot be mistaken for a number of calls.
qint64 answeredRows(const QString& path) {
    const auto n =
        catalogueRows(path, "SELECT count(*) AS n FROM calls WHERE ready_utc IS NOT NULL");
    return n.empty() ? -1 : n[0]["n"].toLongLong();
}

// Turns the event loop (the catalogue retries on a timer) until every call that came up
// is in the catalogue.
bool waitForEveryCall(SoakRig& rig, int timeoutMs = 20'000) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        // Equality is asked for, not "at least": a call written twice would push the count past
        // the ledger's and the wait would end in false.
        if (answeredRows(database(rig)) == callsUp(rig)) {
            return true;
        }
        turnEventLoop(100);
    }
    return false;
}

// A fault that holds while it lives.
class Fault {
  public:
    // The tests own faults through unique_ptr<Fault>, so deleting one must reach the derived
    // destructor for its lock or limit to be undone even when an ASSERT leaves the test early.
    virtual ~Fault() = default;
    virtual void release() = 0;
};

// One way for the catalogue to fail. The name also becomes part of the test's name, so it may hold
// only letters and digits here.
struct FaultCase {
    const char* name;
    const char* reason;  // in the status line
    // Made before the window starts (true) or once calls are recording (false).
    bool beforeStart;
    // Receives the folder with its trailing slash. A null result means the fault cannot be made on
    // this machine, and the test is then skipped.
    std::unique_ptr<Fault> (*make)(const QString& programFolder);
};

// GoogleTest finds this by overload and prints the case's name; otherwise it would dump the
// struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// Plays the other program with a second SQLite connection that holds an exclusive transaction
// open. The database file need not exist yet, as sqlite3_open creates it when needed.
class HeldLock final : public Fault {
  public:
    explicit HeldLock(const QString& path) {
        sqlite3_open(QFile::encodeName(path).constData(), &db_);
        // The logger's catalogue thread may be in the middle of a batch: wait for it.
        sqlite3_busy_timeout(db_, 60'000);
        const int status = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a lock that was not taken
        // is recorded as a failure and the test runs on.
        EXPECT_EQ(status, SQLITE_OK) << "the lock was not taken: " << sqlite3_errmsg(db_);
    }
    ~HeldLock() override { release(); }
    // Nothing was written in the transaction, so the rollback only gives up the lock. Clearing db_
    // makes a second call do nothing, which the destructor needs after the test has already
    // released the fault.
    void release() override {
        if (db_ != nullptr) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

  private:
    sqlite3* db_ = nullptr;
};

class FullDisk final : public Fault {
  public:
    // The catalogue's log may grow a little: some writes pass, then none.
    FullDisk() : limit_(std::make_unique<FileSizeLimit>(400'000)) {}
    void release() override { limit_.reset(); }

  private:
    std::unique_ptr<FileSizeLimit> limit_;
};

// Asking for the fault does not prove it took effect, so held() lets the maker check and give the
// case up.
class ReadOnly final : public Fault {
  public:
    explicit ReadOnly(const QString& folder) : folder_(folder) {}
    bool held() const { return folder_.held(); }
    void release() override { folder_.release(); }

  private:
    ImmutableFolder folder_;
};

// For damage done once to a file: there is nothing to undo, but the test can still call release()
// as it does for the others.
class NoFault final : public Fault {
  public:
    void release() override {}
};

// The first two cases strike a catalogue that already works; the last two are in place before the
// logger first opens it.
const FaultCase kFaults[] = {
    {"FullDisk", "disco cheio", false,
     [](const QString&) -> std::unique_ptr<Fault> { return std::make_unique<FullDisk>(); }},
    {"Locked", "bloqueado por outro programa", false,
     [](const QString& folder) -> std::unique_ptr<Fault> {
         return std::make_unique<HeldLock>(folder + QStringLiteral("chamadas.db"));
     }},
    // The hour folder is there already: the recordings can go on in it.
    {"ReadOnlyFolder", "somente para leitura", true,
     [](const QString& folder) -> std::unique_ptr<Fault> {
         // This has to come before the folder turns read-only, because no new entry can be made in
         // it afterwards.
         QDir().mkpath(folder + QStringLiteral("00"));
         auto fault = std::make_unique<ReadOnly>(folder);
         if (!fault->held()) {
             return nullptr;
         }
         return fault;
     }},
    {"Corrupt", "corrompido", true,
     [](const QString& folder) -> std::unique_ptr<Fault> {
         QFile file(folder + QStringLiteral("chamadas.db"));
         if (!file.open(QIODevice::WriteOnly)) {
             return nullptr;
         }
         // A file of 16,384 'x' bytes lacks the header SQLite looks for, so it is not taken for a
         // database. The bytes reach the disk when the QFile is destroyed on return, before the
         // window starts.
         file.write(QByteArray(16 * 1024, 'x'));
         return std::make_unique<NoFault>();
     }},
};

class CatalogueFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CatalogueFaults, RecordingsGoOnTheLineAppearsOnceAndTheRowsArriveLater) {
    const FaultCase& c = GetParam();
    QTemporaryDir folder;
    const QString programFolder = folder.path() + QLatin1Char('/');
    std::unique_ptr<Fault> fault;
    // A fault of this kind must exist before the rig is built, since the rig opens the catalogue.
    // The others are made after a minute of normal recording, so they interrupt a catalogue that
    // has rows.
    if (c.beforeStart) {
        fault = c.make(programFolder);
        if (!fault) {
            GTEST_SKIP() << "this file system or user cannot make the fault";
        }
    }
    SoakRig rig(busyLines(folder.path()));
    rig.click("btnInicia");
    rig.click("btnLoggerOn");
    rig.run(60'000);
    if (!fault) {
        fault = c.make(programFolder);
    }
    // Counted from here so that the recordings of the first minute cannot hide a stop caused by
    // the fault.
    const int64_t startsBefore = rig.ledger().recordStarts;
    rig.run(3 * 60'000);
    EXPECT_GT(rig.ledger().recordStarts - startsBefore, 20) << "recordings stopped";
    // The catalogue's thread meets the fault at its next batch; its line comes to the window
    // through the event loop.
    for (int turns = 0; turns < 200 && catalogueLines(rig).isEmpty(); ++turns) {
        turnEventLoop(50);
    }
    QStringList lines = catalogueLines(rig);
    // Three minutes of calls bring many chances to fail, yet the trouble may be told only once.
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.reason))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1Char('<')) && !lines[0].contains("nPort"))
        << "a line for port 0";

    // The lines stay busy for another minute after the fault ends, so new calls arrive together
    // with those that waited in memory, and then the logger is shut down in the usual way.
    fault->release();
    rig.run(60'000);
    rig.click("btnLoggerOff");
    rig.click("btnFinaliza");
    rig.deliverEvents();
    EXPECT_TRUE(catalogueSettled(rig.form().catalogue()));
    EXPECT_TRUE(waitForEveryCall(rig)) << answeredRows(database(rig)) << " of " << callsUp(rig);
    EXPECT_TRUE(waitUntilHashed(database(rig)));
    // Looks for finished recordings of status 0 that never got a hash; a call that waited out the
    // fault must be completed like any other.
    const auto unrecorded =
        catalogueRows(database(rig),
                      "SELECT count(*) AS n FROM calls WHERE record_status = 0 AND"
                      " record_stop_utc IS NOT NULL AND sha256 IS NULL");
    EXPECT_EQ(unrecorded[0]["n"].toLongLong(), 0);
    lines = catalogueLines(rig);
    // A corrupt file is moved aside and a new catalogue started at once, so there is no later
    // recovery to report: the single line names both files. The other faults add a second line
    // when writing works again.
    if (QString::fromUtf8(c.name) == QLatin1String("Corrupt")) {
        ASSERT_EQ(lines.size(), 1);
        const QStringList aside = QDir(folder.path()).entryList({"chamadas.db.corrompido-*"});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(lines[0].contains(aside[0]) && lines[0].contains("chamadas.db"));
        QFile kept(folder.filePath(aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray(16 * 1024, 'x')) << "the corrupt file is kept whole";
    } else {
        ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[1].contains(QStringLiteral("voltou a funcionar")));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, CatalogueFaults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& param) {
                             return std::string(param.param.name);
                         });

struct KillCase {
    const char* name;
    // The catalogue locked by another program while the logger ran: every row it had was
    // still only in the journal when it was killed.
    bool locked;
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

class CatalogueRestart : public ::testing::TestWithParam<KillCase> {};

// Runs the logger in a separate process that gets killed, then starts a new one on the same folder
// and compares the catalogue with the files on disk.
TEST_P(CatalogueRestart, AKilledLoggerLosesNoCallAndItsOpenCallsAreClosedFromTheirFiles) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chamadas.db"));
    std::unique_ptr<HeldLock> lock;
    // Taken before the process starts, so that it never gets a chance to write a row.
    if (GetParam().locked) {
        lock = std::make_unique<HeldLock>(path);
    }
    QProcess soak;
    soak.start(QStringLiteral(CALLLOGGER_SOAK_PROGRAM),
               {"--kill-after-minutes", "3", "--keep", "--folder", folder.path()});
    ASSERT_TRUE(soak.waitForFinished(120'000));
    // A normal exit would have closed the calls properly and left nothing to recover, so the
    // process must have died by the kill.
    ASSERT_EQ(soak.exitStatus(), QProcess::CrashExit);
    QStringList open;
    for (const QString& line : QString::fromLocal8Bit(soak.readAllStandardOutput()).split('\n')) {
        // The program prints "open " and a path for each recording in progress. The five leading
        // characters are cut off and the path made relative to the folder, the form the recording
        // column uses.
        if (line.startsWith("open ")) {
            open << QDir(folder.path()).relativeFilePath(line.mid(5));
        }
    }
    ASSERT_GT(open.size(), 20);
    QStringList files;
    for (QDirIterator it(folder.path(), {QStringLiteral("*.wav")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        files << QDir(folder.path()).relativeFilePath(it.next());
    }
    // The lock must go before the rig is built, or the new logger would meet it too and could not
    // write what the journal holds.
    if (lock) {
        EXPECT_TRUE(catalogueRows(path).empty()) << "the catalogue took no row while locked";
        lock.reset();
    }

    // Started again: what the journal held is written first, so every call whose line-ready
    // was handled is there; then the calls left open are closed from what their files hold.
    SoakRig rig(busyLines(folder.path()));
    ASSERT_TRUE(catalogueSettled(rig.form().catalogue()));
    QStringList kept;
    for (const QVariantMap& row :
         catalogueRows(path, "SELECT recording FROM calls WHERE recording IS NOT NULL")) {
        kept << row["recording"].toString();
    }
    files.sort();
    kept.sort();
    // Sorted and compared whole, this fails for a file without a row, a row without a file, and a
    // file listed twice.
    EXPECT_EQ(kept, files);
    ASSERT_TRUE(waitUntilHashed(path));
    EXPECT_TRUE(catalogueLines(rig).isEmpty());
    int closed = 0;
    for (const QVariantMap& row : catalogueRows(path)) {
        const QString recording = row["recording"].toString();
        // Calls that ended before the kill have their own ending and are not held to the restart
        // rules.
        if (!open.contains(recording)) {
            continue;
        }
        SCOPED_TRACE(recording.toStdString());
        ++closed;
        EXPECT_EQ(row["ended_by"], "restart");
        int64_t frames = 0;
        EXPECT_EQ(SoakRig::checkWav(folder.filePath(recording), 2, &frames), QString());
        EXPECT_EQ(row["frames"].toLongLong(), frames);
        EXPECT_EQ(row["sha256"].toString(), sha256Of(folder.filePath(recording)));
        // The end is worked out from the audio: start plus length, at 8 frames a millisecond. A
        // file of 24,000 frames ends 3,000 ms after its start. The recording's start is used if it
        // is known, else the moment the line was ready.
        const QString from = row["record_start_utc"].isValid() ? row["record_start_utc"].toString()
                                                               : row["ready_utc"].toString();
        EXPECT_EQ(row["off_utc"].toString(),
                  catalogue::utcText(*catalogue::utcMs(from) + frames / 8));
    }
    // Without this count an open call missing from the catalogue would go unnoticed, as the loop
    // visits only rows that exist.
    EXPECT_EQ(closed, open.size());
    const auto stillOpen =
        catalogueRows(path, "SELECT count(*) AS n FROM calls WHERE off_utc IS NULL");
    EXPECT_EQ(stillOpen[0]["n"].toLongLong(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kills, CatalogueRestart,
                         ::testing::Values(KillCase{"CatalogueWorking", false},
                                           KillCase{"CatalogueLocked", true}),
                         [](const ::testing::TestParamInfo<KillCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace calllog
