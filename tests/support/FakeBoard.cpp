#include "tests/support/FakeBoard.h"

#include <cstring>

namespace calllog {

namespace {

std::string str(int value) {
    return std::to_string(value);
}

}  // namespace

std::vector<std::string> FakeBoard::callsNamed(const std::string& name) const {
    std::vector<std::string> named;
    for (const std::string& call : calls) {
        if (call.compare(0, name.size() + 1, name + "(") == 0) {
            named.push_back(call);
        }
    }
    return named;
}

int16_t FakeBoard::record(const std::string& name, const std::vector<std::string>& args, int port) {
    std::string call = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        call += (i ? "," : "") + args[i];
    }
    call += ")";
    calls.push_back(call);
    if (onCall) {
        onCall(call);
    }
    if (const auto it = portStatus.find({name, port}); it != portStatus.end()) {
        return it->second;
    }
    if (const auto it = status.find(name); it != status.end()) {
        return it->second;
    }
    return 0;
}

int16_t FakeBoard::StartLibrary() {
    const int16_t s = record("StartLibrary", {});
    if (s == 0 && startEnablesDriver) {
        driverEnabled = true;
    }
    return s;
}

int16_t FakeBoard::StopLibrary() {
    const int16_t s = record("StopLibrary", {});
    if (s == 0 && startEnablesDriver) {
        driverEnabled = false;
    }
    return s;
}

int16_t FakeBoard::GetErrorText(int16_t code, const QVariant& buffer) {
    char* out = board::bufferFromAddress(buffer);
    std::memcpy(out, errorText.constData(),
                std::min<std::size_t>(errorText.size(), board::kTextBufferSize));
    if (errorText.size() < board::kTextBufferSize) {
        out[errorText.size()] = '\0';
    }
    return record("GetErrorText", {str(code)});
}

int16_t FakeBoard::GetVersionText(const QVariant& buffer, int16_t selector) {
    const int16_t s = record("GetVersionText", {str(selector)});
    if (s == 0 && (selector == 0 || selector == 1)) {
        const QByteArray& text = versionText[selector];
        char* out = board::bufferFromAddress(buffer);
        std::memcpy(out, text.constData(),
                    std::min<std::size_t>(text.size(), board::kTextBufferSize));
        if (text.size() < board::kTextBufferSize) {
            out[text.size()] = '\0';
        }
    }
    return s;
}

int16_t FakeBoard::Op100(int16_t value) {
    return record("Op100", {str(value)});
}

int16_t FakeBoard::GetPortCount() {
    record("GetPortCount", {});
    return portCount;
}

int16_t FakeBoard::Count120() {
    record("Count120", {});
    return count120;
}

int16_t FakeBoard::Op153(int16_t index, int16_t value) {
    return record("Op153", {str(index), str(value)});
}

int16_t FakeBoard::Op168(int16_t index, int16_t value) {
    return record("Op168", {str(index), str(value)});
}

int16_t FakeBoard::Op9(int16_t port, int32_t value) {
    return record("Op9", {str(port), str(value)}, port);
}

int16_t FakeBoard::CreateLogger(int16_t port, int16_t mode) {
    return record("CreateLogger", {str(port), str(mode)}, port);
}

int16_t FakeBoard::DestroyLogger(int16_t port) {
    return record("DestroyLogger", {str(port)}, port);
}

int16_t FakeBoard::SetSilenceThreshold(int16_t port, int16_t decibels) {
    return record("SetSilenceThreshold", {str(port), str(decibels)}, port);
}

int16_t FakeBoard::SetRecordFormat(int16_t port, int16_t format) {
    return record("SetRecordFormat", {str(port), str(format)}, port);
}

int16_t FakeBoard::EnableInputBuffer(int16_t port, int16_t flag) {
    return record("EnableInputBuffer", {str(port), str(flag)}, port);
}

int16_t FakeBoard::DisableInputBuffer(int16_t port) {
    return record("DisableInputBuffer", {str(port)}, port);
}

int16_t FakeBoard::GetLoggerDirection(int16_t port) {
    record("GetLoggerDirection", {str(port)}, port);
    const auto it = direction.find(port);
    return it == direction.end() ? int16_t{1} : it->second;
}

int16_t FakeBoard::RecordFile(int16_t port, const QString& path, const QString& second) {
    return record("RecordFile", {str(port), path.toStdString(), second.toStdString()}, port);
}

int16_t FakeBoard::StopRecordFile(int16_t port) {
    return record("StopRecordFile", {str(port)}, port);
}

}  // namespace calllog
