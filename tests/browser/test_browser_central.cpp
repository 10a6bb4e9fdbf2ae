// The browser on the central catalogue: a logger's catalogue shipped by calllog-ship to a
// PostgreSQL server of the test's own, searched there as in the logger's own file; every
// logger's calls in one list; recordings from each logger's folder, their hash checked.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include "browser/BrowserCommand.h"
#include "browser/CatalogueError.h"
#include "browser/PostgresCallSearch.h"
#include "browser/SqliteCallSearch.h"
#include "central/CentralError.h"
#include "central/PgConnection.h"
#include "central/testing/TemporaryPostgres.h"
#include "ship/Shipper.h"
#include "tests/browser/CentralFixture.h"

namespace calllog {

using browser::CallFilter;
using browser::CallKey;
using browser::CallOutcome;
using browser::CallRecord;
using browser::PostgresCallSearch;
using browser::SqliteCallSearch;

namespace {

// Milliseconds are written even when zero, so equal times give equal texts:
// 2024-01-28T09:00:00.000Z.
QString utc(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Day 0 is 28 January 2024, so day 3 is the 31st and day 9 falls on 6 February, outside the calls
// made below.
QDateTime at(int day, int hour, int minute = 0) {
    return {QDate(2024, 1, 28).addDays(day), QTime(hour, minute), Qt::UTC};
}

// What both catalogues must agree on for a row; ids differ (the central one is its own).
QString facts(const CallRecord& call) {
    // A call without a duration shows as -1, apart from one of 0 ms. The outcome is the one the
    // record works out from its columns, so both catalogues must lead to the same reading and not
    // just hold the same codes.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(utc(call.startedUtc))
        .arg(call.port)
        .arg(call.direction, call.callerId, call.e1Number)
        .arg(call.durationMs ? *call.durationMs : -1)
        .arg(static_cast<int>(call.outcome()))
        .arg(call.recording);
}

// Keeps the order of the calls, so comparing two lists checks the sorting as well as the rows.
QStringList factsOf(const std::vector<CallRecord>& calls) {
    QStringList list;
    for (const CallRecord& call : calls) {
        list << facts(call);
    }
    return list;
}

class CentralBrowser : public CentralFixture {
  protected:
    // Hands the choice of server on, so that the TLS tests can use the same calls and helpers.
    explicit CentralBrowser(Loopback loopback = Loopback::None) : CentralFixture(loopback) {}

    // Four days of calls on both boards: every direction and outcome, ports 1 to 62, calls
    // near midnight so that a period's first and last days are cut.
    void insertFourDays() {
        // Runs over all days, 0 to 63, and each column below is derived from it, so what a search
        // should find can be worked out by hand: port 7 is the call with n = 6 and no other.
        int n = 0;
        for (int day = 0; day < 4; ++day) {
            for (const int hour : {0, 9, 13, 23}) {
                for (int k = 0; k < 4; ++k, ++n) {
                    // The four calls of an hour are 14 minutes apart; those of hour 23 start at
                    // 23:03, 23:17, 23:31 and 23:45. Some periods searched for below begin or end
                    // on such a minute exactly, which tests whether the bound itself belongs to
                    // the period.
                    const QDateTime started = at(day, hour, k * 14 + (hour == 23 ? 3 : 0));
                    // Five callers (n = 0, 13, 26, 39 and 52) have a sign, a blank and brackets in
                    // their number; the others are ten digits, as 1100007919 for n = 1. The
                    // direction is missing for every fifth call. The duration is n seconds, as n
                    // stays below 90, so 45 seconds or more begins at n = 45.
                    QVariantMap row = {
                        {QStringLiteral("port"), n % 62 + 1},
                        {QStringLiteral("started_utc"), utc(started)},
                        {QStringLiteral("caller_id"),
                         n % 13 == 0 ? QStringLiteral("+55 (11) 9%1").arg(n)
                                     : QStringLiteral("11%1").arg(n * 7919 % 100000000, 8, 10,
                                                                  QLatin1Char('0'))},
                        {QStringLiteral("e1_number"), QString::number(4000 + n % 9)},
                        {QStringLiteral("direction"), n % 5 == 0 ? QVariant()
                                                      : n % 2 == 0
                                                          ? QVariant(QStringLiteral("Sainte"))
                                                          : QVariant(QStringLiteral("Entrante"))},
                        {QStringLiteral("duration_ms"), 1000 * (n % 90)},
                        {QStringLiteral("off_utc"), utc(started.addSecs(n % 90 + 5))},
                    };
                    // Relies on Ending having seven values numbered from 0: n = 0 is answered, n =
                    // 6 still going on, n = 7 answered again. A value added to Ending is left out
                    // here until the 7 changes. It comes after the row is built because it takes
                    // columns out, such as the end and duration of a call still going on.
                    endAs(row, static_cast<Ending>(n % 7));
                    insertCall(row);
                }
            }
        }
    }
};

}  // namespace

// The logger's own file is the yardstick: each filter is put to both catalogues and the central
// one must give the same totals and the same rows in the same order. No expected rows are written
// down, so a filter added to the list needs nothing else.
TEST_F(CentralBrowser, EverySearchFindsOnTheCentralCatalogueWhatItFindsInTheLoggersOwn) {
    insertFourDays();
    ship(QStringLiteral("sala1"));
    SqliteCallSearch own(cataloguePath());
    PostgresCallSearch central(conninfo());

    // The filters are filled by position: start, end, port, channel, direction, text of a number,
    // outcome and minimum seconds, with the ninth left empty in each. A field put into CallFilter
    // between these would shift the values, so the cases have to change with it.
    const struct {
        const char* name;
        CallFilter filter;
    } cases[] = {
        {"everything", {}},
        {"a period cut on its first and last days",
         {at(0, 13, 20), at(2, 9, 14), {}, {}, CallFilter::Direction::Any, {}, {}, {}, {}}},
        {"whole days, to the last millisecond",
         {at(1, 0), at(3, 0).addMSecs(-1), {}, {}, CallFilter::Direction::Any, {}, {}, {}, {}}},
        {"within one day",
         {at(2, 9), at(2, 13, 30), {}, {}, CallFilter::Direction::Any, {}, {}, {}, {}}},
        {"from only", {at(2, 23, 17), {}, {}, {}, CallFilter::Direction::Any, {}, {}, {}, {}}},
        {"to only", {{}, at(0, 23, 3), {}, {}, CallFilter::Direction::Any, {}, {}, {}, {}}},
        {"a period with nothing",
         {at(9, 0), at(10, 0), {}, {}, CallFilter::Direction::Any, {}, {}, {}, {}}},
        {"port", {{}, {}, 7, {}, CallFilter::Direction::Any, {}, {}, {}, {}}},
        {"channel", {{}, {}, {}, 3, CallFilter::Direction::Any, {}, {}, {}, {}}},
        {"incoming", {{}, {}, {}, {}, CallFilter::Direction::Incoming, {}, {}, {}, {}}},
        {"outgoing in a period",
         {at(1, 5), at(3, 10), {}, {}, CallFilter::Direction::Outgoing, {}, {}, {}, {}}},
        {"a part of a caller ID",
         {{}, {}, {}, {}, CallFilter::Direction::Any, QStringLiteral("791"), {}, {}, {}}},
        {"an E1 number",
         {{}, {}, {}, {}, CallFilter::Direction::Any, QStringLiteral(" 4003 "), {}, {}, {}}},
        {"two digits",
         {{}, {}, {}, {}, CallFilter::Direction::Any, QStringLiteral("00"), {}, {}, {}}},
        {"a % taken as itself",
         {{}, {}, {}, {}, CallFilter::Direction::Any, QStringLiteral("1%"), {}, {}, {}}},
        {"a sign and digits",
         {{}, {}, {}, {}, CallFilter::Direction::Any, QStringLiteral("+55"), {}, {}, {}}},
        {"a sign alone",
         {{}, {}, {}, {}, CallFilter::Direction::Any, QStringLiteral("+"), {}, {}, {}}},
        {"across a blank and a bracket",
         {{}, {}, {}, {}, CallFilter::Direction::Any, QStringLiteral("1) 9"), {}, {}, {}}},
        {"a sign in a period",
         {at(1, 5),
          at(3, 10),
          {},
          {},
          CallFilter::Direction::Any,
          QStringLiteral("("),
          {},
          {},
          {}}},
        {"answered",
         {{}, {}, {}, {}, CallFilter::Direction::Any, {}, CallOutcome::Answered, {}, {}}},
        {"busy in a period",
         {at(0, 12), at(3, 12), {}, {}, CallFilter::Direction::Any, {}, CallOutcome::Busy, {}, {}}},
        {"vacant", {{}, {}, {}, {}, CallFilter::Direction::Any, {}, CallOutcome::Vacant, {}, {}}},
        {"congestion",
         {{}, {}, {}, {}, CallFilter::Direction::Any, {}, CallOutcome::Congestion, {}, {}}},
        {"no answer",
         {{}, {}, {}, {}, CallFilter::Direction::Any, {}, CallOutcome::NoAnswer, {}, {}}},
        {"cut", {{}, {}, {}, {}, CallFilter::Direction::Any, {}, CallOutcome::Cut, {}, {}}},
        {"in progress",
         {{}, {}, {}, {}, CallFilter::Direction::Any, {}, CallOutcome::InProgress, {}, {}}},
        {"a minimum duration", {{}, {}, {}, {}, CallFilter::Direction::Any, {}, {}, 45, {}}},
        {"all at once",
         {at(0, 10),
          at(3, 20),
          {},
          {},
          CallFilter::Direction::Incoming,
          QStringLiteral("1"),
          CallOutcome::Answered,
          10,
          {}}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        // The logger's side is summed up by SQL; the central side is asked twice, by summarize and
        // by summarizeByRows, and both must reach this count of calls.
        const auto expected = own.summarizeBySql(example.filter);
        const auto found = central.summarize(example.filter);
        EXPECT_EQ(found.calls, expected.calls);
        EXPECT_EQ(found.talkMs, expected.talkMs);
        EXPECT_EQ(central.summarizeByRows(example.filter).calls, expected.calls);
        // No key and offset 0 start at the head of the list, and the limit of 1000 is well above
        // the 64 calls, so this is the whole result.
        const auto rows = central.window(example.filter, std::nullopt, 0, 1000);
        EXPECT_EQ(factsOf(rows), factsOf(own.window(example.filter, std::nullopt, 0, 1000)));
        // A window anywhere by its place, as the logger's own catalogue has it.
        for (const qint64 offset : {1, 9, 17, 33, 50, 63}) {
            // 63 is the last place in the unfiltered list. For a narrower filter many of these
            // offsets lie past the end, where both catalogues must agree as well.
            EXPECT_EQ(factsOf(central.window(example.filter, std::nullopt, offset, 5)),
                      factsOf(own.window(example.filter, std::nullopt, offset, 5)))
                << "at " << offset;
        }
        // Pages by key and by offset are the same rows.
        if (rows.size() > 10) {
            // rows[6] is the seventh row, so what follows its key must be what offset 7 gives. The
            // key is taken from a central row because the ids of the two catalogues differ.
            const CallRecord& last = rows[6];
            EXPECT_EQ(
                factsOf(central.window(example.filter, CallKey{last.startedUtc, last.id}, 0, 4)),
                factsOf(central.window(example.filter, std::nullopt, 7, 4)));
        }
    }
    // Fixed numbers, 4 days of 4 hours with 4 calls each: without them, two catalogues that both
    // found nothing would pass the comparisons above.
    EXPECT_EQ(central.summarize({}).calls, 64);
    EXPECT_EQ(central.window({}, std::nullopt, 0, 1000).size(), 64U);
    // The logger's name: its own calls, and no one else's.
    CallFilter sala1;
    sala1.logger = QStringLiteral("sala1");
    EXPECT_EQ(central.summarize(sala1).calls, 64);
    sala1.logger = QStringLiteral("sala2");
    EXPECT_EQ(central.summarize(sala1).calls, 0);
    // A call by its central id.
    const auto newest = central.window({}, std::nullopt, 0, 1);
    // Fatal when empty, since the next lines read newest[0].
    ASSERT_EQ(newest.size(), 1U);
    // The single call, looked up by its id, must carry the same facts as its row in the list.
    EXPECT_EQ(facts(*central.call(newest[0].id)), facts(newest[0]));
    EXPECT_EQ(central.call(newest[0].id)->logger, QStringLiteral("sala1"));
}

// The same two calls are shipped under two logger names, which gives four rows whose recordings
// share their relative paths. What tells them apart is the logger, and with it the folder the
// recording is read from.
TEST_F(CentralBrowser, TheWindowListsEveryLoggerAndPlaysFromEachLoggersFolder) {
    // Its id is kept because the recording's file name ends in it.
    const qint64 recorded = insertRecordedCall(QStringLiteral("2024-01-31T17:00:00.000Z"), 5, 800);
    insertCall({{QStringLiteral("started_utc"), QStringLiteral("2024-01-31T16:00:00.000Z")},
                {QStringLiteral("port"), 9}});
    ship(QStringLiteral("sala1"));
    ship(QStringLiteral("sala2"));
    // sala2's share holds a copy taken before the call ended: shorter than its hash says.
    QTemporaryDir share;
    const QString recording = QStringLiteral("14/GLogger5-%1.wav").arg(recorded);
    QDir(share.path()).mkpath(QStringLiteral("14"));
    ASSERT_TRUE(QFile::copy(folder.filePath(recording), share.filePath(recording)));
    // Even at one byte a sample, 800 stereo frames take 1600 bytes, so cutting to 1500 is sure to
    // lose some of them. The hash in the catalogue remains that of the full file.
    QFile::resize(share.filePath(recording), 1500);

    openCentralWindow(conninfo(), {{QStringLiteral("sala1"), folder.path()},
                                   {QStringLiteral("sala2"), share.path()}});
    // Two calls with two minutes of talk from each logger: calls shipped under two names count
    // twice.
    EXPECT_EQ(text("lblResumo"), QStringLiteral("4 ligações · tempo de conversação 4:00"));
    const QStringList rows = tableRows();
    ASSERT_EQ(rows.size(), 4);
    // The two calls of 17:00 come before those of 16:00. Between equal starts, the one shipped
    // later stands first, so row 0 is sala2's and row 1 sala1's; the clicks below rely on this.
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("|sala2"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral("|sala1"))) << rows[1].toStdString();

    // Row 0 reads the shortened copy in sala2's folder and row 1 the intact one in sala1's, so the
    // two checks must come out differently although the hash is the same.
    clickRow(0);
    EXPECT_TRUE(text("lblLigacao").startsWith(QStringLiteral("Logger sala2 · Porta 5 · ")));
    EXPECT_EQ(text("lblVerificacao"), QStringLiteral("Gravação alterada desde o fim da ligação"));
    EXPECT_FALSE(child<QPushButton>("btnTocar")->isEnabled());
    clickRow(1);
    EXPECT_EQ(text("lblVerificacao"),
              QStringLiteral("Gravação verificada: igual à do fim da ligação"));
    EXPECT_TRUE(child<QPushButton>("btnTocar")->isEnabled());
    // Taken away under a name that says whose it is; the stale copy is not.
    QTemporaryDir away;
    // The answer to the question for a folder, set before the click that leads to it.
    folderAnswer = away.path();
    // With Ctrl, row 0 joins row 1, which is still selected from the click above. The copy is thus
    // asked for both, and one of them is refused.
    clickRow(0, Qt::ControlModifier);
    click("btnCopiarGravacoes");
    EXPECT_TRUE(text("lblExportacao")
                    .startsWith(QStringLiteral("1 gravação copiada com manifesto-sha256.txt; "
                                               "não copiadas: ")))
        << text("lblExportacao").toStdString();
    // Logger, day folder and file name become one name joined by underscores. Without the logger
    // in it, the recordings of sala1 and sala2 would both be 14_GLogger5 with the same id.
    EXPECT_TRUE(
        QFile::exists(away.filePath(QStringLiteral("sala1_14_GLogger5-%1.wav").arg(recorded))));

    // One logger's calls only.
    child<QLineEdit>("txtLogger")->setText(QStringLiteral("sala1"));
    // click waits for the search to be answered, so the summary and rows read next are those of
    // sala1 alone.
    click("btnPesquisar");
    EXPECT_EQ(text("lblResumo"), QStringLiteral("2 ligações · tempo de conversação 2:00"));
    for (const QString& row : tableRows()) {
        EXPECT_TRUE(row.endsWith(QStringLiteral("|sala1"))) << row.toStdString();
    }

    // A logger whose share is not mounted here.
    window.reset();
    // The same catalogue with a folder for sala1 only: sala2's call is still listed at row 0, and
    // the sentence names the logger that has no folder.
    openCentralWindow(conninfo(), {{QStringLiteral("sala1"), folder.path()}});
    clickRow(0);
    EXPECT_EQ(text("lblVerificacao"),
              QStringLiteral("Gravação não encontrada: nenhuma pasta configurada para o logger "
                             "sala2"));
}

// The second call is shipped while the window is up, and the test does not poll for it. Shipping
// again under the same name must not repeat the first call: two rows are expected, not three.
TEST_F(CentralBrowser, ACallShippedWhileTheWindowIsOpenComesIntoTheList) {
    insertCall({{QStringLiteral("started_utc"), QStringLiteral("2024-01-31T16:00:00.000Z")}});
    ship(QStringLiteral("sala1"));
    openCentralWindow(conninfo(), {});
    EXPECT_EQ(tableRows().size(), 1);
    insertCall({{QStringLiteral("started_utc"), QStringLiteral("2024-01-31T18:00:00.000Z")},
                {QStringLiteral("port"), 44}});
    ship(QStringLiteral("sala1"));
    // Waits on the model's row count, for at most ten seconds, while the window's own timer and
    // the central catalogue's answers take their turn.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->model().rowCount() == 2; }, 10000));
    EXPECT_EQ(text("lblResumo"), QStringLiteral("2 ligações · tempo de conversação 2:00"));
    // It started two hours after the first, so it goes in at the top and not at the end.
    EXPECT_TRUE(tableRows()[0].contains(QStringLiteral("|44|")));
}

// SetUp has made the database, but nothing was shipped, so it holds no catalogue. This must read
// differently from a server that does not answer.
TEST_F(CentralBrowser, ACentralCatalogueThatCannotBeReadIsNamed) {
    // An empty database, then a server that is not there.
    openCentralWindow(conninfo(), {});
    EXPECT_EQ(text("lblErro"), QStringLiteral("O banco central não tem catálogo central: nenhum "
                                              "calllog-ship o criou ainda."));
    window.reset();
    // The window goes first, so that none is connected when the server stops. The connection
    // string stays the same for the second try.
    server.stop();
    openCentralWindow(conninfo(), {});
    // Just the beginning is compared: what follows the colon is the reason for the failed
    // connection.
    EXPECT_TRUE(text("lblErro").startsWith(
        QStringLiteral("Não foi possível conectar ao catálogo central: ")));
}

// Three ways in: the program run with arguments, a password among them, and the settings file
// joined with the command line.
TEST_F(CentralBrowser, TheCommandLineAndTheSettingsOpenTheCentralCatalogueWithoutAPassword) {
    insertFourDays();
    ship(QStringLiteral("sala1"));
    // The export of one logger's calls from the central catalogue.
    const QString csv = folder.filePath(QStringLiteral("central.csv"));
    QProcess program;
    // Runs the built program as a process of its own, so its exit code and what it writes to
    // standard error are tested too.
    program.start(QStringLiteral(CHAMADAS_PROGRAM),
                  {QStringLiteral("--central"), conninfo(), QStringLiteral("--logger"),
                   QStringLiteral("sala1"), QStringLiteral("--resultado"),
                   QStringLiteral("atendida"), QStringLiteral("--exportar-csv"), csv});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    CallFilter answered;
    answered.outcome = CallOutcome::Answered;
    // The two more are the header and the empty piece that split leaves after the last line break.
    // Every seventh of the 64 calls is answered, n = 0 to 63, which makes 10 calls and 12 pieces.
    EXPECT_EQ(lines.size(), SqliteCallSearch(cataloguePath()).summarizeBySql(answered).calls + 2);
    // Splitting at the line feed leaves the carriage return on each line, hence the \r in what is
    // expected.
    EXPECT_TRUE(lines[0].endsWith(";Origem;Logger\r")) << lines[0].toStdString();
    // The last two columns of a row: Logger is where the call came from, sala1 whose it is.
    EXPECT_TRUE(lines[1].endsWith(";Logger;sala1\r")) << lines[1].toStdString();

    // A password on the command line is refused, and not repeated.
    program.start(
        QStringLiteral(CHAMADAS_PROGRAM),
        {QStringLiteral("--central"), conninfo() + QStringLiteral(" password=Zx81segredo"),
         QStringLiteral("--exportar-csv"), csv});
    ASSERT_TRUE(program.waitForFinished(30000));
    // The same code for a refused command line as a program gives for wrong usage, and the message
    // must name the other ways to hand over the password without showing the one it was given.
    EXPECT_EQ(program.exitCode(), 2);
    const QString refused = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(refused.startsWith(QStringLiteral(
        "--central não pode trazer a senha: use um arquivo .pgpass (PGPASSFILE) ou a variável "
        "PGPASSWORD.")))
        << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("Zx81segredo")));

    // Chamadas.ini: the connection and each logger's folder; the command line comes first.
    const QString ini = folder.filePath(QStringLiteral("Chamadas.ini"));
    // `error` is the sentence expected from the settings, empty when they are accepted; `central`
    // and `sala1Folder` are what the command holds afterwards. The first case also shows that a
    // connection string keeps its own equals signs: the first one in the line ends the key. In the
    // third, a catalogue named on the command line keeps the file's central connection out.
    const struct {
        const char* name;
        QByteArray file;
        QStringList arguments;
        QString error;
        std::optional<QString> central;
        QString sala1Folder;
    } cases[] = {
        {"connection and folders",
         "[central]\nconexao=host=central dbname=chamadas sslmode=verify-full\n"
         "[pastas]\nsala1=/mnt/sala1\nsala2=/mnt/sala2\n",
         {},
         {},
         QStringLiteral("host=central dbname=chamadas sslmode=verify-full"),
         QStringLiteral("/mnt/sala1")},
        {"the command line's folder first",
         "[pastas]\nsala1=/mnt/sala1\n",
         {QStringLiteral("--pasta-logger"), QStringLiteral("sala1=/media/s1")},
         {},
         std::nullopt,
         QStringLiteral("/media/s1")},
        {"the command line's catalogue first",
         "[central]\nconexao=host=central\n",
         {QStringLiteral("--catalogo"), QStringLiteral("/x/chamadas.db")},
         {},
         std::nullopt,
         {}},
        {"a password in the file",
         "[central]\nconexao=host=central password=Zx81segredo\n",
         {},
         QStringLiteral("conexao, em %1, não pode trazer a senha: use um arquivo .pgpass "
                        "(PGPASSFILE) ou a variável PGPASSWORD.")
             .arg(ini),
         std::nullopt,
         {}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        QFile file(ini);
        // Truncated, as each case writes the same path and a shorter text would leave the end of
        // the one before.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(example.file);
        // Closed before the settings are read, or the text could still be in the buffer.
        file.close();
        // The program's name goes first, as in a real argument list.
        auto command = browser::parseBrowserCommand(QStringList{QStringLiteral("Chamadas")} +
                                                    example.arguments);
        ASSERT_EQ(command.error, QString());
        // The settings come after the command line is parsed, so they can see what it already gave
        // and leave that as it is: /media/s1 stays although the file says /mnt/sala1.
        EXPECT_EQ(browser::applyBrowserSettings(ini, command), example.error);
        // After an error the command is not looked at further; the sentence is all that counts.
        if (example.error.isEmpty()) {
            EXPECT_EQ(command.central, example.central);
            EXPECT_EQ(command.loggerFolders.value(QStringLiteral("sala1")), example.sala1Folder);
        }
    }
}

namespace {

class CentralBrowserOverTls : public CentralBrowser {
  protected:
    // The one difference from CentralBrowser is the server, which here takes TLS connections over
    // the loopback address.
    CentralBrowserOverTls() : CentralBrowser(Loopback::Tls) {}
};

}  // namespace

// Everything is prepared by the server's own role and then read as another one, whose rights come
// from its group alone.
TEST_F(CentralBrowserOverTls, ASupervisorsReadingRoleSearchesOverACheckedTlsConnection) {
    insertFourDays();
    ship(QStringLiteral("sala1"));
    // No rights are granted here: what the supervisor may read comes from being in
    // calllog_leitores. PostgreSQL refuses IN ROLE for a group that does not exist, so that role
    // must be there by now.
    ASSERT_TRUE(server.run(QStringLiteral("central"),
                           QStringLiteral("CREATE ROLE supervisor LOGIN PASSWORD 'Kp3vX9qL2w'"
                                          " IN ROLE calllog_leitores")))
        << server.error().toStdString();
    // libpq looks for the password in this file when a connection string has none. The variable
    // holds for the whole process, so it is set before the first connection and taken away at the
    // end of the test.
    qputenv("PGPASSFILE", QFile::encodeName(server.writePassFile(QStringLiteral("supervisor"),
                                                                 QStringLiteral("Kp3vX9qL2w"))));
    // verify-full checks that the certificate comes from the given authority and also that it
    // names the host connected to.
    const QString asSupervisor =
        server.tcpConninfo(QStringLiteral("central"), QStringLiteral("supervisor")) +
        QStringLiteral(" sslmode=verify-full sslrootcert=") + server.authorityCertificate();
    {
        PostgresCallSearch central(asSupervisor);
        // Says where the window is connected and as whom: host, port, database, role and whether
        // TLS is on.
        EXPECT_EQ(central.description(),
                  QStringLiteral("localhost:%1, base central, papel supervisor, com TLS")
                      .arg(server.port()));
        EXPECT_EQ(central.summarize({}).calls, 64);
        // The digits' and durations' counts are the reader's to read too.
        CallFilter digit;
        digit.number = QStringLiteral("7");
        CallFilter minimum;
        minimum.minimumSeconds = 45;
        CallFilter both = minimum;
        both.number = QStringLiteral("7");
        // One digit, a minimum duration and the two together, each counted by summarize and again
        // by summarizeByRows. A count the role had no right to read would fail here, and one that
        // had drifted from the calls would differ.
        for (const CallFilter& filter : {digit, minimum, both}) {
            EXPECT_EQ(central.summarize(filter).calls, central.summarizeByRows(filter).calls);
        }
        // From the middle of the 64 calls, so a full window of five is there to be had.
        EXPECT_EQ(central.window({}, std::nullopt, 30, 5).size(), 5U);
        EXPECT_GT(central.latestRevision(), 0);
    }
    // A reader may not write.
    {
        // A plain connection with the same string, to send statements that the search does not.
        // That it is open is checked first, so the errors below are about rights and not about the
        // connection.
        central::PgConnection reader(asSupervisor);
        ASSERT_TRUE(reader.isOpen()) << reader.errorText().toStdString();
        // PostgreSQL checks the right to write before it touches a row, so these fail whether or
        // not the table holds anything. The calls and the four tables of counts are each tried.
        EXPECT_THROW(reader.exec("UPDATE calls SET caller_id = 'x'"), central::CentralError);
        EXPECT_THROW(reader.exec("DELETE FROM calls_tally"), central::CentralError);
        EXPECT_THROW(reader.exec("DELETE FROM calls_digits_tally"), central::CentralError);
        EXPECT_THROW(reader.exec("UPDATE calls_duration_tally SET calls = 0"),
                     central::CentralError);
        EXPECT_THROW(reader.exec("DELETE FROM calls_digits_duration_tally"), central::CentralError);
    }
    // A server that is not the one named in its certificate is refused.
    try {
        // The same server and port, reached by its address and not as localhost. The certificate
        // still comes from the right authority, so it is the name check of verify-full that has to
        // refuse it.
        PostgresCallSearch wrong(
            server.tcpConninfo(QStringLiteral("central"), QStringLiteral("supervisor"),
                               QStringLiteral("127.0.0.1")) +
            QStringLiteral(" sslmode=verify-full sslrootcert=") + server.authorityCertificate());
        // Reached when the constructor returns, which means that the connection was accepted.
        ADD_FAILURE() << "connected";
    } catch (const browser::CatalogueError& error) {
        // The refusal reaches the user with the same opening words as a server that is not there.
        EXPECT_TRUE(error.sentence().startsWith(
            QStringLiteral("Não foi possível conectar ao catálogo central: ")));
    }
    // Tests that run later in this process must not find the supervisor's password file.
    qunsetenv("PGPASSFILE");
}

}  // namespace calllog
