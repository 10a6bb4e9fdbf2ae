#include "core/ProgressText.h"

namespace calllog {

std::optional<QString> progressText(int16_t loggerStatus) {
    switch (loggerStatus) {
        case 1:
            return QStringLiteral("(OnLoggerEvent) - Linha de Assinante Livre com Tarifação");
        case 2:
            return QStringLiteral("(OnLoggerEvent) - Ocupada");
        case 3:
            return QStringLiteral("(OnLoggerEvent) - Linha de assinante mudado");
        case 4:
            return QStringLiteral("(OnLoggerEvent) - Congestionamento");
        case 5:
            return QStringLiteral("(OnLoggerEvent) - Assinante Livre sem tarifação");
        case 6:
            return QStringLiteral(
                "(OnLoggerEvent) - Assinante Livre com tarifação e colocar retensão sob ctrl do "
                "assinante chamado");
        case 7:
            return QStringLiteral("(OnLoggerEvent) - Nível ou Numero Vago");
        case 20:
            return QStringLiteral("(OnLoggerEvent) - Assinante B desligou");
        case 21:
            return QStringLiteral("(OnLoggerEvent) - Assinante B retornou a ligação");
        default:
            return std::nullopt;
    }
}

QString directionWord(bool incoming) {
    return incoming ? QStringLiteral("Entrante") : QStringLiteral("Sainte");
}

QString lineReadyText(bool incoming, const QString& callerId, const QString& e1Number) {
    return QStringLiteral("(OnLoggerEvent) - Logger LineReady ") + directionWord(incoming) +
           QStringLiteral("(Caller ID: ") + callerId + QStringLiteral(", E1 Number: ") + e1Number +
           QLatin1Char(')');
}

}  // namespace calllog
