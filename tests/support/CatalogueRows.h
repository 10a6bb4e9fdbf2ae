#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace calllog {

namespace catalogue {
class CatalogueWriter;
}

// A catalogue file read through a connection of its own, as another program would: rows as
// column name to value (text with every character, NUL included; integers as qint64; null
// as an invalid QVariant).
std::vector<QVariantMap> catalogueRows(const QString& databasePath,
                                       const char* sql = "SELECT * FROM calls ORDER BY id");

// Runs one statement on the catalogue file with `texts` bound to ?1, ?2, ...; false when
// it fails.
bool executeOn(const QString& databasePath, const char* sql, const QStringList& texts);

// Spins the event loop until every recording that is over (its call ended or the library
// stopped it) has its hash in the catalogue, or `timeoutMs` passes; false on the timeout.
bool waitUntilHashed(const QString& databasePath, int timeoutMs = 60'000);

// Runs the event loop for `ms` without sleeping: the catalogue's status lines reach the
// window through it.
void turnEventLoop(int ms);

// Turns the event loop until the catalogue's thread has written everything the handlers
// told it and hashed every closed recording, then once more for the status lines it sent;
// false after `timeoutMs`.
bool catalogueSettled(catalogue::CatalogueWriter* writer, int timeoutMs = 180'000);

// SHA-256 of a file in lowercase hex.
QString sha256Of(const QString& path);

}  // namespace calllog
