#pragma once

#include <cstdint>
#include <vector>

#include "quindarel/CallStep.h"
#include "quindarel/Random.h"
#include "quindarel/TrafficSource.h"

namespace quindarel {

// Lays out one whole MFC/R2 call in time: seizure and acknowledgement, the called number
// digit by digit under A-1, category and caller number under and the group B
// signal, then ring, answer, talk (maybe a clear-back) and clear-down.
class CallPlanner {
  public:
    explicit CallPlanner(double callSeconds) : callSeconds_(callSeconds) {}

    // The steps of a call seized at `start`, in time order, with the call they carry.
    std::vector<CallStep> plan(int64_t start, Random& random, CallData& call) const;

  private:
    double callSeconds_;
};

}  // namespace quindarel
