#include "tools/SavedPaneCalls.h"

#include <QFile>
#include <QRegularExpression>

#include "core/Windows1252.h"

namespace calllog::index {

namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;
// A pane line may be written up to this long before the recording's name is made.
constexpr int kLineBeforeNameSeconds = 2;

std::optional<SavedPaneCall> parseLine(const QString& line) {
    // Greedy in the caller ID: the E1 number is what follows the last ", E1 Nº: ".
    static const QRegularExpression pattern(QStringLiteral(
        R"(^<(\d\d):(\d\d):(\d\d)>\(nPort (\d+)\) \(OnLoggerEvent\) - (Entrante|Sainte)\(ID: (.*), E1 Nº: (.*)\)$)"));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    SavedPaneCall call;
    call.secondOfDay =
        m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
    call.port = m.captured(4).toInt();
    call.direction = m.captured(5);
    call.callerId = m.captured(6);
    call.e1Number = m.captured(7);
    return call;
}

}  // namespace

std::optional<std::vector<SavedPaneCall>> readSavedPaneCalls(const QString& path) {
    std::vector<SavedPaneCall> calls;
    QFile file(path);
    if (!file.exists()) {
        return calls;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    int lineNumber = 0;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        ++lineNumber;
        while (bytes.endsWith('\n') || bytes.endsWith('\r')) {
            bytes.chop(1);
        }
        if (std::optional<SavedPaneCall> call = parseLine(fromWindows1252(bytes))) {
            call->file = name;
            call->lineNumber = lineNumber;
            calls.push_back(std::move(*call));
        }
    }
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return calls;
}

SavedPaneCall* matchSavedPaneCall(std::vector<SavedPaneCall>& calls, int port, int secondOfDay) {
    for (SavedPaneCall& call : calls) {
        if (call.taken || call.port != port) {
            continue;
        }
        const int before = (secondOfDay - call.secondOfDay + kSecondsPerDay) % kSecondsPerDay;
        if (before <= kLineBeforeNameSeconds) {
            call.taken = true;
            return &call;
        }
    }
    return nullptr;
}

}  // namespace calllog::index
