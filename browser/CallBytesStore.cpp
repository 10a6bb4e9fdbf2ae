/*
 * Keeps a short run of bytes for each call id and tells, for 64 ids at a time as a bit mask, which
 * of them hold a searched part. No offset is stored per call: readers add up the sizes of the
 * calls before it, so sizes_ and the bytes of a block must change together. put picks the cheapest
 * way to store a change, from doing nothing to having rewrite copy the block to the end of the
 * last chunk. used_, lastBlock_ and lastCall_ describe that end, and live_ lets rewrite judge when
 * compact is due.
 */
#include "browser/CallBytesStore.h"

#include <algorithm>
#include <bit>

namespace calllog::browser {

// Rounds up to whole blocks, so that an id inside sizes_ has its whole block there: 130 calls make
// 3 blocks and 192 sizes. Reserving first asks for just that much instead of leaving the spare
// room to resize.
void CallBytesStore::grow(std::size_t calls) {
    const std::size_t blocks = (calls + 63) / 64;
    sizes_.reserve(blocks * 64);
    sizes_.resize(blocks * 64, 0);
    blockAt_.reserve(blocks);
    blockAt_.resize(blocks, 0);
}

std::size_t CallBytesStore::blockBytes(std::size_t block) const {
    std::size_t total = 0;
    // Calls marked kLong count as nothing, as their bytes are in long_ and take no place in the
    // block.
    for (const uint8_t size : std::span(sizes_).subspan(block * 64, 64)) {
        total += size == kLong ? 0 : size;
    }
    return total;
}

// An id beyond sizes_ reads like a call without runs. The span points into the store, so a later
// put may make it stale.
std::span<const uint8_t> CallBytesStore::runsOf(std::size_t id) const {
    if (id >= sizes_.size() || sizes_[id] == 0) {
        return {};
    }
    if (sizes_[id] == kLong) {
        return longRuns(id);
    }
    const std::size_t block = id / 64;
    std::size_t offset = 0;
    for (std::size_t call = block * 64; call < id; ++call) {
        offset += sizes_[call] == kLong ? 0 : sizes_[call];
    }
    return {at(blockAt_[block]) + offset, sizes_[id]};
}

// Runs never cross a chunk's end, so a new chunk is begun when the rest of the last one is too
// small. A whole block always fits in a new one: 64 calls of at most 254 bytes are 16,256 bytes.
bool CallBytesStore::room(std::size_t size) {
    if (!chunks_.empty() && used_ + size <= kChunk) {
        return true;
    }
    if (chunks_.size() >= kMostChunks) {
        return false;
    }
    // Zeros: the bytes after the last runs are read, never taken as runs.
    chunks_.push_back(std::make_unique<uint8_t[]>(kChunk + kSlack));
    used_ = 0;
    // The newest block ends in the chunk before, no longer where used_ points, so it can't be
    // extended in place.
    lastBlock_ = SIZE_MAX;
    return true;
}

bool CallBytesStore::put(std::size_t id, std::span<const uint8_t> runs) {
    // Also lets an empty put for an unknown id pass without growing anything.
    if (std::ranges::equal(runsOf(id), runs)) {
        return true;
    }
    if (id >= sizes_.size()) {
        // Grown when first needed: a store of the few numbers with other characters than
        // digits takes no room while there are none.
        grow(std::max(id + 1, sizes_.size() + sizes_.size() / 2));
    }
    const std::size_t block = id / 64;
    const std::size_t call = id % 64;
    if (runs.size() >= kLong) {
        // Runs kept in the block are taken out first: kLong counts as zero bytes there, so leaving
        // them would shift the offset of every later call of the block.
        if (sizes_[id] != kLong && sizes_[id] != 0 && !rewrite(block, call, {})) {
            return false;
        }
        std::vector<uint8_t>& kept = long_[id];
        kept.assign(runs.begin(), runs.end());
        kept.resize(runs.size() + kSlack, 0);
        sizes_[id] = kLong;
        return true;
    }
    if (sizes_[id] == kLong) {
        long_.erase(id);
        sizes_[id] = 0;
    }
    // Only from lastCall_ on can bytes be written at the end and still lie in id order. If the
    // last call's 6 bytes become 8, used_ goes back 6 and forward 8. When the chunk has no room
    // for that, the block is written again below.
    if (block == lastBlock_ && call >= lastCall_) {
        // The block's newest runs, at the end: written there again.
        const std::size_t dropped = call == lastCall_ ? sizes_[id] : 0;
        if (used_ - dropped + runs.size() <= kChunk) {
            used_ -= dropped;
            live_ -= dropped;
            std::ranges::copy(runs, chunks_.back().get() + used_);
            used_ += runs.size();
            live_ += runs.size();
            sizes_[id] = static_cast<uint8_t>(runs.size());
            lastCall_ = call;
            return true;
        }
    }
    if (blockBytes(block) == 0) {
        // Its first runs: the block begins at the end.
        if (!room(runs.size())) {
            return false;
        }
        // The upper 12 bits are the chunk and the lower 20 the offset in it: 300 bytes into the
        // second chunk gives 1,048,876, which at() takes apart again.
        blockAt_[block] = static_cast<uint32_t>((chunks_.size() - 1) << kChunkBits | used_);
        std::ranges::copy(runs, chunks_.back().get() + used_);
        used_ += runs.size();
        live_ += runs.size();
        sizes_[id] = static_cast<uint8_t>(runs.size());
        lastBlock_ = block;
        lastCall_ = call;
        return true;
    }
    return rewrite(block, call, runs);
}

bool CallBytesStore::rewrite(std::size_t block, std::size_t call, std::span<const uint8_t> runs) {
    const std::size_t before = blockBytes(block);
    uint8_t* const sizes = sizes_.data() + block * 64;
    const std::size_t after = before - (sizes[call] == kLong ? 0 : sizes[call]) + runs.size();
    const uint8_t* from = before == 0 ? nullptr : at(blockAt_[block]);
    // Asked for before any size is changed, so that a full store leaves the block as it was.
    if (!room(after)) {
        return false;
    }
    uint8_t* const to = chunks_.back().get() + used_;
    std::size_t read = 0;
    std::size_t written = 0;
    lastCall_ = 0;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::size_t size = sizes[i] == kLong ? 0 : sizes[i];
        if (i == call) {
            std::ranges::copy(runs, to + written);
            sizes[i] = static_cast<uint8_t>(runs.size());
        } else {
            std::copy(from + read, from + read + size, to + written);
        }
        read += size;
        written += sizes[i] == kLong ? 0 : sizes[i];
        // Found anew, as the changed call may now be the last with runs, or have lost them.
        lastCall_ = sizes[i] != 0 && sizes[i] != kLong ? i : lastCall_;
    }
    blockAt_[block] = static_cast<uint32_t>((chunks_.size() - 1) << kChunkBits | used_);
    used_ += written;
    // When the block shrinks the difference wraps around, and adding it still lowers live_ by the
    // right amount.
    live_ += written - before;
    lastBlock_ = block;
    // The room left behind, beyond a quarter of what is kept (and a little, so that a small
    // store is not written again at every change): every block written again.
    const std::size_t left = chunks_.size() * kChunk - (kChunk - used_) - live_;
    // With 400,000 live bytes, more than 165,536 left behind sets it off.
    if (left > live_ / 4 + kCompactAbove) {
        return compact();
    }
    return true;
}

bool CallBytesStore::compact() {
    // The old chunks stay owned here until the return, as the blocks are copied out of them.
    std::vector<std::unique_ptr<uint8_t[]>> old = std::move(chunks_);
    std::vector<uint32_t> placed(blockAt_.size(), 0);
    chunks_.clear();
    for (std::size_t block = 0; block < blockAt_.size(); ++block) {
        const std::size_t size = blockBytes(block);
        if (size == 0) {
            // An empty block keeps place 0, from which no bytes are read.
            continue;
        }
        if (!room(size)) {
            return false;
        }
        const uint32_t place = blockAt_[block];
        const uint8_t* from = old[place >> kChunkBits].get() + (place & (kChunk - 1));
        std::copy(from, from + size, chunks_.back().get() + used_);
        placed[block] = static_cast<uint32_t>((chunks_.size() - 1) << kChunkBits | used_);
        used_ += size;
    }
    blockAt_ = std::move(placed);
    lastBlock_ = SIZE_MAX;
    return true;
}

uint64_t CallBytesStore::holding(std::size_t block, uint64_t calls, const DigitPart& part) const {
    if (block * 64 >= sizes_.size()) {
        return 0;
    }
    const uint8_t* sizes = sizes_.data() + block * 64;
    uint64_t held = 0;
    const auto bytesOf = [sizes](std::size_t call) -> std::size_t {
        return sizes[call] == kLong ? 0 : sizes[call];
    };
    if (!long_.empty()) {
        // Each round clears the lowest set bit, so candidates come in id order.
        for (uint64_t left = calls; left != 0; left &= left - 1) {
            const auto call = static_cast<std::size_t>(std::countr_zero(left));
            if (sizes[call] == kLong && part.within(longRuns(block * 64 + call))) {
                held |= uint64_t{1} << call;
            }
        }
    }
    if (chunks_.empty()) {
        return held;
    }
    const uint8_t* data = at(blockAt_[block]);
    if (std::popcount(calls) <= kFewCalls || part.size() > DigitPart::kWordDigits) {
        // That order lets one running offset serve all candidates, each size being added once.
        std::size_t offset = 0;
        std::size_t next = 0;
        for (uint64_t left = calls; left != 0; left &= left - 1) {
            const auto call = static_cast<std::size_t>(std::countr_zero(left));
            for (; next < call; ++next) {
                offset += bytesOf(next);
            }
            if (bytesOf(call) != 0 && part.within(std::span(data + offset, bytesOf(call)))) {
                held |= uint64_t{1} << call;
            }
        }
        return held;
    }
    // Most calls of the block: their runs read as one, each place found given to the call
    // whose runs hold it whole.
    std::size_t call = 0;
    std::size_t end = 2 * bytesOf(0);  // in digits, of the runs of `call`
    // Places must come in ascending order, as `call` only moves forward. With 3 bytes for call 0
    // and 4 for call 1, their digits end at 6 and 14: a part of 4 digits at place 4 runs across
    // both and is dropped, at place 7 it belongs to call 1.
    part.placesIn(std::span(data, blockBytes(block)), [&](std::size_t place) {
        while (end <= place) {
            end += 2 * bytesOf(++call);
        }
        if (place + part.size() <= end) {
            held |= uint64_t{1} << call;
        }
    });
    // The whole block was read, so calls not asked for may have been found too.
    return held & calls;
}

uint64_t CallBytesStore::holding(std::size_t block, uint64_t calls, const TextPart& part) const {
    if (block * 64 >= sizes_.size()) {
        return 0;
    }
    const uint8_t* sizes = sizes_.data() + block * 64;
    const uint8_t* data = chunks_.empty() ? nullptr : at(blockAt_[block]);
    uint64_t held = 0;
    std::size_t offset = 0;
    for (std::size_t call = 0; call < 64; ++call) {
        const std::size_t size = sizes[call] == kLong ? 0 : sizes[call];
        if ((calls >> call & 1U) != 0 && sizes[call] != 0) {
            const std::span<const uint8_t> texts =
                sizes[call] == kLong ? longRuns(block * 64 + call) : std::span(data + offset, size);
            held |= static_cast<uint64_t>(part.within(texts)) << call;
        }
        // Moves on for calls not asked for as well, since their bytes lie in between.
        offset += size;
    }
    return held;
}

// Chunks count whole, however little of the last is used.
std::size_t CallBytesStore::bytes() const {
    std::size_t total = sizes_.capacity() + blockAt_.capacity() * sizeof(uint32_t) +
                        chunks_.capacity() * sizeof(std::unique_ptr<uint8_t[]>) +
                        chunks_.size() * (kChunk + kSlack);
    for (const auto& [id, runs] : long_) {
        total += runs.capacity() + sizeof(id) + sizeof(std::vector<uint8_t>);
    }
    return total;
}

}  // namespace calllog::browser
