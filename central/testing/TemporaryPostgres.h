#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace calllog::central::testing {

// A PostgreSQL server of its own in a temporary folder: Debian's binaries, a Unix socket in
// that folder and, when asked, 127.0.0.1 on a free port, with or without TLS. Run as
// "nobody" when the caller is root, as the server refuses root. The superuser "calllog"
// connects through the socket without a password; every other role needs its own.
class TemporaryPostgres {
  public:
    enum class Loopback { None, Plain, Tls };

    explicit TemporaryPostgres(Loopback loopback = Loopback::None);
    ~TemporaryPostgres();
    TemporaryPostgres(const TemporaryPostgres&) = delete;
    TemporaryPostgres& operator=(const TemporaryPostgres&) = delete;

    // initdb and start; false with error() when either failed.
    bool setUp();
    // Server settings for the next start, e.g. "shared_buffers=1GB".
    void setSettings(const QStringList& settings) { settings_ = settings; }
    bool start();
    // "fast" ends sessions cleanly; "immediate" is the server dying.
    bool stop(const QString& mode = QStringLiteral("fast"));
    QString error() const { return error_; }

    QString socketFolder() const;
    int port() const { return port_; }
    // With Loopback::Tls: the certificate of the authority that signed the server's, whose
    // certificate names "localhost" only.
    QString authorityCertificate() const;
    QString conninfo(const QString& database,
                     const QString& user = QStringLiteral("calllog")) const;
    // Through 127.0.0.1 (Loopback::Plain or Tls), to a server named `hostName`.
    QString tcpConninfo(const QString& database, const QString& user,
                        const QString& hostName = QStringLiteral("localhost")) const;
    // Runs SQL as the superuser; false with error() on failure.
    bool run(const QString& database, const QString& sql);
    bool createDatabase(const QString& name);
    // A login role of the shippers' group, with a password.
    bool createShipperRole(const QString& database, const QString& name, const QString& password);
    // A .pgpass for this server, in the temporary folder.
    QString writePassFile(const QString& user, const QString& password) const;

  private:
    bool runTool(const QString& tool, const QStringList& arguments);
    bool runAsCaller(const QString& program, const QStringList& arguments);
    bool makeCertificates(const QString& data);
    bool writeAccessRules(const QString& data);

    QTemporaryDir folder_;
    QString error_;
    QStringList settings_;
    bool asNobody_ = false;
    Loopback loopback_;
    int port_ = 5432;
};

}  // namespace calllog::central::testing
