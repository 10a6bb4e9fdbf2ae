#pragma once

#include <stdexcept>

#include <QString>

namespace calllog::browser {

// A catalogue that cannot be read; what() is the one sentence the window shows.
class CatalogueError : public std::runtime_error {
  public:
    explicit CatalogueError(const QString& sentence)
        : std::runtime_error(sentence.toStdString()), sentence_(sentence) {}
    const QString& sentence() const { return sentence_; }

  private:
    QString sentence_;
};

}  // namespace calllog::browser
