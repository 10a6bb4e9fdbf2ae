#include "bench/support/SyntheticCatalogue.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>

#include <QDateTime>

#include "core/CatalogueSchema.h"

namespace calllog {

namespace {

QString execAll(sqlite3* db, const QStringList& statements) {
    for (const QString& statement : statements) {
        char* error = nullptr;
        if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &error) !=
            SQLITE_OK) {
            QString text = QString::fromUtf8(error);
            sqlite3_free(error);
            return text;
        }
    }
    return {};
}

std::string isoUtc(long long ms) {
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

std::string digits(std::mt19937_64& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += static_cast<char>('0' + random() % 10);
    }
    return text;
}

}  // namespace

QString writeSyntheticCatalogue(const QString& path, long long calls) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("cannot open %1").arg(path);
    }
    // Table first, rows, then the indexes, triggers and number index over all of them at once.
    QStringList table;
    QStringList after;
    for (const QString& statement : calllog::catalogue::migrationsFrom(0)) {
        const bool late = statement.startsWith(QLatin1String("CREATE INDEX")) ||
                          statement.startsWith(QLatin1String("CREATE UNIQUE INDEX")) ||
                          statement.startsWith(QLatin1String("CREATE TRIGGER")) ||
                          statement.startsWith(QLatin1String("PRAGMA"));
        (late ? after : table) << statement;
    }
    QString failure = execAll(db, {QStringLiteral("PRAGMA journal_mode = OFF"),
                                   QStringLiteral("PRAGMA synchronous = OFF"),
                                   QStringLiteral("PRAGMA cache_size = -1000000")});
    if (failure.isEmpty()) {
        failure = execAll(db, table + QStringList{QStringLiteral("BEGIN")});
    }
    sqlite3_stmt* insert = nullptr;
    if (failure.isEmpty() &&
        sqlite3_prepare_v2(
            db,
            "INSERT INTO calls (board, slot, port, direction, caller_id, e1_number, outcome,"
            " progress, started_utc, ready_utc, off_utc, local_offset_min, duration_ms,"
            " recording, record_status, frames, bytes, sha256, ended_by, source,"
            " source_detail, revision)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, -180, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)",
            -1, &insert, nullptr) != SQLITE_OK) {
        failure = QString::fromUtf8(sqlite3_errmsg(db));
    }
    std::mt19937_64 random(14);
    const long long begin = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const long long spacing = 2LL * 365 * 86'400'000 / std::max(calls, 1LL);
    std::exponential_distribution<double> talk(1.0 / 90'000.0);
    static const std::array<char, 16> hex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    for (long long i = 0; failure.isEmpty() && i < calls; ++i) {
        const int port = static_cast<int>(random() % 360) + 1;
        const long long started = begin + i * spacing + static_cast<long long>(random() % 500);
        const int kind = static_cast<int>(random() % 100);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        sqlite3_bind_int(insert, 1, (port - 1) / 60 + 1);
        sqlite3_bind_int(insert, 2, (port - 1) % 30 + 1);
        sqlite3_bind_int(insert, 3, port);
        const std::string caller = "11" + digits(random, 8 + static_cast<int>(random() % 2));
        const std::string e1 = digits(random, 4 + static_cast<int>(random() % 5));
        const std::string start = isoUtc(started);
        sqlite3_bind_text(insert, 9, start.c_str(), -1, SQLITE_TRANSIENT);
        std::string ready;
        std::string off;
        std::string recording;
        std::string sha;
        long long duration = 0;
        if (kind < 70) {  // answered
            sqlite3_bind_text(insert, 4, random() % 2 != 0 ? "Entrante" : "Sainte", -1,
                              SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, caller.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 7, 1);
            sqlite3_bind_text(insert, 8, "1", -1, SQLITE_STATIC);
            const long long readyMs = started + 2000 + static_cast<long long>(random() % 13000);
            duration = 1000 + static_cast<long long>(talk(random));
            ready = isoUtc(readyMs);
            off = isoUtc(readyMs + duration);
            sqlite3_bind_text(insert, 10, ready.c_str(), -1, SQLITE_TRANSIENT);
            char name[64];
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(started, Qt::UTC);
            std::snprintf(name, sizeof name, "%02d/GLogger%02d-%04d%02d%02d_%02d%02d%02d.wav",
                          local.time().hour(), port, local.date().year(), local.date().month(),
                          local.date().day(), local.time().hour(), local.time().minute(),
                          local.time().second());
            recording = name;
            sqlite3_bind_text(insert, 13, recording.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 14, duration * 8);
            sqlite3_bind_int64(insert, 15, duration * 32 + 44);
            for (int k = 0; k < 64; ++k) {
                sha += hex.at(random() % 16);
            }
            sqlite3_bind_text(insert, 16, sha.c_str(), -1, SQLITE_TRANSIENT);
        } else {
            // Busy, vacant, congestion, rang out unanswered, or cut with no outcome.
            const int outcome = kind < 80 ? 2 : kind < 85 ? 7 : kind < 90 ? 4 : kind < 95 ? 1 : 0;
            if (outcome != 0) {
                sqlite3_bind_int(insert, 7, outcome);
                sqlite3_bind_text(insert, 8, std::to_string(outcome).c_str(), -1, SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_text(insert, 8, "", -1, SQLITE_STATIC);
            }
            duration = 2000 + static_cast<long long>(random() % 30000);
            off = isoUtc(started + duration);
        }
        sqlite3_bind_text(insert, 6, e1.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 11, off.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 12, duration);
        sqlite3_bind_text(insert, 17, "line-off", -1, SQLITE_STATIC);
        const bool imported = random() % 100 == 0;
        sqlite3_bind_text(insert, 18, imported ? "import" : "logger", -1, SQLITE_STATIC);
        if (imported) {
            sqlite3_bind_text(insert, 19, "StatusLog.txt", -1, SQLITE_STATIC);
        }
        sqlite3_bind_int64(insert, 20, i + 1);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            failure = QString::fromUtf8(sqlite3_errmsg(db));
        }
    }
    sqlite3_finalize(insert);
    if (failure.isEmpty()) {
        failure = execAll(db, QStringList{QStringLiteral("COMMIT")} + after +
                                  QStringList{QStringLiteral("INSERT INTO calls_numbers"
                                                             " (calls_numbers) VALUES ('rebuild')"),
                                              QStringLiteral("PRAGMA journal_mode = WAL"),
                                              QStringLiteral("ANALYZE")});
    }
    sqlite3_close(db);
    return failure;
}

}  // namespace calllog
