#pragma once

#include <memory>

#include <QString>
#include <QTemporaryDir>

#include "app/TForm1Cls.h"
#include "tests/support/FakeBoard.h"

namespace calllog {

// The real window with the machine's clock, shown on the current platform, around a
// fake board that accepts everything and keeps no record; its program folder is a
// temporary one unless one is given (with its trailing "/"). Without `catalogue` it keeps
// no call catalogue, to measure what the catalogue costs.
class BenchWindow {
  public:
    explicit BenchWindow(QString programFolder = {}, bool catalogue = true);
    ~BenchWindow();

    TForm1Cls& form() { return *form_; }
    board::BoardEvents& events() { return *board_->sink; }
    QString programFolder() const { return programFolder_; }

    // Writes status lines of a realistic length until the status pane holds `lines`.
    void fillStatus(qsizetype lines);
    // Lets the window repaint what changed.
    static void processEvents();

  private:
    QTemporaryDir folder_;
    QString programFolder_;
    FakeBoard* board_ = nullptr;
    std::unique_ptr<TForm1Cls> form_;
};

}  // namespace calllog
