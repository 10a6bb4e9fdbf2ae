// Taking calls away: the CSV's bytes as Brazilian spreadsheets read them, from the window
// and from the command line, and recordings copied with a manifest of their hashes.
#include <QFile>
#include <QProcess>
#include <QTableView>

#include "browser/RecordingCheck.h"
#include "browser/RecordingCopy.h"
#include "tests/browser/BrowserFixture.h"

namespace calllog {

namespace {

using BrowserExport = BrowserFixture;

// A file that cannot be opened reads as empty bytes, so a missing export fails the comparison that
// follows instead of stopping the test here.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes begin with the UTF-8 byte order mark, by which spreadsheets tell the encoding. The
// literal is broken after \xAD because the c of "cio" is a hex digit and would be taken into the
// escape.
const QByteArray kHeader =
    "\xEF\xBB\xBF"
    "In\xC3\xAD"
    "cio;Fim;Dura\xC3\xA7\xC3\xA3o (s);Placa;Porta;Canal;Dire\xC3\xA7\xC3\xA3o;"
    "Caller ID;Caller ID informado;N\xC3\xBAmero E1;Resultado;Grava\xC3\xA7\xC3\xA3o;SHA-256;"
    "Origem\r\n";

TEST_F(BrowserExport, TheSearchGoesToCsvInLocalTimeWithPortugueseNames) {
    // The caller ID holds both the separator and quotes, so its field must be quoted with the
    // inner quotes doubled. Its leading = gains an apostrophe, which keeps a spreadsheet from
    // running it as a formula, while +5511 goes out as it is.
    insertCall({{QStringLiteral("port"), 95},
                {QStringLiteral("caller_id"), QStringLiteral("=HYPERLINK(\"x\";\"y\")")},
                {QStringLiteral("e1_number"), QStringLiteral("+5511")},
                {QStringLiteral("source"), QStringLiteral("import")},
                {QStringLiteral("source_detail"), QStringLiteral("StatusLog.txt")}});
    // An attempt that was never answered: null direction and empty caller ID become empty fields.
    // Fractions of a second are dropped, so 17:30:04.500Z ends at 14:30:04 and 4500 ms give 4. It
    // starts later than the first call and so comes first in the file.
    insertCall({{QStringLiteral("direction"), QVariant()},
                {QStringLiteral("caller_id"), QString()},
                {QStringLiteral("outcome"), 2},
                {QStringLiteral("started_utc"), QStringLiteral("2024-01-31T17:30:00.000Z")},
                {QStringLiteral("ready_utc"), QVariant()},
                {QStringLiteral("off_utc"), QStringLiteral("2024-01-31T17:30:04.500Z")},
                {QStringLiteral("duration_ms"), 4500}});
    openWindow();
    csvAnswer = folder.filePath(QStringLiteral("saida.csv"));
    click("btnExportarCsv");
    // Port 95 is written as channel 65, while port 5 keeps channel 5. The first call's duration is
    // its stored 60 s, not the 65 s between its start and end.
    EXPECT_EQ(readAll(csvAnswer),
              kHeader +
                  "31/01/2024 14:30:00;31/01/2024 14:30:04;4;1;5;5;;;;4321;Ocupado;;;Logger\r\n"
                  "31/01/2024 14:00:00;31/01/2024 14:01:05;60;1;95;65;Entrante;"
                  "\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\";;+5511;Atendida;;;"
                  "Importada de StatusLog.txt\r\n");
    EXPECT_EQ(text("lblExportacao"), QStringLiteral("2 ligações exportadas para saida.csv"));

    // Only the selected call when one is selected.
    clickRow(1);
    click("btnExportarCsv");
    // The header and one call. The same path is written again, so 2 also shows that the earlier
    // three lines were replaced: appending would give 5.
    EXPECT_EQ(readAll(csvAnswer).count("\r\n"), 2);
}

TEST_F(BrowserExport, TheProgramWritesTheCsvOfItsFiltersWithoutAWindow) {
    for (int port : {5, 6, 5}) {
        insertCall({{QStringLiteral("port"), port}});
    }
    const QString csv = folder.filePath(QStringLiteral("relatorio.csv"));
    QProcess program;
    // The start date lies before all three calls and all are answered, so only the port filter
    // leaves one out.
    program.start(
        QStringLiteral(CHAMADAS_PROGRAM),
        {QStringLiteral("--catalogo"), cataloguePath(), QStringLiteral("--exportar-csv"), csv,
         QStringLiteral("--porta"), QStringLiteral("5"), QStringLiteral("--resultado"),
         QStringLiteral("atendida"), QStringLiteral("--de"), QStringLiteral("01/01/2024")});
    // The exit code means nothing until the process has ended, so a timeout stops the test here.
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
    const QByteArray bytes = readAll(csv);
    ASSERT_TRUE(bytes.startsWith(kHeader));
    // The header and the two calls on port 5.
    EXPECT_EQ(bytes.count("\r\n"), 3);

    // The same QProcess can be started again because its previous run has finished. A catalogue
    // that does not exist ends with code 1 and is named in the message.
    program.start(QStringLiteral(CHAMADAS_PROGRAM),
                  {QStringLiteral("--catalogo"), folder.filePath(QStringLiteral("nao.db")),
                   QStringLiteral("--exportar-csv"), csv});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()).trimmed(),
              QStringLiteral("O catálogo %1 não foi encontrado.")
                  .arg(folder.filePath(QStringLiteral("nao.db"))));

    // A value that an option does not accept ends with code 2, which sets a wrong command line
    // apart from a failed export.
    program.start(QStringLiteral(CHAMADAS_PROGRAM),
                  {QStringLiteral("--exportar-csv"), csv, QStringLiteral("--direcao"),
                   QStringLiteral("norte")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 2);
    // Only the beginning is compared, so the program may print more after this sentence.
    EXPECT_TRUE(QString::fromLocal8Bit(program.readAllStandardError())
                    .startsWith(QStringLiteral(
                        "Valor inválido para --direcao: \"norte\" (entrante ou sainte).")));
}

TEST_F(BrowserExport, RecordingsAreCopiedWithAManifestAndChangedOnesAreLeft) {
    // The revision is part of the recording's file name and moves on with each insert, so it has
    // to be read before the call is inserted.
    const qint64 first = nextRevision;
    const QString hash = [&] {
        insertRecordedCall(QStringLiteral("2024-01-31T17:00:00.000Z"), 5, 800);
        return browser::fileSha256(
            folder.filePath(QStringLiteral("14/GLogger5-%1.wav").arg(first)));
    }();
    const qint64 second = nextRevision;
    insertRecordedCall(QStringLiteral("2024-01-31T17:05:00.000Z"), 5, 800);
    // Cut after the call was stored with its hash, so the file no longer matches what the
    // catalogue holds for it.
    QFile::resize(folder.filePath(QStringLiteral("14/GLogger5-%1.wav").arg(second)), 100);
    openWindow();
    QTemporaryDir target;
    folderAnswer = target.path();
    child<QTableView>("tblChamadas")->selectAll();
    click("btnCopiarGravacoes");
    // Hash, two spaces and name is the layout that sha256sum can check. The folder joins the name
    // with an underscore, 14/ becoming 14_, as the copies lie side by side in one folder. The
    // changed recording has no line.
    EXPECT_EQ(readAll(target.filePath(QLatin1String(browser::kManifestName))),
              hash.toLatin1() + "  14_GLogger5-" + QByteArray::number(first) + ".wav\n");
    EXPECT_TRUE(QFile::exists(target.filePath(QStringLiteral("14_GLogger5-%1.wav").arg(first))));
    EXPECT_FALSE(QFile::exists(target.filePath(QStringLiteral("14_GLogger5-%1.wav").arg(second))));
    EXPECT_EQ(text("lblExportacao"),
              QStringLiteral("1 gravação copiada com manifesto-sha256.txt; não copiadas: "
                             "14/GLogger5-%1.wav: Gravação alterada desde o fim da ligação")
                  .arg(second));
}

}  // namespace

}  // namespace calllog
