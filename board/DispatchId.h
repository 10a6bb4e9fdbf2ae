#pragma once

namespace calllog::board {

// Dispatch ids of the board control's operations, properties and events, as the
// control's type library numbers them. Fakes and the simulated library log calls by them.
enum class DispatchId : int {
    // operations
    StartLibrary = 1,
    StopLibrary = 2,
    Op9 = 9,
    SetRecordFormat = 24,
    RecordFile = 36,
    StopRecordFile = 37,
    Op100 = 100,
    GetPortCount = 119,
    Count120 = 120,
    CreateLogger = 126,
    DestroyLogger = 127,
    GetLoggerDirection = 146,
    Op153 = 153,
    Op168 = 168,
    EnableInputBuffer = 179,
    DisableInputBuffer = 180,
    GetErrorText = 224,
    SetSilenceThreshold = 227,
    GetVersionText = 252,
    // properties
    ConfigPath = 7,
    StockSigPath = 8,
    NumBoards = 132,
    FirmwareVersion = 142,
    DriverVersion = 143,
    DriverEnabled = 155,
    // events
    OnDigitDetected = 909,
    OnR2Received = 923,
    OnCallerID = 924,
    OnRecordStart = 925,
    OnRecordStop = 926,
    OnLoggerEvent = 930,
    OnE1Alarm = 931,
    OnErrorDetected = 932,
};

}  // namespace calllog::board

// The simulated library names the interface from outside the logger.
namespace board = calllog::board;
