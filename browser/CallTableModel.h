#pragma once

#include <list>
#include <map>
#include <set>
#include <vector>

#include <QAbstractTableModel>

#include "browser/CallSearch.h"
#include "browser/SearchThread.h"

namespace calllog::browser {

// The search's calls, newest first, for a table that may scroll through millions of them.
// The searches run on the catalogue's own thread: a search's count and its first rows come
// together; further rows are asked for in windows of kWindowRows when a row of them is shown
// (by keyset from the window before when it is at hand, by offset otherwise), show once they
// arrive, and only the last kKeptWindows stay in memory.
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
        Logger,  // the central catalogue's
        ColumnCount
    };
    static constexpr int kWindowRows = 200;
    static constexpr int kKeptWindows = 32;

    explicit CallTableModel(QObject* parent = nullptr);

    // Where the searches run; none: an empty table.
    void setSearches(SearchThread* searches);
    // Asks for the filter's calls; the rows shown stay until the answer, then searchFinished().
    void search(const CallFilter& filter);
    // Empties the table and forgets every answer still to come.
    void clear();
    bool searching() const { return searching_; }
    // Nothing asked for is still to come.
    bool idle() const { return !searching_ && asked_.empty(); }
    const SearchSummary& summary() const { return summary_; }
    const CallFilter& filter() const { return filter_; }
    // The call on a row, or null past the end and while its window is on its way (asked
    // for here; rowsArrived() follows).
    const CallRecord* callAt(int row) const;
    // The call on a row if its window is at hand (nothing is asked for), else null.
    const CallRecord* loadedAt(int row) const;
    // The row of a call among the windows at hand, or -1.
    int rowOfLoaded(qint64 id) const;
    int windowsFetched() const { return fetches_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  Q_SIGNALS:
    void searchFinished();
    // The rows [first, last] can now be read.
    void rowsArrived(int first, int last);

  private:
    const std::vector<CallRecord>* windowOf(qint64 window) const;
    void keep(qint64 window, std::vector<CallRecord> rows) const;

    SearchThread* searches_ = nullptr;
    CallFilter filter_;
    SearchSummary summary_;
    quint64 generation_ = 0;  // rises with every search: older answers are dropped
    bool searching_ = false;
    mutable std::map<qint64, std::vector<CallRecord>> windows_;
    mutable std::list<qint64> recent_;  // most recent use first
    mutable std::set<qint64> asked_;
    mutable int fetches_ = 0;
};

// "1:02:03" for talk times, "0:45" under an hour.
QString durationText(qint64 ms);

}  // namespace calllog::browser
