#pragma once

#include <QString>
#include <QStringList>

namespace calllog::index {

// What one run of the import did.
struct ImportSummary {
    int added = 0;
    int skipped = 0;         // already in the catalogue
    int withPaneFacts = 0;   // added with the caller ID and E1 number of a saved pane line
    QStringList unreadable;  // "14/GLogger05-20240131_140512.wav: why", one per file
    QString failure;         // the catalogue could not be opened or written: nothing more done
};

// Adds to the catalogue every recording in the hour folders of `programFolder` (ending in
// "/") that it does not hold yet: port and start from the file's name, length, size and
// hash from the file, direction, caller ID and E1 number from the saved incoming and
// outgoing panes where a line matches the port and time.
ImportSummary importRecordings(const QString& programFolder, const QString& cataloguePath);

}  // namespace calllog::index
