// What each handler leaves in the catalogue, with a scripted board: the row's facts and
// times, values stored exactly as read, and rows written whatever the panes let through.
#include <QLineEdit>
#include <QUuid>

#include "catalogue/UtcText.h"
#include "tests/support/CatalogueRows.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

// Drives the form's board handlers through the scripted board's sink and compares the rows they
// leave in chamadas.db. The tests set what the board will answer, fire events while moving the
// clock by hand, then call rows(), which waits for the catalogue to settle before reading the
// file. Expected times come from now(), so it has to be taken at the moment of the event, before
// the clock moves on. The parameterized suite repeats one call under several pane settings and
// expects a full row each time.
class CatalogueRowTest : public FormFixture {
  protected:
    void SetUp() override { createForm(); }

    void fire(int16_t port, int16_t status) { board->sink->OnLoggerEvent(port, status); }
    std::vector<QVariantMap> rows() const {
        // Rows are written on the catalogue's own thread, so reading at once could miss some.
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function returning a vector.
        EXPECT_TRUE(catalogueSettled(form->catalogue()));
        return catalogueRows(folder.filePath(QStringLiteral("chamadas.db")));
    }
    QString now() const {
        return catalogue::utcText(QDateTime(clock->date, clock->time).toMSecsSinceEpoch());
    }
};

TEST_F(CatalogueRowTest, ACallAndAnAttemptWithTheirFacts) {
    callerIdBytes = "1133334444";
    e1NumberBytes = "40045000";
    board->direction[5] = 2;
    fire(5, 1);
    const QString seized = now();
    // The two seconds separate started_utc from ready_utc: the call is seized at 14:05:12 and
    // ready at 14:05:14, the time in the recording's name.
    clock->time = clock->time.addSecs(2);
    board->sink->OnCallerID(5, QStringLiteral("1133334444"));
    fire(5, 22);
    const QString ready = now();
    board->sink->OnRecordStart(5);
    clock->time = clock->time.addSecs(30);
    fire(5, 20);
    fire(5, 21);
    fire(5, 23);
    const QString off = now();
    board->sink->OnRecordStop(5, 0);
    fire(7, 2);  // busy, then released without a line-ready
    fire(7, 23);
    fire(9, 23);  // a line-off alone

    const std::vector<QVariantMap> all = rows();
    ASSERT_EQ(all.size(), 3U);
    const QVariantMap& call = all[0];
    EXPECT_EQ(call["board"], qint64{1});
    EXPECT_EQ(call["slot"], qint64{5});
    EXPECT_EQ(call["port"], qint64{5});
    EXPECT_EQ(call["direction"], "Sainte");
    EXPECT_EQ(call["caller_id"], "1133334444");
    EXPECT_FALSE(call["caller_id_reported"].isValid()) << "the same as the library's";
    EXPECT_EQ(call["e1_number"], "40045000");
    EXPECT_EQ(call["outcome"], qint64{1});
    // Only 1, 20 and 21 count as progress; 22 and 23 show up as ready_utc and off_utc instead.
    EXPECT_EQ(call["progress"], "1,20,21");
    EXPECT_EQ(call["started_utc"], seized);
    EXPECT_EQ(call["ready_utc"], ready);
    EXPECT_EQ(call["off_utc"], off);
    // Counted from ready to off, 30 s; counting from the seizure would give 32'000.
    EXPECT_EQ(call["duration_ms"], qint64{30'000});
    // offsetFromUtc is in seconds, so a zone three hours behind UTC gives -10800 / 60 = -180.
    EXPECT_EQ(call["local_offset_min"],
              qint64{QDateTime(clock->date, clock->time).offsetFromUtc() / 60});
    EXPECT_EQ(call["recording"], "14/GLogger05-20240131_140514.wav");
    EXPECT_EQ(call["record_status"], qint64{0});
    EXPECT_EQ(call["record_start_utc"], ready);
    EXPECT_EQ(call["stop_status"], qint64{0});
    EXPECT_EQ(call["record_stop_utc"], off);
    EXPECT_EQ(call["record_stop_status"], qint64{0});
    EXPECT_EQ(call["ended_by"], "line-off");
    EXPECT_EQ(call["source"], "logger");
    EXPECT_TRUE(call["ready_utc"].toString().endsWith('Z'));

    const QVariantMap& busy = all[1];
    EXPECT_EQ(busy["port"], qint64{7});
    EXPECT_EQ(busy["outcome"], qint64{2});
    EXPECT_FALSE(busy["ready_utc"].isValid());
    EXPECT_FALSE(busy["recording"].isValid());
    EXPECT_EQ(busy["ended_by"], "line-off");
    // A line-off with nothing before it still makes a row, but one without an outcome.
    EXPECT_FALSE(all[2]["outcome"].isValid());
    EXPECT_EQ(all[2]["port"], qint64{9});

    // Every write gave its row a revision above all before it.
    EXPECT_LT(all[0]["revision"].toLongLong(), all[1]["revision"].toLongLong());
    EXPECT_LT(all[1]["revision"].toLongLong(), all[2]["revision"].toLongLong());
    const auto info = catalogueRows(folder.filePath(QStringLiteral("chamadas.db")),
                                    "SELECT value FROM catalogue_info WHERE key = 'catalogue_id'");
    ASSERT_EQ(info.size(), 1U);
    // fromString gives a null UUID for text it cannot parse, so this also catches an empty or
    // malformed identity.
    EXPECT_EQ(QUuid::fromString(info[0]["value"].toString()).isNull(), false);
}

TEST_F(CatalogueRowTest, ASecondLineReadyEndsTheFirstCallAndAFailedRecordingKeepsNoFile) {
    fire(5, 22);
    clock->time = clock->time.addSecs(5);
    // Set after the first call is ready, so only the second call's recording fails.
    board->status["RecordFile"] = 14;
    fire(5, 22);
    const std::vector<QVariantMap> all = rows();
    ASSERT_EQ(all.size(), 2U);
    EXPECT_EQ(all[0]["ended_by"], "line-ready");
    // With no line-off between them, the second line-ready closes the first row at its own time.
    EXPECT_EQ(all[0]["off_utc"], now());
    EXPECT_EQ(all[1]["record_status"], qint64{14});
    EXPECT_FALSE(all[1]["recording"].isValid());
    EXPECT_FALSE(all[1]["off_utc"].isValid());
}

TEST_F(CatalogueRowTest, TextsAreStoredExactlyAsRead) {
    const QByteArray fromLibrary[] = {
        "'; DROP TABLE calls; --", R"("1133";"4444")",
        QByteArray(board::kCallerDataSize, '9'),  // fills the buffer, no NUL
        "Jo\xe3o",                                // Windows-1252
    };
    const QString fromLibraryAsText[] = {
        QStringLiteral("'; DROP TABLE calls; --"),
        QStringLiteral("\"1133\";\"4444\""),
        QString(board::kCallerDataSize, QLatin1Char('9')),
        QStringLiteral("João"),
    };
    // The NUL sits in the middle, so code that treats the text as a C string would keep only "11".
    // Each reported text also differs from the library's for the same port, as an equal one leaves
    // caller_id_reported without a value.
    QString withNul = QStringLiteral("11");
    withNul += QChar(0);
    withNul += QStringLiteral("33'\";");
    const QString reported[] = {withNul, QString(10'000, QLatin1Char('7')),
                                QStringLiteral("x'); DELETE FROM calls; --"),
                                QStringLiteral("ação")};
    for (int i = 0; i < 4; ++i) {
        callerIdBytes = fromLibrary[i];
        // The reversed index sends each text through both columns: port 1 gets fromLibrary[0] as
        // caller and fromLibrary[3] as E1 number.
        e1NumberBytes = fromLibrary[3 - i];
        board->sink->OnCallerID(static_cast<int16_t>(i + 1), reported[i]);
        fire(static_cast<int16_t>(i + 1), 22);
    }
    const std::vector<QVariantMap> all = rows();
    ASSERT_EQ(all.size(), 4U);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[static_cast<size_t>(i)]["caller_id"].toString(), fromLibraryAsText[i]);
        EXPECT_EQ(all[static_cast<size_t>(i)]["e1_number"].toString(), fromLibraryAsText[3 - i]);
        EXPECT_EQ(all[static_cast<size_t>(i)]["caller_id_reported"].toString(), reported[i]);
    }
}

struct PaneSetting {
    const char* name;
    bool showLog;
    const char* filter;
    bool recordFileReached;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in PaneSetting's namespace;
// without it a failure prints the struct's raw bytes.
void PrintTo(const PaneSetting& setting, std::ostream* os) {
    *os << setting.name;
}

class CatalogueWhateverThePanes : public CatalogueRowTest,
                                  public ::testing::WithParamInterface<PaneSetting> {};

TEST_P(CatalogueWhateverThePanes, EveryCallIsKept) {
    setShowLog(GetParam().showLog);
    child<QLineEdit>("txtCanal")->setText(QString::fromLatin1(GetParam().filter));
    fire(5, 3);
    fire(5, 22);
    board->sink->OnRecordStart(5);
    // The caller ID comes after line-ready here, unlike in the first test, and must still land on
    // the same row.
    board->sink->OnCallerID(5, QStringLiteral("2122223333"));
    fire(5, 23);
    board->sink->OnRecordStop(5, 0);
    const std::vector<QVariantMap> all = rows();
    ASSERT_EQ(all.size(), 1U);
    const QVariantMap& call = all[0];
    EXPECT_EQ(call["outcome"], qint64{3});
    EXPECT_EQ(call["direction"], "Entrante");
    EXPECT_EQ(call["caller_id_reported"], "2122223333");
    EXPECT_EQ(call["ended_by"], "line-off");
    EXPECT_TRUE(call["off_utc"].isValid());
    EXPECT_EQ(call["recording"].isValid(), GetParam().recordFileReached);
    EXPECT_EQ(call["stop_status"].isValid(), GetParam().recordFileReached);
}

INSTANTIATE_TEST_SUITE_P(Panes, CatalogueWhateverThePanes,
                         ::testing::Values(PaneSetting{"ShowLogOff", false, "", true},
                                           PaneSetting{"OtherChannel", true, "9", true},
                                           // Board events go on without their lines.
                                           PaneSetting{"FilterNotANumber", true, "x", true}),
                         [](const ::testing::TestParamInfo<PaneSetting>& param) {
                             // Becomes the suffix of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace calllog
