#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "quindarel/r2/R2Line.h"

namespace calllog {

struct openr2_chan_s;
struct openr2_context_s;

// One call as the two OpenR2 exchanges of a time slot are told to place it.
struct OpenR2Call {
    enum class Outcome { Answer, AnswerNoCharge, NoAnswer, Busy, Congestion, Vacant, Changed };
    int slot = 1;
    int seizedBy = quindarel::r2::kFromNetwork;
    std::string ani;
    std::string dnis;
    int maxAni = 0;   // 0: as long as the number (no tone 15)
    int maxDnis = 0;  // 0: as long as the number; longer: the called side waits it out
    Outcome outcome = Outcome::Answer;
    bool calledHangsUpFirst = false;
    // The called side answers twice (OR2_ANSWER_DOUBLE: answer, clear-back, answer again),
    // which the calling side, waiting longer for a metering pulse, takes for one.
    bool answersTwice = false;
    int category = 0;  // openr2_calling_party_category_t: 0 national subscriber
    int startMs = 100;
    // On the decoder's tap only: both directions silent for 10 ms this long after both
    // tones of a compelled cycle came on (0: a clean tap).
    int dropOutAfterMs = 0;
    // On the decoder's tap only: white noise 30 dB below OpenR2's pair of MF tones.
    bool noisyTap = false;
};

// What OpenR2 itself reported of a call, in the logger's terms: the number and caller its
// called side was offered, and the progress codes its calling side saw.
struct OpenR2Report {
    std::string ani;
    std::string dnis;
    int category = -1;
    std::vector<int> codes;
    int ends = 0;  // on_call_end, both sides
};

// A link of 30 time slots with an OpenR2 exchange (variant BR) on each end of each slot,
// over the fake card; the line as it passes is handed out tick by tick.
class OpenR2Link {
  public:
    OpenR2Link();
    // The channels point back into the slots: they never move.
    ~OpenR2Link();
    OpenR2Link(const OpenR2Link&) = delete;
    OpenR2Link& operator=(const OpenR2Link&) = delete;

    void place(const OpenR2Call& call);
    // Runs one millisecond; `line` gets what each side put on the wire.
    void tick(quindarel::r2::LinkTick& line);
    bool done() const;
    int64_t nowMs() const { return ms_; }
    const OpenR2Report& report(int slot) const;

    struct Side;
    struct Slot;

  private:
    std::unique_ptr<Slot[]> slots_;
    int64_t ms_ = 0;
};

}  // namespace calllog
