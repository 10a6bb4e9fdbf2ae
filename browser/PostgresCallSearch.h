#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QString>

#include "browser/CallSearch.h"
#include "browser/CentralTally.h"
#include "central/PgConnection.h"

namespace calllog::browser {

// The searches of the central catalogue on PostgreSQL, every logger's calls in one list;
// its SQL lives here alone, every outside text a bound parameter. A call's id is its row's
// id there (row_id), unique over every logger.
class PostgresCallSearch final : public CallSearch {
  public:
    // Whether every call is also read into memory, on a thread of its own, to be searched
    // there once loaded.
    enum class Tally { Load, None };

    // Connects with a libpq connection string (empty: the PG* environment) and checks the
    // schema; throws CatalogueError with the sentence to show.
    explicit PostgresCallSearch(const QString& conninfo, Tally tally = Tally::Load);
    ~PostgresCallSearch() override;
    PostgresCallSearch(const PostgresCallSearch&) = delete;
    PostgresCallSearch& operator=(const PostgresCallSearch&) = delete;

    // In memory once the tally of every call is loaded and brought up to date by the
    // shippers' positions; until then by the server.
    SearchSummary summarize(const CallFilter& filter) override;
    // From the server's own counts (per logger, day, direction and outcome; the same per
    // one- and two-digit part of the numbers; per month and second of duration, with or
    // without such a part) when the filter asks no more than one of them holds, with the
    // calls of the period's edges counted one by one; by the rows otherwise.
    SearchSummary summarizeByCounts(const CallFilter& filter);
    SearchSummary summarizeByRows(const CallFilter& filter);
    std::vector<CallRecord> window(const CallFilter& filter, const std::optional<CallKey>& after,
                                   qint64 offset, int limit) override;
    std::vector<CallRecord> windowBySql(const CallFilter& filter,
                                        const std::optional<CallKey>& after, qint64 offset,
                                        int limit);
    // Blocks until the tally is loaded; false if it could not be.
    bool waitForTally();
    // The bytes the tally holds once loaded (0 before).
    std::size_t tallyBytes();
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
    // Whether the tally answers the filter: loaded, brought up to date, and able to find its
    // number part.
    bool tallyAnswers(const CallFilter& filter);
    // The rows of the tally's ids, in that order.
    std::vector<CallRecord> rowsOf(const std::vector<qint64>& ids);

    std::unique_ptr<central::PgConnection> connection_;
    std::thread loader_;
    std::atomic<bool> stopLoading_{false};
    std::mutex loadedLock_;
    std::unique_ptr<CentralTally> loaded_;  // handed over by the loader
    std::unique_ptr<CentralTally> tally_;   // the searching thread's, once handed over
};

}  // namespace calllog::browser
