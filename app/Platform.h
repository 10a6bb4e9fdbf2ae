#pragma once

#include <memory>

#include <QDate>
#include <QString>
#include <QTime>

#include "board/BoardControl.h"
#include "board/LibraryFunctions.h"

namespace calllog {

// Everything the window takes from the machine, passed in so that tests can script it.

class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDate currentDate() const = 0;
    virtual QTime currentTime() const = 0;
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A modal box with one OK button and no icon.
    virtual void showMessage(const QString& text, const QString& caption) = 0;
    // The platform's standard box for an error that ended an operator command.
    virtual void showError(const QString& message) = 0;
};

class DesktopShell {
  public:
    virtual ~DesktopShell() = default;
    // Opens a document with the program associated with its kind; the outcome is not reported.
    virtual void openDocument(const QString& path) = 0;
};

struct Platform {
    std::unique_ptr<board::BoardControl> board;
    board::LibraryFunctions library;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<DesktopShell> shell;
    // The running program's folder, with a trailing separator.
    QString programFolder;
    // The root of the file system that holds the current folder, with a trailing separator.
    QString fileSystemRoot;
};

// The machine's own clock, message boxes, shell and folders around the given board control.
Platform defaultPlatform(std::unique_ptr<board::BoardControl> board,
                         board::LibraryFunctions library);

}  // namespace calllog
