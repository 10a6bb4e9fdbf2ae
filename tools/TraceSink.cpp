#include "tools/TraceSink.h"

#include "core/AlarmText.h"
#include "core/Arrows.h"
#include "core/PortGeometry.h"
#include "core/ProgressText.h"
#include "core/StatusTexts.h"
#include "core/Windows1252.h"

namespace calllog {

namespace {

QString loggerText(int status, const quindarel::CallData& call) {
    if (const auto text = progressText(static_cast<int16_t>(status))) {
        return *text;
    }
    switch (status) {
        case 22:
            return lineReadyText(call.direction == 1, fromWindows1252(call.callerId),
                                 fromWindows1252(call.e1Number));
        case 23:
            return lineOffText();
        default:
            return unknownLoggerEventText(status);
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
    line(port, r2Arrow(port) + QString::number(signal));
}

void TraceSink::mfDigit(int port, int digit) {
    line(port, mfArrow(port) + fromWindows1252(static_cast<char>(digit & 0xFF)));
}

void TraceSink::callerId(int port, const QString& number) {
    line(port, callerIdLine(number));
}

void TraceSink::callData(int card, int slot, const quindarel::CallData& call) {
    calls_[calllog::forwardPort(card, slot)] = call;
}

void TraceSink::loggerEvent(int port, int status) {
    line(port, loggerText(status, calls_[port]));
}

void TraceSink::e1Alarm(int card, int /*e1*/, int code, int data) {
    if (const auto text = alarmText(static_cast<int16_t>(code), static_cast<int16_t>(data))) {
        line(0, e1AlarmLine(card, *text));
    }
}

void TraceSink::boardError(int /*card*/, int code) {
    line(0, boardErrorLine(code));
}

}  // namespace calllog
