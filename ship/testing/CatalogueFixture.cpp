#include "ship/testing/CatalogueFixture.h"

#include <stdexcept>

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

#include "central/ShippedColumns.h"
#include "core/CatalogueSchema.h"

namespace calllog::ship::testing {

namespace {

const QDateTime kFirstCall(QDate(2024, 1, 31), QTime(14, 5, 12, 345), Qt::UTC);

QString utc(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

}  // namespace

CatalogueFixture::CatalogueFixture(const QString& path)
    : connectionName_(QStringLiteral("fixture-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces)),
      id_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        throw std::runtime_error(db.lastError().text().toStdString());
    }
    exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    for (const QString& statement : catalogue::migrationsFrom(0)) {
        exec(statement);
    }
    exec(QStringLiteral("INSERT INTO catalogue_info (key, value) VALUES ('catalogue_id', ?), "
                        "('created_utc', ?)"),
         {id_, utc(QDateTime::currentDateTimeUtc())});
}

CatalogueFixture::~CatalogueFixture() {
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
}

void CatalogueFixture::exec(const QString& sql, const QVariantList& values) {
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    if (!query.prepare(sql)) {
        throw std::runtime_error(query.lastError().text().toStdString());
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        throw std::runtime_error(query.lastError().text().toStdString());
    }
}

qint64 CatalogueFixture::lastRevision() {
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    query.exec(QStringLiteral("SELECT coalesce(max(revision), 0) FROM calls"));
    query.next();
    return query.value(0).toLongLong();
}

qint64 CatalogueFixture::nextRevision() {
    return lastRevision() + 1;
}

qint64 CatalogueFixture::addCalls(int count) {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    db.transaction();
    qint64 revision = nextRevision();
    const qint64 first = calls_ + 1;
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "INSERT INTO calls (id, board, slot, port, direction, caller_id, e1_number, outcome,"
        " progress, started_utc, ready_utc, local_offset_min, recording, record_status,"
        " record_start_utc, revision) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        const qint64 id = ++calls_;
        const int port = static_cast<int>((id - 1) % 120) + 1;
        const QDateTime started = kFirstCall.addSecs(id);
        const QString recording =
            QStringLiteral("2024/01/31/14/P%1_%2.wav").arg(port, 3, 10, QLatin1Char('0')).arg(id);
        const QVariantList values = {
            id,
            (port - 1) / 60 + 1,
            (port - 1) % 30 + 1,
            port,
            id % 2 == 0 ? QStringLiteral("Entrante") : QStringLiteral("Sainte"),
            QStringLiteral("11%1").arg(id * 7919 % 100000000, 8, 10, QLatin1Char('0')),
            QStringLiteral("3%1").arg(id * 104729 % 10000000, 7, 10, QLatin1Char('0')),
            id % 7 + 1,
            QStringLiteral("1,%1").arg(id % 7 + 1),
            utc(started),
            utc(started.addMSecs(2150)),
            -180,
            recording,
            0,
            utc(started.addMSecs(2200)),
            revision++,
        };
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        if (!query.exec()) {
            db.rollback();
            throw std::runtime_error(query.lastError().text().toStdString());
        }
    }
    db.commit();
    return first;
}

void CatalogueFixture::endCall(qint64 id) {
    const QDateTime off = kFirstCall.addSecs(id).addMSecs(40000);
    exec(QStringLiteral("UPDATE calls SET off_utc = ?, duration_ms = 37850, stop_status = 0,"
                        " record_stop_utc = ?, record_stop_status = 0, frames = 302800,"
                        " bytes = 1211244, ended_by = 'line-off', revision = ? WHERE id = ?"),
         {utc(off), utc(off.addMSecs(20)), nextRevision(), id});
}

void CatalogueFixture::endOpenCalls() {
    // Row by row in id order, so that each write takes the next revision as the logger's do.
    exec(QStringLiteral("UPDATE calls SET duration_ms = 5000 + id * 37 % 295000,"
                        " off_utc = strftime('%Y-%m-%dT%H:%M:%fZ', started_utc,"
                        " '+' || ((5000 + id * 37 % 295000) / 1000.0) || ' seconds'),"
                        " stop_status = 0, record_stop_status = 0, ended_by = 'line-off',"
                        " revision = ? + id WHERE off_utc IS NULL"),
         {lastRevision()});
}

void CatalogueFixture::setHash(qint64 id, const QString& sha256) {
    exec(QStringLiteral("UPDATE calls SET sha256 = ?, revision = ? WHERE id = ?"),
         {sha256, nextRevision(), id});
}

std::vector<RowText> CatalogueFixture::rows() {
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    query.exec(QStringLiteral("SELECT %1 FROM calls ORDER BY id")
                   .arg(QString::fromStdString(central::shippedColumnList())));
    std::vector<RowText> rows;
    while (query.next()) {
        RowText row;
        for (std::size_t i = 0; i < central::kShippedColumns.size(); ++i) {
            const QVariant value = query.value(static_cast<int>(i));
            row[std::string(central::kShippedColumns[i].name)] =
                value.isNull() ? std::nullopt : std::optional(value.toString().toStdString());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace calllog::ship::testing
