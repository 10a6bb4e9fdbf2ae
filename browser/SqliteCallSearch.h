#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <QString>
#include <QVariantList>

#include "browser/CallSearch.h"
#include "browser/CallTally.h"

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

    // Counts in memory once the tally of every call is loaded (a thread reads it when the
    // catalogue opens) and brought up to date by revision; by SQL until then.
    SearchSummary summarize(const CallFilter& filter) override;
    SearchSummary summarizeBySql(const CallFilter& filter);
    // Blocks until the tally is loaded; false if it could not be.
    bool waitForTally();
    std::vector<CallRecord> window(const CallFilter& filter, const std::optional<CallKey>& after,
                                   qint64 offset, int limit) override;
    std::optional<CallRecord> call(qint64 id) override;
    qint64 latestRevision() override;

    // The WHERE clause of a filter ("1" for none) and the values it binds, in order.
    static QString whereClause(const CallFilter& filter, QVariantList& values);

  private:
    QSqlQuery run(const QString& sql, const QVariantList& values);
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
    std::unique_ptr<CallTally> tally_;  // the UI thread's, once handed over
    qint64 tallyRevision_ = 0;
};

}  // namespace calllog::browser
