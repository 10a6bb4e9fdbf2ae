#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "quindarel/r2/Conversation.h"
#include "quindarel/r2/DirectionSound.h"
#include "quindarel/r2/LineEvent.h"
#include "quindarel/r2/MfSender.h"
#include "quindarel/r2/R2Line.h"

struct awgn_state_s;

namespace quindarel::r2 {

// How the generated line sounds: MF level and twist, and white noise on every direction.
struct LineShape {
    double mfLevelDbm0 = -11.0;
    double twistDb = 0.0;
    bool noise = false;
    double noiseDbm0 = -60.0;
    int noiseSeed = 1;
};

// Plays call scripts on one time slot, both directions, tick by tick.
class SlotPlayer {
  public:
    explicit SlotPlayer(const LineShape& shape = {}, int slotSeed = 0);
    ~SlotPlayer();
    SlotPlayer(const SlotPlayer&) = delete;
    SlotPlayer& operator=(const SlotPlayer&) = delete;

    // Queues a script's events (after any still queued); the seizing side sends forward.
    void queue(const std::vector<LineEvent>& events, int seizedBy);
    void tick(int64_t ms, std::array<DirectionTick, 2>& out);

  private:
    void apply(const LineEvent& event);

    LineShape shape_;
    std::vector<LineEvent> events_;
    std::vector<int> seizers_;  // the seizing side in force from each event on
    std::size_t next_ = 0;
    std::array<uint8_t, 2> cas_{cas::kIdle, cas::kIdle};
    std::array<std::unique_ptr<MfSender>, 2> mf_;
    std::array<DirectionSound, 2> sound_;
    Conversation talk_;
    std::array<awgn_state_s*, 2> noise_{};
};

}  // namespace quindarel::r2
