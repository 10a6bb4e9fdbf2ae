#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "catalogue/JournalRecord.h"

namespace calllog::catalogue {

// Records that found no room in the journal (full, or not made: a folder that takes no
// files, a full disk), in the journal's own form with no sequence number. Written by the
// window's thread, taken whole by the catalogue's once it has read the journal to its end.
class MemoryRecords {
  public:
    using Chunks = std::vector<std::vector<char>>;

    void add(RecordHead head, QStringView a, QStringView b, QStringView c);
    bool empty() const { return chunks_.empty(); }
    Chunks take() { return std::exchange(chunks_, {}); }
    std::mutex& mutex() { return mutex_; }

  private:
    static constexpr std::size_t kChunkBytes = 1024 * 1024;
    std::mutex mutex_;
    // In chunks, so that none is ever copied whole to grow.
    Chunks chunks_;
};

}  // namespace calllog::catalogue
