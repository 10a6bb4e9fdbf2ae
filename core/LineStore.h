#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace calllog {

// Append-only lines kept as their Windows-1252 bytes, about one byte a character plus
// eight a line: the bytes run on through blocks of 2 MiB and an index holds where each line
// starts, so no line has an allocation of its own and nothing large is ever reallocated.
// A line with characters the code page lacks keeps its text on the side; its bytes hold
// '?' there, as a saved log does.
class LineStore {
  public:
    LineStore();
    ~LineStore();
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    qsizetype size() const { return count_; }
    // A line made of `head`, Windows-1252 bytes, followed by `tail`.
    void append(QByteArrayView head, QStringView tail);
    QString text(qsizetype index) const;
    // Appends the line's Windows-1252 bytes to `out`.
    void appendBytes(qsizetype index, QByteArray& out) const;
    // Appends lines [first, first + count), each followed by `end`, in one go.
    void appendLines(qsizetype first, qsizetype count, QByteArrayView end, QByteArray& out) const;
    void clear();

  private:
    static constexpr int kBlockBits = 21;  // a huge page
    static constexpr int kIndexBits = 16;

    int64_t start(qsizetype index) const;
    // Indexes `size` more bytes as a line, copying them from `bytes` unless that is null.
    void appendRaw(const char* bytes, qsizetype size);
    void copy(int64_t at, int64_t end, char* out) const;

    struct FreeBlock {
        void operator()(char* block) const;
    };
    using Block = std::unique_ptr<char[], FreeBlock>;
    static Block newBlock(bool large);

    std::vector<Block> blocks_;
    std::vector<std::unique_ptr<int64_t[]>> starts_;
    int64_t bytes_ = 0;
    qsizetype count_ = 0;
    std::unordered_map<qsizetype, QString> wide_;
};

}  // namespace calllog
