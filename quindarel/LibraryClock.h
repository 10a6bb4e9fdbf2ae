#pragma once

#include <cstdint>
#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace quindarel {

// The library's time in milliseconds. Running, a real-time timer moves it on every tick
// and reports the new time; a virtual clock moves only when told (tests, benchmarks).
class LibraryClock : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibraryClock)

  public:
    static constexpr int kTickMs = 20;

    LibraryClock(bool realTime, std::function<void(int64_t nowMs)> onTick,
                 QObject* parent = nullptr);
    ~LibraryClock() override;

    int64_t nowMs() const { return nowMs_; }
    // Real time only: from now on the timer ticks, or no more.
    void run(bool running);
    // Virtual time: moves the clock on by `ms` in ticks, reporting each.
    void advance(int64_t ms);

  private:
    void tick();

    bool realTime_;
    std::function<void(int64_t)> onTick_;
    QTimer timer_;
    QElapsedTimer elapsed_;
    int64_t nowMs_ = 0;
    int64_t lastRealMs_ = 0;
};

}  // namespace quindarel
