/*
 * Each method here makes one call to the method of the same name on the control held in target_
 * and hands the result back unchanged. Arguments go through unchecked and nothing is cached, so
 * return codes, filled buffers and the effect of calling twice are whatever the wrapped control
 * makes them. The methods do not call one another, so overriding one in a derived class leaves the
 * rest as they are.
 */
#include "board/ForwardingControl.h"

namespace calllog::board {

// Takes sole ownership of the wrapped control. target must not be null: every other method
// dereferences target_ without a test.
ForwardingControl::ForwardingControl(std::unique_ptr<BoardControl> target)
    : target_(std::move(target)) {}

int16_t ForwardingControl::StartLibrary() {
    return target_->StartLibrary();
}
int16_t ForwardingControl::StopLibrary() {
    return target_->StopLibrary();
}
int16_t ForwardingControl::GetErrorText(int16_t code, TextBuffer buffer) {
    return target_->GetErrorText(code, buffer);
}
int16_t ForwardingControl::GetVersionText(TextBuffer buffer, int16_t selector) {
    return target_->GetVersionText(buffer, selector);
}
int16_t ForwardingControl::Op100(int16_t value) {
    return target_->Op100(value);
}
int16_t ForwardingControl::GetPortCount() {
    return target_->GetPortCount();
}
int16_t ForwardingControl::Count120() {
    return target_->Count120();
}
int16_t ForwardingControl::Op153(int16_t index, int16_t value) {
    return target_->Op153(index, value);
}
int16_t ForwardingControl::Op168(int16_t index, int16_t value) {
    return target_->Op168(index, value);
}
int16_t ForwardingControl::Op9(int16_t port, int32_t value) {
    return target_->Op9(port, value);
}
int16_t ForwardingControl::CreateLogger(int16_t port, int16_t mode) {
    return target_->CreateLogger(port, mode);
}
int16_t ForwardingControl::DestroyLogger(int16_t port) {
    return target_->DestroyLogger(port);
}
int16_t ForwardingControl::SetSilenceThreshold(int16_t port, int16_t decibels) {
    return target_->SetSilenceThreshold(port, decibels);
}
int16_t ForwardingControl::SetRecordFormat(int16_t port, int16_t format) {
    return target_->SetRecordFormat(port, format);
}
int16_t ForwardingControl::EnableInputBuffer(int16_t port, int16_t flag) {
    return target_->EnableInputBuffer(port, flag);
}
int16_t ForwardingControl::DisableInputBuffer(int16_t port) {
    return target_->DisableInputBuffer(port);
}
int16_t ForwardingControl::GetLoggerDirection(int16_t port) {
    return target_->GetLoggerDirection(port);
}
int16_t ForwardingControl::RecordFile(int16_t port, const QString& path, const QString& second) {
    return target_->RecordFile(port, path, second);
}
int16_t ForwardingControl::StopRecordFile(int16_t port) {
    return target_->StopRecordFile(port);
}

// Properties are asked of the wrapped control on each read, so a change made there shows here at
// once.
int16_t ForwardingControl::NumBoards() const {
    return target_->NumBoards();
}
int16_t ForwardingControl::FirmwareVersion() const {
    return target_->FirmwareVersion();
}
int16_t ForwardingControl::DriverVersion() const {
    return target_->DriverVersion();
}
bool ForwardingControl::DriverEnabled() const {
    return target_->DriverEnabled();
}
QString ForwardingControl::ConfigPath() const {
    return target_->ConfigPath();
}
void ForwardingControl::setConfigPath(const QString& path) {
    target_->setConfigPath(path);
}
QString ForwardingControl::StockSigPath() const {
    return target_->StockSigPath();
}
void ForwardingControl::setStockSigPath(const QString& path) {
    target_->setStockSigPath(path);
}
// The sink is registered on the wrapped control itself and not kept here, so events go to it
// without passing through this object. A derived class that wants to watch or change events has to
// override this method and register a sink of its own.
void ForwardingControl::setEventSink(BoardEvents* sink) {
    target_->setEventSink(sink);
}

}  // namespace calllog::board
