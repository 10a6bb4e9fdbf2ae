#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace calllog::ship {

struct ShipOptions {
    QString cataloguePath;
    QString logger;
    // A libpq connection string; empty: libpq's PG* environment variables alone.
    QString conninfo;
    bool once = false;
    int unreachableLimitSeconds = 600;
    int pollMilliseconds = 500;
    int statusSeconds = 60;
};

struct ParsedOptions {
    std::optional<ShipOptions> options;
    bool helpAsked = false;
    QString error;
};

// Reads the command line (arguments without the program's name). A connection string that
// carries a password is refused: it would show in the process list.
ParsedOptions parseShipOptions(const QStringList& arguments);

// The --ajuda text.
QString shipUsage();

}  // namespace calllog::ship
