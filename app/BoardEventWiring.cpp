// The board control's eight wired events, each routed to its handler. A handler that
// raises a platform error ends there; the event has no box to show it in.
#include "app/TForm1Cls.h"

void TForm1Cls::OnDigitDetected(int16_t Port, int16_t Digit) {
    runEvent([&] { qdrDigitDetected(qdr, Port, Digit); });
}

void TForm1Cls::OnR2Received(int16_t Port, int16_t Signal) {
    runEvent([&] { qdrR2Received(qdr, Port, Signal); });
}

void TForm1Cls::OnCallerID(int16_t Port, const QString& Number) {
    runEvent([&] { qdrCallerID(qdr, Port, Number); });
}

void TForm1Cls::OnRecordStart(int16_t Port) {
    runEvent([&] { qdrRecordStart(qdr, Port); });
}

void TForm1Cls::OnRecordStop(int16_t Port, int16_t StopStatus) {
    runEvent([&] { qdrRecordStop(qdr, Port, StopStatus); });
}

void TForm1Cls::OnLoggerEvent(int16_t Port, int16_t LoggerStatus) {
    runEvent([&] { qdrLoggerEvent(qdr, Port, LoggerStatus); });
}

void TForm1Cls::OnE1Alarm(int16_t Card, int16_t E1Id, int16_t AlarmCode, int16_t AlarmData) {
    runEvent([&] { qdrE1Alarm(qdr, Card, E1Id, AlarmCode, AlarmData); });
}

void TForm1Cls::OnErrorDetected(int16_t Card, int16_t ErrorCode) {
    runEvent([&] { qdrErrorDetected(qdr, Card, ErrorCode); });
}
