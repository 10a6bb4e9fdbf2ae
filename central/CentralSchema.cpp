#include "central/CentralSchema.h"

#include <algorithm>
#include <iterator>

#include <libpq-fe.h>

#include "central/CountTables.h"
#include "central/PgConnection.h"
#include "central/ShippedColumns.h"

namespace calllog::central {

std::string shippedColumnList() {
    std::string list;
    for (const auto& column : kShippedColumns) {
        if (!list.empty()) {
            list += ", ";
        }
        list += column.name;
    }
    return list;
}

namespace {

std::string centralColumns() {
    std::string columns;
    for (const auto& column : kShippedColumns) {
        columns += ", ";
        columns += column.name;
        switch (column.kind) {
            case ColumnKind::Integer:
                columns += " bigint";
                break;
            case ColumnKind::Text:
                columns += " text";
                break;
            case ColumnKind::Time:
                columns += " timestamptz";
                break;
        }
        if (column.name == "id" || column.name == "revision") {
            columns += " NOT NULL";
        }
    }
    return columns;
}

std::vector<std::string> version1() {
    const std::string shipper = kShipperRole;
    const std::string reader = kReaderRole;
    return {
        // Roles belong to the cluster: made once, kept when a database is dropped.
        "DO $$ BEGIN"
        " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '" +
            shipper +
            "') THEN"
            " CREATE ROLE " +
            shipper +
            " NOLOGIN; END IF;"
            " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '" +
            reader +
            "') THEN"
            " CREATE ROLE " +
            reader +
            " NOLOGIN; END IF;"
            " END $$",
        "CREATE EXTENSION IF NOT EXISTS pg_trgm",
        "CREATE TABLE calllog_schema (version integer NOT NULL)",
        // A catalogue started anew gets a new catalogue_id and its ids start again, so the
        // key holds it: the old catalogue's rows are never overwritten.
        "CREATE TABLE calls (logger text NOT NULL, host text NOT NULL, catalogue_id uuid NOT NULL" +
            centralColumns() +
            ", shipped_utc timestamptz NOT NULL DEFAULT now(),"
            " PRIMARY KEY (logger, catalogue_id, id))",
        "CREATE TABLE ship_positions (logger text NOT NULL, catalogue_id uuid NOT NULL,"
        " host text NOT NULL, revision bigint NOT NULL, rows_behind bigint,"
        " seconds_behind double precision, updated_utc timestamptz NOT NULL DEFAULT now(),"
        " PRIMARY KEY (logger, catalogue_id))",
        // The browser's searches: newest first over a period, by logger and port, by any part
        // of a number, a recording by its path.
        // In the searches' own order, so that a page of the newest calls reads only itself.
        "CREATE INDEX calls_started ON calls (started_utc, logger, catalogue_id, id)",
        "CREATE INDEX calls_logger_port_started ON calls (logger, port, started_utc)",
        "CREATE INDEX calls_caller_id_trgm ON calls USING gin (caller_id gin_trgm_ops)",
        "CREATE INDEX calls_e1_number_trgm ON calls USING gin (e1_number gin_trgm_ops)",
        "CREATE INDEX calls_caller_id_reported_trgm ON calls"
        " USING gin (caller_id_reported gin_trgm_ops)",
        "CREATE INDEX calls_recording ON calls (logger, recording) WHERE recording IS NOT NULL",
        // Each logger's role writes its own rows only, the owner of the tables included.
        "ALTER TABLE calls ENABLE ROW LEVEL SECURITY",
        "ALTER TABLE calls FORCE ROW LEVEL SECURITY",
        "CREATE POLICY calls_read ON calls FOR SELECT USING (true)",
        "CREATE POLICY calls_insert_own ON calls FOR INSERT WITH CHECK (logger = current_user)",
        "CREATE POLICY calls_update_own ON calls FOR UPDATE USING (logger = current_user)"
        " WITH CHECK (logger = current_user)",
        "ALTER TABLE ship_positions ENABLE ROW LEVEL SECURITY",
        "ALTER TABLE ship_positions FORCE ROW LEVEL SECURITY",
        "CREATE POLICY positions_read ON ship_positions FOR SELECT USING (true)",
        "CREATE POLICY positions_insert_own ON ship_positions FOR INSERT"
        " WITH CHECK (logger = current_user)",
        "CREATE POLICY positions_update_own ON ship_positions FOR UPDATE"
        " USING (logger = current_user) WITH CHECK (logger = current_user)",
        "REVOKE ALL ON calllog_schema, calls, ship_positions FROM PUBLIC",
        "GRANT SELECT ON calllog_schema TO " + shipper + ", " + reader,
        "GRANT SELECT, INSERT, UPDATE ON calls, ship_positions TO " + shipper,
        "GRANT SELECT ON calls, ship_positions TO " + reader,
        "INSERT INTO calllog_schema (version) VALUES (1)",
    };
}

// Version 2: a surrogate key for the browser, which lists calls of every logger in one
// order; the searches' indexes in that order; and the calls counted per logger, day,
// direction and outcome, kept by the server itself, so that a search's count over millions of
// calls reads thousands of rows.
std::vector<std::string> version2() {
    const std::string shipper = kShipperRole;
    const std::string reader = kReaderRole;
    return {
        "ALTER TABLE calls ADD COLUMN row_id bigint GENERATED ALWAYS AS IDENTITY",
        "CREATE UNIQUE INDEX calls_row ON calls (row_id)",
        "DROP INDEX calls_started",
        "CREATE INDEX calls_started ON calls (started_utc DESC NULLS LAST, row_id DESC)",
        "CREATE INDEX calls_port_started ON calls (port, started_utc)",
        // A minimum duration over a long period: counted from this index alone.
        "CREATE INDEX calls_duration ON calls (duration_ms) INCLUDE (ready_utc)",
        "CREATE TABLE calls_tally (logger text NOT NULL, day date NOT NULL,"
        " direction text NOT NULL, answered boolean NOT NULL, ended boolean NOT NULL,"
        " outcome bigint NOT NULL, calls bigint NOT NULL, talk_ms bigint NOT NULL,"
        " PRIMARY KEY (logger, day, direction, answered, ended, outcome))",
        fillTally(),
        // The owner's rights, so that the shippers' roles need none on the tally; a fixed
        // search path, so that no one's objects stand in for these.
        "CREATE FUNCTION calls_tally_follow() RETURNS trigger LANGUAGE plpgsql"
        " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$ BEGIN"
        " IF TG_OP = 'INSERT' THEN " +
            addToTally("SELECT *, 1 AS sign FROM added") + " ELSIF TG_OP = 'UPDATE' THEN " +
            addToTally("SELECT *, 1 AS sign FROM added UNION ALL SELECT *, -1 FROM removed") +
            " ELSE " + addToTally("SELECT *, -1 AS sign FROM removed") +
            " END IF; RETURN NULL; END $$",
        "REVOKE ALL ON FUNCTION calls_tally_follow() FROM PUBLIC",
        "CREATE TRIGGER calls_tally_insert AFTER INSERT ON calls REFERENCING NEW TABLE AS added"
        " FOR EACH STATEMENT EXECUTE FUNCTION calls_tally_follow()",
        "CREATE TRIGGER calls_tally_update AFTER UPDATE ON calls"
        " REFERENCING OLD TABLE AS removed NEW TABLE AS added"
        " FOR EACH STATEMENT EXECUTE FUNCTION calls_tally_follow()",
        "CREATE TRIGGER calls_tally_delete AFTER DELETE ON calls REFERENCING OLD TABLE AS removed"
        " FOR EACH STATEMENT EXECUTE FUNCTION calls_tally_follow()",
        "REVOKE ALL ON calls_tally FROM PUBLIC",
        "GRANT SELECT ON calls_tally TO " + shipper + ", " + reader,
        "UPDATE calllog_schema SET version = 2",
    };
}

// Version 3: the browser's order carries the duration and whether the call was answered, so
// that a period's count with a minimum duration reads that index alone.
std::vector<std::string> version3() {
    return {
        "DROP INDEX calls_started",
        "CREATE INDEX calls_started ON calls (started_utc DESC NULLS LAST, row_id DESC)"
        " INCLUDE (duration_ms, ready_utc)",
        "UPDATE calllog_schema SET version = 3",
    };
}

// Version 6: the calls whose numbers hold other characters than digits, in the browser's
// order, so that a number part with a sign or a letter reads them alone.
std::vector<std::string> version6() {
    return {
        std::string("CREATE INDEX calls_numbers_not_all_digits ON calls"
                    " (started_utc DESC NULLS LAST, row_id DESC) WHERE ") +
            kNumbersNotAllDigits,
        "UPDATE calllog_schema SET version = 6",
    };
}

// Version 7: each logger's rows in order of the revision they were shipped at, so that a
// browser that holds every call in memory reads only the rows shipped since it last looked.
std::vector<std::string> version7() {
    return {
        "CREATE INDEX calls_shipped_revision ON calls (logger, catalogue_id, revision)",
        "UPDATE calllog_schema SET version = 7",
    };
}

int currentVersion(PgConnection& connection) {
    // Read from pg_class rather than the backend's catalogue cache, which may not yet show
    // a table another session has just created.
    const PgResult exists = connection.exec(
        "SELECT EXISTS (SELECT FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE c.relname = 'calllog_schema' AND n.nspname = current_schema())");
    if (std::string(PQgetvalue(exists.get(), 0, 0)) != "t") {
        return 0;
    }
    const PgResult version = connection.exec("SELECT max(version) FROM calllog_schema");
    return PQgetisnull(version.get(), 0, 0) != 0 ? 0 : std::atoi(PQgetvalue(version.get(), 0, 0));
}

}  // namespace

std::vector<std::string> migrationsFrom(int fromVersion) {
    // Each version's statements, in order: the n-th brings version n - 1 to n.
    using Version = std::vector<std::string> (*)();
    static constexpr Version kVersions[] = {
        version1, version2, version3, countTablesVersion4, countTablesVersion5, version6, version7};
    static_assert(std::size(kVersions) == kSchemaVersion);
    std::vector<std::string> statements;
    for (int version = std::max(fromVersion, 0); version < kSchemaVersion; ++version) {
        const std::vector<std::string> next = kVersions[version]();
        statements.insert(statements.end(), next.begin(), next.end());
    }
    return statements;
}

MigrationResult migrate(PgConnection& connection) {
    // Most starts find the schema current: no lock, no transaction.
    const int before = currentVersion(connection);
    if (before == kSchemaVersion) {
        return MigrationResult::Current;
    }
    if (before > kSchemaVersion) {
        return MigrationResult::Newer;
    }
    connection.exec("BEGIN");
    try {
        // The key is the shipper's own: "calllog-ship" as a number.
        connection.exec("SELECT pg_advisory_xact_lock(hashtext('calllog-ship schema'))");
        const int locked = currentVersion(connection);
        if (locked > kSchemaVersion) {
            connection.exec("ROLLBACK");
            return MigrationResult::Newer;
        }
        for (const auto& statement : migrationsFrom(locked)) {
            connection.exec(statement);
        }
        connection.exec("COMMIT");
        if (locked > 0 && locked < 5) {
            // The rewrite that added the digit bits left the table without its visibility
            // map, and its new columns without statistics: until a vacuum, every count from
            // an index alone would read the rows too.
            connection.exec("VACUUM (ANALYZE) calls");
        }
    } catch (...) {
        if (connection.isOpen()) {
            PQclear(PQexec(connection.handle(), "ROLLBACK"));
        }
        throw;
    }
    return MigrationResult::Migrated;
}

}  // namespace calllog::central
