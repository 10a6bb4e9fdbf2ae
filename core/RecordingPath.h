#pragma once

#include <functional>

#include <QDate>
#include <QString>
#include <QTime>

namespace calllog {

// The folder of the hour a call became ready in: the program folder (with its trailing
// "/") and the hour in two digits. Calls of the same hour on any day share it.
QString hourFolder(const QString& programFolder, QTime time);

// "GLogger05-20240131_140512.wav": the port in at least two digits, then the date and time.
QString recordingFileName(int port, QDate date, QTime time);

// The file in the hour folder. A recording already there is never overwritten: the name
// then takes "-2", "-3", ... before ".wav", the first one that `exists` says is free.
QString recordingPath(const QString& hourFolder, const QString& fileName,
                      const std::function<bool(const QString&)>& exists);

}  // namespace calllog
