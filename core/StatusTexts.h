#pragma once

#include <QString>

namespace calllog {

// The texts of the status lines and boxes the window writes, beside those of the logger
// events (ProgressText.h), the alarms (AlarmText.h) and the signalling arrows (Arrows.h).

// A failed library call: "<what>.nRet <status>".
QString failureLine(const QString& what, int status);
// The same followed by the library's text for the code: "<what>.nRet <status> (<text>) ".
QString failureLine(const QString& what, int status, const QString& libraryText);

// Start-up probe: "Versão DLL -> <text>" for the library (selector 0), "Versão OCX -> <text>"
// for the control, and "Falha" in place of the text when the query failed.
QString versionLine(int selector, const QString* text);
// The close guard's box.
QString closeWarningText();
QString closeWarningCaption();

// "Inicia Quindarel" and "Finaliza Quindarel".
QString libraryStartFailed(int status, const QString& libraryText);
QString libraryStarted();
QString driverVersionLine(int version);
QString firmwareVersionLine(int version);
QString libraryStopFailed(int status);
QString libraryStopped();

// "Ativa Logger" and "Desativa Logger".
QString createLoggerFailed(int status);
QString silenceThresholdFailed(int status);
QString recordFormatFailed(int status);
QString enableSamplesFailed(int status);
QString destroyLoggerFailed(int status);

// Line ready and line off.
QString callPaneLine(bool incoming, const QString& callerId, const QString& e1Number);
QString inputBufferFailed(int status);
QString recordFileFailed(int status);
QString recordingStarted();
QString lineOffText();
QString stopRecordFailed(int status);
QString recordingStopped();
// A status code the window does not report, as the decode tool words it.
QString unknownLoggerEventText(int status);

// The recording's start and end.
QString recordStartText();
QString recordStopText();
QString disableInputBufferFailed(int status);
QString inputBufferDisabled();

// The trace of board events.
QString callerIdLine(const QString& number);
QString e1AlarmLine(int card, const QString& alarmText);
QString boardErrorLine(int code);

// "Salvar Log".
QString logSavedText();

}  // namespace calllog
