// The board control's eight wired events, each routed to its handler. A handler that
// raises an error ends there; the event has no box to show it in, so standard error has it.
#include <cstdio>

#include "app/TForm1Cls.h"

namespace calllog {

void TForm1Cls::reportEventFault(const char* name, const char* message) noexcept {
    std::fprintf(stderr, "Project1: o evento %s terminou com erro: %s\n", name,
                 message != nullptr ? message : "exceção desconhecida");
}

void TForm1Cls::OnDigitDetected(int16_t Port, int16_t Digit) {
    runEvent("qdrDigitDetected", [&] { qdrDigitDetected(qdr, Port, Digit); });
}

void TForm1Cls::OnR2Received(int16_t Port, int16_t Signal) {
    runEvent("qdrR2Received", [&] { qdrR2Received(qdr, Port, Signal); });
}

void TForm1Cls::OnCallerID(int16_t Port, const QString& Number) {
    runEvent("qdrCallerID", [&] { qdrCallerID(qdr, Port, Number); });
}

void TForm1Cls::OnRecordStart(int16_t Port) {
    runEvent("qdrRecordStart", [&] { qdrRecordStart(qdr, Port); });
}

void TForm1Cls::OnRecordStop(int16_t Port, int16_t StopStatus) {
    runEvent("qdrRecordStop", [&] { qdrRecordStop(qdr, Port, StopStatus); });
}

void TForm1Cls::OnLoggerEvent(int16_t Port, int16_t LoggerStatus) {
    runEvent("qdrLoggerEvent", [&] { qdrLoggerEvent(qdr, Port, LoggerStatus); });
}

void TForm1Cls::OnE1Alarm(int16_t Card, int16_t E1Id, int16_t AlarmCode, int16_t AlarmData) {
    runEvent("qdrE1Alarm", [&] { qdrE1Alarm(qdr, Card, E1Id, AlarmCode, AlarmData); });
}

void TForm1Cls::OnErrorDetected(int16_t Card, int16_t ErrorCode) {
    runEvent("qdrErrorDetected", [&] { qdrErrorDetected(qdr, Card, ErrorCode); });
}

}  // namespace calllog
