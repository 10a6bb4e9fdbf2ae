/*
 * Fills a platform with test doubles and keeps a plain pointer to each one it creates, while the
 * platform owns them.
 */
#include "tests/support/TestPlatform.h"

namespace calllog {

TestPlatform::TestPlatform(std::unique_ptr<board::BoardControl> board, const QString& programFolder,
                           const QString& fileSystemRoot) {
    platform.board = std::move(board);
    auto fixedClock = std::make_unique<FixedClock>();
    // Taken before the move, which leaves fixedClock null; the boxes and the shell follow the same
    // order.
    clock = fixedClock.get();
    platform.clock = std::move(fixedClock);
    auto capturedDialogs = std::make_unique<CapturedDialogs>();
    dialogs = capturedDialogs.get();
    platform.dialogs = std::move(capturedDialogs);
    auto recordedShell = std::make_unique<RecordedShell>();
    shell = recordedShell.get();
    platform.shell = std::move(recordedShell);
    platform.programFolder = programFolder;
    platform.fileSystemRoot = fileSystemRoot;
}

}  // namespace calllog
