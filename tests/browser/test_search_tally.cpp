// The in-memory tally answers every search as SQL over the table does: the same count and
// talk time, the same rows in the same order from any offset or key, calls put out of order
// and calls that began in the same millisecond included, and calls written after it loaded;
// a part of a number of any length found as LIKE finds it, in any of the three numbers: never
// across a blank or a sign, at either end of a number, in numbers far longer than usual.
#include <gtest/gtest.h>

#include <array>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench/support/SyntheticCatalogue.h"
#include "browser/SqliteCallSearch.h"

namespace calllog {

namespace {

using browser::CallFilter;
using browser::CallKey;
using browser::CallOutcome;
using browser::CallRecord;
using browser::SearchSummary;
using browser::SqliteCallSearch;

QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

std::vector<qint64> idsOf(const std::vector<CallRecord>& rows) {
    std::vector<qint64> ids;
    for (const CallRecord& row : rows) {
        ids.push_back(row.id);
    }
    return ids;
}

struct Named {
    const char* name;
    CallFilter filter;
};

// Every kind of filter alone and with each part of a number, and a few parts alone: the parts
// of one or two digits come from the tally's own bitmaps, longer ones from the trigram index,
// short ones with other characters from SQL.
std::vector<Named> filters() {
    std::vector<Named> kinds;
    kinds.push_back({"none", {}});
    CallFilter f;
    f.startedFrom = utc("2024-06-01T00:00:00Z");
    f.startedTo = utc("2024-09-30T23:59:59Z");
    kinds.push_back({"period", f});
    f = {};
    f.startedFrom = utc("2024-03-01T00:00:00Z");
    kinds.push_back({"long period", f});
    f = {};
    f.port = 7;
    kinds.push_back({"port", f});
    f = {};
    f.channel = 12;
    kinds.push_back({"channel", f});
    f = {};
    f.port = 42;
    f.channel = 12;
    kinds.push_back({"port of the channel", f});
    f = {};
    f.direction = CallFilter::Direction::Outgoing;
    kinds.push_back({"direction", f});
    for (CallOutcome outcome : browser::kSearchableOutcomes) {
        f = {};
        f.outcome = outcome;
        kinds.push_back({"outcome", f});
    }
    f = {};
    f.minimumSeconds = 300;
    kinds.push_back({"minimum duration", f});
    f = {};
    f.startedFrom = utc("2024-03-01T00:00:00Z");
    f.direction = CallFilter::Direction::Incoming;
    f.outcome = CallOutcome::Answered;
    f.minimumSeconds = 30;
    kinds.push_back({"combined", f});
    std::vector<Named> all;
    for (const char* number : {"", "7", "42", "123"}) {
        for (Named kind : kinds) {
            kind.filter.number = QString::fromLatin1(number);
            all.push_back(kind);
        }
    }
    // "123" last as well as first: the calls found for it are kept across the writes below.
    for (const char* number : {"0", " 9 ", "07", "99", "555", "11987", "4a", "%", "123"}) {
        f = {};
        f.number = QString::fromLatin1(number);
        all.push_back({"number alone", f});
    }
    return all;
}

void expectSameAnswers(SqliteCallSearch& search) {
    for (const Named& named : filters()) {
        SCOPED_TRACE(std::string(named.name) + " / number \"" + named.filter.number.toStdString() +
                     "\"");
        const auto byTally = search.summarize(named.filter);
        const auto bySql = search.summarizeBySql(named.filter);
        EXPECT_EQ(byTally.calls, bySql.calls);
        EXPECT_EQ(byTally.talkMs, bySql.talkMs);
        for (qint64 offset : {0, 37, 1234}) {
            const auto first = search.window(named.filter, std::nullopt, offset, 200);
            EXPECT_EQ(idsOf(first),
                      idsOf(search.windowBySql(named.filter, std::nullopt, offset, 200)))
                << "offset " << offset;
            if (first.empty()) {
                continue;
            }
            const CallKey after{first.back().startedUtc, first.back().id};
            EXPECT_EQ(idsOf(search.window(named.filter, after, 0, 200)),
                      idsOf(search.windowBySql(named.filter, after, 0, 200)))
                << "after offset " << offset;
        }
    }
}

// 600 digits.
QString longNumber() {
    const QString pi = QStringLiteral("31415926535897932384626433832795028841971693993751");
    QString digits;
    for (int i = 0; i < 12; ++i) {
        digits += pi.mid(i) + pi.left(i);
    }
    return digits;
}

// Parts of numbers alone, each compared with LIKE over the three numbers, all found in the
// tally: of digits, and with other characters, one or two of them alone too (ASCII letters in
// either case, others as they are, `%` and `_` as letters). The numbers put in below hold them
// at their ends, across a blank, a sign or letters, and deep in a number of 600 digits.
QStringList parts() {
    QStringList all;
    for (const char* part : {"987",
                             "1987",
                             "987654",
                             "654",
                             "080",
                             "0800123",
                             "0123",
                             "119876",
                             "119",
                             "111",
                             "000",
                             "427",
                             "1239",
                             "239",
                             "555",
                             "11987",
                             "abc",
                             "-65",
                             "4 2",
                             "456789012345678",
                             "4567890123456789",
                             "123456789012345678901234567890",
                             "ABC",
                             "aBc8",
                             "+55 (",
                             ") 4-2",
                             "4_2",
                             "a%c",
                             "1an",
                             "\xc3\xb4ni",
                             "\xc3\x94NI",
                             "a",
                             "N",
                             "+",
                             "(",
                             "%",
                             "_",
                             "+5",
                             "x-",
                             "\xc3\xb4",
                             "\xc3\x94"}) {
        all << QString::fromUtf8(part);
    }
    all << longNumber().mid(43, 15) << longNumber().mid(281, 23) << longNumber().right(4);
    return all;
}

// The calls whose numbers hold the part, newest first, and their count and talk time, by LIKE
// alone.
std::pair<SearchSummary, std::vector<qint64>> byLike(const QString& path, const QString& part) {
    std::pair<SearchSummary, std::vector<qint64>> found;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "tally-like");
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open());
    {
        QSqlQuery query(db);
        const QString where = QStringLiteral(
            " FROM calls WHERE caller_id LIKE :p ESCAPE '\\' OR e1_number LIKE :p ESCAPE '\\'"
            " OR caller_id_reported LIKE :p ESCAPE '\\'");
        QString literal = part;
        literal.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        literal.replace(QLatin1Char('%'), QLatin1String("\\%"));
        literal.replace(QLatin1Char('_'), QLatin1String("\\_"));
        const QString pattern = QLatin1Char('%') + literal + QLatin1Char('%');
        query.prepare(QStringLiteral("SELECT id") + where +
                      QStringLiteral(" ORDER BY started_utc DESC, id DESC"));
        query.bindValue(QStringLiteral(":p"), pattern);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        while (query.next()) {
            found.second.push_back(query.value(0).toLongLong());
        }
        query.prepare(QStringLiteral("SELECT count(*), total(CASE WHEN ready_utc IS NOT NULL"
                                     " THEN duration_ms END)") +
                      where);
        query.bindValue(QStringLiteral(":p"), pattern);
        EXPECT_TRUE(query.exec() && query.next()) << query.lastError().text().toStdString();
        found.first = {query.value(0).toLongLong(), static_cast<qint64>(query.value(1).toDouble())};
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("tally-like"));
    return found;
}

void expectPartAsLike(SqliteCallSearch& search, const QString& path, const QString& part) {
    SCOPED_TRACE("number \"" + part.toStdString() + "\"");
    CallFilter filter;
    filter.number = part;
    const auto [summary, ids] = byLike(path, filter.number);
    const SearchSummary byTally = search.summarize(filter);
    EXPECT_EQ(byTally.calls, summary.calls);
    EXPECT_EQ(byTally.talkMs, summary.talkMs);
    EXPECT_EQ(idsOf(search.window(filter, std::nullopt, 0, 5000)), ids);
}

void expectAsLike(SqliteCallSearch& search, const QString& path) {
    for (const QString& part : parts()) {
        expectPartAsLike(search, path, part);
    }
}

TEST(SearchTally, AnswersAsSqlDoes) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chamadas.db"));
    ASSERT_EQ(writeSyntheticCatalogue(path, 20000), QString());
    {
        // Older calls added later (as imports are), and two calls begun in the same millisecond.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "tally-extra");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral(
            "INSERT INTO calls (board, slot, port, direction, caller_id, e1_number, outcome,"
            " progress, started_utc, ready_utc, off_utc, local_offset_min, duration_ms, source,"
            " revision) SELECT board, slot, port, direction, caller_id, e1_number, outcome,"
            " progress, started_utc, ready_utc, off_utc, local_offset_min, duration_ms,"
            " 'import', revision + 100000 FROM calls WHERE id % 97 = 0")))
            << query.lastError().text().toStdString();
        // Numbers as they may come: a reported caller ID with blanks and signs between its
        // digits, no E1 number, a caller ID kept as an integer.
        for (const char* sql : {
                 "UPDATE calls SET caller_id_reported = '+55 (' || substr(caller_id, 3, 2) ||"
                 " ') 4-2 ' || id WHERE id % 53 = 0",
                 "UPDATE calls SET e1_number = NULL WHERE id % 61 = 0",
                 "UPDATE calls SET caller_id = 427 WHERE id % 71 = 0",
             }) {
            ASSERT_TRUE(query.exec(QString::fromLatin1(sql)))
                << query.lastError().text().toStdString();
        }
        // A few numbers of their own: digits parted by a blank, a sign or letters, a number
        // of 40 digits and one of 600, an empty one and one with no digit.
        const QString insert = QStringLiteral(
            "INSERT INTO calls (board, slot, port, caller_id, e1_number, caller_id_reported,"
            " started_utc, local_offset_min, revision) VALUES (1, 3, 3, ?, ?, ?,"
            " '2025-02-0%1T10:00:00.000Z', -180, %2)");
        const std::vector<std::array<QVariant, 3>> numbers = {
            {QStringLiteral("11 987-654"), QStringLiteral("0800123"), QVariant()},
            {QStringLiteral(""), QVariant(), QVariant()},
            {QVariant(), QStringLiteral("x-1"), QStringLiteral("anônimo")},
            {QStringLiteral("1234567890123456789012345678901234567890"),
             QStringLiteral("119abc876"), QVariant()},
            {QVariant(), QStringLiteral("55"), longNumber()},
        };
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            ASSERT_TRUE(query.prepare(insert.arg(i + 1).arg(150'000 + i)));
            for (const QVariant& number : numbers[i]) {
                query.addBindValue(number);
            }
            ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tally-extra"));
    SqliteCallSearch search(path);
    ASSERT_TRUE(search.waitForTally());
    expectAsLike(search, path);
    expectSameAnswers(search);

    // Written while it is open: new calls, an older one, calls that ended as another kind or
    // whose numbers changed.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "tally-later");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const char* sql : {
                 "INSERT INTO calls (board, slot, port, direction, caller_id, e1_number, outcome,"
                 " progress, started_utc, ready_utc, off_utc, local_offset_min, duration_ms,"
                 " revision) SELECT board, slot, port, direction, caller_id, '1239', outcome,"
                 " progress, strftime('%Y-%m-%dT%H:%M:%fZ', started_utc, '+3 years'), NULL,"
                 " NULL, local_offset_min, NULL, revision + 200000 FROM calls WHERE id % 101 = 0",
                 "INSERT INTO calls (board, slot, port, direction, caller_id, e1_number, outcome,"
                 " progress, started_utc, local_offset_min, duration_ms, revision)"
                 " VALUES (1, 7, 7, NULL, NULL, '123', 2, '2', '2023-12-31T23:59:59.000Z', -180,"
                 " 3000, 900000)",
                 "UPDATE calls SET ready_utc = NULL, outcome = 4, direction = NULL,"
                 " revision = revision + 300000 WHERE id % 89 = 0",
                 "UPDATE calls SET caller_id = '9', e1_number = '4 2', caller_id_reported = NULL,"
                 " revision = revision + 1000000 WHERE id % 79 = 0",
                 "UPDATE calls SET caller_id_reported = '07', revision = revision + 2000000"
                 " WHERE id % 83 = 0",
                 // Numbers of their own changed: joined, rid of letters, the long one moved
                 // to a new call.
                 "UPDATE calls SET caller_id = '11987654', revision = 6000000"
                 " WHERE caller_id = '11 987-654'",
                 "UPDATE calls SET e1_number = '119876', revision = 6000001"
                 " WHERE e1_number = '119abc876'",
                 "INSERT INTO calls (board, slot, port, caller_id, caller_id_reported,"
                 " started_utc, local_offset_min, revision) SELECT 1, 4, 4, '000',"
                 " caller_id_reported, '2025-02-09T10:00:00.000Z', -180, 6000002 FROM calls"
                 " WHERE e1_number = '55'",
                 "UPDATE calls SET caller_id_reported = NULL, revision = 6000003"
                 " WHERE e1_number = '55'",
             }) {
            ASSERT_TRUE(query.exec(QString::fromLatin1(sql)))
                << query.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tally-later"));
    expectSameAnswers(search);
    expectAsLike(search, path);

    // The many calls found for a part with other characters than digits, kept up to date as
    // their numbers are written after: some come to hold it, some no longer do.
    const QString plus = QStringLiteral("+55 (");
    expectPartAsLike(search, path, plus);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "tally-last");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const char* sql : {
                 "UPDATE calls SET caller_id_reported = '+55 (' || e1_number,"
                 " revision = revision + 7000000 WHERE id % 67 = 0",
                 "UPDATE calls SET caller_id_reported = '+55', revision = revision + 8000000"
                 " WHERE id % 106 = 0",
             }) {
            ASSERT_TRUE(query.exec(QString::fromLatin1(sql)))
                << query.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tally-last"));
    expectPartAsLike(search, path, plus);
}

}  // namespace

}  // namespace calllog
