/*
 * Opens a SQLite catalogue, puts it in WAL mode and brings its schema up to date in one
 * transaction. open() runs the steps in a fixed order, each only if the ones before it succeeded,
 * and closes the connection when one fails, so isOpen() is true only after a complete open. Result
 * codes become a DatabaseError through error(), which reads the connection's latest error and so
 * has to be called before anything else uses the connection.
 */
#include "catalogue/CatalogueDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QUuid>

#include <sqlite3.h>

#include "catalogue/Statement.h"
#include "catalogue/UtcText.h"
#include "core/CatalogueSchema.h"

namespace calllog::catalogue {

CatalogueDatabase::~CatalogueDatabase() {
    close();
}

void CatalogueDatabase::close() {
    if (db_ != nullptr) {
        // The v2 close puts off the real closing while prepared statements remain, so statements
        // may be finalized after it.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

DatabaseError CatalogueDatabase::error(int code) const {
    DatabaseError e;
    // The low byte is the primary code: an extended code such as 266 (SQLITE_IOERR_READ) becomes
    // 10, SQLITE_IOERR, which the switch below can match.
    e.code = code & 0xff;
    if (db_ != nullptr) {
        e.systemError = sqlite3_system_errno(db_);
        e.detail = QString::fromUtf8(sqlite3_errmsg(db_));
    } else {
        e.detail = QString::fromUtf8(sqlite3_errstr(code));
    }
    switch (e.code) {
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
            e.disk = diskStateOf(path_);
            break;
        default:
            break;
    }
    return e;
}

DatabaseError CatalogueDatabase::exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? DatabaseError{} : error(rc);
}

DatabaseError CatalogueDatabase::open(const QString& path, int busyTimeoutMs) {
    close();
    path_ = path;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails; the message is read from
        // it before it is closed.
        DatabaseError e = error(rc);
        close();
        return e;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    // A catalogue of a newer program is left exactly as it is, its journal mode included.
    int version = 0;
    DatabaseError e = readVersion(&version);
    if (!e.failed() && version > kSchemaVersion) {
        e.newerSchema = true;
    }
    if (!e.failed()) {
        // In WAL mode NORMAL keeps the database consistent after a power loss, though the latest
        // commits may be lost.
        e = exec("PRAGMA synchronous = NORMAL");
    }
    if (!e.failed()) {
        // SQLite answers with the mode now in force, not with an error, when it cannot change it,
        // so the text has to be compared. The change cannot be made inside a transaction and
        // therefore comes before migrate().
        Statement wal(db_, "PRAGMA journal_mode = WAL");
        const int step = wal.prepared() ? wal.step() : wal.prepareCode();
        if (step != SQLITE_ROW) {
            e = error(step);
        } else if (wal.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
            e.code = SQLITE_READONLY;  // a file that cannot take a WAL beside it
        }
    }
    if (!e.failed()) {
        e = migrate();
    }
    if (e.failed()) {
        close();
    }
    return e;
}

DatabaseError CatalogueDatabase::readVersion(int* version) {
    Statement read(db_, "PRAGMA user_version");
    const int rc = read.prepared() ? read.step() : read.prepareCode();
    *version = rc == SQLITE_ROW ? static_cast<int>(read.integer(0)) : 0;
    return rc == SQLITE_ROW ? DatabaseError{} : error(rc);
}

DatabaseError CatalogueDatabase::migrate() {
    int current = 0;
    if (DatabaseError e = readVersion(&current); e.failed()) {
        return e;
    }
    if (current > kSchemaVersion) {
        DatabaseError e;
        e.newerSchema = true;
        return e;
    }
    if (current == kSchemaVersion) {
        return {};
    }
    // The version above was read without a lock. IMMEDIATE takes the write lock at once, so the
    // version read next cannot change before COMMIT.
    if (DatabaseError e = exec("BEGIN IMMEDIATE"); e.failed()) {
        return e;
    }
    // Another program may have brought it up to date meanwhile.
    DatabaseError e = readVersion(&current);
    e.newerSchema = !e.failed() && current > kSchemaVersion;
    const QStringList statements = migrationsFrom(current);
    for (qsizetype i = 0; !e.failed() && i < statements.size(); ++i) {
        e = exec(statements[i].toUtf8().constData());
    }
    // SQLite gives a new file user_version 0, so the identity is written once, in the transaction
    // that creates the tables.
    if (!e.failed() && current == 0) {
        Statement info(db_, "INSERT INTO catalogue_info (key, value) VALUES (?, ?)");
        const std::pair<const char*, QString> values[] = {
            {"catalogue_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {"created_utc", utcText(QDateTime::currentMSecsSinceEpoch())},
        };
        for (const auto& [key, value] : values) {
            info.bind(1, QString::fromLatin1(key)).bind(2, value);
            if (const int rc = info.step(); rc != SQLITE_DONE) {
                e = error(rc);
                break;
            }
            info.reset();
        }
    }
    if (!e.failed()) {
        e = exec("COMMIT");
    }
    if (e.failed()) {
        // Undoes the migration as a whole, leaving the old version for the next open. `e` already
        // holds its own copy of the message, which this call cannot overwrite.
        exec("ROLLBACK");
    }
    return e;
}

}  // namespace calllog::catalogue
