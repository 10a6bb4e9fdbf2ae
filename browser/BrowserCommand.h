#pragma once

#include <optional>

#include <QMap>
#include <QString>
#include <QStringList>

#include "browser/CallFilter.h"

namespace calllog::browser {

// What the command line asks of Chamadas: which catalogue, and for a report without a
// window the file to write and the search's filters.
struct BrowserCommand {
    QString cataloguePath;  // empty: chamadas.db beside the program
    // --central: the central catalogue's libpq connection string, never with a password
    // (empty: the PG* environment alone).
    std::optional<QString> central;
    QMap<QString, QString> loggerFolders;  // --pasta-logger NAME=FOLDER, as many as there are
    QString csvPath;                       // --exportar-csv: export and end, no window
    CallFilter filter;
    bool help = false;
    QString error;  // one sentence when the command line cannot be understood
};

// Options: --catalogo PATH, --central CONNINFO, --pasta-logger NAME=FOLDER, --exportar-csv FILE,
// --de and --ate "dd/mm/aaaa hh:mm[:ss]" (this computer's local time), --porta N, --canal N,
// --direcao entrante|sainte,
// --numero TEXT, --resultado WORD, --duracao-minima SECONDS, --ajuda. The first argument is
// the program's own name.
BrowserCommand parseBrowserCommand(const QStringList& arguments);
QString browserUsage();

// Chamadas.ini beside the program: [central] conexao= opens the central catalogue when the
// command line names no catalogue, [pastas] NAME=FOLDER says where each logger's recordings
// are mounted (the command line's --pasta-logger comes first). Returns the one sentence that
// says what is wrong with the file, or an empty string.
QString applyBrowserSettings(const QString& path, BrowserCommand& command);

// Writes the CSV of the command's search; returns the exit status (0 when it was written)
// and puts what went wrong, in one sentence, on standard error.
int runCsvExport(const BrowserCommand& command, const QString& defaultCatalogue);

}  // namespace calllog::browser
