/*
 * Keeps the facts of a catalogue's calls in memory, in columns indexed by call id, so that counts
 * and pages of rows are found by walking arrays. put() writes a call into the columns, the number
 * bitmaps, the totals and, once sortByStart() has run, the list of ids in order of start.
 * summarize() and window() turn a filter into a Query, choose the cheapest range to walk and test
 * its calls with a Matcher built for the fields in use. Longer number parts and texts are resolved
 * beforehand by found() into a short list of ids or a bitmap, which the caller passes in. Memory
 * is held to a budget: put() returns false for a call that cannot be kept.
 */
#include "browser/CallTally.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <thread>
#include <utility>

#include <unistd.h>

#include "browser/TallyMatch.h"

namespace calllog::browser {

using namespace tally;

namespace {

// The class the catalogue's SQL puts a call in (CallOutcome.h says which facts make which).
int outcomeOf(bool answered, bool ended, std::optional<int> code) {
    if (answered) {
        return static_cast<int>(CallOutcome::Answered);
    }
    if (code == 2) {
        return static_cast<int>(CallOutcome::Busy);
    }
    if (code == 7) {
        return static_cast<int>(CallOutcome::Vacant);
    }
    if (code == 4) {
        return static_cast<int>(CallOutcome::Congestion);
    }
    if (!code) {
        return static_cast<int>(ended ? CallOutcome::Cut : CallOutcome::InProgress);
    }
    // Here NoAnswer needs both an ended call and one of these codes; any other case that gets this
    // far is kNoOutcome.
    const bool free = *code == 1 || *code == 3 || *code == 5 || *code == 6;
    return ended && free ? static_cast<int>(CallOutcome::NoAnswer) : kNoOutcome;
}

// Packs presence, direction and outcome into one byte. A kept call carries kPresent, so a byte of
// 0 marks an id with no call, which put() and sortByStart() rely on.
uint8_t kindOf(const CallTally::Facts& facts) {
    const int direction = facts.direction == CallFilter::Direction::Incoming   ? 1
                          : facts.direction == CallFilter::Direction::Outgoing ? 2
                                                                               : 0;
    const int outcome = outcomeOf(facts.answered, facts.ended, facts.lastProgress);
    return static_cast<uint8_t>(kPresent | direction << kDirectionShift | outcome << kOutcomeShift);
}

bool answeredKind(uint8_t kind) {
    // The outcome fills the topmost bits, so the shift alone isolates it.
    return kind >> kOutcomeShift == static_cast<int>(CallOutcome::Answered);
}

// What a call adds to the talk time: answered calls that ended.
qint64 talkOf(uint8_t kind, int32_t durationMs) {
    // An unknown duration is a marker, not a length, and must not enter the sum.
    return answeredKind(kind) && durationMs != kUnknownDuration ? durationMs : 0;
}

// Returns -1 if any character is not a digit, a value that digits alone cannot give. Blanks and
// signs are refused as well.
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

// Ids to walk that are worth walking in a few slices side by side.
std::size_t slicesFor(std::size_t ids) {
    // hardware_concurrency() may return 0 when the number is unknown; the clamp makes that 1.
    return ids < 1'000'000 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

// Calls work(begin, end, slice) for each of `slices` slices of [first, end), side by side.
template <typename Work>
void sideBySide(std::size_t first, std::size_t end, std::size_t slices, const Work& work) {
    // Neighbouring slices share their border, so nothing is left out or done twice: 10 ids in 4
    // slices are cut at 0, 2, 5, 7 and 10.
    const std::size_t size = end - first;
    const auto run = [&](std::size_t slice) {
        work(first + size * slice / slices, first + size * (slice + 1) / slices, slice);
    };
    std::vector<std::thread> helpers;
    for (std::size_t slice = 1; slice < slices; ++slice) {
        helpers.emplace_back(run, slice);
    }
    // The calling thread does the first slice itself. All helpers are joined before the return
    // because they use work and the caller's variables by reference.
    run(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

// Days from 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(int y, int m, int d) {
    // January and February count as the end of the year before, which puts the leap day last in
    // the year. 1970-01-01 becomes year 1969 with era 4, yoe 369 and doy 306; doe is then 135,080,
    // and 4 * 146,097 + 135,080 - 719,468 = 0.
    y -= m <= 2 ? 1 : 0;
    // Division rounds toward zero, so a negative year is shifted by 399 to round down; January of
    // year 0 arrives here as -1.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<qint64>(era) * 146097 + doe - 719468;
}

}  // namespace

// A filter as a walk over the tally reads it.
struct CallTally::Query {
    std::array<uint8_t, kKinds> kinds{};  // kMatch and kTalk by kind byte
    bool nothing = false;                 // no call can match
    bool everyCall = false;               // no field asks anything
    bool ports = false;                   // the port is portA or portB
    uint16_t portA = 0;
    uint16_t portB = 0;
    bool minimum = false;  // the duration is known and at least minimumMs
    int32_t minimumMs = 0;
    bool period = false;  // started in [fromMs, toMs]
    qint64 fromMs = std::numeric_limits<qint64>::min();
    qint64 toMs = std::numeric_limits<qint64>::max();
    bool byPart = false;             // the call's numbers hold a part
    const uint64_t* part = nullptr;  // its calls: bit id % 64 of word id / 64 * partStride
    std::size_t partStride = 1;
    bool byLogger = false;  // held by the logger of this number
    uint16_t logger = 0;
};

CallTally::CallTally(std::size_t budget) : budget_(budget) {}

// Half the physical memory, or no limit when the system does not tell its size.
std::size_t CallTally::defaultBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) {
        return std::numeric_limits<std::size_t>::max();
    }
    return static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize);
}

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
    // A field with a non-digit came back as -1 and is refused here. Second 60 is let through and
    // counts as the start of the next minute.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60 || ms < 0) {
        return std::nullopt;
    }
    // For 1970-01-02T00:00:01.500Z this is one day of 86,400,000 ms plus 1,500 ms, 86,401,500.
    return ((daysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60'000LL +
           second * 1000LL + ms;
}

// Picks the Matcher whose compile-time switches equal the query's five flags and hands it to
// visit, so that a field nobody asks about costs nothing per call. The matcher holds plain
// pointers into the columns and the query's bitmap; none of them may grow or go away while visit
// runs.
template <typename Visit>
void CallTally::withMatcher(const Query& query, Visit&& visit) const {
    auto make = [&]<bool kPorts, bool kMinimum, bool kPeriod, bool kPart, bool kLogger>() {
        visit(Matcher<kPorts, kMinimum, kPeriod, kPart, kLogger>{
            query.kinds.data(), kind_.data(), port_.data(), logger_.data(), duration_.data(),
            started_.data(), query.part, query.partStride, query.portA, query.portB, query.logger,
            query.minimumMs, query.fromMs, query.toMs});
    };
    // The flags must stand in the order of the template parameters above.
    choose<>(make, {query.ports, query.minimum, query.period, query.byPart, query.byLogger});
}

// Translates the filter into numbers and pointers for the walk. The Query may point into found's
// bitmap or into partCalls_, so it must not outlive them. Callers test nothing before walking,
// since the other fields may then hold mere placeholders.
CallTally::Query CallTally::queryOf(const CallFilter& filter, const Found* found) const {
    Query query;
    // Direction and outcome are judged once for each possible kind byte, leaving one table lookup
    // per call. Bytes without kPresent stay 0, so empty ids never match; kTalk marks the answered
    // ones whose duration counts.
    for (int kind = 0; kind < kKinds; ++kind) {
        const int direction = (kind >> kDirectionShift) & 3;
        const int outcome = kind >> kOutcomeShift;
        const bool matches =
            (kind & kPresent) != 0 &&
            (filter.direction == CallFilter::Direction::Any ||
             (filter.direction == CallFilter::Direction::Incoming && direction == 1) ||
             (filter.direction == CallFilter::Direction::Outgoing && direction == 2)) &&
            (!filter.outcome || outcome == static_cast<int>(*filter.outcome));
        if (matches) {
            query.kinds.at(static_cast<std::size_t>(kind)) = static_cast<uint8_t>(
                kMatch | (outcome == static_cast<int>(CallOutcome::Answered) ? kTalk : 0));
        }
    }
    if (filter.port || filter.channel) {
        std::vector<qint64> wanted;
        if (filter.channel) {
            // Widened to 64 bits before adding, so that a huge channel number cannot overflow.
            wanted = {*filter.channel, qint64{*filter.channel} + 30};
        }
        // With both fields given, both must hold: channel 5 with port 35 leaves port 35, channel 5
        // with port 6 leaves none.
        if (filter.port) {
            const bool inChannel =
                !filter.channel || std::ranges::find(wanted, *filter.port) != wanted.end();
            wanted = inChannel ? std::vector<qint64>{*filter.port} : std::vector<qint64>{};
        }
        // put() accepts ports from 0 to 0xffff; others can match nothing and would wrap in the
        // 16-bit fields.
        std::erase_if(wanted, [](qint64 port) { return port < 0 || port > 0xffff; });
        query.nothing = wanted.empty();
        query.ports = true;
        // A single port goes into both fields, so the matcher compares with two in either case.
        query.portA = static_cast<uint16_t>(wanted.empty() ? 0 : wanted.front());
        query.portB = static_cast<uint16_t>(wanted.empty() ? 0 : wanted.back());
    }
    if (filter.minimumSeconds) {
        const qint64 ms = qint64{*filter.minimumSeconds} * 1000;
        // No kept duration exceeds the 32-bit maximum, so a minimum above it rules out every call:
        // 2,147,484 seconds already does.
        query.nothing = query.nothing || ms > std::numeric_limits<int32_t>::max();
        query.minimum = true;
        // The lower bound stays above kUnknownDuration, so a call of unknown length fails even a
        // minimum of 0 seconds.
        query.minimumMs = static_cast<int32_t>(std::clamp<qint64>(
            ms, qint64{kUnknownDuration} + 1, std::numeric_limits<int32_t>::max()));
    }
    if (filter.startedFrom || filter.startedTo) {
        query.period = true;
        if (filter.startedFrom) {
            query.fromMs = filter.startedFrom->toMSecsSinceEpoch();
        }
        if (filter.startedTo) {
            query.toMs = filter.startedTo->toMSecsSinceEpoch();
        }
    }
    if (found != nullptr) {
        // A short list sets no flag here: summarize() and window() walk its ids themselves, and
        // the matcher tests the other fields.
        if (found->many) {
            query.byPart = true;
            query.part = found->bits.data();
        }
    } else if (const std::optional<int> part = NumberParts::of(filter.number)) {
        // partCalls_ keeps the words of all parts for the same 64 ids together, so one part's
        // words lie kCount apart.
        query.byPart = true;
        query.part = partCalls_.data() + *part;
        query.partStride = NumberParts::kCount;
    } else {
        // Any other number has to be resolved with found() first; the filter alone cannot express
        // it here.
        Q_ASSERT(filter.number.trimmed().isEmpty());
    }
    if (!filter.logger.isEmpty()) {
        const auto named = std::ranges::find(loggers_, filter.logger);
        // Loggers are numbered from 1, leaving 0 for none. An unknown name would get a number past
        // the last, and nothing keeps that from being used.
        query.nothing = query.nothing || named == loggers_.end();
        query.byLogger = true;
        query.logger = static_cast<uint16_t>(named - loggers_.begin() + 1);
    }
    // Lets summarize() answer from the running totals without a walk.
    query.everyCall = !query.ports && !query.minimum && !query.period && !query.byPart &&
                      !query.byLogger && filter.direction == CallFilter::Direction::Any &&
                      !filter.outcome;
    return query;
}

bool CallTally::grow(std::size_t size) {
    // What each id costs, from what the tally holds so far (its numbers' bytes among it).
    const std::size_t slots = started_.size();
    // An empty tally has no average to go by and assumes 32 bytes for each id.
    const std::size_t perSlot = slots > 0 ? bytes() / slots + 1 : 32;
    // Dividing the budget left by the cost of an id avoids an overflow, and the min() keeps the
    // subtraction from wrapping below 0. With a budget of 1,000,000, 1,000 ids and 40,000 bytes in
    // use, an id costs 41, so 23,414 more are allowed.
    if (size > slots && (size - slots) > (budget_ - std::min(budget_, bytes())) / perSlot) {
        return false;
    }
    // Reserving the exact count first keeps resize() from choosing a larger capacity, which would
    // count against the budget. The count must not be below the present size, as resize() would
    // then cut calls off.
    const auto fit = [](auto& values, auto fill, std::size_t count) {
        values.reserve(count);
        values.resize(count, fill);
    };
    fit(started_, qint64{0}, size);
    fit(duration_, kUnknownDuration, size);
    fit(port_, uint16_t{0}, size);
    fit(kind_, uint8_t{0}, size);
    if (!loggers_.empty()) {
        fit(logger_, uint16_t{0}, size);
    }
    // One block of words serves 64 ids, rounded up: 130 ids take 3 blocks.
    fit(partCalls_, uint64_t{0}, (size + 63) / 64 * NumberParts::kCount);
    runs_.grow(size);
    return true;
}

// Gives a logger's number, adding the name when it is new. It has to run before put() gets a call
// with that number, since put() refuses numbers above the count of known names.
std::optional<int> CallTally::loggerNumber(const QString& name) {
    const auto named = std::ranges::find(loggers_, name);
    if (named != loggers_.end()) {
        return static_cast<int>(named - loggers_.begin()) + 1;
    }
    // Numbers must fit 16 bits with 0 kept free, which leaves 0xffff names.
    if (loggers_.size() >= 0xffff) {
        return std::nullopt;
    }
    // The column comes into being with the first logger; calls already held get 0, no logger.
    if (loggers_.empty()) {
        logger_.reserve(started_.capacity());
        logger_.resize(started_.size(), 0);
    }
    loggers_.push_back(name);
    return static_cast<int>(loggers_.size());
}

// Makes room ahead of a bulk load. It adds no call and reports no failure. With 1,000 calls
// expected, ids up to 1,002,000 still get their room.
void CallTally::reserve(qint64 highestId, qint64 calls) {
    // Ids too sparse to be kept by id are refused by put(): no room for them.
    if (highestId <= 0 || highestId > 2 * calls + 1'000'000) {
        return;
    }
    // A little over: the calls written after are kept without moving it all.
    const auto size = static_cast<std::size_t>(highestId + 1 + highestId / 32);
    if (size > started_.size()) {
        // Past the budget: put() refuses the call that would not fit, when it comes.
        grow(size);
    }
}

std::size_t CallTally::bytes() const {
    // Capacities are counted rather than sizes, because room reserved but not yet filled takes
    // memory too.
    std::size_t total = started_.capacity() * sizeof(qint64) +
                        duration_.capacity() * sizeof(int32_t) +
                        port_.capacity() * sizeof(uint16_t) + kind_.capacity() +
                        logger_.capacity() * sizeof(uint16_t) + order_.capacity() * sizeof(int32_t);
    total += partCalls_.capacity() * sizeof(uint64_t) + runs_.bytes() + texts_.bytes();
    return total;
}

// Takes a call's talk time and number bits out before it is written again. It reads the old kind
// and duration, so it must run before the columns change. The count of calls and the order are
// left to put().
void CallTally::forget(std::size_t at) {
    talkMs_ -= talkOf(kind_[at], duration_[at]);
    // Id 130 is bit 2 of block 2. The bit is cleared for every part, as the old numbers are not at
    // hand.
    uint64_t* const words = partCalls_.data() + at / 64 * NumberParts::kCount;
    for (int part = 0; part < NumberParts::kCount; ++part) {
        words[part] &= ~(uint64_t{1} << (at % 64));
    }
}

bool CallTally::put(const Facts& facts) {
    // Each value must fit its column. A duration must also lie above kUnknownDuration, or it would
    // read as unknown.
    if (facts.id <= 0 || facts.id > std::numeric_limits<int32_t>::max() || facts.port < 0 ||
        facts.port > 0xffff || facts.logger < 0 ||
        static_cast<std::size_t>(facts.logger) > loggers_.size() ||
        (facts.durationMs && (*facts.durationMs <= kUnknownDuration ||
                              *facts.durationMs > std::numeric_limits<int32_t>::max()))) {
        return false;
    }
    const auto at = static_cast<std::size_t>(facts.id);
    if (at >= started_.size()) {
        // Ids are the table's row ids, given in order: far more slots than calls means
        // they are not kept by id here.
        if (facts.id > 2 * calls_ + 1'000'000) {
            return false;
        }
        // Grows by at least half, so that calls arriving one by one do not move the columns each
        // time: with 1,000 ids, id 1,000 makes room for 1,500.
        if (!grow(std::max(at + 1, started_.size() + started_.size() / 2))) {
            return false;
        }
    }
    // These two stores can refuse, so they come before the columns and totals, where no step can.
    if (!runs_.put(at, facts.runs.bytes()) || !texts_.put(at, facts.texts.bytes())) {
        return false;
    }
    // A call written again replaces its facts and is not counted twice. Its old start is saved now
    // because placeInOrder() needs it after the column has changed.
    const bool known = kind_[at] != 0;
    const qint64 oldStartedMs = started_[at];
    if (known) {
        forget(at);
    } else {
        ++calls_;
    }
    kind_[at] = kindOf(facts);
    started_[at] = facts.startedMs;
    duration_[at] = facts.durationMs ? static_cast<int32_t>(*facts.durationMs) : kUnknownDuration;
    port_[at] = static_cast<uint16_t>(facts.port);
    if (!logger_.empty()) {
        logger_[at] = static_cast<uint16_t>(facts.logger);
    }
    uint64_t* const words = partCalls_.data() + at / 64 * NumberParts::kCount;
    facts.numbers.forEach([&](int part) { words[part] |= uint64_t{1} << (at % 64); });
    talkMs_ += talkOf(kind_[at], duration_[at]);
    end_ = std::max(end_, at + 1);
    // Before sortByStart() no order is kept, so a bulk load pays for one sort instead of a placing
    // for each call.
    if (sorted_) {
        placeInOrder(at, known, oldStartedMs);
    }
    return true;
}

// Keeps order_ running from the oldest start to the newest after one call was written. started_
// must already hold the new start.
void CallTally::placeInOrder(std::size_t at, bool known, qint64 oldStartedMs) {
    const auto id = static_cast<int32_t>(at);
    // An unchanged start keeps its place. Otherwise the old entry is sought by id from the front:
    // started_ already holds the new time, so the list cannot be bisected by it until the entry is
    // gone.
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
    // A late arrival goes before the first call that is newer, and everything after it moves up
    // one place.
    const auto place =
        std::upper_bound(order_.begin(), order_.end(), id, [this](int32_t a, int32_t b) {
            return earlier(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
        });
    order_.insert(place, id);
}

// Builds the order from the kind column and switches on its upkeep in put(). window() reads order_
// whenever it has no short list, so this must run before it. The spare room of one part in 32
// takes in later calls without a move.
void CallTally::sortByStart() {
    order_.clear();
    order_.reserve(static_cast<std::size_t>(calls_ + calls_ / 32));
    for (std::size_t at = 1; at < end_; ++at) {
        if (kind_[at] != 0) {
            order_.push_back(static_cast<int32_t>(at));
        }
    }
    std::sort(order_.begin(), order_.end(), [this](int32_t a, int32_t b) {
        return earlier(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    });
    sorted_ = true;
}

// Puts a list of ids into the form that is cheaper to search. Each id should come once, because a
// list with repeats would be counted with them.
CallTally::Found CallTally::found(std::vector<qint64> ids) const {
    Found found;
    // Ids without a call are dropped first, because the sort and the bitmap below use the id as an
    // index.
    std::erase_if(ids, [this](qint64 id) {
        return id <= 0 || static_cast<std::size_t>(id) >= end_ ||
               kind_[static_cast<std::size_t>(id)] == 0;
    });
    // Sorting many calls newest first (some 100 ns each) would cost more than walking the
    // tally's own order with a bit for each.
    if (ids.size() * 512 > static_cast<std::size_t>(calls_)) {
        // With 1,000,000 calls, 1,953 ids are still sorted into a list, while 1,954 become a
        // bitmap.
        found.many = true;
        found.bits.resize((end_ + 63) / 64);
        for (const qint64 id : ids) {
            found.bits[static_cast<std::size_t>(id) / 64] |= uint64_t{1} << (id % 64);
        }
        return found;
    }
    std::sort(ids.begin(), ids.end(), [this](qint64 a, qint64 b) {
        return earlier(static_cast<std::size_t>(b), static_cast<std::size_t>(a));
    });
    found.newestFirst = std::move(ids);
    return found;
}

// Asks holding(block) for a word of 64 ids at a time, bit i standing for id block * 64 + i. Large
// tallies are walked in slices; each writes its own blocks and its own count, so no lock is
// needed, but holding must bear being called from several threads at once.
template <typename Holding>
CallTally::Found CallTally::foundBy(const Holding& holding) const {
    const std::size_t blocks = (end_ + 63) / 64;
    std::vector<uint64_t> bits(blocks, 0);
    const std::size_t slices = slicesFor(end_);
    std::vector<qint64> counts(slices, 0);
    sideBySide(0, blocks, slices, [&](std::size_t begin, std::size_t end, std::size_t slice) {
        qint64 count = 0;
        for (std::size_t block = begin; block < end; ++block) {
            bits[block] = holding(block);
            count += std::popcount(bits[block]);
        }
        counts[slice] = count;
    });
    qint64 total = 0;
    for (const qint64 count : counts) {
        total += count;
    }
    // The same limit as for a list of ids, tested before any id is written out, since the bitmap
    // is already there.
    if (static_cast<std::size_t>(total) * 512 > static_cast<std::size_t>(calls_)) {
        Found many;
        many.many = true;
        many.bits = std::move(bits);
        return many;
    }
    std::vector<qint64> ids;
    ids.reserve(static_cast<std::size_t>(total));
    for (std::size_t block = 0; block < blocks; ++block) {
        // Each round takes the lowest set bit and clears it: in block 2, a word with bits 0 and 2
        // gives ids 128 and 130.
        for (uint64_t left = bits[block]; left != 0; left &= left - 1) {
            ids.push_back(static_cast<qint64>(block * 64) + std::countr_zero(left));
        }
    }
    return found(std::move(ids));
}

// Narrows by pairs of neighbouring digits before the stored digits are read. The part 4747 has the
// pairs 47 and 74, columns 57 and 84. A number holding 4774 has both yet not the part, so runs_
// still tests each candidate.
CallTally::Found CallTally::found(const DigitPart& part) const {
    std::vector<int> pairs;
    const auto& digits = part.digits();
    for (qsizetype i = 0; i + 1 < digits.size(); ++i) {
        const int pair = 10 + digits[i] * 10 + digits[i + 1];
        if (std::ranges::find(pairs, pair) == pairs.end()) {
            pairs.push_back(pair);
        }
    }
    return foundBy([&](std::size_t block) {
        const uint64_t* words = partCalls_.data() + block * NumberParts::kCount;
        // Starts with all 64 ids, so a part too short for a pair has every one tested.
        uint64_t candidates = ~uint64_t{0};
        for (const int pair : pairs) {
            candidates &= words[pair];
        }
        return candidates == 0 ? uint64_t{0} : runs_.holding(block, candidates, part);
    });
}

CallTally::Found CallTally::found(const TextPart& part) const {
    // No column narrows down a text, so all ids of the block are candidates.
    return foundBy([&](std::size_t block) { return texts_.holding(block, ~uint64_t{0}, part); });
}

// Brings a bitmap up to date after calls were written, without a new search: true sets an id's
// bit, false clears it. It works on the bitmap form alone, and the result stays a bitmap however
// few bits remain.
void CallTally::update(Found& found, const std::vector<std::pair<qint64, bool>>& changed) const {
    Q_ASSERT(found.many);
    // Makes room for calls added since the bitmap was built.
    found.bits.resize(std::max(found.bits.size(), (end_ + 63) / 64));
    for (const auto& [id, in] : changed) {
        const auto at = static_cast<std::size_t>(id);
        if (at < end_) {
            const uint64_t bit = uint64_t{1} << (at % 64);
            found.bits[at / 64] = in ? found.bits[at / 64] | bit : found.bits[at / 64] & ~bit;
        }
    }
}

// Gives up to limit matching ids, newest first, from the short list if there is one and otherwise
// from order_. A key in after takes the place of the offset.
std::vector<qint64> CallTally::window(const CallFilter& filter, const std::optional<CallKey>& after,
                                      qint64 offset, int limit, const Found* among) const {
    std::vector<qint64> found;
    Query query = queryOf(filter, among);
    if (query.nothing || limit <= 0) {
        return found;
    }
    const std::vector<qint64>* ids =
        among != nullptr && !among->many ? &among->newestFirst : nullptr;
    const qint64 skip = after ? 0 : offset;
    const qint64 afterMs = after ? after->startedUtc.toMSecsSinceEpoch() : 0;
    if (ids != nullptr) {
        // Newer than `after` is skipped.
        std::vector<int32_t> order;
        order.reserve(ids->size());
        // The list runs newest first and order_ oldest first. Reading it backwards gives both the
        // same direction, so one walk serves them.
        for (std::size_t i = ids->size(); i-- > 0;) {
            const qint64 id = (*ids)[i];
            const auto at = static_cast<std::size_t>(id);
            if (at >= end_) {
                continue;
            }
            // Calls that began in the same millisecond are told apart by id: after id 50, id 40 is
            // still to come and id 60 has been shown.
            if (!after || started_[at] < afterMs || (started_[at] == afterMs && id < after->id)) {
                order.push_back(static_cast<int32_t>(id));
            }
        }
        withMatcher(query, [&](const auto& match) {
            walkNewestFirst(match, order.data(), 0, static_cast<std::ptrdiff_t>(order.size()), skip,
                            limit, found);
        });
        return found;
    }
    // Between the oldest call of the period and the newest one started by its end and before
    // `after`: the walk needs no test of the start.
    const auto startOf = [this](int32_t id) { return started_[static_cast<std::size_t>(id)]; };
    // The walk covers [begin, from) and goes backwards from its upper end.
    auto begin = order_.begin();
    auto from = order_.end();
    // With starts 10, 20, 20, 30 and a period from 20 to 20, the bounds are places 1 and 3, which
    // takes in both calls at 20.
    if (query.period) {
        begin = std::lower_bound(order_.begin(), order_.end(), query.fromMs,
                                 [&](int32_t id, qint64 ms) { return startOf(id) < ms; });
        from = std::upper_bound(order_.begin(), order_.end(), query.toMs,
                                [&](qint64 ms, int32_t id) { return ms < startOf(id); });
        // The bounds now stand for the period, so the matcher is built without that test.
        query.period = false;
    }
    if (after) {
        const auto before = std::lower_bound(
            order_.begin(), order_.end(), *after, [&](int32_t id, const CallKey& key) {
                return startOf(id) < afterMs || (startOf(id) == afterMs && id < key.id);
            });
        from = std::min(from, before);
    }
    // Also true when the period ends before it begins.
    if (from <= begin) {
        return found;
    }
    withMatcher(query, [&](const auto& match) {
        walkNewestFirst(match, order_.data(), begin - order_.begin(), from - order_.begin(), skip,
                        limit, found);
    });
    return found;
}

// Counts the matches among the ids [first, end). Each slice adds into its own summary, and the
// parts are summed once every thread is done. Ids without a call fail the kind table.
SearchSummary CallTally::scanIds(const Query& query, std::size_t first, std::size_t end) const {
    const std::size_t slices = slicesFor(end - first);
    std::vector<SearchSummary> parts(slices);
    withMatcher(query, [&](const auto& match) {
        sideBySide(first, end, slices, [&](std::size_t begin, std::size_t stop, std::size_t slice) {
            parts[slice] = countIds(match, begin, stop);
        });
    });
    SearchSummary summary;
    for (const SearchSummary& part : parts) {
        summary.calls += part.calls;
        summary.talkMs += part.talkMs;
    }
    return summary;
}

// Tries the cheap answers first: nothing can match, a short list, the running totals, a short
// period through order_, and at last a walk over the ids.
SearchSummary CallTally::summarize(const CallFilter& filter, const Found* found) const {
    Query query = queryOf(filter, found);
    SearchSummary summary;
    if (query.nothing) {
        return summary;
    }
    if (found != nullptr && !found->many) {
        const std::vector<qint64>* ids = &found->newestFirst;
        withMatcher(query, [&](const auto& match) {
            // A Found may be older than the tally, so its ids are checked against the range again.
            for (qint64 id : *ids) {
                if (id > 0 && static_cast<std::size_t>(id) < end_) {
                    match.add(static_cast<std::size_t>(id), summary);
                }
            }
        });
        return summary;
    }
    if (query.everyCall) {
        // put() keeps both totals current, so no call is read.
        return {calls_, talkMs_};
    }
    if (sorted_ && query.period) {
        // A short period: only its calls, found by their place in order of start.
        const auto startOf = [this](int32_t id) { return started_[static_cast<std::size_t>(id)]; };
        const auto first =
            std::lower_bound(order_.begin(), order_.end(), query.fromMs,
                             [&](int32_t id, qint64 ms) { return startOf(id) < ms; });
        const auto last = std::upper_bound(first, order_.end(), query.toMs,
                                           [&](qint64 ms, int32_t id) { return ms < startOf(id); });
        // Fewer than a quarter of the calls are reached one by one through order_. Of 1,000,000
        // calls, a period with 249,999 goes this way; one with 250,000 is scanned by id, where
        // slices can share the work.
        if ((last - first) * 4 < static_cast<std::ptrdiff_t>(order_.size())) {
            query.period = false;
            withMatcher(query, [&](const auto& match) {
                for (auto at = first; at != last; ++at) {
                    match.add(static_cast<std::size_t>(*at), summary);
                }
            });
            return summary;
        }
        // A long one: its calls lie among the ids between its lowest and highest (calls are
        // written in order of start, so that is about as many ids as calls), tested by start.
        if (first == last) {
            // An empty period has already returned above unless order_ itself is empty.
            // minmax_element() would then give end iterators, which must not be read.
            return summary;
        }
        const auto [lowest, highest] = std::minmax_element(first, last);
        // The period test stays on here, since ids between the lowest and the highest may belong
        // to calls that began outside it.
        return scanIds(query, static_cast<std::size_t>(*lowest),
                       static_cast<std::size_t>(*highest) + 1);
    }
    // Id 0 is never given, so the walk starts at 1. It needs no order and so also serves before
    // sortByStart().
    return scanIds(query, 1, end_);
}

}  // namespace calllog::browser
