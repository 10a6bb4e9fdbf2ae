#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include <QString>
#include <QStringView>

namespace calllog::catalogue {

// What a handler told the catalogue, as the call journal keeps it: the port, the event, the
// time as milliseconds since 1970 and raw integers; the texts a handler read as UTF-16 code
// units, copied as they are.
enum class JournalEvent : std::uint8_t {
    Wrap = 0,  // nothing more in this lap: the next record is at the ring's start
    Progress = 1,
    LineReady = 2,
    LineOff = 3,
    RecordStarted = 4,
    RecordStopped = 5,
    CallerIdReported = 6,
};

inline constexpr std::uint8_t kIncoming = 1;  // a line-ready's direction
inline constexpr std::uint8_t kHasValue = 2;  // `value` holds a status the handler got

// The fixed part of every record, 8-byte aligned in the ring.
struct RecordHead {
    std::uint32_t size = 0;   // of the whole record, a multiple of 8
    std::uint32_t check = 0;  // of `size` and of every byte after this field
    std::uint64_t sequence = 0;
    std::int64_t utcMs = 0;
    std::int16_t port = 0;
    JournalEvent event = JournalEvent::Wrap;
    std::uint8_t flags = 0;
    std::int32_t value = 0;
};
static_assert(sizeof(RecordHead) == 32);

// A record with texts has their lengths after its head, then their code units.
inline constexpr int kRecordTexts = 3;
inline constexpr std::uint32_t kTextLengthsBytes = 16;

inline bool carriesTexts(JournalEvent event) {
    return event == JournalEvent::LineReady || event == JournalEvent::CallerIdReported;
}

// Bytes a record takes with texts of these lengths (in code units).
inline std::uint32_t recordBytes(JournalEvent event, qsizetype a, qsizetype b, qsizetype c) {
    if (!carriesTexts(event)) {
        return sizeof(RecordHead);
    }
    const auto units = static_cast<std::uint64_t>(a + b + c);
    const std::uint64_t bytes = sizeof(RecordHead) + kTextLengthsBytes + units * 2;
    return static_cast<std::uint32_t>((bytes + 7) & ~std::uint64_t{7});
}

// A cheap checksum that tells a record torn or never written from one whole: power may fail
// with any subset of a record's pages on the disk. `seed` is the journal's identity, so that
// what a journal made anew in the same file finds of an older one is never taken for its own.
inline std::uint32_t recordCheck(const char* record, std::uint32_t size, std::uint64_t seed) {
    std::uint64_t h = (0x243F6A8885A308D3ULL ^ seed) * 0x9E3779B97F4A7C15ULL ^ size;
    for (std::uint32_t at = 8; at + 8 <= size; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, record + at, sizeof word);
        h = (h ^ word) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 32;
    }
    return static_cast<std::uint32_t>(h ^ (h >> 29));
}

// Writes a record of recordBytes() at `to` (8-byte aligned), its checksum last.
void writeRecord(char* to, std::uint64_t seed, RecordHead head, QStringView a, QStringView b,
                 QStringView c);

// True when the `available` bytes at `from` begin with a whole record of this sequence number.
bool isWholeRecord(const char* from, std::uint64_t available, std::uint64_t seed,
                   std::uint64_t sequence);

// A record read back, on the catalogue's thread.
struct JournalRecord {
    std::uint64_t sequence = 0;  // 0: one that waited in memory, not in the journal
    qint64 utcMs = 0;
    int port = 0;
    JournalEvent event = JournalEvent::Wrap;
    bool incoming = false;
    std::optional<int> value;
    std::array<QString, kRecordTexts> texts;
};

JournalRecord readRecord(const char* from);

}  // namespace calllog::catalogue
