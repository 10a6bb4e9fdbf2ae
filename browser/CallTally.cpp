#include "browser/CallTally.h"

#include <algorithm>
#include <limits>
#include <thread>

namespace calllog::browser {

namespace {

enum Flag : uint8_t {
    kPresent = 1,
    kAnswered = 2,
    kEnded = 4,
    kIncoming = 8,
    kOutgoing = 16,
};

int digitsAt(const char* text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<qint64>(era) * 146097 + doe - 719468;
}

}  // namespace

std::optional<qint64> CallTally::parseUtc(const char* text, std::size_t size) {
    // 2024-01-31T17:05:12.345Z
    if (size != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || text[23] != 'Z') {
        return std::nullopt;
    }
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    const int ms = digitsAt(text, 20, 3);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60 || ms < 0) {
        return std::nullopt;
    }
    return ((daysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60'000LL +
           second * 1000LL + ms;
}

bool CallTally::put(const Facts& facts) {
    if (facts.id <= 0) {
        return false;
    }
    const auto at = static_cast<std::size_t>(facts.id);
    if (at >= flags_.size()) {
        // Ids are the table's row ids, given in order: far more slots than calls means
        // they are not kept by id here.
        if (facts.id > 2 * calls_ + 1'000'000) {
            return false;
        }
        const std::size_t size = std::max(at + 1, flags_.size() + flags_.size() / 2);
        started_.resize(size);
        duration_.resize(size, -1);
        port_.resize(size);
        flags_.resize(size);
        progress_.resize(size);
    }
    const bool known = flags_[at] != 0;
    const qint64 oldStartedMs = started_[at];
    if (!known) {
        ++calls_;
    }
    uint8_t flags = kPresent;
    flags |= facts.answered ? kAnswered : 0;
    flags |= facts.ended ? kEnded : 0;
    flags |= facts.direction == CallFilter::Direction::Incoming   ? kIncoming
             : facts.direction == CallFilter::Direction::Outgoing ? kOutgoing
                                                                  : 0;
    flags_[at] = flags;
    started_[at] = facts.startedMs;
    duration_[at] = facts.durationMs
                        ? static_cast<int32_t>(std::clamp<qint64>(
                              *facts.durationMs, 0, std::numeric_limits<int32_t>::max()))
                        : -1;
    port_[at] = static_cast<int16_t>(facts.port);
    progress_[at] = static_cast<uint8_t>(facts.lastProgress.value_or(0));
    if (sorted_) {
        placeInOrder(at, known, oldStartedMs);
    }
    return true;
}

void CallTally::placeInOrder(std::size_t at, bool known, qint64 oldStartedMs) {
    const auto id = static_cast<int32_t>(at);
    if (known) {
        if (oldStartedMs == started_[at]) {
            return;
        }
        // A start that changed (rare): out of its old place first.
        const auto old = std::find(order_.begin(), order_.end(), id);
        if (old != order_.end()) {
            order_.erase(old);
        }
    }
    // A new call is nearly always the newest: its place is the end.
    if (order_.empty() || earlier(static_cast<std::size_t>(order_.back()), at)) {
        order_.push_back(id);
        return;
    }
    const auto place =
        std::upper_bound(order_.begin(), order_.end(), id, [this](int32_t a, int32_t b) {
            return earlier(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
        });
    order_.insert(place, id);
}

void CallTally::sortByStart() {
    order_.clear();
    order_.reserve(static_cast<std::size_t>(calls_));
    for (std::size_t at = 1; at < flags_.size(); ++at) {
        if (flags_[at] != 0) {
            order_.push_back(static_cast<int32_t>(at));
        }
    }
    std::sort(order_.begin(), order_.end(), [this](int32_t a, int32_t b) {
        return earlier(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    });
    sorted_ = true;
}

void CallTally::orderNewestFirst(std::vector<qint64>& ids) const {
    std::erase_if(ids, [this](qint64 id) {
        return id <= 0 || static_cast<std::size_t>(id) >= flags_.size() ||
               flags_[static_cast<std::size_t>(id)] == 0;
    });
    std::sort(ids.begin(), ids.end(), [this](qint64 a, qint64 b) {
        return earlier(static_cast<std::size_t>(b), static_cast<std::size_t>(a));
    });
}

std::vector<qint64> CallTally::window(const CallFilter& filter, const std::optional<CallKey>& after,
                                      qint64 offset, int limit,
                                      const std::vector<qint64>* ids) const {
    const qint64 fromMs = filter.startedFrom ? filter.startedFrom->toMSecsSinceEpoch()
                                             : std::numeric_limits<qint64>::min();
    const qint64 toMs = filter.startedTo ? filter.startedTo->toMSecsSinceEpoch()
                                         : std::numeric_limits<qint64>::max();
    const qint64 afterMs = after ? after->startedUtc.toMSecsSinceEpoch() : 0;
    // Newer than `after` (or than where the walk may begin) is skipped.
    const auto before = [&](std::size_t at) {
        return !after || started_[at] < afterMs ||
               (started_[at] == afterMs && static_cast<qint64>(at) < after->id);
    };
    std::vector<qint64> found;
    qint64 skip = after ? 0 : offset;
    const auto take = [&](std::size_t at) {
        if (!before(at) || !matches(at, filter, fromMs, toMs)) {
            return true;
        }
        if (skip > 0) {
            --skip;
            return true;
        }
        found.push_back(static_cast<qint64>(at));
        return static_cast<int>(found.size()) < limit;
    };
    if (ids != nullptr) {
        for (qint64 id : *ids) {
            if (!take(static_cast<std::size_t>(id))) {
                break;
            }
        }
        return found;
    }
    // From the newest call that may be in the window: the last one started by `toMs`, or
    // before `after`.
    auto from = order_.end();
    const qint64 latestMs = after ? std::min(afterMs, toMs) : toMs;
    if (latestMs != std::numeric_limits<qint64>::max()) {
        from = std::upper_bound(
            order_.begin(), order_.end(), latestMs,
            [this](qint64 ms, int32_t id) { return ms < started_[static_cast<std::size_t>(id)]; });
    }
    for (auto at = from; at != order_.begin();) {
        --at;
        const auto call = static_cast<std::size_t>(*at);
        if (started_[call] < fromMs) {
            break;  // older than the period: so is every call after it
        }
        if (!take(call)) {
            break;
        }
    }
    return found;
}

bool CallTally::matches(std::size_t at, const CallFilter& filter, qint64 fromMs,
                        qint64 toMs) const {
    const uint8_t flags = flags_[at];
    if (flags == 0 || started_[at] < fromMs || started_[at] > toMs) {
        return false;
    }
    if (filter.port && port_[at] != *filter.port) {
        return false;
    }
    if (filter.channel && port_[at] != *filter.channel && port_[at] != *filter.channel + 30) {
        return false;
    }
    if ((filter.direction == CallFilter::Direction::Incoming && (flags & kIncoming) == 0) ||
        (filter.direction == CallFilter::Direction::Outgoing && (flags & kOutgoing) == 0)) {
        return false;
    }
    if (filter.minimumSeconds &&
        (duration_[at] < 0 || duration_[at] < static_cast<qint64>(*filter.minimumSeconds) * 1000)) {
        return false;
    }
    if (filter.outcome) {
        const bool answered = (flags & kAnswered) != 0;
        const bool ended = (flags & kEnded) != 0;
        const int code = progress_[at];
        switch (*filter.outcome) {
            case CallOutcome::Answered:
                return answered;
            case CallOutcome::Busy:
                return !answered && code == 2;
            case CallOutcome::Vacant:
                return !answered && code == 7;
            case CallOutcome::Congestion:
                return !answered && code == 4;
            case CallOutcome::NoAnswer:
                return !answered && ended && (code == 1 || code == 3 || code == 5 || code == 6);
            case CallOutcome::Cut:
                return !answered && ended && code == 0;
            case CallOutcome::InProgress:
                return !answered && !ended && code == 0;
        }
    }
    return true;
}

SearchSummary CallTally::summarize(const CallFilter& filter, const std::vector<qint64>* ids) const {
    const qint64 fromMs = filter.startedFrom ? filter.startedFrom->toMSecsSinceEpoch()
                                             : std::numeric_limits<qint64>::min();
    const qint64 toMs = filter.startedTo ? filter.startedTo->toMSecsSinceEpoch()
                                         : std::numeric_limits<qint64>::max();
    const auto add = [&](SearchSummary& summary, std::size_t at) {
        if (matches(at, filter, fromMs, toMs)) {
            ++summary.calls;
            if ((flags_[at] & kAnswered) != 0 && duration_[at] >= 0) {
                summary.talkMs += duration_[at];
            }
        }
    };
    SearchSummary summary;
    if (ids != nullptr) {
        for (qint64 id : *ids) {
            if (id > 0 && static_cast<std::size_t>(id) < flags_.size()) {
                add(summary, static_cast<std::size_t>(id));
            }
        }
        return summary;
    }
    if (sorted_ && (filter.startedFrom || filter.startedTo)) {
        // A short period: only its calls, found by their place in order of start.
        const auto startOf = [this](int32_t id) { return started_[static_cast<std::size_t>(id)]; };
        const auto first =
            std::lower_bound(order_.begin(), order_.end(), fromMs,
                             [&](int32_t id, qint64 ms) { return startOf(id) < ms; });
        const auto last = std::upper_bound(first, order_.end(), toMs,
                                           [&](qint64 ms, int32_t id) { return ms < startOf(id); });
        if ((last - first) * 4 < static_cast<std::ptrdiff_t>(order_.size())) {
            for (auto at = first; at != last; ++at) {
                add(summary, static_cast<std::size_t>(*at));
            }
            return summary;
        }
    }
    // Every call, in a few slices side by side.
    const std::size_t size = flags_.size();
    const std::size_t slices =
        size < 1'000'000 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<SearchSummary> parts(slices);
    const auto count = [&](std::size_t slice) {
        const std::size_t begin = std::max<std::size_t>(1, size * slice / slices);
        const std::size_t end = size * (slice + 1) / slices;
        SearchSummary part;  // on this thread's stack: the slices share no cache line
        for (std::size_t at = begin; at < end; ++at) {
            add(part, at);
        }
        parts[slice] = part;
    };
    std::vector<std::thread> helpers;
    for (std::size_t slice = 1; slice < slices; ++slice) {
        helpers.emplace_back(count, slice);
    }
    count(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (const SearchSummary& part : parts) {
        summary.calls += part.calls;
        summary.talkMs += part.talkMs;
    }
    return summary;
}

}  // namespace calllog::browser
