#pragma once

#include <optional>
#include <vector>

#include "browser/CallFilter.h"
#include "browser/CallRecord.h"

namespace calllog::browser {

// What a search found in all: the calls and their talk time (answered calls that ended).
struct SearchSummary {
    qint64 calls = 0;
    qint64 talkMs = 0;
};

// Where a window of rows begins in the newest-first order: after the call with this key.
struct CallKey {
    QDateTime startedUtc;
    qint64 id = 0;
};

// A catalogue's searches, behind one interface so that each database keeps its SQL in one
// place. Every failure throws CatalogueError.
class CallSearch {
  public:
    virtual ~CallSearch() = default;

    virtual SearchSummary summarize(const CallFilter& filter) = 0;
    // Up to `limit` calls, newest first: those after `after` when given, else from `offset`.
    virtual std::vector<CallRecord> window(const CallFilter& filter,
                                           const std::optional<CallKey>& after, qint64 offset,
                                           int limit) = 0;
    virtual std::optional<CallRecord> call(qint64 id) = 0;
    // Rises on every write; a reader that sees it change looks again.
    virtual qint64 latestRevision() = 0;
    // Calls of many loggers, each CallRecord naming its own.
    virtual bool holdsManyLoggers() const { return false; }
};

}  // namespace calllog::browser
