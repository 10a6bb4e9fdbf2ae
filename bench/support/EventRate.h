#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace calllog {

class BenchWindow;
class EventMix;

// The middle value; `values` is not empty.
double median(std::vector<double> values);

// Board events per second through the window: the median of five runs of 300 000 events,
// after one that is not counted (the first pass through every handler, the first hour
// folder, the first blocks of the store), the window repainting every 10 000 events.
// `prepare` runs, untimed, before each run. The mix's events are fired from `next` on, which
// is left after the last one fired, so that each run fires events not fired before.
double eventRate(BenchWindow& window, const EventMix& mix, std::size_t& next,
                 const std::function<void()>& prepare);

}  // namespace calllog
