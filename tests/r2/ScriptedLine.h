#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quindarel/r2/CallPlan.h"
#include "quindarel/r2/LineGenerator.h"
#include "quindarel/traffic/Random.h"

namespace calllog {

// What a time slot's call scripts put on its two directions, whatever their times: the MF
// tones in order, and each change of the CAS bits as the far end sees it.
struct Carried {
    std::array<std::string, 2> tones;
    std::array<std::vector<int>, 2> signals;
};
Carried carriedBy(const std::vector<quindarel::r2::CallPlan>& calls);

// One link carrying only the calls given (slot, plan), each placed 100 ms in, on a line of
// `shape`.
std::unique_ptr<quindarel::r2::LineGenerator> scriptedLink(
    const std::vector<std::pair<int, quindarel::r2::CallPlan>>& calls,
    const quindarel::r2::LineShape& shape = {});

// An answered call with numbers of the usual lengths drawn from `random`.
quindarel::r2::CallPlan randomAnsweredCall(quindarel::Random& random);

}  // namespace calllog
