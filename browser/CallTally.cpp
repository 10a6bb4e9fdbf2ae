#include "browser/CallTally.h"

#include <algorithm>
#include <limits>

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
    if (flags_[at] == 0) {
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
    return true;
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
    if ((filter.direction == CallFilter::Direction::Incoming && !(flags & kIncoming)) ||
        (filter.direction == CallFilter::Direction::Outgoing && !(flags & kOutgoing))) {
        return false;
    }
    if (filter.minimumSeconds &&
        (duration_[at] < 0 || duration_[at] < static_cast<qint64>(*filter.minimumSeconds) * 1000)) {
        return false;
    }
    if (filter.outcome) {
        const bool answered = flags & kAnswered;
        const bool ended = flags & kEnded;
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
    SearchSummary summary;
    const auto add = [&](std::size_t at) {
        if (matches(at, filter, fromMs, toMs)) {
            ++summary.calls;
            if ((flags_[at] & kAnswered) && duration_[at] >= 0) {
                summary.talkMs += duration_[at];
            }
        }
    };
    if (ids != nullptr) {
        for (qint64 id : *ids) {
            if (id > 0 && static_cast<std::size_t>(id) < flags_.size()) {
                add(static_cast<std::size_t>(id));
            }
        }
    } else {
        for (std::size_t at = 1; at < flags_.size(); ++at) {
            add(at);
        }
    }
    return summary;
}

}  // namespace calllog::browser
