#include "central/testing/TemporaryPostgres.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "central/CentralError.h"
#include "central/PgConnection.h"

namespace calllog::central::testing {

namespace {

const QString kBinaries = QStringLiteral("/usr/lib/postgresql/15/bin/");
constexpr int kPort = 5432;

}  // namespace

TemporaryPostgres::TemporaryPostgres() : asNobody_(::geteuid() == 0) {}

TemporaryPostgres::~TemporaryPostgres() {
    stop(QStringLiteral("immediate"));
}

QString TemporaryPostgres::socketFolder() const {
    return folder_.path();
}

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
    if (!runTool(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("calllog"),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("--no-sync"),
                  QStringLiteral("-E"), QStringLiteral("UTF8")})) {
        return false;
    }
    QFile hba(data + QStringLiteral("/pg_hba.conf"));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = QStringLiteral("cannot write pg_hba.conf");
        return false;
    }
    hba.write(
        "local all calllog trust\n"
        "local all all scram-sha-256\n");
    hba.close();
    return start();
}

bool TemporaryPostgres::start() {
    QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off")
                          .arg(folder_.path())
                          .arg(kPort);
    for (const QString& setting : settings_) {
        options += QStringLiteral(" -c ") + setting;
    }
    return runTool(
        QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), folder_.filePath(QStringLiteral("data")), QStringLiteral("-l"),
         folder_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
         QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")});
}

bool TemporaryPostgres::stop(const QString& mode) {
    if (!QFile::exists(folder_.filePath(QStringLiteral("data/postmaster.pid")))) {
        return true;
    }
    return runTool(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), folder_.filePath(QStringLiteral("data")),
                    QStringLiteral("-w"), QStringLiteral("-m"), mode, QStringLiteral("stop")});
}

QString TemporaryPostgres::conninfo(const QString& database, const QString& user) const {
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(folder_.path())
        .arg(kPort)
        .arg(database, user);
}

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

QString TemporaryPostgres::writePassFile(const QString& user, const QString& password) const {
    const QString path = folder_.filePath(QStringLiteral("pgpass-") + user);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QStringLiteral("*:*:*:%1:%2\n").arg(user, password).toUtf8());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return path;
}

}  // namespace calllog::central::testing
