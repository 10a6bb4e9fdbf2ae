/*
 * Prepares calls for the line generator and works out what they should put on the line. Tests can
 * schedule plans on a one-link generator and compare what was heard with the tones and signals
 * derived from the same plans.
 */
#include "ScriptedLine.h"

#include "quindarel/r2/CallScript.h"
#include "quindarel/r2/R2Line.h"

namespace calllog {

using namespace quindarel::r2;

Carried carriedBy(const std::vector<CallPlan>& calls) {
    Carried carried;
    // The bits persist from one plan to the next, so the calls must be given in line order.
    // Starting at idle means that an initial idle event is not counted as a signal.
    std::array<int, 2> bits{cas::kIdle, cas::kIdle};
    for (const CallPlan& plan : calls) {
        const CallScript script(plan, 0);
        for (const LineEvent& event : script.events()) {
            const auto dir = static_cast<std::size_t>(event.dir);
            // A tone value of 0 adds no digit, and repeated bits add no signal, since only changes
            // are recorded.
            if (event.kind == LineEvent::Kind::Mf && event.value != 0) {
                carried.tones[dir] += static_cast<char>(event.value);
            } else if (event.kind == LineEvent::Kind::Cas && event.value != bits[dir]) {
                bits[dir] = event.value;
                carried.signals[dir].push_back(event.value);
            }
        }
    }
    return carried;
}

std::unique_ptr<LineGenerator> scriptedLink(const std::vector<std::pair<int, CallPlan>>& calls,
                                            const LineShape& shape) {
    LineTrafficOptions options;
    options.links = 1;
    // With random calls off, the line carries only the calls scheduled below.
    options.randomCalls = false;
    options.shape = shape;
    auto generator = std::make_unique<LineGenerator>(options);
    for (const auto& [slot, plan] : calls) {
        generator->schedule(0, slot, plan, 100);
    }
    return generator;
}

// The order of the draws is part of the result: moving or adding one changes the calls a given
// seed produces.
CallPlan randomAnsweredCall(quindarel::Random& random) {
    const auto digits = [&](int64_t low, int64_t high) {
        std::string number;
        for (int64_t i = 0, n = random.between(low, high); i < n; ++i) {
            number += static_cast<char>('0' + random.between(0, 9));
        }
        return number;
    };
    CallPlan plan;
    plan.seizedBy = static_cast<int>(random.between(0, 1));
    plan.called = digits(3, 11);
    plan.caller = digits(8, 11);
    plan.ringMs = static_cast<int>(random.between(1000, 8000));
    plan.talkSeed = static_cast<uint32_t>(random.next());
    return plan;
}

}  // namespace calllog
