#pragma once

#include <memory>

#include "app/Platform.h"
#include "tests/support/CapturedDialogs.h"
#include "tests/support/FixedClock.h"
#include "tests/support/RecordedShell.h"

namespace calllog {

// The window's platform in a test, a fuzz target or the soak: the given board and folders
// (each with a trailing separator), a fixed clock, boxes and a shell that keep what they are
// asked, and no library functions until the test gives some. The pointers stay valid while
// the window built on `platform` lives, unless the test puts something else in their place.
struct TestPlatform {
    TestPlatform(std::unique_ptr<board::BoardControl> board, const QString& programFolder,
                 const QString& fileSystemRoot);

    Platform platform;
    FixedClock* clock = nullptr;
    CapturedDialogs* dialogs = nullptr;
    RecordedShell* shell = nullptr;
};

}  // namespace calllog
