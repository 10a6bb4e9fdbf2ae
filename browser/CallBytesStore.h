#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "browser/DigitRuns.h"
#include "browser/NumberTexts.h"

namespace calllog::browser {

// A few bytes of every call by id: its packed digit runs (DigitRuns), or the texts of its
// numbers that hold other characters (NumberTexts). The runs of the 64 calls of a block of
// ids (as the tally's bitmaps group them) lie side by side in id order, so that a call takes
// one byte for their size beyond the runs themselves, and a block four bytes for their place.
// They are written in chunks of 1 MiB that never move: a call whose runs change is written
// again with its whole block at the end (but the newest call of the newest block, changed in
// place), and the room left behind is taken back once it grows large.
class CallBytesStore {
  public:
    // Room for the ids below `calls` (else made as calls are put).
    void grow(std::size_t calls);
    // The call's runs from now on; false when the store is full (4 GiB).
    bool put(std::size_t id, std::span<const uint8_t> runs);
    // The calls of the block, among `calls`, whose runs hold the part.
    uint64_t holding(std::size_t block, uint64_t calls, const DigitPart& part) const;
    uint64_t holding(std::size_t block, uint64_t calls, const TextPart& part) const;
    std::size_t bytes() const;

  private:
    static constexpr int kChunkBits = 20;
    static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
    static constexpr std::size_t kMostChunks = std::size_t{1} << (32 - kChunkBits);
    // A size beyond a byte: the runs are in long_.
    static constexpr uint8_t kLong = 0xff;
    // Fewer candidates of a block than this are read one by one, more with the whole block.
    static constexpr int kFewCalls = 16;
    static constexpr std::size_t kCompactAbove = 64 * 1024;
    // Bytes after any runs that may be read.
    static constexpr std::size_t kSlack = 7;

    const uint8_t* at(uint32_t place) const {
        return chunks_[place >> kChunkBits].get() + (place & (kChunk - 1));
    }
    std::span<const uint8_t> runsOf(std::size_t id) const;
    std::span<const uint8_t> longRuns(std::size_t id) const {
        const std::vector<uint8_t>& runs = long_.at(id);
        return std::span(runs).first(runs.size() - kSlack);
    }
    // The bytes of the block's runs in its chunk.
    std::size_t blockBytes(std::size_t block) const;
    // Writes the block again at the end, with `runs` as the call's.
    bool rewrite(std::size_t block, std::size_t call, std::span<const uint8_t> runs);
    // Room for `size` more bytes in the last chunk; false when full.
    bool room(std::size_t size);
    // Writes every block again, side by side, in new chunks.
    bool compact();

    std::vector<uint8_t> sizes_;     // by id: bytes of its runs in its block, or kLong
    std::vector<uint32_t> blockAt_;  // by block: where its calls' runs begin
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    std::unordered_map<std::size_t, std::vector<uint8_t>> long_;  // each kSlack bytes longer
    std::size_t used_ = 0;                                        // of the last chunk
    // The block whose runs end where the last chunk's used bytes do, and its last call that holds
    // runs (none after it).
    std::size_t lastBlock_ = SIZE_MAX;
    std::size_t lastCall_ = 0;
    std::size_t live_ = 0;  // bytes of the blocks' runs as they are now
};

}  // namespace calllog::browser
