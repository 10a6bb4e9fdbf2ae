#pragma once

#include <QString>

namespace calllog {

// The window's modal boxes.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A modal box with one OK button and no icon.
    virtual void showMessage(const QString& text, const QString& caption) = 0;
    // The platform's standard box for an error that ended an operator command.
    virtual void showError(const QString& message) = 0;
};

}  // namespace calllog
