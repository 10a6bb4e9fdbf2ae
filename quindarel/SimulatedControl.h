#pragma once

#include "board/BoardControl.h"
#include "quindarel/QuindarelExport.h"

namespace quindarel {

// Status codes of the simulated library; GetErrorText has a Portuguese text for each.
enum Status : int16_t {
    kOk = 0,
    kNotAvailable = 1,
    kBadSelector = 2,
};

class QUINDAREL_EXPORT SimulatedControl : public board::BoardControl {
  public:
    SimulatedControl();
    ~SimulatedControl() override;

    int16_t StartLibrary() override;
    int16_t StopLibrary() override;
    int16_t GetErrorText(int16_t code, const QVariant& buffer) override;
    int16_t GetVersionText(const QVariant& buffer, int16_t selector) override;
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

    int16_t NumBoards() const override;
    int16_t FirmwareVersion() const override;
    int16_t DriverVersion() const override;
    bool DriverEnabled() const override;
    QString ConfigPath() const override;
    void setConfigPath(const QString& path) override;
    QString StockSigPath() const override;
    void setStockSigPath(const QString& path) override;
    void setEventSink(board::BoardEvents* sink) override;

  private:
    QString configPath_;
    QString stockSigPath_;
    board::BoardEvents* sink_ = nullptr;
};

}  // namespace quindarel
