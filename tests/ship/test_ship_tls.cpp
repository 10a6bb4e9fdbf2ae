// The shipper over TCP: TLS taken when the server offers it, insisted on when the connection
// asks for it, and the server's certificate checked against its name.
#include "tests/ship/ShipTest.h"

namespace calllog {

namespace {

const QString kPassword = QStringLiteral("Hq4vT8zW2m");

// One connection string with the outcome it must have: the exit code says whether the run got
// through, and the text tells apart failures that share a code.
struct Case {
    const char* name;
    QString conninfo;
    ExitCode code;
    QString seen;  // a part of the shipper's output
};

// Common ground of the two TCP fixtures. It has no default constructor, which TEST_F needs, so
// tests use the derived classes, and each of those fixes whether the server offers TLS.
class ShipOverTcp : public ShipTest {
  protected:
    explicit ShipOverTcp(Loopback loopback) : ShipTest(loopback) {}

    // Leaves the schema and sala1's role in place but no rows, the state that each case in
    // runCases() starts from. A fatal failure here keeps the test's body from running.
    void SetUp() override {
        ShipTest::SetUp();
        makeCatalogue(QStringLiteral("sala1"))->addCalls(5);
        // The administrator's first start makes the schema; then the logger's role ships.
        ASSERT_EQ(shipOnce(QStringLiteral("sala1")).code, ExitCode::Done);
        emptyCentral();
        ASSERT_TRUE(
            server.createShipperRole(QStringLiteral("central"), QStringLiteral("sala1"), kPassword))
            << server.error().toStdString();
    }

    // Both tables are emptied together: a position left behind would still record the 5 calls as
    // shipped, while the next case expects to see them arrive.
    void emptyCentral() {
        ASSERT_TRUE(
            server.run(QStringLiteral("central"), QStringLiteral("TRUNCATE calls, ship_positions")))
            << server.error().toStdString();
    }

    // The host name is a parameter because the certificate is checked against the name used to
    // connect, even where two names reach the same server.
    QString asSala1(const QString& hostName = QStringLiteral("localhost")) const {
        return server.tcpConninfo(QStringLiteral("central"), QStringLiteral("sala1"), hostName);
    }

    // Each case ships the 5 calls once as sala1, its password from a .pgpass file, libpq's
    // messages in the C locale.
    void runCases(const std::vector<Case>& cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSFILE"),
                           server.writePassFile(QStringLiteral("sala1"), kPassword));
        // The expected texts are libpq's English ones. LANGUAGE is removed because gettext may
        // prefer it to LC_ALL when the locale is not plain "C".
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.remove(QStringLiteral("LANGUAGE"));
        for (const Case& example : cases) {
            SCOPED_TRACE(example.name);
            // The limit of 1 is for the cases that get no connection: they must give up with
            // Unreachable well inside the 30 seconds waited below.
            auto shipper = startShipper(
                QStringLiteral("sala1"),
                {QStringLiteral("--conexao"), example.conninfo, QStringLiteral("--uma-vez"),
                 QStringLiteral("--limite-sem-servidor"), QStringLiteral("1")},
                environment);
            ASSERT_TRUE(shipper->waitForFinished(30000));
            const QString text = output(*shipper);
            EXPECT_EQ(shipper->exitCode(), static_cast<int>(example.code)) << text.toStdString();
            EXPECT_TRUE(text.contains(example.seen)) << text.toStdString();
            EXPECT_FALSE(text.contains(kPassword));
            // A run that failed must have left nothing, not even part of the 5 calls. The count
            // means this only because the tables were empty when the case began.
            EXPECT_EQ(centralCount(), example.code == ExitCode::Done ? 5 : 0);
            emptyCentral();
        }
    }
};

class ShipOverTls : public ShipOverTcp {
  protected:
    ShipOverTls() : ShipOverTcp(Loopback::Tls) {}
};

class ShipWithoutTls : public ShipOverTcp {
  protected:
    ShipWithoutTls() : ShipOverTcp(Loopback::Plain) {}
};

}  // namespace

// Each case differs from a working one in a single respect. verify-full checks the signing
// authority and the name, verify-ca only the authority, so the wrong-authority case cannot fail
// over the name. A connection the server turns away for lack of encryption ends as Unreachable,
// not Refused.
TEST_F(ShipOverTls, TlsIsTakenWhenOfferedAndTheServersNameIsChecked) {
    const QString authority = QStringLiteral(" sslrootcert=") + server.authorityCertificate();
    runCases({
        {"offered, taken", asSala1(), ExitCode::Done, QStringLiteral("papel sala1, com TLS")},
        {"name and authority checked",
         asSala1() + QStringLiteral(" sslmode=verify-full") + authority, ExitCode::Done,
         QStringLiteral("localhost:%1, base central, papel sala1, com TLS").arg(server.port())},
        {"a name the certificate does not hold",
         asSala1(QStringLiteral("127.0.0.1")) + QStringLiteral(" sslmode=verify-full") + authority,
         ExitCode::Unreachable, QStringLiteral("does not match host name \"127.0.0.1\"")},
        {"an authority that did not sign it",
         asSala1() + QStringLiteral(" sslmode=verify-ca sslrootcert=") + server.socketFolder() +
             QStringLiteral("/data/server.crt"),
         ExitCode::Unreachable, QStringLiteral("certificate verify failed")},
        {"without TLS the server refuses", asSala1() + QStringLiteral(" sslmode=disable"),
         ExitCode::Unreachable, QStringLiteral("no encryption")},
    });
}

// The same plain connection string that took TLS in the test above goes without it here, as libpq
// by default prefers TLS but does not insist. With sslmode=require it must fail and ship nothing.
TEST_F(ShipWithoutTls, TlsRequiredIsNeverGivenUp) {
    runCases({
        {"required", asSala1() + QStringLiteral(" sslmode=require"), ExitCode::Unreachable,
         QStringLiteral("server does not support SSL, but SSL was required")},
        {"not offered, not taken", asSala1(), ExitCode::Done,
         QStringLiteral("papel sala1, sem TLS")},
    });
}

}  // namespace calllog
