#pragma once

#include <cstdint>

#include <QString>

namespace calllog::board {

// The events of the board control that the logger listens to. The control has more
// (ids 901-914 and 918-958); those stay unwired and are not modelled here.
// The control calls these on the UI thread, never from inside one of its own operations.
class BoardEvents {
  public:
    virtual ~BoardEvents() = default;

    virtual void OnDigitDetected(int16_t Port, int16_t Digit) = 0;       // 909
    virtual void OnR2Received(int16_t Port, int16_t Signal) = 0;         // 923
    virtual void OnCallerID(int16_t Port, const QString& Number) = 0;    // 924
    virtual void OnRecordStart(int16_t Port) = 0;                        // 925
    virtual void OnRecordStop(int16_t Port, int16_t StopStatus) = 0;     // 926
    virtual void OnLoggerEvent(int16_t Port, int16_t LoggerStatus) = 0;  // 930
    virtual void OnE1Alarm(int16_t Card, int16_t E1Id, int16_t AlarmCode,
                           int16_t AlarmData) = 0;                      // 931
    virtual void OnErrorDetected(int16_t Card, int16_t ErrorCode) = 0;  // 932
};

}  // namespace calllog::board

// The simulated library names the interface from outside the logger.
namespace board = calllog::board;
