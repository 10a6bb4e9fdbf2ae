/*
 * Opens one libpq connection and runs SQL over it, with the values sent as text apart from the
 * statement. A failed connect does not throw: the constructor returns, and the caller asks isOpen
 * and errorText. The results of exec, prepare and execPrepared go through check, which takes
 * ownership and either returns the result or throws a CentralError with the message, the SQLSTATE
 * and whether trying again may help.
 */
#include "central/PgConnection.h"

#include <libpq-fe.h>

#include <QByteArray>

#include "central/CentralError.h"
#include "central/ConnectionText.h"

namespace calllog::central {

void PgResultFree::operator()(PGresult* result) const {
    PQclear(result);
}

namespace {

// The pointers borrow the strings of params, which must stay unchanged until the libpq call
// returns. A null pointer is SQL NULL, while an empty string stays an empty text.
std::vector<const char*> pointersTo(const PgParams& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params) {
        values.push_back(param ? param->c_str() : nullptr);
    }
    return values;
}

// Connection exceptions, the server shutting down or out of resources, a transaction the
// server rolled back: worth trying again.
bool isTransient(const std::string& state) {
    // The first two characters of an SQLSTATE are its class: 40P01, a deadlock, is in class 40 and
    // gives true, while 23505, a duplicate key, matches none and gives false.
    static const char* const classes[] = {"08", "40", "53", "57", "58"};
    for (const char* prefix : classes) {
        if (state.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

PgConnection::PgConnection(const QString& conninfo, const char* applicationName) {
    const QByteArray expanded = conninfo.toUtf8();
    // Defaults first; the caller's string (expanded from dbname) and the environment
    // override them.
    std::vector<const char*> keys = {"application_name", "keepalives_idle", "keepalives_interval",
                                     "keepalives_count", "tcp_user_timeout"};
    // An idle line that is cut shows after about 15 + 3 * 5 = 30 seconds; the last value, in
    // milliseconds, sets the same limit for sent data that no one acknowledges.
    std::vector<const char*> values = {applicationName, "15", "5", "3", "30000"};
    if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT")) {
        keys.push_back("connect_timeout");
        values.push_back("10");
    }
    if (!conninfo.isEmpty()) {
        keys.push_back("dbname");
        values.push_back(expanded.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // With 1, libpq takes dbname apart as a connection string, and a later value wins:
    // connect_timeout=3 there replaces the 10.
    connection_ = PQconnectdbParams(keys.data(), values.data(), conninfo.isEmpty() ? 0 : 1);
    // Notices ("already exists, skipping") are not for the operator.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() {
    PQfinish(connection_);
}

bool PgConnection::isOpen() const {
    return connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK;
}

QString PgConnection::errorText() const {
    if (connection_ == nullptr) {
        return QStringLiteral("sem memória para a conexão");
    }
    return QString::fromUtf8(PQerrorMessage(connection_)).trimmed();
}

QString PgConnection::description() const {
    return describeConnection(connection_);
}

PgResult PgConnection::check(PGresult* raw) {
    // Owned from here on, so that the throw below frees it too.
    PgResult result(raw);
    // libpq may give no result at all, as when memory runs out; the message is then the
    // connection's.
    const ExecStatusType status = raw == nullptr ? PGRES_FATAL_ERROR : PQresultStatus(raw);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return result;
    }
    const char* field = raw == nullptr ? nullptr : PQresultErrorField(raw, PG_DIAG_SQLSTATE);
    const std::string state = field == nullptr ? std::string() : std::string(field);
    const std::string message = raw != nullptr && PQresultErrorMessage(raw)[0] != '\0'
                                    ? std::string(PQresultErrorMessage(raw))
                                    : std::string(PQerrorMessage(connection_));
    const bool lost = PQstatus(connection_) != CONNECTION_OK;
    // Errors that libpq raises itself carry no SQLSTATE, and count as worth trying again.
    throw CentralError(QString::fromStdString(message).trimmed().toStdString(), state,
                       lost || state.empty() || isTransient(state));
}

PgResult PgConnection::exec(const std::string& sql, const PgParams& params) {
    const auto values = pointersTo(params);
    return check(PQexecParams(connection_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                              values.data(), nullptr, nullptr, 0));
}

void PgConnection::prepare(const std::string& name, const std::string& sql, int parameterCount) {
    check(PQprepare(connection_, name.c_str(), sql.c_str(), parameterCount, nullptr));
}

PgResult PgConnection::execPrepared(const std::string& name, const PgParams& params) {
    const auto values = pointersTo(params);
    return check(PQexecPrepared(connection_, name.c_str(), static_cast<int>(values.size()),
                                values.data(), nullptr, nullptr, 0));
}

}  // namespace calllog::central
