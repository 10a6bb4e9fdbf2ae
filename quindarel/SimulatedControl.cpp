// The control's life: start and stop, texts, versions, counts and the kept setup values.
#include "quindarel/SimulatedControl.h"

#include <cstring>

#include <QtDebug>

#include "core/PortGeometry.h"
#include "quindarel/ControlRegistry.h"
#include "quindarel/DefaultTraffic.h"
#include "quindarel/ErrorTexts.h"
#include "quindarel/EventDispatcher.h"
#include "quindarel/LibraryClock.h"
#include "quindarel/LibraryLimits.h"

namespace quindarel {
namespace {

constexpr int16_t kDriverVersion = 412;
constexpr int16_t kFirmwareVersion = 37;

void copyText(board::TextBuffer buffer, const char* text) {
    std::strncpy(buffer.data(), text, buffer.size() - 1);
    buffer.back() = '\0';
}

}  // namespace

SimulatedControl::SimulatedControl(ControlOptions options)
    : realTimeClock_(options.realTimeClock),
      dahdiSystem_(std::move(options.dahdiSystem)),
      dispatcher_(std::make_unique<EventDispatcher>()),
      clock_(std::make_unique<LibraryClock>(options.realTimeClock,
                                            [this](int64_t now) { onTick(now); })),
      calls_(static_cast<size_t>(kMaxBoards * calllog::kSlotsPerBoard)),
      recorder_([this](int port) { onWriteFailure(port); }) {}

SimulatedControl::~SimulatedControl() {
    ControlRegistry::withdraw(this);
    clock_->run(false);
    for (const int port : recorder_.recordingPorts()) {
        recorder_.stop(port);
    }
}

int16_t SimulatedControl::StartLibrary() {
    if (started_) {
        const int16_t fault = settings_.faults.codeFor("StartLibrary");
        return fault != 0 ? fault : int16_t{kAlreadyStarted};
    }
    QStringList badKeys;
    settings_ = Settings::load(Settings::sourceFile(configPath_), &badKeys);
    if (const int16_t fault = settings_.faults.codeFor("StartLibrary")) {
        return fault;
    }
    started_ = true;
    boards_ = settings_.boards;
    const int ports = boards_ * calllog::kPortsPerBoard;
    ports_.assign(static_cast<size_t>(ports) + 1, PortState{});
    calls_.assign(calls_.size(), CallData{});
    recorder_.setChannels(settings_.channels);
    recorder_.setFormat(settings_.format);
    source_ = makeTraffic(settings_, clock_->nowMs(), &badKeys, dahdiSystem_);
    clock_->run(true);
    for (qsizetype i = 0; i < badKeys.size(); ++i) {
        post(event::ErrorDetected{.card = 0, .errorCode = kBadSetting});
    }
    return kOk;
}

int16_t SimulatedControl::StopLibrary() {
    if (const int16_t fault = settings_.faults.codeFor("StopLibrary")) {
        return fault;
    }
    if (!started_) {
        return kNotStarted;
    }
    for (const int port : recorder_.recordingPorts()) {
        endRecording(port);
    }
    recorder_.forgetAll();
    for (PortState& port : ports_) {
        port.logger = false;
    }
    source_.reset();
    clock_->run(false);
    started_ = false;
    return kOk;
}

int16_t SimulatedControl::GetErrorText(int16_t code, board::TextBuffer buffer) {
    copyText(buffer, errorText(code));
    return kOk;
}

int16_t SimulatedControl::GetVersionText(board::TextBuffer buffer, int16_t selector) {
    if (const int16_t fault = settings_.faults.codeFor("GetVersionText")) {
        return fault;
    }
    switch (selector) {
        case 0:
            copyText(buffer, "Quindarel simulada 4.0.0");
            return kOk;
        case 1:
            copyText(buffer, "Controle Tquindarel simulado 4.0.0");
            return kOk;
        default:
            return kBadSelector;
    }
}

int16_t SimulatedControl::Op100(int16_t value) {
    op100_ = value;
    return kOk;
}

int16_t SimulatedControl::GetPortCount() {
    return started_ ? static_cast<int16_t>(boards_ * calllog::kPortsPerBoard) : int16_t{0};
}

int16_t SimulatedControl::Count120() {
    return started_ ? static_cast<int16_t>(boards_) : int16_t{0};
}

int16_t SimulatedControl::Op153(int16_t index, int16_t value) {
    op153_[index] = value;
    return kOk;
}

int16_t SimulatedControl::Op168(int16_t index, int16_t value) {
    op168_[index] = value;
    return kOk;
}

int16_t SimulatedControl::Op9(int16_t port, int32_t value) {
    op9_[port] = value;
    return kOk;
}

int16_t SimulatedControl::NumBoards() const {
    return started_ ? static_cast<int16_t>(boards_) : int16_t{0};
}
int16_t SimulatedControl::FirmwareVersion() const {
    return started_ ? kFirmwareVersion : int16_t{0};
}
int16_t SimulatedControl::DriverVersion() const {
    return started_ ? kDriverVersion : int16_t{0};
}
bool SimulatedControl::DriverEnabled() const {
    return started_;
}
QString SimulatedControl::ConfigPath() const {
    return configPath_;
}
void SimulatedControl::setConfigPath(const QString& path) {
    configPath_ = path;
}
QString SimulatedControl::StockSigPath() const {
    return stockSigPath_;
}
void SimulatedControl::setStockSigPath(const QString& path) {
    stockSigPath_ = path;
}
void SimulatedControl::setEventSink(board::BoardEvents* sink) {
    dispatcher_->setSink(sink);
}

void SimulatedControl::advance(int64_t ms) {
    clock_->advance(ms);
}

void SimulatedControl::deliverEvents() {
    dispatcher_->deliver();
}

int64_t SimulatedControl::nowMs() const {
    return clock_->nowMs();
}

void SimulatedControl::setEventTap(std::function<void(const LibraryEvent&)> tap) {
    dispatcher_->setTap(std::move(tap));
}

void SimulatedControl::post(LibraryEvent event) {
    dispatcher_->post(std::move(event));
}

void SimulatedControl::onTick(int64_t nowMs) {
    if (source_) {
        source_->advanceTo(nowMs, *this);
    }
    if (!realTimeClock_) {
        // Deliver what this tick raised before the next one, as the event loop would
        // between two timer ticks.
        dispatcher_->deliver();
    }
}

}  // namespace quindarel
