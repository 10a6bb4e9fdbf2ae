// The control's loggers and recordings.
#include <QtDebug>

#include "core/PortGeometry.h"
#include "quindarel/ControlRegistry.h"
#include "quindarel/LibraryLimits.h"
#include "quindarel/SimulatedControl.h"

namespace quindarel {
namespace {

constexpr int16_t kLowestThreshold = -42;
constexpr int16_t kHighestThreshold = 12;
constexpr int16_t kPcmWave = 2;

}  // namespace

bool SimulatedControl::validPort(int port) const {
    return port >= 1 && port <= boards_ * calllog::kPortsPerBoard;
}

int16_t SimulatedControl::refusal(const char* operation, int port, bool needsLogger) const {
    if (const int16_t fault = settings_.faults.codeFor(operation)) {
        return fault;
    }
    if (!started_) {
        return kNotStarted;
    }
    if (!validPort(port)) {
        return kBadPort;
    }
    if (needsLogger && !ports_[static_cast<size_t>(port)].logger) {
        return kNoLogger;
    }
    return kOk;
}

PortState SimulatedControl::portState(int port) const {
    return started_ && validPort(port) ? ports_[static_cast<size_t>(port)] : PortState{};
}

int16_t SimulatedControl::CreateLogger(int16_t port, int16_t mode) {
    if (const int16_t refused = refusal("CreateLogger", port, false)) {
        return refused;
    }
    PortState& state = ports_[static_cast<size_t>(port)];
    if (state.logger) {
        return kLoggerExists;
    }
    state = PortState{};
    state.logger = true;
    state.mode = mode;
    ControlRegistry::claim(port, this);
    updateMonitoring(port);
    return kOk;
}

int16_t SimulatedControl::DestroyLogger(int16_t port) {
    if (const int16_t refused = refusal("DestroyLogger", port, true)) {
        return refused;
    }
    if (recorder_.recording(port)) {
        endRecording(port);
    }
    recorder_.forget(port);
    ports_[static_cast<size_t>(port)].logger = false;
    updateMonitoring(port);
    return kOk;
}

void SimulatedControl::updateMonitoring(int port) {
    if (!source_) {
        return;
    }
    const int card = calllog::boardOfPort(port);
    const int slot = calllog::slotOfPort(port);
    const bool monitored = ports_[static_cast<size_t>(calllog::forwardPort(card, slot))].logger ||
                           ports_[static_cast<size_t>(calllog::backwardPort(card, slot))].logger;
    source_->setMonitored(card, slot, monitored);
}

int16_t SimulatedControl::SetSilenceThreshold(int16_t port, int16_t decibels) {
    if (const int16_t refused = refusal("SetSilenceThreshold", port, true)) {
        return refused;
    }
    if (decibels < kLowestThreshold || decibels > kHighestThreshold) {
        return kBadThreshold;
    }
    ports_[static_cast<size_t>(port)].threshold = decibels;
    return kOk;
}

int16_t SimulatedControl::SetRecordFormat(int16_t port, int16_t format) {
    if (const int16_t refused = refusal("SetRecordFormat", port, true)) {
        return refused;
    }
    if (format != kPcmWave) {
        return kBadFormat;
    }
    ports_[static_cast<size_t>(port)].format = format;
    return kOk;
}

int16_t SimulatedControl::EnableInputBuffer(int16_t port, int16_t flag) {
    if (const int16_t refused = refusal("EnableInputBuffer", port, true)) {
        return refused;
    }
    PortState& state = ports_[static_cast<size_t>(port)];
    state.inputBuffer = true;
    state.inputFlag = flag;
    return kOk;
}

// Releasing a buffer already released is harmless: it follows the end of a recording,
// which may come after the logger has gone.
int16_t SimulatedControl::DisableInputBuffer(int16_t port) {
    if (const int16_t fault = settings_.faults.codeFor("DisableInputBuffer")) {
        return fault;
    }
    if (boards_ == 0) {
        return kNotStarted;
    }
    if (!validPort(port)) {
        return kBadPort;
    }
    if (started_) {
        ports_[static_cast<size_t>(port)].inputBuffer = false;
    }
    return kOk;
}

int16_t SimulatedControl::GetLoggerDirection(int16_t port) {
    if (!started_ || !validPort(port)) {
        return 0;
    }
    return callOf(port).direction;
}

bool SimulatedControl::recording(int port) const {
    return recorder_.recording(port);
}

CallData SimulatedControl::callOf(int port) const {
    if (port < 1 || port > kMaxBoards * calllog::kPortsPerBoard) {
        return {};
    }
    return calls_[static_cast<size_t>(calllog::slotIndex(port))];
}

int16_t SimulatedControl::RecordFile(int16_t port, const QString& path, const QString& /*second*/) {
    if (const int16_t refused = refusal("RecordFile", port, true)) {
        return refused;
    }
    if (recorder_.recording(port)) {
        endRecording(port);
    }
    const int16_t status = recorder_.start(port, path);
    if (status == kOk) {
        post(event::RecordStart{port});
    }
    return status;
}

int16_t SimulatedControl::StopRecordFile(int16_t port) {
    if (const int16_t refused = refusal("StopRecordFile", port, false)) {
        return refused;
    }
    if (!recorder_.recording(port)) {
        // A recording the library ended on a write failure has been reported already, by
        // its OnRecordStop and the board error: the stop that follows it is no second fault.
        return recorder_.takeEndedOnFailure(port) ? int16_t{kOk} : int16_t{kNotRecording};
    }
    endRecording(port);
    return kOk;
}

void SimulatedControl::endRecording(int port) {
    const bool whole = recorder_.stop(port);
    post(event::RecordStop{static_cast<int16_t>(port),
                           whole ? int16_t{kOk} : int16_t{kWriteFailed}});
    if (!whole) {
        post(event::ErrorDetected{static_cast<int16_t>(calllog::boardOfPort(port)), kWriteFailed});
    }
}

void SimulatedControl::onWriteFailure(int port) {
    qWarning().noquote() << QStringLiteral(
                                "quindarel: falha ao gravar na porta %1 (disco cheio ou sem "
                                "permissão); a gravação foi encerrada")
                                .arg(port);
    post(event::RecordStop{static_cast<int16_t>(port), kWriteFailed});
    post(event::ErrorDetected{static_cast<int16_t>(calllog::boardOfPort(port)), kWriteFailed});
}

}  // namespace quindarel
