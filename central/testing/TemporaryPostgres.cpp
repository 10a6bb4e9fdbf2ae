#include "central/testing/TemporaryPostgres.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "central/CentralError.h"
#include "central/PgConnection.h"

namespace calllog::central::testing {

namespace {

const QString kBinaries = QStringLiteral("/usr/lib/postgresql/15/bin/");

// A TCP port on 127.0.0.1 that nothing listens on now.
int freeLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    // The address still has port 0, which asks the kernel for a free one; getsockname then tells
    // which it gave. A failure leaves 0, which setUp reports.
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(probe);
    return port;
}

}  // namespace

// PostgreSQL refuses to run as root, so a root process has the server's tools run as nobody.
// Nothing is started until setUp.
TemporaryPostgres::TemporaryPostgres(Loopback loopback)
    : asNobody_(::geteuid() == 0), loopback_(loopback) {}

TemporaryPostgres::~TemporaryPostgres() {
    stop(QStringLiteral("immediate"));
}

QString TemporaryPostgres::socketFolder() const {
    return folder_.path();
}

QString TemporaryPostgres::authorityCertificate() const {
    return folder_.filePath(QStringLiteral("authority.crt"));
}

// Runs a program as the process's own user, unlike runTool, so the files it makes belong to that
// user.
bool TemporaryPostgres::runAsCaller(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder_.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        error_ = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

// An authority of this server's own and a certificate it signs for "localhost" alone, so
// that a client checking the host name against 127.0.0.1 is refused.
bool TemporaryPostgres::makeCertificates(const QString& data) {
    const QString openssl = QStringLiteral("openssl");
    const QString names = folder_.filePath(QStringLiteral("server.ext"));
    QFile extension(names);
    if (!extension.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write server.ext");
        return false;
    }
    extension.write("subjectAltName=DNS:localhost\n");
    extension.close();
    const QStringList key = {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QString authorityKey = folder_.filePath(QStringLiteral("authority.key"));
    const QString request = folder_.filePath(QStringLiteral("server.csr"));
    const QString serverKey = data + QStringLiteral("/server.key");
    const QString serverCertificate = data + QStringLiteral("/server.crt");
    // In this order, as signing reads the authority's key and certificate and the server's
    // request; the first command that fails stops the rest and leaves its output in error_.
    const bool made =
        runAsCaller(openssl,
                    QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
                        QStringList{QStringLiteral("-keyout"), authorityKey, QStringLiteral("-out"),
                                    authorityCertificate(), QStringLiteral("-days"),
                                    QStringLiteral("2"), QStringLiteral("-subj"),
                                    QStringLiteral("/CN=calllog test authority")}) &&
        runAsCaller(
            openssl,
            QStringList{QStringLiteral("req")} + key +
                QStringList{QStringLiteral("-keyout"), serverKey, QStringLiteral("-out"), request,
                            QStringLiteral("-subj"), QStringLiteral("/CN=localhost")}) &&
        runAsCaller(
            openssl,
            {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
             QStringLiteral("-CA"), authorityCertificate(), QStringLiteral("-CAkey"), authorityKey,
             QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), serverCertificate,
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), names});
    if (!made) {
        return false;
    }
    // The server reads its key only when no one else may.
    QFile::setPermissions(serverKey, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Under root, openssl made these files as root, while the server runs as nobody (65534) and
    // could not open a key that only root may read.
    for (const QString& file : {serverKey, serverCertificate}) {
        if (asNobody_ && ::chown(QFile::encodeName(file).constData(), 65534, 65534) != 0) {
            error_ = QStringLiteral("cannot give %1 to nobody").arg(file);
            return false;
        }
    }
    return true;
}

// Replaces the rules that initdb wrote. The server takes the first line that matches, so calllog
// enters by the socket without a password; with the two local lines swapped it would be asked for
// one.
bool TemporaryPostgres::writeAccessRules(const QString& data) {
    QFile hba(data + QStringLiteral("/pg_hba.conf"));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = QStringLiteral("cannot write pg_hba.conf");
        return false;
    }
    hba.write(
        "local all calllog trust\n"
        "local all all scram-sha-256\n");
    // Over TCP a password always; with TLS nothing without it.
    if (loopback_ == Loopback::Plain) {
        hba.write("host all all 127.0.0.1/32 scram-sha-256\n");
    } else if (loopback_ == Loopback::Tls) {
        // hostssl matches encrypted connections alone: one without TLS finds no rule and is
        // refused.
        hba.write("hostssl all all 127.0.0.1/32 scram-sha-256\n");
    }
    return true;
}

// Under root, runuser changes to nobody, and its -- keeps the tool's own options, such as -D, from
// being read as runuser's.
bool TemporaryPostgres::runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder_.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (asNobody_) {
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                  QStringLiteral("--"), kBinaries + tool} +
                          arguments);
    } else {
        process.start(kBinaries + tool, arguments);
    }
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        error_ = tool + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

// The order matters: initdb wants an empty data folder and writes its own pg_hba.conf, so the
// rules and certificates come after it, and before start, which needs them.
bool TemporaryPostgres::setUp() {
    if (!folder_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    if (asNobody_ && ::chown(QFile::encodeName(folder_.path()).constData(), 65534, 65534) != 0) {
        error_ = QStringLiteral("cannot give the folder to nobody");
        return false;
    }
    const QString data = folder_.filePath(QStringLiteral("data"));
    // The superuser is calllog, whatever user runs initdb; the trust asked for here holds only
    // until writeAccessRules.
    if (!runTool(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("calllog"),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("--no-sync"),
                  QStringLiteral("-E"), QStringLiteral("UTF8")})) {
        return false;
    }
    if (!writeAccessRules(data)) {
        return false;
    }
    if (loopback_ == Loopback::Tls && !makeCertificates(data)) {
        return false;
    }
    if (loopback_ != Loopback::None) {
        port_ = freeLoopbackPort();
        if (port_ == 0) {
            error_ = QStringLiteral("no free port on 127.0.0.1");
            return false;
        }
    }
    return start();
}

bool TemporaryPostgres::start() {
    // An empty listen_addresses turns TCP off and leaves the socket. Without fsync writes are
    // faster, but a crash of the machine may spoil the data.
    QString options =
        QStringLiteral("-k %1 -p %2 -c listen_addresses='%3' -c fsync=off")
            .arg(folder_.path())
            .arg(port_)
            .arg(loopback_ == Loopback::None ? QString() : QStringLiteral("127.0.0.1"));
    // A copy, so that repeated starts do not pile the TLS settings onto settings_.
    QStringList settings = settings_;
    if (loopback_ == Loopback::Tls) {
        settings << QStringLiteral("ssl=on") << QStringLiteral("ssl_cert_file=server.crt")
                 << QStringLiteral("ssl_key_file=server.key");
    }
    for (const QString& setting : settings) {
        // Each setting is one name=value and goes in without quoting: work_mem=1MB adds -c
        // work_mem=1MB, while a space would split it.
        options += QStringLiteral(" -c ") + setting;
    }
    // -w waits until the server accepts connections, so after true a client may connect at once.
    return runTool(
        QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), folder_.filePath(QStringLiteral("data")), QStringLiteral("-l"),
         folder_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
         QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")});
}

bool TemporaryPostgres::stop(const QString& mode) {
    // The server keeps this file while it runs. Without it pg_ctl stop would fail, so a server
    // never started or already stopped counts as done.
    if (!QFile::exists(folder_.filePath(QStringLiteral("data/postmaster.pid")))) {
        return true;
    }
    return runTool(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), folder_.filePath(QStringLiteral("data")),
                    QStringLiteral("-w"), QStringLiteral("-m"), mode, QStringLiteral("stop")});
}

QString TemporaryPostgres::conninfo(const QString& database, const QString& user) const {
    // libpq takes a host that begins with a slash as the folder of a socket.
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(folder_.path())
        .arg(port_)
        .arg(database, user);
}

QString TemporaryPostgres::tcpConninfo(const QString& database, const QString& user,
                                       const QString& hostName) const {
    return QStringLiteral("host=%1 hostaddr=127.0.0.1 port=%2 dbname=%3 user=%4")
        .arg(hostName)
        .arg(port_)
        .arg(database, user);
}

// Opens a connection for this call and closes it on return, so no session setting carries over.
// The SQL must be one statement: libpq's call with parameters refuses several.
bool TemporaryPostgres::run(const QString& database, const QString& sql) {
    PgConnection connection(conninfo(database));
    if (!connection.isOpen()) {
        error_ = connection.errorText();
        return false;
    }
    try {
        connection.exec(sql.toStdString());
    } catch (const CentralError& failure) {
        error_ = QString::fromUtf8(failure.what());
        return false;
    }
    return true;
}

bool TemporaryPostgres::createDatabase(const QString& name) {
    return run(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
}

// Roles belong to the whole server, so the group may be there from an earlier call and is made
// only if missing. The login role has no such test: the same name twice fails.
bool TemporaryPostgres::createShipperRole(const QString& database, const QString& name,
                                          const QString& password) {
    // Test names and passwords only: letters and digits.
    return run(database, QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE "
                                        "rolname = 'calllog_remetentes') THEN CREATE ROLE "
                                        "calllog_remetentes NOLOGIN; END IF; END $$")) &&
           run(database, QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2' IN ROLE "
                                        "calllog_remetentes")
                             .arg(name, password));
}

// One file per user, replaced by a later call for the same user. The stars match any host, port
// and database.
QString TemporaryPostgres::writePassFile(const QString& user, const QString& password) const {
    const QString path = folder_.filePath(QStringLiteral("pgpass-") + user);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QStringLiteral("*:*:*:%1:%2\n").arg(user, password).toUtf8());
        // libpq ignores a password file that group or others may read.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return path;
}

}  // namespace calllog::central::testing
