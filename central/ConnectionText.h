#pragma once

#include <QString>

using PGconn = struct pg_conn;

namespace calllog::central {

struct ConninfoCheck {
    bool valid = false;
    bool hasPassword = false;
};

// Parses a libpq connection string (key=value or URI) without connecting.
ConninfoCheck checkConninfo(const QString& conninfo);

// What an operator may read about an open connection: host, port, database, role and TLS;
// never the connection string, which may hold secrets from the environment.
QString describeConnection(PGconn* connection);

}  // namespace calllog::central
