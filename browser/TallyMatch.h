#pragma once

// The inner loops of CallTally's walks: a call tested against a query with only the fields
// the query uses compiled in, and what the walks do with the calls that match.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "browser/CallSearch.h"
#include "browser/NumberParts.h"

namespace calllog::browser::tally {

// A call's kind byte: present, its direction, the outcome class it falls in.
constexpr uint8_t kPresent = 1;
constexpr int kDirectionShift = 1;  // 0 none, 1 incoming, 2 outgoing
constexpr int kOutcomeShift = 3;    // a CallOutcome, or kNoOutcome
constexpr int kNoOutcome = 7;       // a class no search asks for (not ended, a code)
constexpr int kKinds = 64;

// What the query's table says of a kind: the call may match, and its duration is talk.
constexpr uint8_t kMatch = 1;
constexpr uint8_t kTalk = 2;

constexpr int32_t kUnknownDuration = std::numeric_limits<int32_t>::min();

// The test of a call against a query, with only the fields it uses compiled in.
template <bool kPorts, bool kMinimum, bool kPeriod, bool kPart, bool kLogger>
struct Matcher {
    const uint8_t* kinds;  // the query's table
    const uint8_t* kind;
    const uint16_t* port;
    const uint16_t* logger;
    const int32_t* duration;
    const qint64* started;
    const uint64_t* part;
    std::size_t partStride;
    uint16_t portA;
    uint16_t portB;
    uint16_t loggerNumber;
    int32_t minimumMs;
    qint64 fromMs;
    qint64 toMs;

    // kMatch (and kTalk) for a call the query matches, else 0; with no branch.
    uint8_t operator()(std::size_t at) const {
        unsigned ok = 1;
        if constexpr (kPorts) {
            ok &= static_cast<unsigned>(port[at] == portA || port[at] == portB);
        }
        if constexpr (kMinimum) {
            ok &= static_cast<unsigned>(duration[at] >= minimumMs);
        }
        if constexpr (kPeriod) {
            ok &= static_cast<unsigned>(started[at] >= fromMs && started[at] <= toMs);
        }
        if constexpr (kPart) {
            ok &= static_cast<unsigned>((part[at / 64 * partStride] >> (at % 64)) & 1U);
        }
        if constexpr (kLogger) {
            ok &= static_cast<unsigned>(logger[at] == loggerNumber);
        }
        return static_cast<uint8_t>(kinds[kind[at]] & (0U - ok));
    }
    // Whether the query matches the call, each field tested only while the others pass: a
    // walk that stops at its window's last row is mostly among calls that do not match.
    bool matches(std::size_t at) const {
        if constexpr (kPorts) {
            if (port[at] != portA && port[at] != portB) {
                return false;
            }
        }
        if constexpr (kMinimum) {
            if (duration[at] < minimumMs) {
                return false;
            }
        }
        if constexpr (kPeriod) {
            if (started[at] < fromMs || started[at] > toMs) {
                return false;
            }
        }
        if constexpr (kPart) {
            if (((part[at / 64 * partStride] >> (at % 64)) & 1U) == 0) {
                return false;
            }
        }
        if constexpr (kLogger) {
            if (logger[at] != loggerNumber) {
                return false;
            }
        }
        return (kinds[kind[at]] & kMatch) != 0;
    }
    // What the call adds to the count and the talk time when it matches; no branch, since
    // whether a call matches is as good as random.
    void add(std::size_t at, SearchSummary& summary) const {
        const uint8_t found = (*this)(at);
        summary.calls += found & kMatch;
        const int32_t ms = duration[at];
        const uint64_t talk = (found >> 1) & static_cast<uint64_t>(ms != kUnknownDuration);
        summary.talkMs += static_cast<qint64>(static_cast<uint64_t>(qint64{ms}) & (0 - talk));
    }
};

// Calls make.operator()<...>() with a true for each field the query uses.
template <bool... kChosen, typename Make>
void choose(Make& make, const std::array<bool, 5>& uses) {
    if constexpr (sizeof...(kChosen) == 5) {
        make.template operator()<kChosen...>();
    } else if (uses[sizeof...(kChosen)]) {
        choose<kChosen..., true>(make, uses);
    } else {
        choose<kChosen..., false>(make, uses);
    }
}

template <typename Match>
SearchSummary countIds(const Match& match, std::size_t begin, std::size_t end) {
    SearchSummary summary;
    for (std::size_t at = begin; at < end; ++at) {
        match.add(at, summary);
    }
    return summary;
}

// From order[from - 1] back to order[begin]: the matches after the first `skip`.
template <typename Match>
void walkNewestFirst(const Match& match, const int32_t* order, std::ptrdiff_t begin,
                     std::ptrdiff_t from, qint64 skip, int limit, std::vector<qint64>& found) {
    for (std::ptrdiff_t at = from; at > begin && static_cast<int>(found.size()) < limit;) {
        --at;
        const auto call = static_cast<std::size_t>(order[at]);
        if (!match.matches(call)) {
            continue;
        }
        if (skip > 0) {
            --skip;
        } else {
            found.push_back(static_cast<qint64>(call));
        }
    }
}

}  // namespace calllog::browser::tally
