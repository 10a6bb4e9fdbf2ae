#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "board/BoardControl.h"
#include "quindarel/ControlOptions.h"
#include "quindarel/PortState.h"
#include "quindarel/QuindarelExport.h"
#include "quindarel/Recorder.h"
#include "quindarel/Settings.h"
#include "quindarel/traffic/LibraryEvent.h"
#include "quindarel/traffic/Status.h"
#include "quindarel/traffic/TrafficSink.h"
#include "quindarel/traffic/TrafficSource.h"

namespace quindarel {

class EventDispatcher;
class LibraryClock;

// The simulated board control. Its events reach the sink queued, on the UI thread, after
// the call that raised them has returned. In the program a real-time clock runs it; with
// ControlOptions::realTimeClock false a test drives it:
//   advance(ms)      moves the virtual clock on in 20 ms ticks; after each tick the events
//                    raised so far are delivered (and those the handlers raise meanwhile);
//   deliverEvents()  delivers what waits now, as the event loop would;
//   setEventTap(f)   f sees every event just before the sink does.
// The accessors below the operations show what the library has kept.
class QUINDAREL_EXPORT SimulatedControl : public board::BoardControl, private TrafficSink {
  public:
    explicit SimulatedControl(ControlOptions options = {});
    ~SimulatedControl() override;
    SimulatedControl(const SimulatedControl&) = delete;
    SimulatedControl& operator=(const SimulatedControl&) = delete;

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

    int16_t NumBoards() const override;
    int16_t FirmwareVersion() const override;
    int16_t DriverVersion() const override;
    bool DriverEnabled() const override;
    QString ConfigPath() const override;
    void setConfigPath(const QString& path) override;
    QString StockSigPath() const override;
    void setStockSigPath(const QString& path) override;
    void setEventSink(board::BoardEvents* sink) override;

    // Test and tool interface.
    void advance(int64_t ms);
    void deliverEvents();
    int64_t nowMs() const;
    void setEventTap(std::function<void(const LibraryEvent&)> tap);
    const Settings& settings() const { return settings_; }
    PortState portState(int port) const;
    bool recording(int port) const;
    // The current (or last) call of the port's time slot.
    CallData callOf(int port) const;
    int16_t op100Value() const { return op100_; }
    const std::map<int, int>& op153Values() const { return op153_; }
    const std::map<int, int>& op168Values() const { return op168_; }
    const std::map<int, int32_t>& op9Values() const { return op9_; }

  private:
    // The common refusals, in order: a forced fault, the library stopped, a port out of
    // range, no logger on the port (when one is needed).
    int16_t refusal(const char* operation, int port, bool needsLogger) const;
    bool validPort(int port) const;
    void endRecording(int port);
    void updateMonitoring(int port);
    void onTick(int64_t nowMs);
    void onWriteFailure(int port);

    // TrafficSink, and the control's own events.
    void post(LibraryEvent event) override;
    void callData(int card, int slot, const CallData& call) override;
    bool wantsAudio(int card, int slot) const override;
    void audio(int card, int slot, const uint8_t* forward, const uint8_t* backward,
               int samples) override;

    bool realTimeClock_;
    std::shared_ptr<dahdi::DahdiSystem> dahdiSystem_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    std::unique_ptr<LibraryClock> clock_;
    QString configPath_;
    QString stockSigPath_;
    Settings settings_;
    bool started_ = false;
    int boards_ = 0;
    std::vector<PortState> ports_;
    std::vector<CallData> calls_;  // by time slot of the library
    Recorder recorder_;
    std::unique_ptr<TrafficSource> source_;
    int16_t op100_ = 0;
    std::map<int, int> op153_;
    std::map<int, int> op168_;
    std::map<int, int32_t> op9_;
};

}  // namespace quindarel
