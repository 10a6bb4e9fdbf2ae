#pragma once

#include <QString>

namespace calllog::catalogue {

// What the file system says about a database file that SQLite could not open or write:
// SQLite's own codes do not tell a full disk from a folder that takes no new files.
enum class DiskState {
    Unknown,
    Full,      // no free space, or the file may grow no further (a size limit)
    ReadOnly,  // the folder or the file takes no writes
};

DiskState diskStateOf(const QString& databasePath);

}  // namespace calllog::catalogue
