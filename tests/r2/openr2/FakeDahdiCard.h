#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace calllog {

// An in-memory E1 card for OpenR2: pairs of channels wired back to back on a simulated
// millisecond clock. OpenR2's ioctl, read, write and gettimeofday reach it through the
// linker's --wrap; any other descriptor goes to the C library.
class FakeDahdiCard {
  public:
    struct Channel {
        int peer = -1;
        int txBits = 0x9;
        int rxBits = 0x9;
        std::deque<int> events;
        std::deque<uint8_t> tx;
        std::size_t txCapacity = 4 * 160;
        int blockSize = 160;
        std::deque<std::vector<uint8_t>> rxBlocks;
        std::vector<uint8_t> rxFill;
        std::deque<std::pair<int64_t, int>> casInFlight;  // (due us, bits)
        uint8_t lastTx[8] = {};                           // what went on the wire this millisecond
    };

    static FakeDahdiCard& instance();
    static constexpr int kFirstFd = 4000;

    void reset(int pairs);
    static int fdOf(int channel) { return kFirstFd + channel; }
    Channel& channel(int index) { return channels_[static_cast<std::size_t>(index)]; }
    int64_t nowUs() const { return nowUs_; }
    // One millisecond of the wire: CAS reaches the far end, 8 samples move each way.
    void tick();
    bool ready(int index) const;

    // The wrapped calls.
    int ioctl(int fd, unsigned long request, void* arg);
    long read(int fd, void* buffer, std::size_t size);
    long write(int fd, const void* buffer, std::size_t size);
    bool owns(int fd) const;

  private:
    std::vector<Channel> channels_;
    int64_t nowUs_ = 0;
};

}  // namespace calllog
