#include "catalogue/JournalRecord.h"

namespace calllog::catalogue {

void writeRecord(char* to, std::uint64_t seed, RecordHead head, QStringView a, QStringView b,
                 QStringView c) {
    head.size = recordBytes(head.event, a.size(), b.size(), c.size());
    head.check = 0;
    std::memcpy(to, &head, sizeof head);
    if (carriesTexts(head.event)) {
        const QStringView texts[kRecordTexts] = {a, b, c};
        std::uint32_t lengths[4] = {};
        char* at = to + sizeof head + kTextLengthsBytes;
        for (int i = 0; i < kRecordTexts; ++i) {
            lengths[i] = static_cast<std::uint32_t>(texts[i].size());
            const auto bytes = static_cast<std::size_t>(texts[i].size()) * 2;
            if (bytes > 0) {
                std::memcpy(at, texts[i].utf16(), bytes);
            }
            at += bytes;
        }
        std::memcpy(to + sizeof head, lengths, sizeof lengths);
        // The padding too: the checksum covers it.
        std::memset(at, 0, static_cast<std::size_t>(to + head.size - at));
    }
    const std::uint32_t check = recordCheck(to, head.size, seed);
    std::memcpy(to + offsetof(RecordHead, check), &check, sizeof check);
}

bool isWholeRecord(const char* from, std::uint64_t available, std::uint64_t seed,
                   std::uint64_t sequence) {
    if (available < sizeof(RecordHead)) {
        return false;
    }
    RecordHead head;
    std::memcpy(&head, from, sizeof head);
    if (head.size < sizeof head || head.size % 8 != 0 || head.size > available ||
        head.sequence != sequence || static_cast<std::uint8_t>(head.event) > 6) {
        return false;
    }
    if (carriesTexts(head.event)) {
        if (head.size < sizeof head + kTextLengthsBytes) {
            return false;
        }
        std::uint32_t lengths[4] = {};
        std::memcpy(lengths, from + sizeof head, sizeof lengths);
        const std::uint64_t units = std::uint64_t{lengths[0]} + lengths[1] + lengths[2];
        if (sizeof head + kTextLengthsBytes + units * 2 > head.size) {
            return false;
        }
    }
    return recordCheck(from, head.size, seed) == head.check;
}

JournalRecord readRecord(const char* from) {
    RecordHead head;
    std::memcpy(&head, from, sizeof head);
    JournalRecord record;
    record.sequence = head.sequence;
    record.utcMs = head.utcMs;
    record.port = head.port;
    record.event = head.event;
    record.incoming = (head.flags & kIncoming) != 0;
    if ((head.flags & kHasValue) != 0) {
        record.value = head.value;
    }
    if (carriesTexts(head.event)) {
        std::uint32_t lengths[4] = {};
        std::memcpy(lengths, from + sizeof head, sizeof lengths);
        const char* at = from + sizeof head + kTextLengthsBytes;
        for (int i = 0; i < kRecordTexts; ++i) {
            QString& text = record.texts[i];
            text.resize(static_cast<qsizetype>(lengths[i]));
            std::memcpy(text.data(), at, std::size_t{lengths[i]} * 2);
            at += std::size_t{lengths[i]} * 2;
        }
    }
    return record;
}

}  // namespace calllog::catalogue
