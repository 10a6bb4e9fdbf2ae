#include "core/PlatformError.h"

namespace calllog {

PlatformError PlatformError::invalidInteger(const QString& text) {
    return PlatformError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

PlatformError PlatformError::cannotCreateFile(const QString& path, const QString& reason) {
    return PlatformError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

}  // namespace calllog
