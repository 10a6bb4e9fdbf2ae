// The three line writers, the channel filter, "Salvar Log" and "Limpa Log".
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "core/PlatformError.h"
#include "pane/LogPane.h"
#include "tests/support/CatalogueRows.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

// Checks the text the form writes to its three panes, the ports its channel filter lets through,
// and what a save leaves on disk when it succeeds, stops half-way or runs without root's rights.
// The start-up lines are remembered first, so that later checks can look at new lines alone. A
// save writes the status, incoming and outgoing logs in that order and stops at the first that
// fails; its success line goes to the status pane afterwards and so reaches the file only with the
// next save. A file that cannot be read yields a marker here, to tell it from an empty one.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Opening for writing alone empties an existing file. googletest's fatal assertions need a
    // function returning void, and leave only this helper.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class LogPanesTest : public FormFixture {
  protected:
    void SetUp() override {
        createForm();
        probe_ = statusLines();
    }
    // Counts on the start-up lines still being at the top, so it is of no use after the status
    // pane has been cleared.
    QStringList newStatusLines() const { return statusLines().mid(probe_.size()); }
    QString path(const char* name) const { return programFolder() + QLatin1String(name); }

    QStringList probe_;  // the start-up probe's two version lines
};

struct LineCase {
    // The time the fixture's clock is set to before the lines are written.
    QTime time;
    int port;
    const char* text;
    const char* line;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << "port " << c.port;
}

class LineFormat : public LogPanesTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineFormat, IsTheSameInAllThreePanes) {
    const LineCase c = GetParam();
    // Set after the form was created, so the start-up lines keep their earlier stamp.
    clock->time = c.time;
    form->AddStatusLine(c.port, QString::fromUtf8(c.text));
    form->AddIncomingLine(c.port, QString::fromUtf8(c.text));
    form->AddOutgoingLine(c.port, QString::fromUtf8(c.text));
    const QString line = QString::fromUtf8(c.line);
    EXPECT_EQ(newStatusLines(), QStringList{line});
    // The call panes start with one empty line, which stays above what is written to them.
    EXPECT_EQ(incomingLines(), (QStringList{QString(), line}));
    EXPECT_EQ(outgoingLines(), (QStringList{QString(), line}));
}

// The port is shown only above zero: 0, -1 and -32768 leave just the stamp. The text is taken as
// it stands, so " a" follows the separating blank with a second one, and an empty text leaves that
// blank at the end.
INSTANTIATE_TEST_SUITE_P(
    Ports, LineFormat,
    ::testing::Values(LineCase{{14, 5, 12}, 5, "Ligação", "<14:05:12>(nPort 5) Ligação"},
                      LineCase{{9, 3, 7}, 1, " a", "<09:03:07>(nPort 1)  a"},
                      LineCase{{0, 0, 0}, 360, "", "<00:00:00>(nPort 360) "},
                      LineCase{{23, 59, 59}, 0, "Sem porta", "<23:59:59>Sem porta"},
                      LineCase{{14, 5, 12}, -1, "Negativa", "<14:05:12>Negativa"},
                      LineCase{{14, 5, 12}, -32768, "x", "<14:05:12>x"}));

TEST_F(LogPanesTest, SwitchOffDropsLinesInAllThreePanes) {
    setShowLog(false);
    // This text would raise an error if it were read, so the absence of one shows that the switch
    // is tested first.
    setText("txtCanal", "abc");  // not even read while the switch is off
    EXPECT_NO_THROW(form->AddStatusLine(5, "a"));
    form->AddIncomingLine(5, "b");
    form->AddOutgoingLine(5, "c");
    EXPECT_EQ(statusLines(), probe_);
    EXPECT_EQ(incomingLines(), QStringList{QString()});
    EXPECT_EQ(outgoingLines(), QStringList{QString()});

    setShowLog(true);
    setText("txtCanal", "");
    form->AddStatusLine(5, "a");
    form->AddIncomingLine(5, "b");
    form->AddOutgoingLine(5, "c");
    EXPECT_EQ(newStatusLines(), QStringList{"<14:05:12>(nPort 5) a"});
    EXPECT_EQ(incomingLines().size(), 2);
    EXPECT_EQ(outgoingLines().size(), 2);
}

struct FilterCase {
    const char* filter;
    // Ports whose line must appear in the status pane under this filter.
    std::vector<int> passing;
    std::vector<int> dropped;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << "filter \"" << c.filter << '"';
}

class ChannelFilter : public LogPanesTest, public ::testing::WithParamInterface<FilterCase> {};

// A filter n admits the ports n and n + 30 and nothing else. For "5" these are 5 and 35, while 25,
// 65 and even the portless 0 and -1 are dropped.
TEST_P(ChannelFilter, LetsThroughTheChannelsTwoPortsOnly) {
    setText("txtCanal", QString::fromUtf8(GetParam().filter));
    for (const int port : GetParam().passing) {
        SCOPED_TRACE(port);
        const qsizetype before = statusLines().size();
        form->AddStatusLine(port, "x");
        EXPECT_EQ(statusLines().size(), before + 1);
    }
    for (const int port : GetParam().dropped) {
        SCOPED_TRACE(port);
        const qsizetype before = statusLines().size();
        form->AddStatusLine(port, "x");
        EXPECT_EQ(statusLines().size(), before);
    }
}

// "$", "0x" and "x" all introduce hexadecimal, so 1F gives 31 and 61. A leading blank is accepted,
// and a sign counts: "-5" admits -5 and -5 + 30 = 25. An empty or blank text means no filter.
INSTANTIATE_TEST_SUITE_P(
    Filters, ChannelFilter,
    ::testing::Values(FilterCase{"5", {5, 35}, {0, -1, 6, 25, 65}},
                      FilterCase{"0", {0, 30}, {-1, 1, 60}}, FilterCase{" 7", {7, 37}, {0, 8}},
                      FilterCase{"$1F", {31, 61}, {1, 0}}, FilterCase{"0x1f", {31, 61}, {1}},
                      FilterCase{"x1F", {31, 61}, {30}}, FilterCase{"-5", {-5, 25}, {5, 0}},
                      FilterCase{"", {0, -1, 5, 360}, {}}, FilterCase{"   ", {0, -1, 5, 360}, {}}));

class BadChannelFilter : public LogPanesTest, public ::testing::WithParamInterface<const char*> {};

// The error ends whoever was writing; the incoming and outgoing panes never read the filter.
TEST_P(BadChannelFilter, RaisesThePlatformErrorAndDropsTheStatusLine) {
    const QString filter = QString::fromUtf8(GetParam());
    setText("txtCanal", filter);
    // Port 0 is tried too, since the filter is read for lines without a port as well.
    for (const int port : {0, 7}) {
        try {
            form->AddStatusLine(port, "x");
            ADD_FAILURE() << "no error raised for port " << port;
        } catch (const PlatformError& error) {
            // The message quotes the text exactly as typed, including a trailing blank.
            EXPECT_EQ(error.message(), "'" + filter + "' is not a valid integer value");
        }
    }
    EXPECT_EQ(statusLines(), probe_);
    form->AddIncomingLine(7, "x");
    form->AddOutgoingLine(7, "x");
    EXPECT_EQ(incomingLines().size(), 2);
    EXPECT_EQ(outgoingLines().size(), 2);
}

// A blank is refused after the digits or between sign and digits, though allowed in front.
// 2147483648 is one more than a 32-bit int holds; 4294967296 and its hexadecimal form $100000000
// would wrap to 0 in 32 bits and must not pass as channel 0.
INSTANTIATE_TEST_SUITE_P(Filters, BadChannelFilter,
                         ::testing::Values("7 ", "abc", "- 5", "2147483648", "4294967296",
                                           "$100000000"));

TEST_F(LogPanesTest, FilterIsReadAgainForEveryLine) {
    setText("txtCanal", "5");
    form->AddStatusLine(5, "a");
    setText("txtCanal", "6");
    form->AddStatusLine(5, "b");
    // 36 is 6 + 30, the second port of the channel now in the filter.
    form->AddStatusLine(36, "c");
    EXPECT_EQ(newStatusLines(), (QStringList{"<14:05:12>(nPort 5) a", "<14:05:12>(nPort 36) c"}));
}

TEST_F(LogPanesTest, BadFilterFromAButtonShowsTheErrorBox) {
    setText("txtCanal", "abc");
    click("btnSalvarlog");
    // The success line reads the filter and raises the error, which ends the button's handler and
    // is shown in a box.
    EXPECT_EQ(dialogs->errors, QStringList{"'abc' is not a valid integer value"});
    EXPECT_EQ(statusLines(), probe_);
    EXPECT_TRUE(QFileInfo::exists(path("Log_Saintes.txt")));  // the save ran before its line
}

TEST_F(LogPanesTest, BadFilterFromABoardEventDropsTheLineWithoutABox) {
    // The events are sent through the sink the form has registered with the board, so there has to
    // be one.
    ASSERT_NE(board->sink, nullptr);
    setText("txtCanal", "abc");
    // An error must neither reach the board that raised the event nor open a box, unlike the same
    // error from a button.
    EXPECT_NO_THROW(board->sink->OnErrorDetected(1, 5));
    EXPECT_NO_THROW(board->sink->OnR2Received(5, 1));
    EXPECT_TRUE(dialogs->errors.isEmpty());
    EXPECT_EQ(statusLines(), probe_);

    // The same events do write once the filter can be read.
    setText("txtCanal", "");
    board->sink->OnErrorDetected(1, 5);
    EXPECT_EQ(newStatusLines().size(), 1);
}

TEST_F(LogPanesTest, SaveWritesThePanesAsWindows1252LinesEndingInCrLf) {
    form->AddStatusLine(5, "Ligação €");
    form->AddIncomingLine(5, "Entrante ✓");  // outside the code page
    form->AddOutgoingLine(35, "Sainte");
    // Far longer than the new text, so any bytes left over from the old file would show.
    writeFile(path("Log_Saintes.txt"), QByteArray(1000, 'z'));  // replaced, not appended to
    click("btnSalvarlog");

    // One byte for each character: \xe3 is "ã", \xe7 is "ç" and \x80 is the euro sign. The check
    // mark written to the incoming pane has no such byte and becomes "?".
    const QByteArray status =
        "<14:05:12>Vers\xe3o DLL -> DLL 1.0\r\n"
        "<14:05:12>Vers\xe3o OCX -> OCX 1.0\r\n"
        "<14:05:12>(nPort 5) Liga\xe7\xe3o \x80\r\n";
    EXPECT_EQ(fileBytes(path("Log.txt")), status);
    EXPECT_EQ(fileBytes(path("Log_Entrantes.txt")), "\r\n<14:05:12>(nPort 5) Entrante ?\r\n");
    EXPECT_EQ(fileBytes(path("Log_Saintes.txt")), "\r\n<14:05:12>(nPort 35) Sainte\r\n");
    EXPECT_EQ(statusLines().last(), "<14:05:12>Log salvo com sucesso");
    EXPECT_TRUE(dialogs->errors.isEmpty());

    // Moving the clock tells the two success lines apart: the file gains the first with its old
    // stamp of 14:05:12, and the pane ends with the new one of 14:06:00.
    clock->time = QTime(14, 6, 0);
    click("btnSalvarlog");
    EXPECT_EQ(fileBytes(path("Log.txt")), status + "<14:05:12>Log salvo com sucesso\r\n");
    EXPECT_EQ(fileBytes(path("Log_Entrantes.txt")), "\r\n<14:05:12>(nPort 5) Entrante ?\r\n");
    EXPECT_EQ(statusLines().last(), "<14:06:00>Log salvo com sucesso");
}

TEST_F(LogPanesTest, SaveUnderAChannelFilterWritesNoSuccessLine) {
    setText("txtCanal", "5");
    click("btnSalvarlog");
    // The success line has no port, so the filter "5" drops it. The three files are written all
    // the same, and no error is shown.
    EXPECT_EQ(statusLines(), probe_);
    EXPECT_TRUE(dialogs->errors.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path("Log_Saintes.txt")));
}

TEST_F(LogPanesTest, LimpaLogClearsOnlyTheStatusPane) {
    form->AddIncomingLine(1, "a");
    form->AddOutgoingLine(31, "b");
    click("btnLimpaLog");
    // The start-up lines go as well, and the status pane is left with no line at all, not even an
    // empty one.
    EXPECT_TRUE(statusLines().isEmpty());
    EXPECT_EQ(incomingLines(), (QStringList{QString(), "<14:05:12>(nPort 1) a"}));
    EXPECT_EQ(outgoingLines(), (QStringList{QString(), "<14:05:12>(nPort 31) b"}));
    form->AddStatusLine(2, "c");
    EXPECT_EQ(statusLines(), QStringList{"<14:05:12>(nPort 2) c"});
}

// Ways in which one of the three log files cannot be written.
enum class Obstacle {
    // The first three stand in the order of kLogFiles: prepare() uses their values as indexes into
    // it, and the test compares against the third. Further obstacles have to come after them.
    LogTxtIsAFolder,
    IncomingIsAFolder,
    OutgoingIsAFolder,
    ProgramFolderIsAFile,
    ReadOnlyFolder,
    FileSizeLimit,
};

struct SaveFailureCase {
    const char* name;
    Obstacle obstacle;
    int failing;  // index in kLogFiles of the file that cannot be written
};

void PrintTo(const SaveFailureCase& c, std::ostream* os) {
    *os << c.name;
}

// In the order in which the save writes them; the checks rely on it to tell files already written
// from those not reached.
const char* const kLogFiles[] = {"Log.txt", "Log_Entrantes.txt", "Log_Saintes.txt"};
// Differs from what any save here writes, so a file still holding it was left alone.
const QByteArray kOld = "anterior\r\n";

class SaveFailure : public LogPanesTest, public ::testing::WithParamInterface<SaveFailureCase> {
  protected:
    void TearDown() override {
        // Covers a test that ends early on a fatal assertion. Without it the read-only folder or
        // the size limit would outlast the test.
        if (undo_) {
            undo_();
        }
    }

    // Previous saves lie in the folder; then the case's obstacle is put in place.
    void prepare(Obstacle obstacle) {
        for (const char* name : kLogFiles) {
            writeFile(path(name), kOld);
        }
        const QString dir = folder.path();
        switch (obstacle) {
            case Obstacle::LogTxtIsAFolder:
            case Obstacle::IncomingIsAFolder:
            case Obstacle::OutgoingIsAFolder: {
                const char* name = kLogFiles[static_cast<int>(obstacle)];
                // A folder cannot take the name while the earlier file still has it.
                QFile::remove(path(name));
                QDir().mkdir(path(name));
                break;
            }
            case Obstacle::ProgramFolderIsAFile:
                // The catalogue's thread makes its files in the folder as it starts; once it
                // has, the whole folder can go.
                ASSERT_TRUE(catalogueSettled(form->catalogue()));
                ASSERT_TRUE(QDir(dir).removeRecursively());
                writeFile(dir, "x");
                // Captures the path by value, since the function is run after prepare() has
                // returned. It puts back an empty folder: the earlier logs are gone for good.
                undo_ = [dir] {
                    QFile::remove(dir);
                    QDir().mkpath(dir);
                };
                break;
            case Obstacle::ReadOnlyFolder:
                // Without the write right no entry can be created or replaced in the folder, but
                // its files can still be found and read.
                QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
                undo_ = [dir] {
                    QFile::setPermissions(dir,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                };
                break;
            case Obstacle::FileSizeLimit: {
                // The write runs out part-way; permissions do not stop root, this does.
                rlimit old{};
                getrlimit(RLIMIT_FSIZE, &old);
                // Only the soft limit is lowered. The hard one is kept, so that a process without
                // root's rights can raise the limit again.
                rlimit small = old;
                // Less than the first status line alone, so already Log.txt runs out in the middle
                // of the write.
                small.rlim_cur = 16;
                // By default this signal ends the process. Ignored, it lets the write fail with an
                // error that the save can report.
                const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
                setrlimit(RLIMIT_FSIZE, &small);
                undo_ = [old, oldHandler] {
                    setrlimit(RLIMIT_FSIZE, &old);
                    std::signal(SIGXFSZ, oldHandler);
                };
                break;
            }
        }
    }

    // Puts the surroundings back as they were; empty for the obstacles that need no undoing.
    std::function<void()> undo_;
};

TEST_P(SaveFailure, ShowsTheErrorStopsTheSaveAndKeepsThePreviousFiles) {
    const SaveFailureCase c = GetParam();
    // Root may write in a folder whatever its permissions say, so this save would succeed.
    if (c.obstacle == Obstacle::ReadOnlyFolder && geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    form->AddIncomingLine(3, "novo");
    prepare(c.obstacle);
    click("btnSalvarlog");
    // Undone before anything is checked, since the size limit holds for the whole process.
    // Clearing the function keeps TearDown from running it a second time.
    if (undo_) {
        undo_();
        undo_ = nullptr;
    }

    ASSERT_EQ(dialogs->errors.size(), 1);
    const QString prefix =
        QStringLiteral("Cannot create file \"%1\". ").arg(path(kLogFiles[c.failing]));
    EXPECT_TRUE(dialogs->errors[0].startsWith(prefix)) << dialogs->errors[0].toStdString();
    EXPECT_GT(dialogs->errors[0].size(), prefix.size());  // the system's reason follows
    EXPECT_EQ(statusLines(), probe_);                     // no success line

    // What each log holds once it is saved. Nothing was written to the outgoing pane, whose single
    // empty line gives just a line break.
    const QByteArray written[] = {
        "<14:05:12>Vers\xe3o DLL -> DLL 1.0\r\n"
        "<14:05:12>Vers\xe3o OCX -> OCX 1.0\r\n",
        "\r\n<14:05:12>(nPort 3) novo\r\n", "\r\n"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kLogFiles[i]);
        const QFileInfo file(path(kLogFiles[i]));
        // With IncomingIsAFolder, for example, `failing` is 1: Log.txt already has the new text,
        // Log_Entrantes.txt is still the folder, and Log_Saintes.txt, never reached, keeps its old
        // bytes.
        if (i < c.failing) {
            EXPECT_EQ(fileBytes(file.filePath()), written[i]);
        } else if (c.obstacle == Obstacle::ProgramFolderIsAFile) {
            // The undo made a new, empty folder here, so none of the logs can exist.
            EXPECT_FALSE(file.exists());
        } else if (i == c.failing && c.obstacle <= Obstacle::OutgoingIsAFolder) {
            EXPECT_TRUE(file.isDir());
        } else {
            EXPECT_EQ(fileBytes(file.filePath()), kOld);
        }
    }
}

// An obstacle that concerns the whole folder, or the size of any file, stops the save at its first
// file, hence the index 0.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, SaveFailure,
    ::testing::Values(SaveFailureCase{"LogTxtIsAFolder", Obstacle::LogTxtIsAFolder, 0},
                      SaveFailureCase{"IncomingIsAFolder", Obstacle::IncomingIsAFolder, 1},
                      SaveFailureCase{"OutgoingIsAFolder", Obstacle::OutgoingIsAFolder, 2},
                      SaveFailureCase{"ProgramFolderIsAFile", Obstacle::ProgramFolderIsAFile, 0},
                      SaveFailureCase{"ReadOnlyFolder", Obstacle::ReadOnlyFolder, 0},
                      SaveFailureCase{"FileSizeLimit", Obstacle::FileSizeLimit, 0}),
    [](const auto& param) { return std::string(param.param.name); });

// What a user without root's rights set up around the logs, and what the save must keep.
enum class UserSetup {
    ReadOnlyLog,       // Log.txt may be read, not written
    ReadOnlyIncoming,  // so may Log_Entrantes.txt
    Links,             // each log is a symbolic link: relative, absolute, a chain to nowhere yet
};

struct UserSaveCase {
    const char* name;
    UserSetup setup;
};

void PrintTo(const UserSaveCase& c, std::ostream* os) {
    *os << c.name;
}

// Given as numbers, so the test needs no entry for the user in the system's account files.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

class SaveAsAUser : public LogPanesTest, public ::testing::WithParamInterface<UserSaveCase> {
  protected:
    // Clicks "Salvar Log" as an unprivileged user and returns the error boxes it showed, or
    // nullopt where no such user can be had. Root drops its rights in a child process.
    std::optional<QStringList> saveAsUser() {
        auto* save = child<QPushButton>("btnSalvarlog");
        // Already without root's rights, so the click can be made in this process.
        if (geteuid() != 0) {
            save->click();
            return dialogs->errors;
        }
        // Hands the folder and all in it to the user, so that what stops the save is the case's
        // own setup and not root's ownership.
        chownAll(folder.path());
        int fds[2];
        if (pipe(fds) != 0) {
            return std::nullopt;
        }
        // The child works on its own copy of the form and the dialogs, so its error boxes never
        // show up in this process and have to come back through the pipe.
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(fds[0]);
            const QByteArray folderName = QFile::encodeName(folder.path());
            // The order matters: after setuid the process no longer has the right to change its
            // groups. The access check covers a temporary folder that lies under one closed to
            // this user.
            if (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0 ||
                ::access(folderName.constData(), W_OK | X_OK) != 0) {
                // _exit skips the exit handlers and destructors, which would otherwise clean up in
                // the child what the parent still uses. The code 3 stands for "no such user to be
                // had".
                _exit(3);
            }
            save->click();
            const QByteArray report = dialogs->errors.join(QLatin1Char('\n')).toUtf8();
            const bool sent = ::write(fds[1], report.constData(),
                                      static_cast<std::size_t>(report.size())) == report.size();
            _exit(sent ? 0 : 4);
        }
        ::close(fds[1]);
        QByteArray report;
        char buffer[4096];
        // Reading ends when the child has exited, as the parent has closed its own copy of the
        // write end. An interrupted read appends nothing and is tried again.
        for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno != EINTR) {
                break;
            }
            report.append(buffer, got > 0 ? got : 0);
        }
        ::close(fds[0]);
        int status = 0;
        // Waits only after the pipe is drained: a child with a report larger than the pipe holds
        // would block in write and never exit.
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 3) {
            return std::nullopt;
        }
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Splitting an empty text would give one empty entry, which would look like an error box
        // without a message.
        return report.isEmpty() ? QStringList()
                                : QString::fromUtf8(report).split(QLatin1Char('\n'));
    }

    static void chownAll(const QString& path) {
        // Changes a link itself and not its target; one of the links points to a file that does
        // not exist yet.
        EXPECT_EQ(::lchown(QFile::encodeName(path).constData(), kNobody, kNoGroup), 0);
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink()) {
            // QDir::System is what makes the listing include links whose target is missing.
            for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot)) {
                chownAll(QDir(path).filePath(name));
            }
        }
    }

    static QByteArray linkOf(const QString& path) {
        char target[4096];
        // readlink adds no terminating NUL, so the returned size has to delimit the text.
        const ssize_t size = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
        return size < 0 ? QByteArray("<no link>") : QByteArray(target, size);
    }
};

// A folder's entries without the call catalogue's files, which the window keeps there too.
QStringList besideTheCatalogue(QStringList entries) {
    entries.removeIf(
        [](const QString& name) { return name.startsWith(QLatin1String("chamadas.db")); });
    return entries;
}

TEST_P(SaveAsAUser, KeepsWhatTheUserSetUp) {
    const UserSetup setup = GetParam().setup;
    form->AddIncomingLine(3, "novo");
    const QByteArray written[] = {
        "<14:05:12>Vers\xe3o DLL -> DLL 1.0\r\n"
        "<14:05:12>Vers\xe3o OCX -> OCX 1.0\r\n",
        "\r\n<14:05:12>(nPort 3) novo\r\n", "\r\n"};
    const QString targets = path("alvos");
    QDir().mkdir(targets);
    // Stays -1 for the links case, which returns before the index is used.
    int readOnly = -1;
    if (setup == UserSetup::Links) {
        writeFile(targets + "/Log.txt", kOld);
        writeFile(targets + "/Entrantes.txt", kOld);
        // A relative target is resolved from the folder the link lies in, not from the process's
        // working directory.
        ASSERT_EQ(::symlink("alvos/Log.txt", QFile::encodeName(path("Log.txt"))), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(targets + "/Entrantes.txt"),
                            QFile::encodeName(path("Log_Entrantes.txt"))),
                  0);
        // A chain whose second link is read from its own folder, to a file not made yet.
        ASSERT_EQ(::symlink("alvos/elo", QFile::encodeName(path("Log_Saintes.txt"))), 0);
        ASSERT_EQ(::symlink("Saintes.txt", QFile::encodeName(targets + "/elo")), 0);
    } else {
        for (const char* name : kLogFiles) {
            writeFile(path(name), kOld);
        }
        readOnly = setup == UserSetup::ReadOnlyLog ? 0 : 1;
        // Takes the write right from the file alone. The folder stays writable, so a new file
        // could still be created and moved over this one.
        ASSERT_TRUE(QFile::setPermissions(path(kLogFiles[readOnly]),
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    const std::optional<QStringList> errors = saveAsUser();
    if (!errors) {
        GTEST_SKIP() << "no unprivileged user to save as";
    }

    if (setup == UserSetup::Links) {
        EXPECT_EQ(*errors, QStringList());
        // The save has to write through the links. Moving a new file over the name would turn the
        // link into a plain file, and linkOf() would then give its marker.
        EXPECT_EQ(linkOf(path("Log.txt")), "alvos/Log.txt");
        EXPECT_EQ(linkOf(path("Log_Entrantes.txt")), QFile::encodeName(targets + "/Entrantes.txt"));
        EXPECT_EQ(linkOf(path("Log_Saintes.txt")), "alvos/elo");
        EXPECT_EQ(linkOf(targets + "/elo"), "Saintes.txt");
        EXPECT_EQ(fileBytes(targets + "/Log.txt"), written[0]);
        EXPECT_EQ(fileBytes(targets + "/Entrantes.txt"), written[1]);
        // The save had to follow both links of the chain and create the file at its end, inside
        // "alvos".
        EXPECT_EQ(fileBytes(targets + "/Saintes.txt"), written[2]);
        EXPECT_EQ(besideTheCatalogue(
                      QDir(folder.path())
                          .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)),
                  (QStringList{"alvos", "Log.txt", "Log_Entrantes.txt", "Log_Saintes.txt"}));
        return;
    }
    const QString failing = path(kLogFiles[readOnly]);
    // The file's own permission has to count although the folder would let it be replaced. There
    // is exactly one box, ending with the system's text for a refused access.
    EXPECT_EQ(*errors,
              QStringList{QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(failing, QString::fromLocal8Bit(std::strerror(EACCES)))});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kLogFiles[i]);
        // With Log_Entrantes.txt read-only the index is 1, so Log.txt is new while the other two
        // keep the old bytes.
        EXPECT_EQ(fileBytes(path(kLogFiles[i])), i < readOnly ? written[i] : kOld);
    }
    // The save must not have given the file back its write right to get its way.
    EXPECT_EQ(QFileInfo(failing).permissions() & QFile::WriteOwner, QFile::Permissions());
    // Nothing half-made is left beside the logs.
    EXPECT_EQ(besideTheCatalogue(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot)),
              (QStringList{"Log.txt", "Log_Entrantes.txt", "Log_Saintes.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Setups, SaveAsAUser,
                         ::testing::Values(UserSaveCase{"ReadOnlyLog", UserSetup::ReadOnlyLog},
                                           UserSaveCase{"ReadOnlyIncoming",
                                                        UserSetup::ReadOnlyIncoming},
                                           UserSaveCase{"Links", UserSetup::Links}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

}  // namespace calllog
