// Who may write what: a role per logger, passwords kept out of sight, two loggers at once.
#include <libpq-fe.h>

#include "central/CentralError.h"
#include "central/PgConnection.h"
#include "ship/ShipOptions.h"
#include "tests/ship/ShipTest.h"

namespace calllog {

using central::CentralError;
using central::PgConnection;

namespace {

// The tests give this one value to the role and to the pass file, then search the shipper's output
// for it, so the search looks for the very password in use.
const QString kPassword = QStringLiteral("Sb7kQ2xv9T");

// Starts from the whole system environment, so the child process keeps what it needs to run, and
// changes only the pass file. The test's own environment stays as it is, so a role's password
// reaches just the shipper that is started with this result.
QProcessEnvironment withPassFile(const QString& path) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSFILE"), path);
    return environment;
}

}  // namespace

// Each logger ends with 4000 + 20 * 50 = 5000 calls, 10000 in all. Neither shipper finds a schema
// at the start, so both may try to make it at the same moment, and neither may fail because of the
// other.
TEST_F(ShipTest, TwoLoggersShipAtOnceOnAnEmptyServer) {
    auto sala1 = makeCatalogue(QStringLiteral("sala1"));
    auto sala2 = makeCatalogue(QStringLiteral("sala2"));
    sala1->addCalls(4000);
    sala2->addCalls(4000);
    // Without --uma-vez the shippers keep running, which the loop below needs; they end at
    // stopShipper().
    const QStringList arguments = {QStringLiteral("--conexao"), centralConninfo()};
    auto first = startShipper(QStringLiteral("sala1"), arguments);
    auto second = startShipper(QStringLiteral("sala2"), arguments);
    // Both keep writing while both ship.
    for (int round = 0; round < 20; ++round) {
        sala1->addCalls(50);
        sala2->addCalls(50);
        // The ids run 1, 101, ... 1901 here and 2, 102, ... 1902 for sala2, all within the first
        // 4000 calls. Old rows therefore change while new ones are added, and a shipper that sent
        // only new rows would never catch up.
        sala1->endCall(round * 100 + 1);
        sala2->endCall(round * 100 + 2);
    }
    // Catching up is awaited before the stop, because a shipper stopped earlier could leave rows
    // behind and the counts below would fail for that reason alone.
    EXPECT_TRUE(caughtUp(QStringLiteral("sala1"), *sala1)) << output(*first).toStdString();
    EXPECT_TRUE(caughtUp(QStringLiteral("sala2"), *sala2)) << output(*second).toStdString();
    stopShipper(*first);
    stopShipper(*second);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(centralCount(), 10000);
    EXPECT_EQ(centralCount(QStringLiteral("logger = 'sala2'")), 5000);
}

// Works through what sala2's role may do, from the shipper's own runs to plain SQL. The order
// matters: sala1's rows must be in the central catalogue before sala2's role tries to change them,
// and the last checks count what all the attempts left behind.
TEST_F(ShipTest, ALoggersRoleWritesOnlyItsOwnRowsAndItsPasswordStaysHidden) {
    auto sala1 = makeCatalogue(QStringLiteral("sala1"));
    auto sala2 = makeCatalogue(QStringLiteral("sala2"));
    sala1->addCalls(10);
    sala2->addCalls(10);
    // This run uses the default connection, not a logger's role. It makes the schema and puts
    // sala1's 10 rows there; with no such rows, the updates below would touch nothing whatever the
    // rights were.
    ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
    ASSERT_TRUE(
        server.createShipperRole(QStringLiteral("central"), QStringLiteral("sala2"), kPassword))
        << server.error().toStdString();
    const QString passFile = server.writePassFile(QStringLiteral("sala2"), kPassword);
    const QString asSala2 = centralConninfo(QStringLiteral("sala2"));

    // Its own rows, its password from the .pgpass file only.
    auto own = startShipper(QStringLiteral("sala2"),
                            {QStringLiteral("--conexao"), asSala2, QStringLiteral("--uma-vez")},
                            withPassFile(passFile));
    ASSERT_TRUE(own->waitForFinished(30000));
    EXPECT_EQ(own->exitCode(), 0) << output(*own).toStdString();
    // The role named in the output shows that the run really connected as sala2 and did not fall
    // back on the account that runs the tests.
    EXPECT_TRUE(output(*own).contains(QStringLiteral("papel sala2, sem TLS")));
    EXPECT_FALSE(output(*own).contains(kPassword));
    EXPECT_EQ(centralRows(QStringLiteral("sala2"), sala2->id()), sala2->rows());

    // Another logger's name is refused by the server, and the run ends with its code: with
    // nothing to ship (its position report is what the server refuses) ...
    auto idle = startShipper(QStringLiteral("sala1"),
                             {QStringLiteral("--conexao"), asSala2, QStringLiteral("--uma-vez")},
                             withPassFile(passFile));
    ASSERT_TRUE(idle->waitForFinished(30000));
    EXPECT_EQ(idle->exitCode(), static_cast<int>(ExitCode::Refused)) << output(*idle).toStdString();
    EXPECT_TRUE(output(*idle).contains(QStringLiteral("o servidor central recusou: ")));

    // ... and with a change of sala1's call waiting to be shipped.
    sala1->endCall(1);
    // Same command as the run before; only the ended call differs, so this time the server meets a
    // changed row of sala1 as well as a position.
    auto other = startShipper(QStringLiteral("sala1"),
                              {QStringLiteral("--conexao"), asSala2, QStringLiteral("--uma-vez")},
                              withPassFile(passFile));
    ASSERT_TRUE(other->waitForFinished(30000));
    EXPECT_EQ(other->exitCode(), static_cast<int>(ExitCode::Refused))
        << output(*other).toStdString();
    EXPECT_TRUE(output(*other).contains(QStringLiteral("o servidor central recusou: ")));
    EXPECT_FALSE(output(*other).contains(kPassword));

    // Straight SQL as sala2: sala1's rows and position can be read, never changed.
    qputenv("PGPASSFILE", passFile.toLocal8Bit());
    // libpq looks up PGPASSFILE in the process's own environment while it connects. The variable
    // is therefore set just around this constructor and removed at once, so that later connections
    // of the test process do not pick up sala2's pass file.
    PgConnection connection(asSala2);
    qunsetenv("PGPASSFILE");
    ASSERT_TRUE(connection.isOpen()) << connection.errorText().toStdString();
    // The server accepts this statement and changes no row, so there is no error to catch and the
    // number of changed rows is the evidence. PQcmdTuples() returns a C string owned by the
    // result: the result must live to the end of the comparison, and the std::string makes it
    // compare text, not pointers.
    EXPECT_EQ(PQcmdTuples(
                  connection.exec("UPDATE calls SET caller_id = 'x' WHERE logger = 'sala1'").get()),
              std::string("0"));
    EXPECT_EQ(PQcmdTuples(connection
                              .exec("UPDATE ship_positions SET revision = 0"
                                    " WHERE logger = 'sala1'")
                              .get()),
              std::string("0"));
    // Unlike the two updates above, each of these must raise an error. They have to be valid SQL
    // in every other respect, since a misspelt column would bring a different SQLSTATE and fail
    // the check. Some name sala2 itself: for the tallies, even the role's own name gives no right
    // to write.
    const char* const refused[] = {
        "UPDATE calls SET logger = 'sala1' WHERE logger = 'sala2'",
        "INSERT INTO calls (logger, host, catalogue_id, id, revision)"
        " VALUES ('sala1', 'x', gen_random_uuid(), 1, 1)",
        "DELETE FROM calls",
        "INSERT INTO ship_positions (logger, catalogue_id, host, revision)"
        " VALUES ('sala1', gen_random_uuid(), 'x', 1)",
        // The counts are the server's own, written by its triggers alone.
        "UPDATE calls_tally SET calls = calls + 1",
        "INSERT INTO calls_digits_tally VALUES ('7', 'sala2', '2024-01-31', '', 1, 1000, 0)",
        "UPDATE calls_digits_tally SET calls = 0 WHERE logger = 'sala2'",
        "DELETE FROM calls_duration_tally",
        "INSERT INTO calls_duration_tally VALUES (60, 'sala1', '2024-01-01', '', 1, 1, 60000)",
        "UPDATE calls_digits_duration_tally SET calls_7 = calls_7 + 1",
        "INSERT INTO calls_digits_duration_tally (seconds, logger, month, direction, class)"
        " VALUES (60, 'sala2', '2024-01-01', '', 1)",
    };
    for (const char* sql : refused) {
        // exec() throws when the server refuses, so the line after it is reached only by an
        // accepted statement. ADD_FAILURE() does not end the test, and the remaining statements
        // are still tried.
        try {
            connection.exec(sql);
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const CentralError& error) {
            // 42501 is PostgreSQL's insufficient_privilege. Checking the code and not just the
            // exception tells a refusal for lack of rights from a constraint or syntax error.
            EXPECT_EQ(error.sqlState(), "42501") << sql << ": " << error.what();
        }
    }
    // Nor may it set its own rows' digit bits: the server works them out from the numbers.
    try {
        connection.exec("UPDATE calls SET digit_bits_low = 0 WHERE logger = 'sala2'");
        ADD_FAILURE() << "the digit bits were written";
    } catch (const CentralError& error) {
        // 428C9 is PostgreSQL's generated_always: the column's definition forbids the write,
        // whoever asks. That is why the code differs from the 42501 expected above.
        EXPECT_EQ(error.sqlState(), "428C9") << error.what();
    }
    // Checks the effect as well as the error codes: a DELETE or a change of logger that had got
    // through would show in this count.
    EXPECT_EQ(centralRows(QStringLiteral("sala1"), sala1->id()).size(), 10U);
    EXPECT_EQ(centralCount(QStringLiteral("caller_id = 'x'")), 0);
    // What sala2's role shipped is counted, through the triggers' own rights.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT sum(calls) FROM calls_digits_tally"
                                          " WHERE logger = 'sala2' AND digits = '1'"))
                  .toLongLong(),
              10);
    EXPECT_TRUE(countsMatchCalls());
}

// The role exists before any table does. The first run must fail and leave the database without a
// schema, the administrator's run then makes it, and the same command that was refused succeeds.
TEST_F(ShipTest, ALoggersRoleOnAnEmptyServerWaitsForTheAdministratorsFirstStart) {
    makeCatalogue(QStringLiteral("sala1"))->addCalls(10);
    makeCatalogue(QStringLiteral("sala2"))->addCalls(3);
    ASSERT_TRUE(
        server.createShipperRole(QStringLiteral("central"), QStringLiteral("sala1"), kPassword))
        << server.error().toStdString();
    const QProcessEnvironment environment =
        withPassFile(server.writePassFile(QStringLiteral("sala1"), kPassword));
    const QStringList once = {QStringLiteral("--conexao"), centralConninfo(QStringLiteral("sala1")),
                              QStringLiteral("--uma-vez")};

    auto refused = startShipper(QStringLiteral("sala1"), once, environment);
    ASSERT_TRUE(refused->waitForFinished(30000));
    EXPECT_EQ(refused->exitCode(), static_cast<int>(ExitCode::Refused));
    EXPECT_TRUE(output(*refused).contains(
        QStringLiteral("o papel sala1 não pode criar nem atualizar o catálogo central; inicie o "
                       "calllog-ship uma vez com um papel administrador\n")))
        << output(*refused).toStdString();
    // to_regclass() gives NULL for a table that does not exist, where naming the table in a query
    // would raise an error. The "t" is PostgreSQL's text for true.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT to_regclass('calls') IS NULL")),
              QStringLiteral("t"));

    // The administrator's start makes the schema and ships; then the logger's own role ships.
    const auto administrator = shipOnce(QStringLiteral("sala2"));
    // This run ships sala2's 3 calls and none of sala1's, so the 10 rows counted at the end can
    // only have come through sala1's own role.
    ASSERT_EQ(administrator.code, ExitCode::Done)
        << administrator.lines.join(QLatin1Char('\n')).toStdString();
    auto shipped = startShipper(QStringLiteral("sala1"), once, environment);
    ASSERT_TRUE(shipped->waitForFinished(30000));
    EXPECT_EQ(shipped->exitCode(), 0) << output(*shipped).toStdString();
    // The filter matters: with sala2's 3 rows the table holds 13.
    EXPECT_EQ(centralCount(QStringLiteral("logger = 'sala1'")), 10);
}

// Whole messages are compared, so these cases also fix the wording. The --conexao cases give
// neither --catalogo nor --logger and still expect the complaint about the connection, so a bad
// value has to be reported ahead of a missing option. The last one, a word without "=", must be
// refused without being repeated in the message.
TEST(ShipOptions, CommandLinesThatAreRefused) {
    const struct {
        QStringList arguments;
        QString error;
    } cases[] = {
        {{QStringLiteral("--logger"), QStringLiteral("sala1")},
         QStringLiteral("falta --catalogo CAMINHO")},
        {{QStringLiteral("--catalogo"), QStringLiteral("/x/chamadas.db")},
         QStringLiteral("falta --logger NOME")},
        {{QStringLiteral("--catalogo"), QStringLiteral("/x"), QStringLiteral("--logger"),
          QStringLiteral("sala 1")},
         QStringLiteral(
             "--logger: de 1 a 63 letras sem acento, algarismos, \"_\", \".\" ou \"-\"")},
        {{QStringLiteral("--catalogo"), QStringLiteral("/x"), QStringLiteral("--logger"),
          QStringLiteral("s"), QStringLiteral("--limite-sem-servidor"), QStringLiteral("0")},
         QStringLiteral("--limite-sem-servidor precisa de um número inteiro positivo")},
        {{QStringLiteral("--catalogo")}, QStringLiteral("--catalogo precisa de um valor")},
        {{QStringLiteral("--catalog"), QStringLiteral("/x")},
         QStringLiteral("opção desconhecida: --catalog")},
        {{QStringLiteral("--conexao"), QStringLiteral("host=x user=sala1 password=segredo")},
         QStringLiteral(
             "--conexao não pode trazer a senha (ela ficaria visível na lista de "
             "processos): use um arquivo .pgpass (PGPASSFILE) ou a variável PGPASSWORD")},
        {{QStringLiteral("--conexao"), QStringLiteral("postgresql://sala1:segredo@x/central")},
         QStringLiteral(
             "--conexao não pode trazer a senha (ela ficaria visível na lista de "
             "processos): use um arquivo .pgpass (PGPASSFILE) ou a variável PGPASSWORD")},
        {{QStringLiteral("--conexao"), QStringLiteral("host=x segredo")},
         QStringLiteral("--conexao não é uma cadeia de conexão válida")},
    };
    for (const auto& example : cases) {
        // The result carries either options or an error text; a refused line must leave the
        // options empty, not half filled.
        const auto parsed = ship::parseShipOptions(example.arguments);
        EXPECT_FALSE(parsed.options.has_value()) << example.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.error, example.error) << example.arguments.join(' ').toStdString();
    }
    // The name "sala-1.a" has a letter, a hyphen, a digit and a dot, which the rule quoted above
    // allows. A connection string with no password in it must come through unchanged.
    const auto good = ship::parseShipOptions(
        {QStringLiteral("--catalogo"), QStringLiteral("/x/chamadas.db"), QStringLiteral("--logger"),
         QStringLiteral("sala-1.a"), QStringLiteral("--conexao"),
         QStringLiteral("host=central sslmode=verify-full"), QStringLiteral("--uma-vez")});
    // Fatal on purpose, because the next lines dereference the optional.
    ASSERT_TRUE(good.options.has_value()) << good.error.toStdString();
    EXPECT_TRUE(good.options->once);
    EXPECT_EQ(good.options->conninfo, QStringLiteral("host=central sslmode=verify-full"));
}

// Runs the real program, since the parser's result alone does not show what reaches the terminal.
// The catalogue path is never the point here: the command line is refused first, with the Usage
// code.
TEST(ShipOptions, TheProgramRefusesAPasswordWithoutShowingIt) {
    QProcess program;
    program.start(
        QStringLiteral(CALLLOG_SHIP_PROGRAM),
        {QStringLiteral("--catalogo"), QStringLiteral("/x"), QStringLiteral("--logger"),
         QStringLiteral("s"), QStringLiteral("--conexao"), QStringLiteral("password=segredo123")});
    // Also false when the program could not be started, so a wrong path ends the test here and not
    // at the exit code.
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), static_cast<int>(ExitCode::Usage));
    // The message has accented letters, so the bytes must be decoded as UTF-8 before the
    // comparison.
    const QString text = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(text.startsWith(QStringLiteral("calllog-ship: --conexao não pode trazer a senha")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("segredo123")));
}

}  // namespace calllog
