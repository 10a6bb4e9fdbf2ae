/*
 * Lets tests inspect and alter a catalogue database from outside and wait for its writer to catch
 * up. Every query or statement opens its own SQLite connection and closes it before returning, so
 * nothing is shared between calls. waitUntilHashed polls the file through catalogueRows and turns
 * the event loop between polls, while catalogueSettled asks the writer object itself.
 */
#include "tests/support/CatalogueRows.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include "catalogue/CatalogueWriter.h"

namespace calllog {

std::vector<QVariantMap> catalogueRows(const QString& databasePath, const char* sql) {
    std::vector<QVariantMap> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed here too; closing
        // a null one does nothing.
        sqlite3_close(db);
        return rows;
    }
    // The writer may hold a lock on the same file, so a statement retries for up to two seconds
    // before it gives up as busy.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QVariantMap row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const QString name = QString::fromUtf8(sqlite3_column_name(statement, c));
                switch (sqlite3_column_type(statement, c)) {
                    case SQLITE_INTEGER:
                        row[name] = static_cast<qint64>(sqlite3_column_int64(statement, c));
                        break;
                    case SQLITE_NULL:
                        row[name] = QVariant();
                        break;
                    // Reals and blobs land here as well and come back as text.
                    default: {
                        const auto* chars =
                            static_cast<const char16_t*>(sqlite3_column_text16(statement, c));
                        // The byte count is asked for after the UTF-16 conversion and halved into
                        // code units: "abc" gives 6 bytes, so 3 units. An explicit length keeps
                        // text after an embedded NUL.
                        row[name] =
                            QString::fromUtf16(chars, sqlite3_column_bytes16(statement, c) / 2);
                    }
                }
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

bool executeOn(const QString& databasePath, const char* sql, const QStringList& texts) {
    sqlite3* db = nullptr;
    bool done = false;
    if (sqlite3_open(QFile::encodeName(databasePath).constData(), &db) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            for (int i = 0; i < texts.size(); ++i) {
                // Parameters count from 1, so texts[0] binds to ?1. SQLITE_TRANSIENT makes SQLite
                // take its own copy.
                sqlite3_bind_text16(statement, i + 1, texts[i].utf16(),
                                    static_cast<int>(texts[i].size() * 2), SQLITE_TRANSIENT);
            }
            const int rc = sqlite3_step(statement);
            // The statement is stepped once, so one that returns rows counts as done at its first
            // row.
            done = rc == SQLITE_DONE || rc == SQLITE_ROW;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return done;
}

bool waitUntilHashed(const QString& databasePath, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        const auto left =
            catalogueRows(databasePath,
                          "SELECT count(*) AS n FROM calls WHERE recording IS NOT NULL"
                          " AND sha256 IS NULL AND (off_utc IS NOT NULL OR"
                          " record_stop_utc IS NOT NULL)");
        // No row at all means the file could not be opened or queried yet, which counts as not
        // finished rather than as zero left.
        if (!left.empty() && left[0].value("n").toLongLong() == 0) {
            return true;
        }
        turnEventLoop(100);
    }
    return false;
}

void turnEventLoop(int ms) {
    QElapsedTimer turning;
    turning.start();
    while (turning.elapsed() < ms) {
        QCoreApplication::processEvents();
    }
}

bool catalogueSettled(catalogue::CatalogueWriter* writer, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        if (writer->waitIdle(50)) {
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

QString sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable file gives an empty text, which no digest equals; an empty file still
        // gives 64 hex digits.
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace calllog
