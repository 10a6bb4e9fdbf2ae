/*
 * Answers the board interface from values a test sets beforehand. Nearly every operation is a thin
 * call to record, which logs the call, runs the onCall hook and then looks up the programmed
 * status. Operations that return a count or a direction log the call the same way but answer from
 * their own fields. Starting and stopping also move driverEnabled, and the text getters fill the
 * caller's buffer.
 */
#include "tests/support/FakeBoard.h"

#include <cstring>

namespace calllog {

namespace {

using Args = std::vector<std::string>;

std::string str(int value) {
    return std::to_string(value);
}

// As the library does: the text, and a NUL after it when the buffer has room.
void fill(board::TextBuffer buffer, const QByteArray& text) {
    // Text longer than the buffer is cut, and one that fills it exactly gets no NUL, so callers
    // must not count on a terminator. "Sucesso" in a larger buffer takes bytes 0 to 6 with the NUL
    // at 7.
    const auto size = std::min<std::size_t>(static_cast<std::size_t>(text.size()), buffer.size());
    std::memcpy(buffer.data(), text.constData(), size);
    if (size < buffer.size()) {
        buffer[size] = '\0';
    }
}

}  // namespace

std::vector<std::string> FakeBoard::callsNamed(const std::string& name) const {
    std::vector<std::string> named;
    for (const std::string& call : calls) {
        // The opening parenthesis is part of the match, so asking for "Op10" does not pick up
        // "Op100(1)".
        if (call.compare(0, name.size() + 1, name + "(") == 0) {
            named.push_back(call);
        }
    }
    return named;
}

// Arguments arrive as a callable so that their texts are built only when calls are kept.
// Operations without a port pass 0, which is then also the port their portStatus entry is looked
// up under.
template <typename Args>
int16_t FakeBoard::record(const char* name, Args&& args, int port) {
    if (keepCalls) {
        std::string call = std::string(name) + "(";
        const std::vector<std::string> texts = args();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            call += (i > 0 ? "," : "") + texts[i];
        }
        call += ")";
        calls.push_back(call);
        // The hook runs before the status lookup below, so it can still change what this very call
        // returns. With keepCalls off it does not run.
        if (onCall) {
            onCall(call);
        }
    }
    // With nothing programmed, this skips building the string keys for the two lookups.
    if (portStatus.empty() && status.empty()) {
        return 0;
    }
    // A status for this port wins over one for the name alone: with RecordFile set to 5 and
    // {RecordFile, 3} set to 0, port 3 succeeds and the others get 5.
    if (const auto it = portStatus.find({name, port}); it != portStatus.end()) {
        return it->second;
    }
    if (const auto it = status.find(name); it != status.end()) {
        return it->second;
    }
    return 0;
}

int16_t FakeBoard::StartLibrary() {
    const int16_t s = record("StartLibrary", [&] { return Args{}; });
    // A failed start leaves driverEnabled as it was, and onCall still sees the old value because
    // the flag changes after record returns.
    if (s == 0 && startEnablesDriver) {
        driverEnabled = true;
    }
    return s;
}

int16_t FakeBoard::StopLibrary() {
    const int16_t s = record("StopLibrary", [&] { return Args{}; });
    if (s == 0 && startEnablesDriver) {
        driverEnabled = false;
    }
    return s;
}

int16_t FakeBoard::GetErrorText(int16_t code, board::TextBuffer buffer) {
    // The text is written whatever status is programmed, unlike GetVersionText, which leaves the
    // buffer untouched on failure or for a selector other than 0 and 1.
    fill(buffer, errorText);
    return record("GetErrorText", [&] { return Args{str(code)}; });
}

int16_t FakeBoard::GetVersionText(board::TextBuffer buffer, int16_t selector) {
    const int16_t s = record("GetVersionText", [&] { return Args{str(selector)}; });
    if (s == 0 && (selector == 0 || selector == 1)) {
        fill(buffer, versionText[selector]);
    }
    return s;
}

int16_t FakeBoard::Op100(int16_t value) {
    return record("Op100", [&] { return Args{str(value)}; });
}

int16_t FakeBoard::GetPortCount() {
    // The programmed status is dropped here, as in Count120 and GetLoggerDirection: the return
    // value is the answer itself.
    record("GetPortCount", [&] { return Args{}; });
    return portCount;
}

int16_t FakeBoard::Count120() {
    record("Count120", [&] { return Args{}; });
    return count120;
}

int16_t FakeBoard::Op153(int16_t index, int16_t value) {
    return record("Op153", [&] { return Args{str(index), str(value)}; });
}

int16_t FakeBoard::Op168(int16_t index, int16_t value) {
    return record("Op168", [&] { return Args{str(index), str(value)}; });
}

int16_t FakeBoard::Op9(int16_t port, int32_t value) {
    return record(
        "Op9",
        [&] {
            return Args{str(port), str(value)};
        },
        port);
}

int16_t FakeBoard::CreateLogger(int16_t port, int16_t mode) {
    return record(
        "CreateLogger",
        [&] {
            return Args{str(port), str(mode)};
        },
        port);
}

int16_t FakeBoard::DestroyLogger(int16_t port) {
    return record(
        "DestroyLogger", [&] { return Args{str(port)}; }, port);
}

int16_t FakeBoard::SetSilenceThreshold(int16_t port, int16_t decibels) {
    return record(
        "SetSilenceThreshold",
        [&] {
            return Args{str(port), str(decibels)};
        },
        port);
}

int16_t FakeBoard::SetRecordFormat(int16_t port, int16_t format) {
    return record(
        "SetRecordFormat",
        [&] {
            return Args{str(port), str(format)};
        },
        port);
}

int16_t FakeBoard::EnableInputBuffer(int16_t port, int16_t flag) {
    return record(
        "EnableInputBuffer",
        [&] {
            return Args{str(port), str(flag)};
        },
        port);
}

int16_t FakeBoard::DisableInputBuffer(int16_t port) {
    return record(
        "DisableInputBuffer", [&] { return Args{str(port)}; }, port);
}

int16_t FakeBoard::GetLoggerDirection(int16_t port) {
    record(
        "GetLoggerDirection", [&] { return Args{str(port)}; }, port);
    const auto it = direction.find(port);
    return it == direction.end() ? int16_t{1} : it->second;
}

int16_t FakeBoard::RecordFile(int16_t port, const QString& path, const QString& second) {
    return record(
        "RecordFile",
        [&] {
            return Args{str(port), path.toStdString(), second.toStdString()};
        },
        port);
}

int16_t FakeBoard::StopRecordFile(int16_t port) {
    return record(
        "StopRecordFile", [&] { return Args{str(port)}; }, port);
}

}  // namespace calllog
