// Opening a call checks its recording against the catalogue: a changed, cut or missing
// file says so and is never played; imported rows say where their facts came from.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "tests/browser/BrowserFixture.h"

namespace calllog {

namespace {

// Tests put rows, and where they need them recordings, in the catalogue folder, open the browser
// window on them and read the verdict from the labels and the play button. openFirstCall() clicks
// row 0, so the call under test has to be the top row. A window that is already open sees a
// changed row through poll(); where a file or row is changed between two checks without it, the
// window is dropped and a new one opened.
class BrowserTrust : public BrowserFixture {
  protected:
    void openFirstCall() {
        openWindow();
        clickRow(0);
    }
    // Has to give the same name that insertRecordedCall() writes, or the tests would spoil another
    // path: for id 12 it ends in 14/GLogger5-12.wav.
    QString recordingOf(qint64 id) {
        return folder.filePath(QStringLiteral("14/GLogger5-%1.wav").arg(id));
    }
};

TEST_F(BrowserTrust, AWholeRecordingIsVerifiedAndPlays) {
    insertRecordedCall(QStringLiteral("2024-01-31T17:00:00.000Z"), 5, 800);
    openWindow();
    // The hash is worked out on another thread: until it comes the call is not playable.
    auto* table = child<QTableView>("tblChamadas");
    // Clicked directly, not through clickRow(), so that the label can be read while the check is
    // still pending.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(0, 0)).center());
    EXPECT_EQ(child<QLabel>("lblVerificacao")->text(), QStringLiteral("Verificando a gravação…"));
    EXPECT_FALSE(child<QPushButton>("btnTocar")->isEnabled());
    // text() has to let the result arrive before it reads: the label still held the pending
    // sentence two checks earlier.
    EXPECT_EQ(text("lblVerificacao"),
              QStringLiteral("Gravação verificada: igual à do fim da ligação"));
    EXPECT_TRUE(child<QPushButton>("btnTocar")->isEnabled());
    EXPECT_EQ(text("lblOrigem"), QString());
}

TEST_F(BrowserTrust, ChangedCutOrMissingRecordingsAreNamedAndNotPlayed) {
    const struct {
        const char* name;
        std::function<void(const QString&)> spoil;
        const char* sentence;
    } cases[] = {
        {"one sample changed",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // ReadWrite keeps the file's contents, so one byte is overwritten in place and the
             // length stays the same: a comparison of sizes alone would miss it.
             file.seek(1000);
             file.write("\x7f", 1);
         },
         "Gravação alterada desde o fim da ligação"},
        {"cut short", [](const QString& path) { QFile::resize(path, 2000); },
         "Gravação alterada desde o fim da ligação"},
        {"grown",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::Append));
             // The recorded bytes stay as they were, so a check that stopped at the original
             // length would miss the added ones.
             file.write(QByteArray(64, '\0'));
         },
         "Gravação alterada desde o fim da ligação"},
        {"missing", [](const QString& path) { QFile::remove(path); }, "Gravação não encontrada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a new window on a catalogue holding just its own call, so no verdict
        // carries over from the case before.
        window.reset();
        execute(QStringLiteral("DELETE FROM calls"));
        // Read before the insert, since the call is expected to take this number as its id and the
        // path to spoil is built from it.
        const qint64 id = nextRevision;
        insertRecordedCall(QStringLiteral("2024-01-31T17:00:00.000Z"), 5, 8000);
        c.spoil(recordingOf(id));
        openFirstCall();
        EXPECT_EQ(text("lblVerificacao"), QString::fromUtf8(c.sentence));
        EXPECT_FALSE(child<QPushButton>("btnTocar")->isEnabled());
        // Asks the player itself, past the disabled button: it must refuse too, and the sound
        // output must not have been started by this case or an earlier one.
        EXPECT_FALSE(window->player().play());
        EXPECT_EQ(audio->starts, 0);
    }
}

TEST_F(BrowserTrust, ARecordingPathThatLeavesTheProgramFolderIsNotFollowed) {
    // The file does exist, so the "not found" sentence below comes from the path being refused,
    // not from an absent file.
    QTemporaryDir outside;
    QFile secret(outside.filePath(QStringLiteral("x.wav")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    insertCall({{QStringLiteral("recording"), QStringLiteral("../") +
                                                  QFileInfo(outside.path()).fileName() +
                                                  QStringLiteral("/x.wav")}});
    openFirstCall();
    EXPECT_EQ(text("lblVerificacao"), QStringLiteral("Gravação não encontrada"));
}

TEST_F(BrowserTrust, ARecordingClosedBeforeItsLineWentOffIsCheckedNotPlayedLive) {
    // A logger switched off mid-call closes and hashes the recording; the line never goes off.
    const qint64 id = insertRecordedCall(QStringLiteral("2024-01-31T17:00:00.000Z"), 5, 800);
    // With no end time the row looks like a call in progress, yet it keeps its hash, and that is
    // what decides for checking over live playing.
    updateCall(
        id, {{QStringLiteral("off_utc"), QVariant()}, {QStringLiteral("duration_ms"), QVariant()}});
    openFirstCall();
    EXPECT_EQ(text("lblVerificacao"),
              QStringLiteral("Gravação verificada: igual à do fim da ligação"));
    window.reset();
    QFile::resize(recordingOf(id), 400);
    openFirstCall();
    EXPECT_EQ(text("lblVerificacao"), QStringLiteral("Gravação alterada desde o fim da ligação"));
    EXPECT_FALSE(child<QPushButton>("btnTocar")->isEnabled());
}

TEST_F(BrowserTrust, ImportedRowsSayWhereTheirFactsCameFrom) {
    insertCall({{QStringLiteral("source"), QStringLiteral("import")},
                {QStringLiteral("source_detail"), QStringLiteral("StatusLog.txt, linha 120")}});
    openFirstCall();
    EXPECT_EQ(text("lblOrigem"), QStringLiteral("Dados importados de StatusLog.txt, linha 120, "
                                                "não registrados pelo logger durante a ligação"));
    // Sections count from 0, so this is the ninth field of the row.
    EXPECT_EQ(tableRows().front().section(QLatin1Char('|'), 8, 8), QStringLiteral("Importada"));
}

TEST_F(BrowserTrust, ACallThatEndsWhileOpenIsCheckedOnceItsHashArrives) {
    const QString relative = QStringLiteral("14/GLogger05-x.wav");
    const QString hash = writeRecording(relative, 800);
    // No end time and no hash: the row of a call still in progress, which is offered live.
    const qint64 id = insertCall({{QStringLiteral("recording"), relative},
                                  {QStringLiteral("off_utc"), QVariant()},
                                  {QStringLiteral("duration_ms"), QVariant()}});
    openFirstCall();
    EXPECT_EQ(text("lblVerificacao"),
              QStringLiteral("Ligação em andamento: a gravação é tocada ao vivo"));
    updateCall(id, {{QStringLiteral("off_utc"), QStringLiteral("2024-01-31T17:01:05.000Z")},
                    {QStringLiteral("duration_ms"), 60000}});
    // The call has now ended but has no hash yet, so it is neither live nor verifiable, and the
    // open window must say so without a new click.
    window->poll();
    EXPECT_EQ(text("lblVerificacao"), QStringLiteral("Gravação ainda sem verificação no catálogo"));
    // Not the recording's own hash, so the changed sentence shows that the file was compared once
    // a hash arrived.
    updateCall(id, {{QStringLiteral("sha256"), QString(64, QLatin1Char('0'))}});
    window->poll();
    EXPECT_EQ(text("lblVerificacao"), QStringLiteral("Gravação alterada desde o fim da ligação"));
    EXPECT_FALSE(child<QPushButton>("btnTocar")->isEnabled());
    (void)hash;
}

}  // namespace

}  // namespace calllog
