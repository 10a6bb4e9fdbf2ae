#include "catalogue/MemoryRecords.h"

#include <algorithm>

namespace calllog::catalogue {

void MemoryRecords::add(RecordHead head, QStringView a, QStringView b, QStringView c) {
    const std::size_t size = recordBytes(head.event, a.size(), b.size(), c.size());
    if (chunks_.empty() || chunks_.back().size() + size > chunks_.back().capacity()) {
        chunks_.emplace_back().reserve(std::max(kChunkBytes, size));
    }
    std::vector<char>& chunk = chunks_.back();
    const std::size_t at = chunk.size();
    chunk.resize(at + size);
    head.sequence = 0;
    writeRecord(chunk.data() + at, 0, head, a, b, c);
}

}  // namespace calllog::catalogue
