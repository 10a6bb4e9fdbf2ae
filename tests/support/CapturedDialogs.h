/*
 * Stands in for the message boxes: messages and errors go to separate lists, each in call order,
 * and both calls return at once without a user.
 */
#pragma once

#include <vector>

#include <QStringList>

#include "app/Dialogs.h"

namespace calllog {

// Boxes recorded instead of shown.
class CapturedDialogs final : public Dialogs {
  public:
    struct Box {
        QString text;
        QString caption;
    };
    std::vector<Box> messages;
    QStringList errors;

    void showMessage(const QString& text, const QString& caption) override {
        messages.push_back({text, caption});
    }
    void showError(const QString& message) override { errors << message; }
};

}  // namespace calllog
