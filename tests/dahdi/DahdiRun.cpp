/*
 * Drives a traffic source in two ways, from a capture file or from a simulated DAHDI device, and
 * writes down what it reports as lines of text and raw audio. Both runs watch the same cards and
 * slots, advance the source at the same instants and hand it an EventLog as its sink, so their
 * logs have the same form. The device run goes a millisecond at a time: caller's hook, device
 * step, event loop, then the source's clock when a tick is due. The capture is built on first use
 * and shared by whoever asks for it.
 */
#include "DahdiRun.h"

#include <cstdio>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "quindarel/dahdi/DahdiTraffic.h"
#include "quindarel/r2/CaptureReplay.h"
#include "quindarel/r2/CaptureWriter.h"
#include "quindarel/r2/LineGenerator.h"
#include "quindarel/r2/R2LineTraffic.h"

namespace calllog {

namespace {

// Both runs step by this, so a source sees the instants 20, 40, 60... whichever way it is driven.
constexpr int64_t kTickMs = 20;

}  // namespace

// add('S', 5, 13) gives "S 5 13". The kind must stay one character: ofPort and ofCard read the
// number from offset 2.
void EventLog::add(char kind, int port, int value) {
    events.push_back(std::string(1, kind) + " " + std::to_string(port) + " " +
                     std::to_string(value));
}

// Kinds of event not named here are dropped without a trace. Alarms and errors put a card where
// the other lines put a port, which the two filters below rely on.
void EventLog::post(quindarel::LibraryEvent event) {
    using namespace quindarel::event;
    if (const auto* signal = std::get_if<R2Received>(&event)) {
        add('S', signal->port, signal->signal);
    } else if (const auto* tone = std::get_if<DigitDetected>(&event)) {
        add('M', tone->port, tone->digit);
    } else if (const auto* caller = std::get_if<CallerId>(&event)) {
        events.push_back("I " + std::to_string(caller->port) + " " + caller->number.toStdString());
    } else if (const auto* progress = std::get_if<LoggerEvent>(&event)) {
        add('L', progress->port, progress->loggerStatus);
    } else if (const auto* alarm = std::get_if<E1Alarm>(&event)) {
        events.push_back("A " + std::to_string(alarm->card) + " " + std::to_string(alarm->e1Id) +
                         " " + std::to_string(alarm->alarmCode) + " " +
                         std::to_string(alarm->alarmData));
    } else if (const auto* error = std::get_if<ErrorDetected>(&event)) {
        events.push_back("E " + std::to_string(error->card) + " " +
                         std::to_string(error->errorCode));
    }
}

// Turns card and slot into a port, 60 to a card: card 2, slot 3 is port 63. ofCard undoes the same
// sum.
void EventLog::callData(int card, int slot, const quindarel::CallData& call) {
    events.push_back("D " + std::to_string((card - 1) * 60 + slot) + " " +
                     call.callerId.toStdString() + "/" + call.e1Number.toStdString() + "/" +
                     std::to_string(call.direction));
}

void EventLog::audio(int card, int slot, const uint8_t* forward, const uint8_t* backward,
                     int samples) {
    // The first block of a slot creates its entry and later ones are appended, so each side grows
    // into one continuous recording.
    auto& [left, right] = audioOf[{card, slot}];
    left.insert(left.end(), forward, forward + samples);
    right.insert(right.end(), backward, backward + samples);
}

std::vector<std::string> EventLog::ofPort(int port) const {
    std::vector<std::string> out;
    for (const std::string& e : events) {
        // The number after A or E is a card, so those lines belong to no port. stoi stops at the
        // next space: "5 13" reads as 5.
        if (e[0] != 'A' && e[0] != 'E' && std::stoi(e.substr(2)) == port) {
            out.push_back(e);
        }
    }
    return out;
}

std::vector<std::string> EventLog::ofCard(int card) const {
    std::vector<std::string> out;
    for (const std::string& e : events) {
        const int number = std::stoi(e.substr(2));
        // Taking one off first keeps port 60 on card 1, while port 61 starts card 2.
        const int of = (e[0] == 'A' || e[0] == 'E') ? number : (number - 1) / 60 + 1;
        if (of == card) {
            out.push_back(e);
        }
    }
    return out;
}

namespace {

// The capture file, removed when the program ends.
struct CaptureFile {
    // path is initialized before this body runs, although it is declared further down, so the
    // writer already has its name.
    CaptureFile() {
        quindarel::r2::LineTrafficOptions options;
        options.links = kCaptureLinks;
        options.seed = 11;
        options.meanIdleMs = 4000;
        options.meanTalkMs = 8000;
        quindarel::r2::LineGenerator generator(options);
        quindarel::r2::writeCapture(path, generator, kCaptureMs);
    }
    ~CaptureFile() { std::remove(path.c_str()); }
    // One of this process's own: ctest runs the tests side by side.
    const std::string path =
        ::testing::TempDir() + "dahdi_busy_line." + std::to_string(getpid()) + ".cap";
};

}  // namespace

const std::string& busyCapture() {
    // Built by the first call only, so a program that never asks for the capture writes none.
    static const CaptureFile file;
    return file.path;
}

std::unique_ptr<SimulatedDahdi> deviceOn(std::unique_ptr<quindarel::r2::LineFeed> line) {
    // Each tap gives the span's number, then link and direction counted from 0: {4, 1, 1} is span
    // 4, on the second link's second direction.
    return std::make_unique<SimulatedDahdi>(
        std::move(line),
        std::vector<SimulatedDahdi::SpanTap>{{1, 0, 0}, {2, 0, 1}, {3, 1, 0}, {4, 1, 1}});
}

std::vector<quindarel::dahdi::SpanPair> tappedLinks() {
    // Must agree with the taps in deviceOn: each pair joins the two directions of one link.
    return {{1, 2}, {3, 4}};
}

EventLog replayed(const std::string& capture, int64_t untilMs) {
    quindarel::r2::R2LineTraffic traffic(std::make_unique<quindarel::r2::CaptureReplay>(capture));
    for (int card = 1; card <= kCaptureLinks; ++card) {
        for (int slot = 1; slot <= 30; ++slot) {
            traffic.setMonitored(card, slot, true);
        }
    }
    EventLog log;
    // A remainder shorter than a tick is not played: with untilMs 50 the last advance is to 40.
    for (int64_t ms = kTickMs; ms <= untilMs; ms += kTickMs) {
        traffic.advanceTo(ms, log);
    }
    return log;
}

void pumpEvents(SimulatedDahdi& device) {
    // The limit on rounds keeps a source that never empties the device from hanging the test.
    for (int round = 0; round < 64 && device.pending(); ++round) {
        QCoreApplication::processEvents();
    }
}

EventLog heardThroughDahdi(SimulatedDahdi& device, int64_t untilMs,
                           const std::function<void(int64_t, EventLog&)>& atMs) {
    // The test owns the device; the source only borrows it.
    std::shared_ptr<quindarel::dahdi::DahdiSystem> system(&device, [](auto*) {});
    EventLog log;
    {
        // The inner scope destroys the source before the violations are read, so whatever its
        // teardown does to the device is checked too.
        quindarel::dahdi::DahdiTraffic traffic(system, tappedLinks(), 0);
        for (int card = 1; card <= kCaptureLinks; ++card) {
            for (int slot = 1; slot <= 30; ++slot) {
                traffic.setMonitored(card, slot, true);
            }
        }
        for (int64_t ms = 0; ms < untilMs; ++ms) {
            // The default is an empty function, and calling one would throw.
            if (atMs) {
                atMs(ms, log);
            }
            device.step();
            pumpEvents(device);
            // The step has just completed millisecond ms, so the time is ms + 1: the first tick
            // comes at ms 19 and advances to 20.
            if ((ms + 1) % kTickMs == 0) {
                traffic.advanceTo(ms + 1, log);
            }
        }
    }
    // Objects released with deleteLater wait for an event loop, and none is running at this level,
    // so they are deleted here while the device still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(device.violations(), std::vector<std::string>{}) << "the source is not passive";
    return log;
}

}  // namespace calllog
