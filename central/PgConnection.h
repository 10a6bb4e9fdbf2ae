#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

using PGconn = struct pg_conn;
using PGresult = struct pg_result;

namespace calllog::central {

struct PgResultFree {
    void operator()(PGresult* result) const;
};
using PgResult = std::unique_ptr<PGresult, PgResultFree>;

// A parameter as text; nullopt is SQL NULL.
using PgParams = std::vector<std::optional<std::string>>;

// One libpq connection. Statements take their values as bound parameters only.
class PgConnection {
  public:
    // Connects with `conninfo` (empty: the PG* environment alone), with a connection timeout
    // and TCP keep-alives so that a cut line is noticed.
    // `applicationName` is what the server's activity view shows.
    explicit PgConnection(const QString& conninfo, const char* applicationName = "calllog-ship");
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    bool isOpen() const;
    // libpq's last message, trimmed.
    QString errorText() const;
    QString description() const;
    PGconn* handle() const { return connection_; }

    // Runs one statement; throws CentralError unless it succeeded.
    PgResult exec(const std::string& sql, const PgParams& params = {});
    void prepare(const std::string& name, const std::string& sql, int parameterCount);
    PgResult execPrepared(const std::string& name, const PgParams& params);

  private:
    PgResult check(PGresult* raw);

    PGconn* connection_ = nullptr;
};

}  // namespace calllog::central
