#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "browser/CallSearch.h"
#include "central/PgConnection.h"

namespace calllog::browser {

// The searches of the central catalogue on PostgreSQL, every logger's calls in one list;
// its SQL lives here alone, every outside text a bound parameter. A call's id is its row's
// id there (row_id), unique over every logger.
class PostgresCallSearch final : public CallSearch {
  public:
    // Connects with a libpq connection string (empty: the PG* environment) and checks the
    // schema; throws CatalogueError with the sentence to show.
    explicit PostgresCallSearch(const QString& conninfo);
    ~PostgresCallSearch() override;
    PostgresCallSearch(const PostgresCallSearch&) = delete;
    PostgresCallSearch& operator=(const PostgresCallSearch&) = delete;

    // From the server's own counts (per logger, day, direction and outcome; the same per
    // one- and two-digit part of the numbers; per month and second of duration, with or
    // without such a part) when the filter asks no more than one of them holds, with the
    // calls of the period's edges counted one by one; by the rows otherwise.
    SearchSummary summarize(const CallFilter& filter) override;
    SearchSummary summarizeByRows(const CallFilter& filter);
    std::vector<CallRecord> window(const CallFilter& filter, const std::optional<CallKey>& after,
                                   qint64 offset, int limit) override;
    std::optional<CallRecord> call(qint64 id) override;
    // The shippers' positions added up: each batch shipped raises one.
    qint64 latestRevision() override;
    bool holdsManyLoggers() const override { return true; }

    // What the connection line shows: host, database, role, TLS; never a secret.
    QString description() const;

  private:
    // Where the row at `offset` of a search is found quickly: the rows started before a
    // midnight, less those skipped. Empty when the server's count cannot tell.
    struct Seek {
        QDateTime before;
        qint64 skip = 0;
    };
    std::optional<Seek> seek(const CallFilter& filter, qint64 offset);
    central::PgResult run(const std::string& sql, const central::PgParams& params);

    std::unique_ptr<central::PgConnection> connection_;
};

}  // namespace calllog::browser
