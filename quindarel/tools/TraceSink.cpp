#include "TraceSink.h"

namespace {
bool firstDirection(int port) {
    return port < 1 || (port - 1) % 60 < 30;
}

QString progressText(int status, const quindarel::CallData& call) {
    switch (status) {
        case 1:
            return QStringLiteral("Linha de Assinante Livre com Tarifação");
        case 2:
            return QStringLiteral("Ocupada");
        case 3:
            return QStringLiteral("Linha de assinante mudado");
        case 4:
            return QStringLiteral("Congestionamento");
        case 5:
            return QStringLiteral("Assinante Livre sem tarifação");
        case 6:
            return QStringLiteral(
                "Assinante Livre com tarifação e colocar retensão sob ctrl do assinante chamado");
        case 7:
            return QStringLiteral("Nível ou Numero Vago");
        case 20:
            return QStringLiteral("Assinante B desligou");
        case 21:
            return QStringLiteral("Assinante B retornou a ligação");
        case 22:
            return QStringLiteral("Logger LineReady %1(Caller ID: %2, E1 Number: %3)")
                .arg(call.direction == 1 ? QStringLiteral("Entrante") : QStringLiteral("Sainte"),
                     QString::fromLatin1(call.callerId), QString::fromLatin1(call.e1Number));
        case 23:
            return QStringLiteral("Logger LineOff");
        default:
            return QString::number(status);
    }
}
}  // namespace

void TraceSink::line(int port, const QString& text) {
    const QString stamp = QStringLiteral("<%1:%2.%3>")
                              .arg(ms_ / 60000, 2, 10, QChar('0'))
                              .arg(ms_ / 1000 % 60, 2, 10, QChar('0'))
                              .arg(ms_ % 1000, 3, 10, QChar('0'));
    const QString prefix = port > 0 ? QStringLiteral("(nPort %1) ").arg(port) : QString();
    std::fprintf(out_, "%s\n", (stamp + prefix + text).toUtf8().constData());
}

void TraceSink::r2Signal(int port, int signal) {
    line(port, (firstDirection(port) ? QStringLiteral("R2 --------------------------> ")
                                     : QStringLiteral("R2 ---> ")) +
                   QString::number(signal));
}

void TraceSink::mfDigit(int port, int digit) {
    line(port, (firstDirection(port) ? QStringLiteral("MF ---------------------> ")
                                     : QStringLiteral("MF --------> ")) +
                   QChar(digit & 0xFF));
}

void TraceSink::callerId(int port, const QString& number) {
    line(port, QStringLiteral("(OnCallerID) - CallerID:") + number);
}

void TraceSink::callData(int card, int slot, const quindarel::CallData& call) {
    calls_[quindarel::forwardPort(card, slot)] = call;
}

void TraceSink::loggerEvent(int port, int status) {
    line(port, QStringLiteral("(OnLoggerEvent) - ") + progressText(status, calls_[port]));
}
