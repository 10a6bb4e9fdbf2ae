#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "quindarel/dahdi/DahdiSystem.h"
#include "quindarel/r2/LineFeed.h"

namespace calllog {

// A DAHDI device of the tests' own behind the line source's system calls. Its E1 spans hear
// a line feed (a capture replayed, or generated traffic): every millisecond, as the driver's
// interrupt does, each open channel receives its 8-sample chunk and its ABCD bits; a bit
// change raises an event at once, audio is read in blocks once a block has filled. A read
// with an event waiting fails with ELAST, a removed device gives ENODEV. Readiness shows on
// an eventfd per open file, so the event loop's notifiers fire as they would on the card.
//
// Channels are numbered as DAHDI numbers E1 spans: 31 each, span after span, from 1.
// Anything but reading and the read-only queries is a violation, and so is any write().
class SimulatedDahdi : public quindarel::dahdi::DahdiSystem {
  public:
    struct SpanTap {
        int number;     // DAHDI's span number
        int link;       // 0-based link of the feed
        int direction;  // 0 from the network, 1 towards it
    };

    SimulatedDahdi(std::unique_ptr<quindarel::r2::LineFeed> line, std::vector<SpanTap> spans);
    ~SimulatedDahdi() override;

    // The driver's interrupt: one millisecond of line on every span; false once the feed ends.
    bool step();
    int64_t nowMs() const { return ms_; }
    // Whether any open file has something to read.
    bool pending() const;

    // Faults a card can have, on the span of that number.
    void setAlarms(int number, int alarms, bool raiseEvent);
    void addSlips(int number, int slips);
    void hideSpan(int number);    // not there: SPANSTAT fails, its channels cannot be found
    void removeSpan(int number);  // gone mid-run: REMOVED, then ENODEV on every call
    void refuseChannel(int channo, int error);
    void failReads(int channo, int error);
    void stallChannel(int channo);  // delivers nothing more, says nothing
    void failIoctl(unsigned long request, int channo, int error);
    // Hands every block out in reads of at most these sizes, in turn.
    void splitReads(std::vector<int> sizes) { splits_ = std::move(sizes); }

    // What the source did.
    const std::vector<std::string>& violations() const { return violations_; }
    int ioctlCount(unsigned long request) const;
    int openFiles() const { return static_cast<int>(files_.size()); }

    // DahdiSystem
    int openReadOnly(const char* path) override;
    int close(int fd) override;
    ssize_t read(int fd, void* buffer, std::size_t size) override;
    int ioctl(int fd, unsigned long request, void* argument) override;
    int64_t nowUs() override { return ms_ * 1000; }

    // Every file descriptor this device has handed out and not yet closed: write() on one is
    // a violation wherever it comes from.
    static bool owns(int fd);
    static void noteWrite(int fd);

  private:
    struct Channel {
        int span = 0;
        int chanpos = 0;
        int fd = -1;
        uint8_t rxbits = 0x9;
        int blockSize = 1024;
        std::vector<uint8_t> filling;
        std::deque<std::vector<uint8_t>> full;
        std::size_t frontRead = 0;
        std::deque<int> events;
        int failReads = 0;
        int refuse = 0;
        bool gone = false;
        bool stalled = false;
    };
    struct Span {
        SpanTap tap;
        int firstChannel = 0;
        int alarms = 0;
        int slips = 0;
        bool hidden = false;
        bool gone = false;
    };
    enum class Kind { Channel, Control, Proc };
    struct File {
        Kind kind;
        int channo = 0;
        std::string text;
        std::size_t at = 0;
        bool signalled = false;
    };

    static int fail(int error);
    void violate(std::string what);
    void updateReadiness(int fd);
    Channel* channelOf(int fd);
    Span* span(int number);
    static std::string procText(const Span& span);

    std::unique_ptr<quindarel::r2::LineFeed> line_;
    std::vector<quindarel::r2::LinkTick> lines_;
    std::vector<Span> spans_;
    std::map<int, Channel> channels_;
    std::map<int, File> files_;
    std::map<std::pair<unsigned long, int>, int> ioctlFaults_;
    std::map<unsigned long, int> ioctlCounts_;
    std::vector<int> splits_;
    std::size_t nextSplit_ = 0;
    std::vector<std::string> violations_;
    int64_t ms_ = 0;
    bool ended_ = false;
};

}  // namespace calllog
