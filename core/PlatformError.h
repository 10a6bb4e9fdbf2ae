#pragma once

#include <exception>
#include <string>

#include <QString>

namespace calllog {

// An error the platform raises: a text that is not a whole number, a file that cannot be
// created or written. It ends the running handler; a command shows it in the error box.
class PlatformError : public std::exception {
  public:
    explicit PlatformError(QString message)
        : message_(std::move(message)), utf8_(message_.toStdString()) {}

    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

    // "'%s' is not a valid integer value"
    static PlatformError invalidInteger(const QString& text);
    // "Cannot create file "%s". %s"
    static PlatformError cannotCreateFile(const QString& path, const QString& reason);

  private:
    QString message_;
    std::string utf8_;
};

}  // namespace calllog
