#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <QString>
#include <QVariantList>

#include "browser/CallSearch.h"
#include "browser/CallTally.h"
#include "browser/FoundNumbers.h"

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

    // Counts and windows in memory once the tally of every call is loaded (a thread reads it
    // when the catalogue opens) and brought up to date by revision; by SQL until then, and for
    // parts of numbers of one or two characters that are not all digits.
    SearchSummary summarize(const CallFilter& filter) override;
    SearchSummary summarizeBySql(const CallFilter& filter);
    // Blocks until the tally is loaded; false if it could not be.
    bool waitForTally();
    // The bytes the tally holds once loaded (0 before).
    std::size_t tallyBytes();
    std::vector<CallRecord> window(const CallFilter& filter, const std::optional<CallKey>& after,
                                   qint64 offset, int limit) override;
    std::vector<CallRecord> windowBySql(const CallFilter& filter,
                                        const std::optional<CallKey>& after, qint64 offset,
                                        int limit);
    std::optional<CallRecord> call(qint64 id) override;
    qint64 latestRevision() override;

    // The WHERE clause of a filter ("1" for none) and the values it binds, in order.
    static QString whereClause(const CallFilter& filter, QVariantList& values);

  private:
    QSqlQuery run(const QString& sql, const QVariantList& values);
    // Whether the tally answers the filter: loaded, brought up to date, and able to read its
    // number part (alone or with the trigram index).
    bool tallyAnswers(const CallFilter& filter);
    // The calls found for a part of three characters or more; null for a shorter part, which
    // the tally reads itself.
    const CallTally::Found* foundOfNumber(const CallFilter& filter);
    // The ids of the calls whose numbers hold a part the tally cannot find by itself (one
    // holding a zero character), from the trigram index.
    std::vector<qint64> idsByIndex(const QString& part);
    // The rows of those calls, in that order.
    std::vector<CallRecord> rowsById(const std::vector<qint64>& ids);
    void loadTally();
    bool tallyReady();
    void catchUpTally();

    QString path_;
    QString connection_;
    std::thread loader_;
    std::atomic<bool> stopLoading_{false};
    std::mutex loadedLock_;
    std::unique_ptr<CallTally> loaded_;  // handed over by the loader
    qint64 loadedRevision_ = 0;
    bool loadDone_ = false;
    std::unique_ptr<CallTally> tally_;  // the searching thread's, once handed over
    qint64 tallyRevision_ = 0;
    FoundNumbers found_;
};

}  // namespace calllog::browser
