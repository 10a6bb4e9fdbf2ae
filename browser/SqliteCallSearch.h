#pragma once

#include <QString>
#include <QVariantList>

#include "browser/CallSearch.h"

class QSqlQuery;

namespace calllog::browser {

// The searches of an SQLite catalogue (chamadas.db), read-only; its SQL lives here alone.
// Every outside text reaches the database as a bound parameter.
class SqliteCallSearch final : public CallSearch {
  public:
    // Opens the catalogue and checks that this program can read it; throws CatalogueError
    // with the sentence to show when the file is missing, locked, corrupt or newer.
    explicit SqliteCallSearch(const QString& path);
    ~SqliteCallSearch() override;
    SqliteCallSearch(const SqliteCallSearch&) = delete;
    SqliteCallSearch& operator=(const SqliteCallSearch&) = delete;

    SearchSummary summarize(const CallFilter& filter) override;
    std::vector<CallRecord> window(const CallFilter& filter, const std::optional<CallKey>& after,
                                   qint64 offset, int limit) override;
    std::optional<CallRecord> call(qint64 id) override;
    qint64 latestRevision() override;

    // The WHERE clause of a filter ("1" for none) and the values it binds, in order.
    static QString whereClause(const CallFilter& filter, QVariantList& values);

  private:
    QSqlQuery run(const QString& sql, const QVariantList& values);

    QString path_;
    QString connection_;
};

}  // namespace calllog::browser
