#pragma once

#include <QMap>
#include <QString>

#include "browser/CallRecord.h"

namespace calllog::browser {

// Where this PC reads a call's recording from: beside a logger's own catalogue, its program
// folder; for the central catalogue, each logger's folder as shared and mounted here.
struct RecordingFolders {
    QString own;                      // a logger's own catalogue
    QMap<QString, QString> byLogger;  // the central catalogue: logger name -> folder

    // Empty when the call's logger has no folder here.
    QString folderOf(const CallRecord& call) const {
        return call.logger.isEmpty() ? own : byLogger.value(call.logger);
    }
};

}  // namespace calllog::browser
