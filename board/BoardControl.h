#pragma once

#include <cstdint>
#include <span>

#include <QString>

namespace calllog::board {

class BoardEvents;

// Size of the text buffers that GetErrorText and GetVersionText fill (NUL included
// when the text is shorter).
inline constexpr int kTextBufferSize = 256;

// A caller-owned text buffer: its size travels with it, so the control cannot write past it.
using TextBuffer = std::span<char, kTextBufferSize>;

// The board control Tquindarel as the logger sees it: its operations, properties
// and events (ids in DispatchId.h). Ports, counts and codes are 16-bit signed;
// a status is 0 on success and a library error code otherwise.
class BoardControl {
  public:
    virtual ~BoardControl() = default;

    virtual int16_t StartLibrary() = 0;  // 1
    virtual int16_t StopLibrary() = 0;   // 2
    // Fills `buffer` with the code's text.
    virtual int16_t GetErrorText(int16_t code, TextBuffer buffer) = 0;  // 224
    // selector 0: the library's version, 1: the control's.
    virtual int16_t GetVersionText(TextBuffer buffer, int16_t selector) = 0;  // 252
    virtual int16_t Op100(int16_t value) = 0;                                 // 100
    virtual int16_t GetPortCount() = 0;                                       // 119
    virtual int16_t Count120() = 0;                                           // 120
    virtual int16_t Op153(int16_t index, int16_t value) = 0;                  // 153
    virtual int16_t Op168(int16_t index, int16_t value) = 0;                  // 168
    virtual int16_t Op9(int16_t port, int32_t value) = 0;                     // 9
    virtual int16_t CreateLogger(int16_t port, int16_t mode) = 0;             // 126
    virtual int16_t DestroyLogger(int16_t port) = 0;                          // 127
    virtual int16_t SetSilenceThreshold(int16_t port, int16_t decibels) = 0;  // 227
    // format 2 is PCM WAVE.
    virtual int16_t SetRecordFormat(int16_t port, int16_t format) = 0;  // 24
    virtual int16_t EnableInputBuffer(int16_t port, int16_t flag) = 0;  // 179
    virtual int16_t DisableInputBuffer(int16_t port) = 0;               // 180
    // 1 for an incoming call, anything else for an outgoing one.
    virtual int16_t GetLoggerDirection(int16_t port) = 0;  // 146
    virtual int16_t RecordFile(int16_t port, const QString& path,
                               const QString& second) = 0;  // 36
    virtual int16_t StopRecordFile(int16_t port) = 0;       // 37

    virtual int16_t NumBoards() const = 0;        // 132
    virtual int16_t FirmwareVersion() const = 0;  // 142
    virtual int16_t DriverVersion() const = 0;    // 143
    virtual bool DriverEnabled() const = 0;       // 155
    virtual QString ConfigPath() const = 0;       // 7
    virtual void setConfigPath(const QString& path) = 0;
    virtual QString StockSigPath() const = 0;  // 8
    virtual void setStockSigPath(const QString& path) = 0;

    // Where the control delivers its events; nullptr detaches. Not owned.
    virtual void setEventSink(BoardEvents* sink) = 0;
};

}  // namespace calllog::board

// The simulated library names the interface from outside the logger.
namespace board = calllog::board;
