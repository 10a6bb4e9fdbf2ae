#include "quindarel/LibraryClock.h"

#include <algorithm>

namespace quindarel {
namespace {

// A stalled event loop catches up at most this much at once, so that a long pause does
// not replay minutes of traffic in one go.
constexpr int64_t kMaxCatchUpMs = 1000;

}  // namespace

LibraryClock::LibraryClock(bool realTime, std::function<void(int64_t)> onTick, QObject* parent)
    : QObject(parent), realTime_(realTime), onTick_(std::move(onTick)) {
    timer_.setInterval(kTickMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &LibraryClock::tick);
}

LibraryClock::~LibraryClock() = default;

void LibraryClock::run(bool running) {
    if (!realTime_) {
        return;
    }
    if (running && !timer_.isActive()) {
        elapsed_.start();
        lastRealMs_ = 0;
        timer_.start();
    } else if (!running) {
        timer_.stop();
    }
}

void LibraryClock::tick() {
    const int64_t real = elapsed_.elapsed();
    nowMs_ += std::clamp<int64_t>(real - lastRealMs_, 0, kMaxCatchUpMs);
    lastRealMs_ = real;
    onTick_(nowMs_);
}

void LibraryClock::advance(int64_t ms) {
    while (ms > 0) {
        const int64_t step = std::min<int64_t>(ms, kTickMs);
        nowMs_ += step;
        ms -= step;
        onTick_(nowMs_);
    }
}

}  // namespace quindarel
