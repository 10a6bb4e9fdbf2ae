#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "board/BoardControl.h"
#include "board/BoardEvents.h"

namespace calllog {

// A scripted board control: records every call in order as "Name(arg,arg)" and answers
// with programmed statuses and values. Tests, fuzz targets and benchmarks share it.
class FakeBoard final : public board::BoardControl {
  public:
    // Every call, in order, e.g. "CreateLogger(5,0)", "RecordFile(5,/tmp/x.wav,)".
    std::vector<std::string> calls;
    // false: no record is kept or made (a benchmark measures the window, not the fake).
    bool keepCalls = true;
    // Called with each call's record before it returns, e.g. to look at the cursor.
    std::function<void(const std::string&)> onCall;

    // Status by operation name, and by operation name and port; 0 when not set.
    std::map<std::string, int16_t> status;
    std::map<std::pair<std::string, int>, int16_t> portStatus;

    QByteArray versionText[2] = {"DLL 1.0", "OCX 1.0"};
    QByteArray errorText = "Sucesso";  // what GetErrorText writes, up to 256 bytes
    int16_t numBoards = 2;
    int16_t portCount = 120;
    int16_t count120 = 2;
    int16_t firmwareVersion = 7;
    int16_t driverVersion = 3;
    bool driverEnabled = false;
    bool startEnablesDriver = true;    // a successful start turns DriverEnabled on, a stop off
    std::map<int, int16_t> direction;  // GetLoggerDirection by port; 1 when not set

    board::BoardEvents* sink = nullptr;

    // Calls whose name is `name`, in order.
    std::vector<std::string> callsNamed(const std::string& name) const;
    void clearCalls() { calls.clear(); }

    int16_t StartLibrary() override;
    int16_t StopLibrary() override;
    int16_t GetErrorText(int16_t code, board::TextBuffer buffer) override;
    int16_t GetVersionText(board::TextBuffer buffer, int16_t selector) override;
    int16_t Op100(int16_t value) override;
    int16_t GetPortCount() override;
    int16_t Count120() override;
    int16_t Op153(int16_t index, int16_t value) override;
    int16_t Op168(int16_t index, int16_t value) override;
    int16_t Op9(int16_t port, int32_t value) override;
    int16_t CreateLogger(int16_t port, int16_t mode) override;
    int16_t DestroyLogger(int16_t port) override;
    int16_t SetSilenceThreshold(int16_t port, int16_t decibels) override;
    int16_t SetRecordFormat(int16_t port, int16_t format) override;
    int16_t EnableInputBuffer(int16_t port, int16_t flag) override;
    int16_t DisableInputBuffer(int16_t port) override;
    int16_t GetLoggerDirection(int16_t port) override;
    int16_t RecordFile(int16_t port, const QString& path, const QString& second) override;
    int16_t StopRecordFile(int16_t port) override;

    int16_t NumBoards() const override { return numBoards; }
    int16_t FirmwareVersion() const override { return firmwareVersion; }
    int16_t DriverVersion() const override { return driverVersion; }
    bool DriverEnabled() const override { return driverEnabled; }
    QString ConfigPath() const override { return configPath; }
    void setConfigPath(const QString& path) override { configPath = path; }
    QString StockSigPath() const override { return stockSigPath; }
    void setStockSigPath(const QString& path) override { stockSigPath = path; }
    void setEventSink(board::BoardEvents* s) override { sink = s; }

    QString configPath;
    QString stockSigPath;

  private:
    // `args()` gives the call's arguments as text; it runs only when calls are kept.
    template <typename Args>
    int16_t record(const char* name, Args&& args, int port = 0);
};

}  // namespace calllog
