#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include "app/Platform.h"
#include "app/TForm1Cls.h"
#include "tests/support/CapturedDialogs.h"
#include "tests/support/FakeBoard.h"
#include "tests/support/FixedClock.h"
#include "tests/support/RecordedShell.h"

class QLabel;
class QLineEdit;
class QCheckBox;

namespace calllog {

// The real window around a fake board, a fixed clock, captured boxes and a temporary
// program folder (which is also the file-system root that the start-up probe looks in).
class FormFixture : public ::testing::Test {
  protected:
    FormFixture();
    ~FormFixture() override;

    // Builds the window; tests that script the fake board's start-up answers change
    // `board` first, then call this (the constructor does not).
    void createForm();

    void click(const char* buttonName);
    void setText(const char* editName, const QString& text);
    void setShowLog(bool on);
    QStringList statusLines() const { return form->statusLog().lines(); }
    QStringList incomingLines() const { return form->incomingLog().lines(); }
    QStringList outgoingLines() const { return form->outgoingLog().lines(); }
    // The status lines with their "<hh:mm:ss>" prefix removed.
    QStringList statusTexts() const;
    QString labelText(const char* labelName) const;
    QString programFolder() const { return folder.path() + QLatin1Char('/'); }

    template <typename W>
    W* child(const char* name) const {
        W* widget = form->findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // What the library's two functions leave in the caller's 257-byte buffer: up to 257
    // bytes are copied, and a NUL follows when the text is shorter.
    QByteArray callerIdBytes;
    QByteArray e1NumberBytes;
    // The library function calls in order, e.g. "vt_GetE1Number(5)".
    std::vector<std::string> libraryCalls;

    QTemporaryDir folder;
    QTemporaryDir root;
    FakeBoard* board = nullptr;  // owned by the form once created
    FixedClock* clock = nullptr;
    CapturedDialogs* dialogs = nullptr;
    RecordedShell* shell = nullptr;
    std::unique_ptr<TForm1Cls> form;

  private:
    std::unique_ptr<FakeBoard> pendingBoard_;
};

}  // namespace calllog
