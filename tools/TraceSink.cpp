#include "tools/TraceSink.h"

#include "core/AlarmText.h"
#include "core/Arrows.h"
#include "core/PortGeometry.h"
#include "core/ProgressText.h"
#include "core/StatusTexts.h"
#include "core/Windows1252.h"
#include "quindarel/traffic/Overloaded.h"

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

void TraceSink::post(quindarel::LibraryEvent event) {
    using namespace quindarel::event;
    std::visit(quindarel::Overloaded{
                   [this](const R2Received& e) {
                       line(e.port, r2Arrow(e.port) + QString::number(e.signal));
                   },
                   [this](const DigitDetected& e) {
                       line(e.port,
                            mfArrow(e.port) + fromWindows1252(static_cast<char>(e.digit & 0xFF)));
                   },
                   [this](const CallerId& e) { line(e.port, callerIdLine(e.number)); },
                   [this](const LoggerEvent& e) {
                       line(e.port, loggerText(e.loggerStatus, calls_[e.port]));
                   },
                   [this](const E1Alarm& e) {
                       if (const auto text = alarmText(e.alarmCode, e.alarmData)) {
                           line(0, e1AlarmLine(e.card, *text));
                       }
                   },
                   [this](const ErrorDetected& e) { line(0, boardErrorLine(e.errorCode)); },
                   // A capture carries no recordings.
                   [](const RecordStart&) {},
                   [](const RecordStop&) {},
               },
               event);
}

void TraceSink::callData(int card, int slot, const quindarel::CallData& call) {
    calls_[calllog::forwardPort(card, slot)] = call;
}

}  // namespace calllog
