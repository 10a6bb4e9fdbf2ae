#pragma once

#include "board/BoardControl.h"
#include "board/BoardEvents.h"

namespace calllog {

// A board control that accepts every operation at once and keeps the window's event sink,
// so that a benchmark can fire the board's events into the window's real handlers.
class BenchBoard final : public board::BoardControl {
  public:
    board::BoardEvents* sink = nullptr;

    int16_t StartLibrary() override { return 0; }
    int16_t StopLibrary() override { return 0; }
    int16_t GetErrorText(int16_t code, const QVariant& buffer) override;
    int16_t GetVersionText(const QVariant& buffer, int16_t selector) override;
    int16_t Op100(int16_t /*value*/) override { return 0; }
    int16_t GetPortCount() override { return 120; }
    int16_t Count120() override { return 2; }
    int16_t Op153(int16_t /*index*/, int16_t /*value*/) override { return 0; }
    int16_t Op168(int16_t /*index*/, int16_t /*value*/) override { return 0; }
    int16_t Op9(int16_t /*port*/, int32_t /*value*/) override { return 0; }
    int16_t CreateLogger(int16_t /*port*/, int16_t /*mode*/) override { return 0; }
    int16_t DestroyLogger(int16_t /*port*/) override { return 0; }
    int16_t SetSilenceThreshold(int16_t /*port*/, int16_t /*decibels*/) override { return 0; }
    int16_t SetRecordFormat(int16_t /*port*/, int16_t /*format*/) override { return 0; }
    int16_t EnableInputBuffer(int16_t /*port*/, int16_t /*flag*/) override { return 0; }
    int16_t DisableInputBuffer(int16_t /*port*/) override { return 0; }
    // Ports of the first half of each span take incoming calls.
    int16_t GetLoggerDirection(int16_t port) override { return (port - 1) % 60 < 30 ? 1 : 2; }
    int16_t RecordFile(int16_t /*port*/, const QString& /*path*/,
                       const QString& /*second*/) override {
        return 0;
    }
    int16_t StopRecordFile(int16_t /*port*/) override { return 0; }

    int16_t NumBoards() const override { return 2; }
    int16_t FirmwareVersion() const override { return 7; }
    int16_t DriverVersion() const override { return 3; }
    bool DriverEnabled() const override { return false; }
    QString ConfigPath() const override { return configPath_; }
    void setConfigPath(const QString& path) override { configPath_ = path; }
    QString StockSigPath() const override { return stockSigPath_; }
    void setStockSigPath(const QString& path) override { stockSigPath_ = path; }
    void setEventSink(board::BoardEvents* s) override { sink = s; }

  private:
    QString configPath_;
    QString stockSigPath_;
};

}  // namespace calllog
