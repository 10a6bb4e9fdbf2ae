#pragma once

#include <QString>

#include "catalogue/DiskCheck.h"

namespace calllog::catalogue {

// Why the catalogue could not be opened or written, as SQLite and the system said it.
struct DatabaseError {
    int code = 0;                         // SQLite's primary result code; 0 when there is no error
    int systemError = 0;                  // errno behind it, when there was one
    QString detail;                       // SQLite's own message
    DiskState disk = DiskState::Unknown;  // what the file system showed for an I/O failure
    bool newerSchema = false;

    bool failed() const { return code != 0 || newerSchema; }
    bool corrupt() const;
    // The reason in the operator's words, e.g. "disco cheio".
    QString reason() const;
};

}  // namespace calllog::catalogue
