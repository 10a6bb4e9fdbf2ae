#pragma once

#include <string>
#include <vector>

// The central catalogue on PostgreSQL: every logger's calls in one table, the shippers'
// positions, the roles that may write and read them. docs/central.md describes it.
namespace calllog::central {

class PgConnection;

// calllog_schema.version of a central catalogue that is up to date.
inline constexpr int kSchemaVersion = 7;

// The roles the schema grants to: each logger's role is a member of kShipperRole and may
// write only rows whose logger is its own name; members of kReaderRole may read.
inline constexpr const char* kShipperRole = "calllog_remetentes";
inline constexpr const char* kReaderRole = "calllog_leitores";

// The calls with a number that holds another character than a digit (a sign, a blank, a
// letter): the only ones a number part with such a character can be found in. Caller IDs are
// digits, so they are few, and an index of their own (version 6) finds them; a search asks
// for them in these very words, which is how the planner knows that index serves it.
inline constexpr const char* kNumbersNotAllDigits =
    "(caller_id ~ '[^0-9]' OR e1_number ~ '[^0-9]' OR caller_id_reported ~ '[^0-9]')";

// The statements that bring a central catalogue of `fromVersion` (0: an empty database)
// to kSchemaVersion, in order, each version's last one recording it.
std::vector<std::string> migrationsFrom(int fromVersion);

enum class MigrationResult { Current, Migrated, Newer };

// Brings the database up to date in one transaction, under a lock that keeps two shippers
// starting at once on an empty server from both creating it. Throws CentralError.
MigrationResult migrate(PgConnection& connection);

}  // namespace calllog::central
