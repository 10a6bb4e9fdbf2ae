/*
 * Declares a control that owns another control and answers each call by asking it. Derive from it,
 * override the calls of interest and reach the wrapped control through target(); calls left alone
 * keep going straight through.
 */
#pragma once

#include <memory>

#include "board/BoardControl.h"

namespace calllog::board {

// Passes every operation, property and the event sink on to another control, so that a
// control standing in front of it overrides only what it changes or watches.
class ForwardingControl : public BoardControl {
  public:
    explicit ForwardingControl(std::unique_ptr<BoardControl> target);

    int16_t StartLibrary() override;
    int16_t StopLibrary() override;
    int16_t GetErrorText(int16_t code, TextBuffer buffer) override;
    int16_t GetVersionText(TextBuffer buffer, int16_t selector) override;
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
    void setEventSink(BoardEvents* sink) override;

  protected:
    // Lets an override carry on to the wrapped control without giving derived classes the pointer
    // itself, so they cannot replace or release it. The reference lives as long as this object.
    BoardControl& target() { return *target_; }

  private:
    // Set once by the constructor and used by every method, so it must hold a control for the
    // whole life of the object.
    std::unique_ptr<BoardControl> target_;
};

}  // namespace calllog::board
