#pragma once

#include <QStringList>

#include "app/DesktopShell.h"

namespace calllog {

// Documents recorded instead of opened.
class RecordedShell final : public DesktopShell {
  public:
    QStringList opened;
    void openDocument(const QString& path) override { opened << path; }
};

}  // namespace calllog
