#pragma once

#include <cstdint>
#include <vector>

#include "quindarel/CallPlanner.h"
#include "quindarel/LineAudio.h"
#include "quindarel/LinkAlarms.h"
#include "quindarel/QuindarelExport.h"
#include "quindarel/Settings.h"
#include "quindarel/TrafficSource.h"

namespace quindarel {

// The library's own traffic: seeded calls on every monitored time slot, incoming and
// outgoing, reported at the level of line signals, MF tones and call progress, with the
// slot's audio; and the links' alarms. The same settings give the same traffic.
class QUINDAREL_EXPORT TrafficGenerator : public TrafficSource {
  public:
    TrafficGenerator(const Settings& settings, int64_t startMs);
    ~TrafficGenerator() override;

    void setMonitored(int card, int slot, bool monitored) override;
    void advanceTo(int64_t nowMs, TrafficSink& sink) override;

  private:
    struct Slot {
        int card = 0;
        int slot = 0;
        bool monitored = false;
        Random random;
        int64_t nextCallAt = 0;
        std::vector<CallStep> steps;
        size_t next = 0;
        CallData call;
        LineAudio audio;
        int64_t audioAt = 0;
    };

    void runSlot(Slot& slot, int64_t nowMs, TrafficSink& sink);
    void apply(Slot& slot, const CallStep& step, TrafficSink& sink);
    void soundUpTo(Slot& slot, int64_t atMs, TrafficSink& sink);
    int64_t idleGap(Slot& slot);

    Settings settings_;
    CallPlanner planner_;
    int64_t nowMs_;
    std::vector<Slot> slots_;
    std::vector<LinkAlarms> links_;
};

}  // namespace quindarel
