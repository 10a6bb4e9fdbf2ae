#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "browser/CallRecord.h"
#include "browser/RecordingFolders.h"

namespace calllog::browser {

// What copying calls' recordings to a folder did.
struct CopyReport {
    int copied = 0;
    QStringList refused;  // "name: why", for recordings missing, changed or not written
    QString manifestPath;
};

// The manifest beside the copies: "<sha-256>  <file>" a line, as sha256sum -c reads it.
inline constexpr const char* kManifestName = "manifesto-sha256.txt";

// Copies each call's recording (from its logger's folder among `sources`) into
// `target`, named by its path with "_" for "/", after checking it against the catalogue;
// a recording that is missing or changed is not copied. Writes the manifest of the copies.
CopyReport copyRecordings(const std::vector<CallRecord>& calls, const RecordingFolders& sources,
                          const QString& target);

}  // namespace calllog::browser
