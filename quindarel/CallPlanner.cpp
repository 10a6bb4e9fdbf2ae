#include "quindarel/CallPlanner.h"

#include <algorithm>

namespace quindarel {
namespace {

// CAS line signals as ABCD numbers (A = 8, B = 4, C = 2, D = 1).
constexpr int kForwardIdle = 9;   // af=1 bf=0: idle, clear-forward
constexpr int kSeizure = 1;       // af=0 bf=0
constexpr int kBackwardIdle = 9;  // ab=1 bb=0: idle, release guard
constexpr int kSeizureAck = 13;   // ab=1 bb=1: seizure acknowledged, clear-back
constexpr int kAnswer = 5;        // ab=0 bb=1

QByteArray digits(Random& random, const char* prefix, int count) {
    QByteArray number(prefix);
    for (int i = 0; i < count; ++i) {
        number += static_cast<char>('0' + random.between(0, 9));
    }
    return number;
}

// Group B signal: 1 line free with charging, 5 free without, 6 free held by the called
// party; 2 busy, 3 number changed, 4 congestion, 7 vacant end the call unanswered.
int groupB(Random& random) {
    const int64_t roll = random.between(1, 100);
    if (roll <= 82) {
        return 1;
    }
    constexpr int kRare[] = {5, 5, 5, 6, 6, 2, 2, 2, 2, 2, 2, 4, 4, 4, 7, 7, 3, 3};
    return kRare[static_cast<size_t>(roll - 83)];
}

class Timeline {
  public:
    Timeline(int64_t start, Random& random) : at_(start), random_(random) {}
    void add(CallStep::Kind kind, int value = 0) { steps_.push_back({at_, kind, value}); }
    void wait(int low, int high) { at_ += random_.between(low, high); }
    void waitExactly(int64_t ms) { at_ += ms; }
    std::vector<CallStep> take() { return std::move(steps_); }

  private:
    int64_t at_;
    Random& random_;
    std::vector<CallStep> steps_;
};

}  // namespace

std::vector<CallStep> CallPlanner::plan(int64_t start, Random& random, CallData& call) const {
    using K = CallStep::Kind;
    call.direction = random.chance(0.5) ? 1 : 2;
    if (call.direction == 1) {
        call.e1Number = digits(random, "3", 3);  // an extension dialled in from outside
        call.callerId = random.chance(0.6) ? digits(random, "119", 8) : digits(random, "113", 7);
    } else {
        call.e1Number = random.chance(0.5) ? digits(random, "0119", 8) : digits(random, "2", 7);
        call.callerId = digits(random, "11355", 5);
    }
    Timeline t(start, random);
    t.add(K::Call);
    t.add(K::Silence);
    t.add(K::R2Forward, kSeizure);
    t.wait(30, 80);
    t.add(K::R2Backward, kSeizureAck);
    // Compelled MF: each forward tone is answered by a backward one.
    const auto compelled = [&](char forward, char backward) {
        t.wait(60, 140);
        t.add(K::MfForward, forward);
        t.wait(50, 90);
        t.add(K::MfBackward, backward);
    };
    for (const char digit : call.e1Number) {
        compelled(digit, '1');  // send the next digit
    }
    t.wait(50, 90);
    t.add(K::MfBackward, '5');  // send the category, then the caller's number
    compelled('1', '5');
    for (const char digit : call.callerId) {
        compelled(digit, '5');
    }
    compelled('F', '3');  // I-15 ends the number; A-3: go to group B
    t.add(K::CallerId);
    const int b = groupB(random);
    compelled('1', static_cast<char>('0' + b));  // II-1 ordinary subscriber
    t.wait(20, 60);
    t.add(K::Logger, b);
    if (b == 2 || b == 3 || b == 4 || b == 7) {
        t.wait(1500, 4000);
        t.add(K::R2Forward, kForwardIdle);
        t.wait(80, 250);
        t.add(K::R2Backward, kBackwardIdle);
        t.add(K::Idle);
        return t.take();
    }
    t.add(K::RingBack);
    t.wait(1500, 12000);
    t.add(K::R2Backward, kAnswer);
    t.add(K::Logger, 22);
    t.add(K::Talk, static_cast<int>(random.next() & 0x7fffffff));
    const auto talk =
        std::clamp<int64_t>(static_cast<int64_t>(random.exponential(callSeconds_ * 1000.0)), 2000,
                            static_cast<int64_t>(callSeconds_ * 8000.0) + 2000);
    if (random.chance(0.12)) {
        const int64_t before = random.between(talk / 4, talk * 3 / 4);
        t.waitExactly(before);
        t.add(K::R2Backward, kSeizureAck);  // clear-back
        t.add(K::Logger, 20);
        t.add(K::CalledAway, 0);
        t.wait(1000, 5000);
        if (random.chance(0.7)) {
            t.add(K::R2Backward, kAnswer);  // re-answer
            t.add(K::Logger, 21);
            t.add(K::CalledAway, 1);
            t.waitExactly(talk - before);
        }
    } else {
        t.waitExactly(talk);
    }
    t.add(K::R2Forward, kForwardIdle);
    t.add(K::Logger, 23);
    t.add(K::Silence);
    t.wait(80, 250);
    t.add(K::R2Backward, kBackwardIdle);
    t.add(K::Idle);
    return t.take();
}

}  // namespace quindarel
