// The call journal between the handlers and the catalogue: what a killed logger left in it
// reaches the catalogue at the next start, whole records only, never twice; a full journal
// gives way to memory without losing or reordering a call.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "catalogue/CallJournal.h"
#include "catalogue/CatalogueWriter.h"
#include "tests/support/CatalogueRows.h"

namespace calllog {

namespace {

using catalogue::CallJournal;
using catalogue::CatalogueWriter;

// Another program's write lock on the catalogue while it lives.
class LockedCatalogue {
  public:
    explicit LockedCatalogue(const QString& path) {
        sqlite3_open(QFile::encodeName(path).constData(), &db_);
        sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~LockedCatalogue() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    LockedCatalogue(const LockedCatalogue&) = delete;
    LockedCatalogue& operator=(const LockedCatalogue&) = delete;

  private:
    sqlite3* db_ = nullptr;
};

class CatalogueJournal : public ::testing::Test {
  protected:
    QString programFolder() const { return folder.path() + QLatin1Char('/'); }
    QString database() const { return folder.filePath(QStringLiteral("chamadas.db")); }
    QString journal() const { return CatalogueWriter::journalPath(programFolder()); }

    std::unique_ptr<CatalogueWriter> writer(
        std::uint64_t journalBytes = CallJournal::kDefaultBytes) {
        auto w = std::make_unique<CatalogueWriter>(
            programFolder(), [this] { return now += 1000; },
            [this](const QString& line) { lines << line; }, journalBytes);
        w->start();
        return w;
    }
    // A call on `port` with its caller ID, answered and ended.
    static void call(CatalogueWriter& w, int port) {
        w.progress(port, 1);
        w.lineReady(port, true, QStringLiteral("11'%1;").arg(port), QStringLiteral("4004"),
                    QString(), std::nullopt);
        w.lineOff(port, std::nullopt);
    }
    // Ports 1..n called while the catalogue was locked, the writer then gone: the calls are
    // only in the journal, as a killed logger would leave them.
    void callsLeftInTheJournal(int n) {
        const LockedCatalogue lock(database());
        auto w = writer();
        for (int port = 1; port <= n; ++port) {
            call(*w, port);
        }
        EXPECT_TRUE(linesArrive(1));
    }
    // Turns the event loop until the catalogue's thread has sent `n` status lines.
    bool linesArrive(qsizetype n) {
        for (int turns = 0; turns < 200 && lines.size() < n; ++turns) {
            turnEventLoop(50);
        }
        return lines.size() >= n;
    }
    std::vector<QVariantMap> rows() const {
        return catalogueRows(database(),
                             "SELECT port, caller_id, ended_by, off_utc FROM calls"
                             " ORDER BY id");
    }

    QTemporaryDir folder;
    qint64 now = 1'706'700'000'000;
    QStringList lines;
};

TEST_F(CatalogueJournal, CallsOnlyInTheJournalReachTheCatalogueAtTheNextStart) {
    callsLeftInTheJournal(5);
    EXPECT_TRUE(catalogueRows(database()).empty());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("bloqueado por outro programa")));

    auto next = writer();
    ASSERT_TRUE(catalogueSettled(next.get()));
    const auto all = rows();
    ASSERT_EQ(all.size(), 5U);
    for (int port = 1; port <= 5; ++port) {
        SCOPED_TRACE(port);
        const QVariantMap& row = all[static_cast<std::size_t>(port - 1)];
        EXPECT_EQ(row["port"], qint64{port});
        EXPECT_EQ(row["caller_id"], QStringLiteral("11'%1;").arg(port));
        EXPECT_EQ(row["ended_by"], "line-off");
    }
    // It works again: the second start's line says so once its rows are written.
    EXPECT_EQ(lines.size(), 1);
}

struct Damage {
    const char* name;
    // What power left of the journal's last record and what follows it.
    void (*apply)(QFile& file, qint64 lastRecord, qint64 end);
    int wholeCalls;  // of the five, those that end with their line-off
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

const Damage kDamages[] = {
    {"GarbageAfterTheEnd",
     [](QFile& file, qint64, qint64 end) {
         file.seek(end);
         QByteArray garbage(4096, '\0');
         for (int i = 0; i < garbage.size(); ++i) {
             garbage[i] = static_cast<char>((i * 131 + 7) % 251);
         }
         file.write(garbage);
     },
     5},
    {"LastRecordTorn",
     [](QFile& file, qint64 lastRecord, qint64) {
         file.seek(lastRecord + 20);
         file.write(QByteArray(4, '\x5a'));
     },
     4},
    {"LastRecordNeverWritten",
     [](QFile& file, qint64 lastRecord, qint64 end) {
         file.seek(lastRecord);
         file.write(QByteArray(static_cast<int>(end - lastRecord), '\0'));
     },
     4},
};

class CatalogueJournalDamage : public CatalogueJournal,
                               public ::testing::WithParamInterface<Damage> {};

TEST_P(CatalogueJournalDamage, OnlyWholeRecordsAreTakenAndNothingBeforeThemIsLost) {
    callsLeftInTheJournal(5);
    qint64 lastRecord = 0;
    qint64 end = 0;
    {
        CallJournal j;
        ASSERT_TRUE(j.open(journal()));
        ASSERT_EQ(j.leftRecords(), 15U);
        std::uint64_t position = j.committedPosition();
        catalogue::JournalRecord record;
        for (std::uint64_t before = position; j.next(&position, &record); before = position) {
            lastRecord = static_cast<qint64>(CallJournal::kHeadBytes) + static_cast<qint64>(before);
        }
        end = static_cast<qint64>(CallJournal::kHeadBytes) + static_cast<qint64>(position);
    }
    QFile file(journal());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    GetParam().apply(file, lastRecord, end);
    file.close();

    auto next = writer();
    ASSERT_TRUE(catalogueSettled(next.get()));
    auto all = rows();
    ASSERT_EQ(all.size(), 5U);
    for (int port = 1; port <= 5; ++port) {
        SCOPED_TRACE(port);
        EXPECT_EQ(all[static_cast<std::size_t>(port - 1)]["ended_by"],
                  port <= GetParam().wholeCalls ? "line-off" : "restart");
    }
    // The journal goes on after the last whole record.
    call(*next, 9);
    ASSERT_TRUE(catalogueSettled(next.get()));
    next.reset();
    auto again = writer();
    ASSERT_TRUE(catalogueSettled(again.get()));
    all = rows();
    ASSERT_EQ(all.size(), 6U);
    EXPECT_EQ(all[5]["port"], qint64{9});
    EXPECT_EQ(all[5]["ended_by"], "line-off");
}

INSTANTIATE_TEST_SUITE_P(Tails, CatalogueJournalDamage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(CatalogueJournal, RecordsReadTwiceAreWrittenOnce) {
    callsLeftInTheJournal(5);
    QFile::remove(journal() + QStringLiteral(".copia"));
    ASSERT_TRUE(QFile::copy(journal(), journal() + QStringLiteral(".copia")));
    {
        auto next = writer();
        ASSERT_TRUE(catalogueSettled(next.get()));
    }
    const auto written = catalogueRows(database());
    ASSERT_EQ(written.size(), 5U);

    // The journal as it was before the catalogue took its records, as if the mark of how far
    // the catalogue holds them had not reached the disk.
    ASSERT_TRUE(QFile::remove(journal()));
    ASSERT_TRUE(QFile::copy(journal() + QStringLiteral(".copia"), journal()));
    auto again = writer();
    ASSERT_TRUE(catalogueSettled(again.get()));
    EXPECT_EQ(catalogueRows(database()), written);
    call(*again, 7);
    ASSERT_TRUE(catalogueSettled(again.get()));
    const auto all = rows();
    ASSERT_EQ(all.size(), 6U);
    EXPECT_EQ(all[5]["port"], qint64{7});
}

TEST_F(CatalogueJournal, AFullJournalGivesWayToMemoryAndBackInOrder) {
    constexpr int kCalls = 3000;
    std::unique_ptr<CatalogueWriter> w;
    {
        const LockedCatalogue lock(database());
        // Room for a few hundred records: most of these calls wait in memory.
        w = writer(CallJournal::kHeadBytes + 16 * 1024);
        for (int n = 0; n < kCalls; ++n) {
            call(*w, n % 300 + 1);
        }
        EXPECT_TRUE(linesArrive(1));
    }
    ASSERT_TRUE(catalogueSettled(w.get()));
    for (int n = 0; n < 10; ++n) {
        call(*w, 301 + n);  // in the journal again
    }
    ASSERT_TRUE(catalogueSettled(w.get()));
    const auto all = rows();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kCalls + 10));
    for (int n = 0; n < kCalls + 10; ++n) {
        const int port = n < kCalls ? n % 300 + 1 : 301 + n - kCalls;
        ASSERT_EQ(all[static_cast<std::size_t>(n)]["port"], qint64{port}) << n;
        ASSERT_EQ(all[static_cast<std::size_t>(n)]["ended_by"], "line-off") << n;
    }
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("voltou a funcionar")));
}

}  // namespace
}  // namespace calllog
