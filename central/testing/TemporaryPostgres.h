#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace calllog::central::testing {

// A PostgreSQL server of its own in a temporary folder: Debian's binaries, a Unix socket in
// that folder, no TCP. Run as "nobody" when the caller is root, as the server refuses root.
// The superuser "calllog" connects without a password; every other role needs its own.
class TemporaryPostgres {
  public:
    TemporaryPostgres();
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
    QString conninfo(const QString& database,
                     const QString& user = QStringLiteral("calllog")) const;
    // Runs SQL as the superuser; false with error() on failure.
    bool run(const QString& database, const QString& sql);
    bool createDatabase(const QString& name);
    // A login role of the shippers' group, with a password.
    bool createShipperRole(const QString& database, const QString& name, const QString& password);
    // A .pgpass for this server, in the temporary folder.
    QString writePassFile(const QString& user, const QString& password) const;

  private:
    bool runTool(const QString& tool, const QStringList& arguments);

    QTemporaryDir folder_;
    QString error_;
    QStringList settings_;
    bool asNobody_ = false;
};

}  // namespace calllog::central::testing
