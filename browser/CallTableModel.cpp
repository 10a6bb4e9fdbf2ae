/*
 * Shows a search's calls as a table while holding a few windows of rows in memory. search() asks
 * the search thread for the count and the first window together, and the old rows stay until that
 * answer replaces them in one model reset. Later, data() reaches windowOf() through callAt(); a
 * missing window is asked for there, the cell stays empty, and dataChanged() brings the view back
 * once the rows are in. Every answer carries the generation it was asked under and is ignored if a
 * search or clear() has come since.
 */
#include "browser/CallTableModel.h"

#include "core/PortGeometry.h"

#include <algorithm>

#include <QBrush>
#include <QFont>

namespace calllog::browser {

// Fractions of a second are cut off, not rounded. 3,723,000 ms is 3,723 s: 1 hour, 3723 / 60 % 60
// = 2 minutes and 3 seconds, shown as 1:02:03.
QString durationText(qint64 ms) {
    const qint64 seconds = ms / 1000;
    const qint64 h = seconds / 3600;
    const qint64 m = seconds / 60 % 60;
    const qint64 s = seconds % 60;
    if (h > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

CallTableModel::CallTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Clears first, so that an answer from the former thread finds a newer generation and is dropped.
void CallTableModel::setSearches(SearchThread* searches) {
    clear();
    searches_ = searches;
}

void CallTableModel::clear() {
    beginResetModel();
    ++generation_;
    searching_ = false;
    summary_ = {};
    windows_.clear();
    recent_.clear();
    asked_.clear();
    endResetModel();
}

void CallTableModel::search(const CallFilter& filter) {
    if (searches_ == nullptr) {
        return;
    }
    const quint64 generation = ++generation_;
    searching_ = true;
    // Windows on their way belong to the former filter. Their answers will be dropped without
    // touching asked_, so it is emptied here.
    asked_.clear();
    searches_->ask(
        [filter](CallSearch& search) {
            const SearchSummary summary = search.summarize(filter);
            // A search that finds no call has no rows to look for: for a number no call has,
            // that look would read the number's indexes a second time for nothing.
            return std::make_pair(
                summary, summary.calls == 0 ? std::vector<CallRecord>{}
                                            : search.window(filter, std::nullopt, 0, kWindowRows));
        },
        [this, generation, filter](std::pair<SearchSummary, std::vector<CallRecord>> found) {
            if (generation != generation_) {
                return;
            }
            beginResetModel();
            // filter_ changes together with the rows, not when the search is asked, so that later
            // windows are fetched with the filter of the rows on show.
            filter_ = filter;
            summary_ = found.first;
            windows_.clear();
            recent_.clear();
            searching_ = false;
            if (!found.second.empty()) {
                keep(0, std::move(found.second));
            }
            endResetModel();
            Q_EMIT searchFinished();
        });
}

// Stores a window as the most recently used and drops the least recently used beyond kKeptWindows.
// windows_ and recent_ hold the same numbers and must change together. Dropping or replacing a
// window ends the life of pointers that callAt() and loadedAt() gave into it.
void CallTableModel::keep(qint64 window, std::vector<CallRecord> rows) const {
    windows_[window] = std::move(rows);
    // A window that arrives again must not stand twice in the list, or its older entry would later
    // evict the fresh rows.
    recent_.remove(window);
    recent_.push_front(window);
    while (recent_.size() > kKeptWindows) {
        windows_.erase(recent_.back());
        recent_.pop_back();
    }
}

const std::vector<CallRecord>* CallTableModel::windowOf(qint64 window) const {
    const auto found = windows_.find(window);
    if (found != windows_.end()) {
        if (recent_.front() != window) {
            recent_.remove(window);
            recent_.push_front(window);
        }
        return &found->second;
    }
    // No window is fetched during a search, since its rows would soon be replaced. asked_ keeps
    // repeated painting from asking for the same window again.
    if (searches_ == nullptr || searching_ || asked_.contains(window)) {
        return nullptr;
    }
    std::optional<CallKey> after;
    const auto before = windows_.find(window - 1);
    // Only a full window before this one ends exactly where this one begins. For window 3, the key
    // of row 599 then stands in for the offset 600.
    if (before != windows_.end() && before->second.size() == kWindowRows) {
        after = CallKey{before->second.back().startedUtc, before->second.back().id};
    }
    asked_.insert(window);
    ++fetches_;
    const quint64 generation = generation_;
    // data() is const, yet a row shown before its window came asks for it.
    auto* self = const_cast<CallTableModel*>(this);
    searches_->ask(
        [filter = filter_, after, window](CallSearch& search) {
            return search.window(filter, after, window * kWindowRows, kWindowRows);
        },
        [self, generation, window](std::vector<CallRecord> rows) {
            if (generation != self->generation_) {
                return;
            }
            self->asked_.erase(window);
            // An empty answer is kept too, so its rows do not cause the same request at every
            // repaint.
            self->keep(window, std::move(rows));
            const int first = static_cast<int>(window * kWindowRows);
            // The last window is usually partial: with 450 rows, window 2 covers rows 400 to 449,
            // not 599.
            const int last = std::min(self->rowCount(), first + kWindowRows) - 1;
            if (last >= first) {
                Q_EMIT self->dataChanged(self->index(first, 0), self->index(last, ColumnCount - 1));
                Q_EMIT self->rowsArrived(first, last);
            }
        });
    return nullptr;
}

const CallRecord* CallTableModel::callAt(int row) const {
    if (row < 0 || row >= rowCount()) {
        return nullptr;
    }
    // Row 450 is place 50 of window 2. The window may hold fewer rows than the count promised,
    // hence the size test.
    const std::vector<CallRecord>* rows = windowOf(row / kWindowRows);
    const auto at = static_cast<std::size_t>(row % kWindowRows);
    return rows != nullptr && at < rows->size() ? &(*rows)[at] : nullptr;
}

// Unlike callAt(), this neither fetches nor marks the window as recently used.
const CallRecord* CallTableModel::loadedAt(int row) const {
    const auto found = windows_.find(row / kWindowRows);
    const auto at = static_cast<std::size_t>(row % kWindowRows);
    return row >= 0 && found != windows_.end() && at < found->second.size() ? &found->second[at]
                                                                            : nullptr;
}

// Walks the windows held, at most 32 of about 200 rows each, so a call that is in the results but
// not loaded gives -1.
int CallTableModel::rowOfLoaded(qint64 id) const {
    for (const auto& [window, rows] : windows_) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].id == id) {
                return static_cast<int>(window * kWindowRows + static_cast<qint64>(i));
            }
        }
    }
    return -1;
}

int CallTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // Qt counts rows in int, so a larger number of calls is capped.
    return static_cast<int>(std::min<qint64>(summary_.calls, std::numeric_limits<int>::max()));
}

int CallTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CallTableModel::data(const QModelIndex& index, int role) const {
    // Other roles are turned away before callAt(), which may start a fetch.
    if (role != Qt::DisplayRole && role != Qt::FontRole && role != Qt::ToolTipRole &&
        role != Qt::TextAlignmentRole) {
        return {};
    }
    const CallRecord* call = callAt(index.row());
    if (call == nullptr) {
        return {};
    }
    const bool inProgress = !call->ended();
    if (role == Qt::FontRole) {
        if (!inProgress) {
            return {};
        }
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::TextAlignmentRole) {
        const bool number =
            index.column() == Duration || index.column() == Port || index.column() == Channel;
        return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    if (role == Qt::ToolTipRole) {
        return call->source == QLatin1String("import")
                   ? QVariant(QStringLiteral("Dados importados de %1").arg(call->sourceDetail))
                   : QVariant();
    }
    switch (index.column()) {
        case Started:
            return call->startedLocal().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        case Duration:
            if (inProgress) {
                return QStringLiteral("em andamento");
            }
            return call->durationMs ? durationText(*call->durationMs) : QString();
        case Port:
            return call->port;
        case Channel:
            return channelOfPort(call->port);
        case Direction:
            return call->direction;
        case CallerId:
            return call->callerId;
        case E1Number:
            return call->e1Number;
        case Outcome:
            return outcomeText(call->outcome());
        case Source:
            return call->source == QLatin1String("import") ? QStringLiteral("Importada")
                                                           : QStringLiteral("Logger");
        case Logger:
            return call->logger;
        default:
            return {};
    }
}

QVariant CallTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
        return {};
    }
    // The titles stand in the order of Column; a new column needs its title at the same place.
    static const char* const kTitles[ColumnCount] = {
        "Início",    "Duração",   "Porta",     "Canal",  "Direção",
        "Caller ID", "Número E1", "Resultado", "Origem", "Logger"};
    return QString::fromUtf8(kTitles[section]);
}

}  // namespace calllog::browser
