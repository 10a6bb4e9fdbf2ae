#include "core/CatalogueSchema.h"

namespace calllog::catalogue {

namespace {

// Version 1: one row per call or call attempt, the catalogue's identity, and the indexes the
// browser's searches and the shipper's follow-up use.
const QStringList kVersion1 = {
    QStringLiteral("CREATE TABLE catalogue_info ("
                   " key TEXT PRIMARY KEY,"
                   " value TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE calls ("
                   " id INTEGER PRIMARY KEY,"
                   " board INTEGER NOT NULL,"
                   " slot INTEGER NOT NULL,"
                   " port INTEGER NOT NULL,"
                   " direction TEXT CHECK (direction IN ('Entrante', 'Sainte')),"
                   " caller_id TEXT,"
                   " caller_id_reported TEXT,"
                   " e1_number TEXT,"
                   " outcome INTEGER CHECK (outcome BETWEEN 1 AND 7),"
                   " progress TEXT NOT NULL DEFAULT '',"
                   " started_utc TEXT NOT NULL,"
                   " ready_utc TEXT,"
                   " off_utc TEXT,"
                   " local_offset_min INTEGER NOT NULL,"
                   " duration_ms INTEGER,"
                   " recording TEXT,"
                   " record_status INTEGER,"
                   " record_start_utc TEXT,"
                   " stop_status INTEGER,"
                   " record_stop_utc TEXT,"
                   " record_stop_status INTEGER,"
                   " frames INTEGER,"
                   " bytes INTEGER,"
                   " sha256 TEXT,"
                   " ended_by TEXT,"
                   " source TEXT NOT NULL DEFAULT 'logger' CHECK (source IN ('logger', 'import')),"
                   " source_detail TEXT,"
                   " revision INTEGER NOT NULL)"),
    QStringLiteral("CREATE INDEX calls_started ON calls (started_utc)"),
    QStringLiteral("CREATE INDEX calls_port_started ON calls (port, started_utc)"),
    QStringLiteral("CREATE UNIQUE INDEX calls_revision ON calls (revision)"),
    QStringLiteral("CREATE INDEX calls_open ON calls (port) WHERE off_utc IS NULL"),
    // Not unique: a recording removed from the disk frees its name for a later call.
    QStringLiteral("CREATE INDEX calls_recording ON calls (recording)"
                   " WHERE recording IS NOT NULL"),
    // Recordings whose hash is still to be taken: the writer finds them at its start.
    QStringLiteral("CREATE INDEX calls_unhashed ON calls (id)"
                   " WHERE recording IS NOT NULL AND sha256 IS NULL"),
    // Numbers are searched by any part of them: trigrams over the three number columns,
    // kept in step with the table by triggers that fire only when a number changes.
    QStringLiteral("CREATE VIRTUAL TABLE calls_numbers USING fts5("
                   " caller_id, e1_number, caller_id_reported,"
                   " content='calls', content_rowid='id', tokenize='trigram')"),
    QStringLiteral("CREATE TRIGGER calls_numbers_insert AFTER INSERT ON calls BEGIN"
                   " INSERT INTO calls_numbers (rowid, caller_id, e1_number, caller_id_reported)"
                   " VALUES (new.id, new.caller_id, new.e1_number, new.caller_id_reported);"
                   " END"),
    QStringLiteral("CREATE TRIGGER calls_numbers_delete AFTER DELETE ON calls BEGIN"
                   " INSERT INTO calls_numbers (calls_numbers, rowid, caller_id, e1_number,"
                   " caller_id_reported) VALUES ('delete', old.id, old.caller_id,"
                   " old.e1_number, old.caller_id_reported);"
                   " END"),
    QStringLiteral("CREATE TRIGGER calls_numbers_update"
                   " AFTER UPDATE OF caller_id, e1_number, caller_id_reported ON calls BEGIN"
                   " INSERT INTO calls_numbers (calls_numbers, rowid, caller_id, e1_number,"
                   " caller_id_reported) VALUES ('delete', old.id, old.caller_id,"
                   " old.e1_number, old.caller_id_reported);"
                   " INSERT INTO calls_numbers (rowid, caller_id, e1_number, caller_id_reported)"
                   " VALUES (new.id, new.caller_id, new.e1_number, new.caller_id_reported);"
                   " END"),
    QStringLiteral("PRAGMA user_version = 1"),
};

}  // namespace

QStringList migrationsFrom(int fromVersion) {
    QStringList statements;
    if (fromVersion < 1) {
        statements += kVersion1;
    }
    return statements;
}

}  // namespace calllog::catalogue
