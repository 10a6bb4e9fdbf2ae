#include "browser/CallTableModel.h"

#include <algorithm>

#include <QBrush>
#include <QFont>

#include "browser/CatalogueError.h"

namespace calllog::browser {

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

void CallTableModel::setSearch(CallSearch* search, const CallFilter& filter) {
    beginResetModel();
    search_ = search;
    filter_ = filter;
    windows_.clear();
    recent_.clear();
    summary_ = {};
    try {
        if (search_ != nullptr) {
            summary_ = search_->summarize(filter_);
        }
    } catch (...) {
        search_ = nullptr;
        endResetModel();
        throw;
    }
    endResetModel();
}

void CallTableModel::reload() {
    if (search_ != nullptr) {
        setSearch(search_, filter_);
    }
}

const std::vector<CallRecord>* CallTableModel::windowOf(qint64 window) const {
    auto found = windows_.find(window);
    if (found == windows_.end()) {
        if (search_ == nullptr) {
            return nullptr;
        }
        std::optional<CallKey> after;
        const auto before = windows_.find(window - 1);
        if (before != windows_.end() && before->second.size() == kWindowRows) {
            after = CallKey{before->second.back().startedUtc, before->second.back().id};
        }
        try {
            ++fetches_;
            found = windows_
                        .emplace(window,
                                 search_->window(filter_, after, window * kWindowRows, kWindowRows))
                        .first;
        } catch (const CatalogueError& error) {
            Q_EMIT failed(error.sentence());
            return nullptr;
        }
        recent_.push_front(window);
        while (recent_.size() > kKeptWindows) {
            windows_.erase(recent_.back());
            recent_.pop_back();
        }
    } else if (recent_.front() != window) {
        recent_.remove(window);
        recent_.push_front(window);
    }
    return &found->second;
}

const CallRecord* CallTableModel::callAt(int row) const {
    if (row < 0 || row >= rowCount()) {
        return nullptr;
    }
    const std::vector<CallRecord>* rows = windowOf(row / kWindowRows);
    const auto at = static_cast<std::size_t>(row % kWindowRows);
    return rows != nullptr && at < rows->size() ? &(*rows)[at] : nullptr;
}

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
    return static_cast<int>(std::min<qint64>(summary_.calls, std::numeric_limits<int>::max()));
}

int CallTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CallTableModel::data(const QModelIndex& index, int role) const {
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
            return (call->port - 1) % 30 + 1 + (call->port - 1) / 60 * 60;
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
        default:
            return {};
    }
}

QVariant CallTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
        return {};
    }
    static const char* const kTitles[ColumnCount] = {"Início",    "Duração",   "Porta",
                                                     "Canal",     "Direção",   "Caller ID",
                                                     "Número E1", "Resultado", "Origem"};
    return QString::fromUtf8(kTitles[section]);
}

}  // namespace calllog::browser
