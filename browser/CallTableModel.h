#pragma once

#include <list>
#include <map>
#include <vector>

#include <QAbstractTableModel>

#include "browser/CallSearch.h"

namespace calllog::browser {

// The search's calls, newest first, for a table that may scroll through millions of them:
// rows are fetched in windows of kWindowRows when shown, by keyset from the window before
// when it is at hand and by offset otherwise, and only the last kKeptWindows stay in memory.
class CallTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CallTableModel)

  public:
    enum Column {
        Started,
        Duration,
        Port,
        Channel,
        Direction,
        CallerId,
        E1Number,
        Outcome,
        Source,
        ColumnCount
    };
    static constexpr int kWindowRows = 200;
    static constexpr int kKeptWindows = 32;

    explicit CallTableModel(QObject* parent = nullptr);

    // Runs the filter on the search (none: an empty table); throws CatalogueError.
    void setSearch(CallSearch* search, const CallFilter& filter);
    // The catalogue changed: counts and windows again, keeping the filter.
    void reload();
    const SearchSummary& summary() const { return summary_; }
    const CallFilter& filter() const { return filter_; }
    // The call on a row, fetched if need be; null past the end or when the fetch failed.
    const CallRecord* callAt(int row) const;
    // The row of a call among the windows at hand, or -1.
    int rowOfLoaded(qint64 id) const;
    int windowsFetched() const { return fetches_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  Q_SIGNALS:
    // A window could not be fetched; the sentence to show.
    void failed(const QString& sentence) const;

  private:
    const std::vector<CallRecord>* windowOf(qint64 window) const;

    CallSearch* search_ = nullptr;
    CallFilter filter_;
    SearchSummary summary_;
    mutable std::map<qint64, std::vector<CallRecord>> windows_;
    mutable std::list<qint64> recent_;  // most recent use first
    mutable int fetches_ = 0;
};

// "1:02:03" for talk times, "0:45" under an hour.
QString durationText(qint64 ms);

}  // namespace calllog::browser
