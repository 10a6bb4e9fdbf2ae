// Where each call's recording goes: the hour folder and the file name built from the clock.
#include <set>

#include <QDir>
#include <QFile>

#include "core/RecordingPath.h"
#include "tests/support/CatalogueRows.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

// One moment on one port, with the folder and file name that must come from it.
struct NameCase {
    int port;
    QDate date;
    QTime time;
    const char* folder;
    const char* file;
};

// The cases cover the padding: ports to at least two digits but never cut, the year to four, so
// 999 becomes 0999, and port -1 keeps its sign in front of the padded 01.
const NameCase kNames[] = {
    {5, {2024, 1, 31}, {14, 5, 12}, "/prog/14", "GLogger05-20240131_140512.wav"},
    {125, {2024, 1, 31}, {14, 5, 12}, "/prog/14", "GLogger125-20240131_140512.wav"},
    {1, {2024, 2, 1}, {0, 30, 0}, "/prog/00", "GLogger01-20240201_003000.wav"},
    {60, {999, 12, 9}, {23, 59, 59}, "/prog/23", "GLogger60-09991209_235959.wav"},
    {0, {2024, 1, 31}, {9, 0, 1}, "/prog/09", "GLogger00-20240131_090001.wav"},
    {-1, {2024, 1, 31}, {9, 0, 1}, "/prog/09", "GLogger-01-20240131_090001.wav"},
};

TEST(RecordingPathTest, FolderAndNameFollowTheClockAndThePort) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.file);
        // The program folder is passed with its closing slash, and the hour folder comes back
        // without one.
        EXPECT_EQ(calllog::hourFolder("/prog/", c.time), c.folder);
        EXPECT_EQ(calllog::recordingFileName(c.port, c.date, c.time), c.file);
    }
}

TEST(RecordingPathTest, NumbersAreWrittenAsPrintfWritesThem) {
    for (const int port : {-123, -1, 0, 7, 99, 100, 32767}) {
        for (const QDate date :
             {QDate(-5, 3, 4), QDate(1, 1, 1), QDate(2024, 12, 31), QDate(12345, 6, 7)}) {
            for (const QTime time : {QTime(0, 0, 0), QTime(23, 59, 59), QTime()}) {
                // The two kinds of padding differ for negative numbers. "%.2d" asks for two digits
                // besides the sign, so port -1 gives -01; "%04d" counts the sign in its width, so
                // year -5 gives -005. The invalid QTime() reports -1 for each part and is written
                // as -01 too.
                EXPECT_EQ(calllog::recordingFileName(port, date, time),
                          QString::asprintf("G%s%.2d-%04d%.2d%.2d_%.2d%.2d%.2d.wav", "Logger", port,
                                            date.year(), date.month(), date.day(), time.hour(),
                                            time.minute(), time.second()));
                EXPECT_EQ(calllog::hourFolder("/p/", time),
                          "/p/" + QString::asprintf("%.2d", time.hour()));
            }
        }
    }
}

TEST(RecordingPathTest, AnExistingRecordingIsNeverReused) {
    std::set<QString> existing;
    // Looks into the set by reference, so each path inserted below counts as taken at the next
    // call.
    const auto exists = [&](const QString& path) { return existing.contains(path); };
    const QString name = "GLogger05-20240131_140512.wav";

    EXPECT_EQ(calllog::recordingPath("/p/14", name, exists), "/p/14/GLogger05-20240131_140512.wav");
    existing.insert("/p/14/GLogger05-20240131_140512.wav");
    // The first name has no number, so the second file is -2 and not -1.
    EXPECT_EQ(calllog::recordingPath("/p/14", name, exists),
              "/p/14/GLogger05-20240131_140512-2.wav");
    existing.insert("/p/14/GLogger05-20240131_140512-2.wav");
    EXPECT_EQ(calllog::recordingPath("/p/14", name, exists),
              "/p/14/GLogger05-20240131_140512-3.wav");
    // A later second names a new file of its own.
    EXPECT_EQ(calllog::recordingPath("/p/14", "GLogger05-20240131_140513.wav", exists),
              "/p/14/GLogger05-20240131_140513.wav");
}

// The expected names rest on the fixture's clock, which stands at 14:05:12 on 31 January 2024
// unless a test moves it.
class RecordingPlaceTest : public FormFixture {
  protected:
    void SetUp() override {
        createForm();
        board->clearCalls();
    }

    std::string recordFileCall(const QString& relative) const {
        // The last argument is expected to be empty, hence the comma before the bracket.
        return "RecordFile(5," + (programFolder() + relative).toStdString() + ",)";
    }
};

TEST_F(RecordingPlaceTest, LineReadyRecordsIntoTheHourFolderItMakes) {
    board->sink->OnLoggerEvent(5, 22);
    EXPECT_EQ(board->callsNamed("RecordFile"),
              std::vector{recordFileCall("14/GLogger05-20240131_140512.wav")});
    EXPECT_TRUE(QDir(programFolder() + "14").exists());
}

TEST_F(RecordingPlaceTest, TheDateIsReadBeforeTheTimeAtMidnight) {
    clock->time = QTime(23, 59, 59);
    // Midnight falls between the two readings: the hook moves the time as soon as the date is
    // read. The name therefore joins the old date with 000000; reading the time first would give
    // 235959 and folder 23.
    clock->onDateRead = [this] { clock->time = QTime(0, 0, 0); };
    board->sink->OnLoggerEvent(5, 22);
    EXPECT_EQ(board->callsNamed("RecordFile"),
              std::vector{recordFileCall("00/GLogger05-20240131_000000.wav")});
    EXPECT_TRUE(QDir(programFolder() + "00").exists());
}

TEST_F(RecordingPlaceTest, ASecondCallInTheSameSecondGetsANewFile) {
    ASSERT_TRUE(QDir(programFolder()).mkpath("14"));
    for (const char* name :
         {"14/GLogger05-20240131_140512.wav", "14/GLogger05-20240131_140512-2.wav"}) {
        QFile file(programFolder() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content marks the file, so the end of the test can tell that the earlier recording
        // was left untouched.
        file.write("RIFF");
    }
    board->sink->OnLoggerEvent(5, 22);
    EXPECT_EQ(board->callsNamed("RecordFile"),
              std::vector{recordFileCall("14/GLogger05-20240131_140512-3.wav")});
    QFile first(programFolder() + "14/GLogger05-20240131_140512.wav");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), "RIFF");
}

TEST_F(RecordingPlaceTest, EveryLineReadyMakesTheFolderAgainWithItsParents) {
    board->sink->OnLoggerEvent(5, 22);
    ASSERT_TRUE(QDir(programFolder() + "14").removeRecursively());
    board->sink->OnLoggerEvent(5, 22);
    EXPECT_TRUE(QDir(programFolder() + "14").exists());
    // The catalogue's thread writes beside the hour folders: once it has written what the
    // line-readies told it, the whole folder can go.
    ASSERT_TRUE(catalogueSettled(form->catalogue()));
    // This time the program folder itself goes as well, so making the hour folder has to make its
    // parent too.
    ASSERT_TRUE(QDir(programFolder()).removeRecursively());
    board->sink->OnLoggerEvent(5, 22);
    EXPECT_TRUE(QDir(programFolder() + "14").exists());
}

TEST_F(RecordingPlaceTest, AnHourFolderThatCannotBeMadeIsNotReported) {
    QFile blocker(programFolder() + "14");  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    board->status["RecordFile"] = 12;
    board->sink->OnLoggerEvent(5, 22);
    // The recording is still tried, under the usual path, although its folder could not be made.
    EXPECT_EQ(board->callsNamed("RecordFile"),
              std::vector{recordFileCall("14/GLogger05-20240131_140512.wav")});
    // The last line the operator sees is the refusal of RecordFile, with its code 12, and not one
    // about the folder.
    EXPECT_EQ(statusTexts().last(),
              "(nPort 5) (OnLoggerEvent) - Erro ao inciar gravação do arquivo.nRet 12");
}

}  // namespace

}  // namespace calllog
