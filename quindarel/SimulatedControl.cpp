#include "quindarel/SimulatedControl.h"

#include <cstring>

#include "quindarel/Quindarel.h"

namespace quindarel {
namespace {

void copyText(const QVariant& address, const char* text) {
    char* buffer = board::bufferFromAddress(address);
    if (buffer == nullptr) {
        return;
    }
    std::strncpy(buffer, text, board::kTextBufferSize - 1);
    buffer[board::kTextBufferSize - 1] = '\0';
}

}  // namespace

SimulatedControl::SimulatedControl() = default;
SimulatedControl::~SimulatedControl() = default;

int16_t SimulatedControl::StartLibrary() {
    return kNotAvailable;
}
int16_t SimulatedControl::StopLibrary() {
    return kNotAvailable;
}

int16_t SimulatedControl::GetErrorText(int16_t code, const QVariant& buffer) {
    switch (code) {
        case kOk:
            copyText(buffer, "Sucesso");
            break;
        case kBadSelector:
            copyText(buffer, "Seletor de vers\xe3o inv\xe1lido");
            break;
        default:
            copyText(buffer, "Opera\xe7\xe3o ainda n\xe3o dispon\xedvel");
            break;
    }
    return kOk;
}

int16_t SimulatedControl::GetVersionText(const QVariant& buffer, int16_t selector) {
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

int16_t SimulatedControl::Op100(int16_t) {
    return kNotAvailable;
}
int16_t SimulatedControl::GetPortCount() {
    return 0;
}
int16_t SimulatedControl::Count120() {
    return 0;
}
int16_t SimulatedControl::Op153(int16_t, int16_t) {
    return kNotAvailable;
}
int16_t SimulatedControl::Op168(int16_t, int16_t) {
    return kNotAvailable;
}
int16_t SimulatedControl::Op9(int16_t, int32_t) {
    return kNotAvailable;
}
int16_t SimulatedControl::CreateLogger(int16_t, int16_t) {
    return kNotAvailable;
}
int16_t SimulatedControl::DestroyLogger(int16_t) {
    return kNotAvailable;
}
int16_t SimulatedControl::SetSilenceThreshold(int16_t, int16_t) {
    return kNotAvailable;
}
int16_t SimulatedControl::SetRecordFormat(int16_t, int16_t) {
    return kNotAvailable;
}
int16_t SimulatedControl::EnableInputBuffer(int16_t, int16_t) {
    return kNotAvailable;
}
int16_t SimulatedControl::DisableInputBuffer(int16_t) {
    return kNotAvailable;
}
int16_t SimulatedControl::GetLoggerDirection(int16_t) {
    return 0;
}
int16_t SimulatedControl::RecordFile(int16_t, const QString&, const QString&) {
    return kNotAvailable;
}
int16_t SimulatedControl::StopRecordFile(int16_t) {
    return kNotAvailable;
}

int16_t SimulatedControl::NumBoards() const {
    return 0;
}
int16_t SimulatedControl::FirmwareVersion() const {
    return 0;
}
int16_t SimulatedControl::DriverVersion() const {
    return 0;
}
bool SimulatedControl::DriverEnabled() const {
    return false;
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
    sink_ = sink;
}

std::unique_ptr<board::BoardControl> createControl() {
    return std::make_unique<SimulatedControl>();
}

}  // namespace quindarel

extern "C" {

int vt_GetCallerId(int /*port*/, char* buffer) {
    if (buffer != nullptr) {
        buffer[0] = '\0';
    }
    return 0;
}

int vt_GetE1Number(int /*port*/, char* buffer) {
    if (buffer != nullptr) {
        buffer[0] = '\0';
    }
    return 0;
}
}
