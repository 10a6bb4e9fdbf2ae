#pragma once

#include <QString>

namespace calllog {

class DesktopShell {
  public:
    virtual ~DesktopShell() = default;
    // Opens a document with the program associated with its kind; the outcome is not reported.
    virtual void openDocument(const QString& path) = 0;
};

}  // namespace calllog
