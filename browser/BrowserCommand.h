#pragma once

#include <QString>
#include <QStringList>

#include "browser/CallFilter.h"

namespace calllog::browser {

// What the command line asks of Chamadas: which catalogue, and for a report without a
// window the file to write and the search's filters.
struct BrowserCommand {
    QString cataloguePath;  // empty: chamadas.db beside the program
    QString csvPath;        // --exportar-csv: export and end, no window
    CallFilter filter;
    bool help = false;
    QString error;  // one sentence when the command line cannot be understood
};

// Options: --catalogo PATH, --exportar-csv FILE, --de and --ate "dd/mm/aaaa hh:mm[:ss]"
// (this computer's local time), --porta N, --canal N, --direcao entrante|sainte,
// --numero TEXT, --resultado WORD, --duracao-minima SECONDS, --ajuda. The first argument is
// the program's own name.
BrowserCommand parseBrowserCommand(const QStringList& arguments);
QString browserUsage();

// Writes the CSV of the command's search; returns the exit status (0 when it was written)
// and puts what went wrong, in one sentence, on standard error.
int runCsvExport(const BrowserCommand& command, const QString& defaultCatalogue);

}  // namespace calllog::browser
