#include "core/LineStore.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

#include <QVarLengthArray>

#include <sys/mman.h>

#include "core/Windows1252.h"

// Under AddressSanitizer the blocks are plain allocations, which it guards; mapped pages
// it cannot see into.
#if defined(__SANITIZE_ADDRESS__)
#define CALLLOG_PLAIN_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CALLLOG_PLAIN_BLOCKS 1
#endif
#endif

namespace calllog {

void LineStore::FreeBlock::operator()(char* block) const {
#ifdef CALLLOG_PLAIN_BLOCKS
    delete[] block;
#else
    ::munmap(block, std::size_t{1} << kBlockBits);
#endif
}

// Blocks sit on huge-page boundaries. From the third on the store is a big one, and its
// blocks are asked for as huge pages: one page fault a block instead of 512, while a small
// pane still takes only the pages its lines touch.
LineStore::Block LineStore::newBlock([[maybe_unused]] bool large) {
    constexpr std::size_t kSize = std::size_t{1} << kBlockBits;
#ifdef CALLLOG_PLAIN_BLOCKS
    return Block(new char[kSize]);
#else
    void* area =
        ::mmap(nullptr, 2 * kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + kSize - 1) & ~(kSize - 1);
    if (aligned > start) {
        ::munmap(area, aligned - start);
    }
    if (const std::uintptr_t end = start + 2 * kSize; end > aligned + kSize) {
        ::munmap(reinterpret_cast<void*>(aligned + kSize), end - aligned - kSize);
    }
    auto* block = reinterpret_cast<char*>(aligned);
    if (large) {
        ::madvise(block, kSize, MADV_HUGEPAGE);
    }
    return Block(block);
#endif
}

LineStore::LineStore() = default;
LineStore::~LineStore() = default;

int64_t LineStore::start(qsizetype index) const {
    if (index == count_) {
        return bytes_;
    }
    const auto i = static_cast<std::size_t>(index);
    return starts_[i >> kIndexBits][i & ((std::size_t{1} << kIndexBits) - 1)];
}

void LineStore::appendRaw(const char* bytes, qsizetype size) {
    const auto i = static_cast<std::size_t>(count_);
    if ((i >> kIndexBits) == starts_.size()) {
        starts_.push_back(std::make_unique_for_overwrite<int64_t[]>(std::size_t{1} << kIndexBits));
    }
    starts_[i >> kIndexBits][i & ((std::size_t{1} << kIndexBits) - 1)] = bytes_;
    constexpr int64_t kBlock = int64_t{1} << kBlockBits;
    while (size > 0) {
        const auto block = static_cast<std::size_t>(bytes_ >> kBlockBits);
        if (block == blocks_.size()) {
            blocks_.push_back(newBlock(blocks_.size() >= 2));
        }
        const int64_t offset = bytes_ & (kBlock - 1);
        const qsizetype piece = std::min<qsizetype>(size, kBlock - offset);
        // No bytes: they are already in place.
        if (bytes != nullptr) {
            std::memcpy(blocks_[block].get() + offset, bytes, static_cast<std::size_t>(piece));
            bytes += piece;
        }
        size -= piece;
        bytes_ += piece;
    }
    ++count_;
}

void LineStore::append(QByteArrayView head, QStringView tail) {
    const qsizetype size = head.size() + tail.size();
    constexpr int64_t kBlock = int64_t{1} << kBlockBits;
    const auto block = static_cast<std::size_t>(bytes_ >> kBlockBits);
    const int64_t offset = bytes_ & (kBlock - 1);
    bool exact = true;
    if (block < blocks_.size() && offset + size <= kBlock) {
        // The line fits in the current block: encoded in place, with no copy between.
        char* at = blocks_[block].get() + offset;
        if (!head.isEmpty()) {
            std::memcpy(at, head.data(), static_cast<std::size_t>(head.size()));
        }
        exact = encodeWindows1252(tail, at + head.size());
        appendRaw(nullptr, size);
    } else {
        QVarLengthArray<char, 512> bytes(size);
        if (!head.isEmpty()) {
            std::memcpy(bytes.data(), head.data(), static_cast<std::size_t>(head.size()));
        }
        exact = encodeWindows1252(tail, bytes.data() + head.size());
        appendRaw(bytes.data(), bytes.size());
    }
    if (!exact) {
        wide_.emplace(count_ - 1, fromWindows1252(head).append(tail));
    }
}

void LineStore::copy(int64_t at, int64_t end, char* out) const {
    constexpr int64_t kBlock = int64_t{1} << kBlockBits;
    while (at < end) {
        const int64_t offset = at & (kBlock - 1);
        const int64_t piece = std::min(end - at, kBlock - offset);
        std::memcpy(out, blocks_[static_cast<std::size_t>(at >> kBlockBits)].get() + offset,
                    static_cast<std::size_t>(piece));
        out += piece;
        at += piece;
    }
}

void LineStore::appendBytes(qsizetype index, QByteArray& out) const {
    const qsizetype old = out.size();
    out.resize(old + static_cast<qsizetype>(start(index + 1) - start(index)));
    copy(start(index), start(index + 1), out.data() + old);
}

void LineStore::appendLines(qsizetype first, qsizetype count, QByteArrayView end,
                            QByteArray& out) const {
    const int64_t from = start(first);
    const qsizetype old = out.size();
    out.resize(old + static_cast<qsizetype>(start(first + count) - from) + count * end.size());
    char* at = out.data() + old;
    int64_t lineStart = from;
    for (qsizetype i = first; i < first + count; ++i) {
        const int64_t lineEnd = start(i + 1);
        copy(lineStart, lineEnd, at);
        at += lineEnd - lineStart;
        std::memcpy(at, end.data(), static_cast<std::size_t>(end.size()));
        at += end.size();
        lineStart = lineEnd;
    }
}

QString LineStore::text(qsizetype index) const {
    if (!wide_.empty()) {
        if (const auto it = wide_.find(index); it != wide_.end()) {
            return it->second;
        }
    }
    QVarLengthArray<char, 512> bytes(static_cast<qsizetype>(start(index + 1) - start(index)));
    copy(start(index), start(index + 1), bytes.data());
    return fromWindows1252(QByteArrayView(bytes.data(), bytes.size()));
}

void LineStore::clear() {
    blocks_.clear();
    starts_.clear();
    bytes_ = 0;
    count_ = 0;
    wide_.clear();
}

}  // namespace calllog
