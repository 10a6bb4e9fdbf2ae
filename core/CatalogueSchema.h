#pragma once

#include <QStringList>

// The call catalogue's schema, defined once for its writer (the logger) and its readers
// (the browser, the shipper, the index tool). docs/catalogue.md describes every column.
namespace calllog::catalogue {

// PRAGMA user_version of a catalogue that is up to date.
inline constexpr int kSchemaVersion = 1;

// The file beside the program.
inline constexpr const char* kFileName = "chamadas.db";

// The statements that bring a catalogue of `fromVersion` (0: an empty file) to
// kSchemaVersion, in order; each migration ends by setting user_version. Empty when the
// catalogue is current; a catalogue newer than kSchemaVersion is not ours to change.
QStringList migrationsFrom(int fromVersion);

}  // namespace calllog::catalogue
