#include "bench/support/EventRate.h"

#include <algorithm>

#include "bench/support/BenchWindow.h"
#include "bench/support/EventMix.h"
#include "bench/support/Measure.h"

namespace calllog {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double eventRate(BenchWindow& window, const EventMix& mix, std::size_t& next,
                 const std::function<void()>& prepare) {
    constexpr std::size_t perRun = 300'000;
    constexpr std::size_t betweenRepaints = 10'000;
    constexpr int runs = 5;
    std::vector<double> rates;
    for (int run = 0; run <= runs; ++run) {
        prepare();
        BenchWindow::processEvents();
        const double start = nowSeconds();
        for (std::size_t done = 0; done < perRun; done += betweenRepaints) {
            mix.fire(window.events(), next, betweenRepaints);
            next += betweenRepaints;
            BenchWindow::processEvents();
        }
        if (run > 0) {
            rates.push_back(static_cast<double>(perRun) / (nowSeconds() - start));
        }
    }
    return median(rates);
}

}  // namespace calllog
