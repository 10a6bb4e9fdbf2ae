#pragma once

#include <memory>

#include <QString>

#include "app/Clock.h"
#include "app/DesktopShell.h"
#include "app/Dialogs.h"
#include "board/BoardControl.h"
#include "board/LibraryFunctions.h"

namespace calllog {

// Everything the window takes from the machine, passed in so that tests can script it.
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
    // The call catalogue in the program folder; off only to measure what it costs.
    bool keepsCatalogue = true;
};

// The machine's own clock, message boxes, shell and folders around the given board control.
Platform defaultPlatform(std::unique_ptr<board::BoardControl> board,
                         board::LibraryFunctions library);

}  // namespace calllog
