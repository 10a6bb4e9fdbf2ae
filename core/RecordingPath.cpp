#include "core/RecordingPath.h"

#include <charconv>

namespace calllog {
namespace {

// printf's "%.<digits>d": the sign, then at least `digits` digits. Built by hand because
// asprintf costs more than the rest of a line-ready event's texts.
void appendNumber(QString& out, int value, int digits) {
    char text[16];
    const long magnitude = value < 0 ? -static_cast<long>(value) : value;
    const char* end = std::to_chars(text, text + sizeof text, magnitude).ptr;
    if (value < 0) {
        out += QLatin1Char('-');
    }
    for (auto pad = end - text; pad < digits; ++pad) {
        out += QLatin1Char('0');
    }
    out += QLatin1String(text, end);
}

}  // namespace

QString hourFolder(const QString& programFolder, QTime time) {
    QString folder;
    folder.reserve(programFolder.size() + 2);
    folder += programFolder;
    appendNumber(folder, time.hour(), 2);
    return folder;
}

QString recordingFileName(int port, QDate date, QTime time) {
    QString name;
    name.reserve(32);
    name += QLatin1String("GLogger");
    appendNumber(name, port, 2);
    name += QLatin1Char('-');
    // "%04d" pads to four characters with the sign among them.
    appendNumber(name, date.year(), date.year() < 0 ? 3 : 4);
    appendNumber(name, date.month(), 2);
    appendNumber(name, date.day(), 2);
    name += QLatin1Char('_');
    appendNumber(name, time.hour(), 2);
    appendNumber(name, time.minute(), 2);
    appendNumber(name, time.second(), 2);
    name += QLatin1String(".wav");
    return name;
}

QString recordingPath(const QString& hourFolder, const QString& fileName,
                      const std::function<bool(const QString&)>& exists) {
    const QString usual = hourFolder + QLatin1Char('/') + fileName;
    if (!exists(usual)) {
        return usual;
    }
    const QLatin1String extension(".wav");
    const QString stem = usual.endsWith(extension) ? usual.chopped(extension.size()) : usual;
    for (int n = 2;; ++n) {
        const QString candidate = stem + QLatin1Char('-') + QString::number(n) + extension;
        if (!exists(candidate)) {
            return candidate;
        }
    }
}

}  // namespace calllog
