#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SimulatedDahdi.h"
#include "quindarel/dahdi/SpanPair.h"
#include "quindarel/traffic/TrafficSink.h"

namespace calllog {

// Everything a traffic source reports, in order, as text ("S 5 13", "A 1 2 16 1", ...), and
// the audio (A-law) of every slot, both directions.
class EventLog : public quindarel::TrafficSink {
  public:
    std::vector<std::string> events;
    std::map<std::pair<int, int>, std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> audioOf;

    // The events on ports of one board (line events; alarms and errors name their card).
    std::vector<std::string> ofCard(int card) const;
    std::vector<std::string> ofPort(int port) const;

    void post(quindarel::LibraryEvent event) override;
    void callData(int card, int slot, const quindarel::CallData& call) override;
    bool wantsAudio(int /*card*/, int /*slot*/) const override { return true; }
    void audio(int card, int slot, const uint8_t* forward, const uint8_t* backward,
               int samples) override;

  private:
    void add(char kind, int port, int value);
};

// A capture of generated MFC/R2 traffic, written once for the whole test program.
const std::string& busyCapture();
inline constexpr int kCaptureLinks = 2;
inline constexpr int64_t kCaptureMs = 60'000;

// The capture's links on spans 1-4: link 1 on spans 1 (from the network) and 2, link 2 on
// 3 and 4.
std::unique_ptr<SimulatedDahdi> deviceOn(std::unique_ptr<quindarel::r2::LineFeed> line);
std::vector<quindarel::dahdi::SpanPair> tappedLinks();

// The capture replayed through the library's own replay, every slot watched, advanced in the
// library clock's 20 ms ticks.
EventLog replayed(const std::string& capture, int64_t untilMs);

// The DAHDI source on `device`, every slot watched: the device runs a millisecond at a time,
// the event loop reads what it raised, the library's clock ticks every 20 ms. `atMs` runs
// before the device's millisecond `ms` (faults to inject, marks in the log).
EventLog heardThroughDahdi(SimulatedDahdi& device, int64_t untilMs,
                           const std::function<void(int64_t, EventLog&)>& atMs = {});

// Reads what the device raised, as the event loop would between two interrupts.
void pumpEvents(SimulatedDahdi& device);

}  // namespace calllog
