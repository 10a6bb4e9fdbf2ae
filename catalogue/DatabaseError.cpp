#include "catalogue/DatabaseError.h"

#include <cerrno>

#include <sqlite3.h>

namespace calllog::catalogue {

bool DatabaseError::corrupt() const {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

QString DatabaseError::reason() const {
    if (newerSchema) {
        return QStringLiteral("criado por uma versão mais nova do programa");
    }
    if (code == SQLITE_FULL || disk == DiskState::Full || systemError == ENOSPC ||
        systemError == EDQUOT || systemError == EFBIG) {
        return QStringLiteral("disco cheio");
    }
    if (code == SQLITE_READONLY || disk == DiskState::ReadOnly || code == SQLITE_PERM ||
        code == SQLITE_AUTH || systemError == EACCES || systemError == EROFS ||
        systemError == EPERM) {
        return QStringLiteral("pasta do programa ou arquivo somente para leitura");
    }
    switch (code) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("bloqueado por outro programa");
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return QStringLiteral("arquivo corrompido");
        case SQLITE_IOERR:
            return QStringLiteral("erro de leitura ou gravação no disco");
        case SQLITE_CANTOPEN:
            return QStringLiteral("o arquivo não pode ser aberto");
        default:
            return QStringLiteral("erro %1 do SQLite (%2)").arg(code).arg(detail);
    }
}

}  // namespace calllog::catalogue
