/*
 * Checks a libpq connection string without connecting, and describes a connection in words that
 * leave the password out.
 */
#include "central/ConnectionText.h"

#include <libpq-fe.h>

#include <QByteArray>

namespace calllog::central {

ConninfoCheck checkConninfo(const QString& conninfo) {
    ConninfoCheck check;
    const QByteArray text = conninfo.toUtf8();
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.constData(), &error);
    // libpq's message may quote part of the string, so it is not passed on.
    PQfreemem(error);
    // Null means the string did not parse, and the check goes back with its defaults.
    if (options == nullptr) {
        return check;
    }
    check.valid = true;
    // The array ends at a null keyword. A val is set only for what the string itself gives, so a
    // password from the environment or a password file does not count.
    for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        if (qstrcmp(option->keyword, "password") == 0 && option->val != nullptr &&
            option->val[0] != '\0') {
            check.hasPassword = true;
        }
    }
    PQconninfoFree(options);
    return check;
}

QString describeConnection(PGconn* connection) {
    const QString host = QString::fromUtf8(PQhost(connection));
    const QString where =
        host.startsWith(QLatin1Char('/'))
            ? QStringLiteral("soquete em %1").arg(host)
            : QStringLiteral("%1:%2").arg(host, QString::fromUtf8(PQport(connection)));
    return QStringLiteral("%1, base %2, papel %3, %4")
        .arg(where, QString::fromUtf8(PQdb(connection)), QString::fromUtf8(PQuser(connection)),
             PQsslInUse(connection) != 0 ? QStringLiteral("com TLS") : QStringLiteral("sem TLS"));
}

}  // namespace calllog::central
