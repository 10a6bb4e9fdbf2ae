// The simulated library's own traffic: seeded calls in the order an MFC/R2 line carries
// them, the call data the library functions give, and the links' alarms.
#include <map>
#include <set>

#include <QFile>
#include <QTemporaryDir>

#include "core/PortGeometry.h"
#include "quindarel/Quindarel.h"
#include "tests/support/QuindarelFixture.h"

namespace calllog {

namespace {

using quindarel::LibraryEvent;
namespace event = quindarel::event;

// The port an event came on, or 0 for a link's or a board's.
int portOf(const LibraryEvent& event) {
    return std::visit(
        [](const auto& e) -> int {
            if constexpr (requires { e.port; }) {
                return e.port;
            } else {
                return 0;
            }
        },
        event);
}

// The events of one call on a time slot, gathered from its two ports: the seizing side's
// and the answering side's (either direction may seize).
struct SeenCall {
    bool seizedForward = true;  // seized on the slot's forward port
    QByteArray seizingMf;
    QByteArray answeringMf;
    std::vector<int> seizingR2;
    std::vector<int> answeringR2;
    std::vector<int> progress;
    QString callerIdEvent;
    QByteArray callerId;  // what vt_GetCallerId gave at the answer
    QByteArray e1Number;
    int direction = 0;
};

class QuindarelTraffic : public QuindarelFixture {
  protected:
    // Keeps the calls of every logger port, reading the call data as the logger would.
    void watchCalls() {
        control->setEventTap([this](const LibraryEvent& event) {
            events.push_back(event);
            eventTimes.push_back(control->nowMs());
            const int port = portOf(event);
            if (port == 0) {
                return;  // a link's or a board's
            }
            const int slotPort =
                calllog::forwardPort(calllog::boardOfPort(port), calllog::slotOfPort(port));
            std::vector<SeenCall>& calls = callsOn[slotPort];
            const bool forward = port == slotPort;
            bool& idle = idleSlot.try_emplace(slotPort, true).first->second;
            const auto* signal = std::get_if<event::R2Received>(&event);
            if (signal != nullptr && signal->signal == 1 && idle) {
                calls.emplace_back();  // a seizure begins a call
                calls.back().seizedForward = forward;
                idle = false;
            }
            if (calls.empty()) {
                return;
            }
            SeenCall& call = calls.back();
            const bool seizing = forward == call.seizedForward;
            if (signal != nullptr) {
                (seizing ? call.seizingR2 : call.answeringR2).push_back(signal->signal);
            } else if (const auto* tone = std::get_if<event::DigitDetected>(&event)) {
                (seizing ? call.seizingMf : call.answeringMf) += static_cast<char>(tone->digit);
            } else if (const auto* caller = std::get_if<event::CallerId>(&event)) {
                call.callerIdEvent = caller->number;
            } else if (const auto* progress = std::get_if<event::LoggerEvent>(&event)) {
                call.progress.push_back(progress->loggerStatus);
                if (progress->loggerStatus == 22) {
                    char buffer[257];
                    vt_GetCallerId(port, buffer);
                    call.callerId = buffer;
                    vt_GetE1Number(port, buffer);
                    call.e1Number = buffer;
                    call.direction = control->GetLoggerDirection(progress->port);
                }
                idle = progress->loggerStatus == 23;
            }
        });
    }

    std::map<int, std::vector<SeenCall>> callsOn;
    std::map<int, bool> idleSlot;  // by the slot's forward port
};

TEST_F(QuindarelTraffic, TheSameSeedGivesTheSameEvents) {
    const auto run = [this](const QByteArray& seed) {
        writeIni("seed=" + seed + "\nalarms_per_hour=30\n");
        events.clear();
        eventTimes.clear();
        start();
        createLoggers(1, 30);
        createLoggers(61, 90);
        control->advance(90'000);
        EXPECT_EQ(control->StopLibrary(), 0);
        std::vector<std::pair<int64_t, LibraryEvent>> seen;
        for (size_t i = 0; i < events.size(); ++i) {
            seen.emplace_back(eventTimes[i] - eventTimes.front(), events[i]);
        }
        return seen;
    };
    const auto first = run("7");
    const auto again = run("7");
    const auto other = run("8");
    ASSERT_GT(first.size(), 100U);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(QuindarelTraffic, CallsFollowTheCompelledSequence) {
    writeIni("calls_per_hour=600\nalarms_per_hour=0\n");
    watchCalls();
    start();
    createLoggers(1, 30);
    createLoggers(61, 90);
    control->advance(10 * 60'000);

    int answered = 0;
    int unanswered = 0;
    std::set<int> directions;
    for (const auto& [port, calls] : callsOn) {
        SCOPED_TRACE(port);
        for (const SeenCall& call : calls) {
            if (call.progress.empty() || call.progress.back() != 23) {
                continue;  // still under way when the clock stopped
            }
            EXPECT_EQ(call.seizingR2.front(), 1);     // seizure
            EXPECT_EQ(call.answeringR2.front(), 13);  // seizure acknowledged
            EXPECT_EQ(call.seizingR2.back(), 9);      // clear-forward
            EXPECT_EQ(call.answeringR2.back(), 9);    // back to idle
            ASSERT_GE(call.progress.size(), 2U);
            const int b = call.progress.front();
            EXPECT_GE(b, 1);
            EXPECT_LE(b, 7);
            EXPECT_EQ(call.answeringMf.back(), '0' + b);  // the group B signal
            if (call.progress[1] != 22) {
                ++unanswered;
                EXPECT_EQ(call.progress.size(), 2U);
                continue;
            }
            ++answered;
            EXPECT_TRUE(b == 1 || b == 5 || b == 6) << b;
            // The first digit of the called number under A-5, the category and the caller's
            // number under A-5, its end (I-15), the other digits under A-1 up to A-3 (sent
            // after a pause when the called exchange waits for the number's end), then
            // category II and the group B signal.
            const QByteArray& dnis = call.e1Number;
            ASSERT_GE(dnis.size(), 2);
            EXPECT_EQ(call.seizingMf, dnis.left(1) + "1" + call.callerId + "F" + dnis.mid(1) + "1");
            const QByteArray head = "55" + QByteArray(call.callerId.size(), '5');
            const QByteArray tail = "3" + QByteArray(1, static_cast<char>('0' + b));
            EXPECT_TRUE(call.answeringMf == head + QByteArray(dnis.size() - 1, '1') + tail ||
                        call.answeringMf == head + QByteArray(dnis.size(), '1') + tail)
                << call.answeringMf.toStdString();
            EXPECT_EQ(call.callerIdEvent, QString::fromLatin1(call.callerId));
            EXPECT_EQ(call.direction, call.seizedForward ? 1 : 2);
            directions.insert(call.direction);
        }
    }
    EXPECT_GT(answered, 100);
    EXPECT_GT(unanswered, 0);
    EXPECT_EQ(directions, (std::set<int>{1, 2}));
}

TEST_F(QuindarelTraffic, ANewcomerSeesAFirstCallWithinSeconds) {
    start();
    createLoggers(1, 30);
    createLoggers(61, 90);
    control->advance(20'000);
    EXPECT_FALSE(eventsOf<event::LoggerEvent>().empty());
    control->advance(4 * 60'000);
    int ended = 0;
    for (const event::LoggerEvent& e : eventsOf<event::LoggerEvent>()) {
        ended += e.loggerStatus == 23 ? 1 : 0;
    }
    EXPECT_GT(ended, 24);
}

TEST_F(QuindarelTraffic, NoTrafficWithoutALogger) {
    writeIni("alarms_per_hour=0\ncalls_per_hour=3600\n");
    start();
    createLoggers(1, 1);
    control->advance(5 * 60'000);
    std::set<int> ports;
    for (const LibraryEvent& e : events) {
        ports.insert(portOf(e));
    }
    EXPECT_EQ(ports, (std::set<int>{1, 31}));
}

TEST_F(QuindarelTraffic, AlarmsBeginAndEnd) {
    writeIni("alarms_per_hour=600\n");
    start();
    control->advance(10 * 60'000);
    std::map<std::pair<int, int>, int> open;  // (card, code) -> ON without OFF
    std::set<int> codes;
    for (const event::E1Alarm& e : eventsOf<event::E1Alarm>()) {
        codes.insert(e.alarmCode);
        EXPECT_TRUE(e.card == 1 || e.card == 2);
        EXPECT_EQ(e.e1Id, 1);
        if (e.alarmCode == 1) {
            EXPECT_EQ(e.alarmData, 1) << "a slip has no end";
            continue;
        }
        int& on = open[{e.card, e.alarmCode}];
        on += e.alarmData == 1 ? 1 : -1;
        EXPECT_GE(on, 0);
        EXPECT_LE(on, 1);
    }
    EXPECT_EQ(codes, (std::set<int>{1, 2, 4, 16, 64, 128}));
    EXPECT_FALSE(eventsOf<event::ErrorDetected>().empty());
}

TEST_F(QuindarelTraffic, CallerDataStaysInItsBuffer) {
    char buffer[300];
    const auto guarded = [&](int (*function)(int, char*), int port) {
        std::fill(std::begin(buffer), std::end(buffer), '\x7f');
        function(port, buffer);
        for (size_t i = 257; i < sizeof buffer; ++i) {
            EXPECT_EQ(buffer[i], '\x7f');
        }
        return QByteArray(buffer);
    };
    EXPECT_EQ(guarded(&vt_GetCallerId, 1), "");
    EXPECT_EQ(guarded(&vt_GetE1Number, 0), "");
    EXPECT_EQ(guarded(&vt_GetE1Number, 9999), "");
    control.reset();
    EXPECT_EQ(guarded(&vt_GetCallerId, 1), "") << "no live control";
}

TEST_F(QuindarelTraffic, TwoLiveControlsEachAnswerForTheirOwnPorts) {
    writeIni("seed=3\nalarms_per_hour=0\ncalls_per_hour=3600\n");
    start();
    createLoggers(1, 30);
    QTemporaryDir otherConfig;
    QFile ini(otherConfig.filePath(QStringLiteral("quindarel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("seed=4\nalarms_per_hour=0\ncalls_per_hour=3600\n");
    ini.close();
    auto other = std::make_unique<quindarel::SimulatedControl>(
        quindarel::ControlOptions{.realTimeClock = false});
    other->setConfigPath(otherConfig.path());
    ASSERT_EQ(other->StartLibrary(), 0);
    for (int16_t port = 61; port <= 90; ++port) {
        ASSERT_EQ(other->CreateLogger(port, 0), 0);
    }
    control->advance(30'000);
    other->advance(30'000);

    const auto e1Number = [](int port) {
        char buffer[257];
        vt_GetE1Number(port, buffer);
        return QByteArray(buffer);
    };
    int numbers = 0;
    for (int port = 1; port <= 30; ++port) {
        EXPECT_EQ(e1Number(port), control->callOf(port).e1Number) << port;
        EXPECT_EQ(e1Number(port + 30), control->callOf(port).e1Number) << "the slot's other port";
        EXPECT_EQ(e1Number(port + 60), other->callOf(port + 60).e1Number) << port + 60;
        numbers += control->callOf(port).e1Number.isEmpty() ? 0 : 1;
        numbers += other->callOf(port + 60).e1Number.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(numbers, 30);

    // A logger put on a port moves the answer there; a control that goes answers no more.
    ASSERT_EQ(control->CreateLogger(61, 0), 0);
    EXPECT_EQ(e1Number(61), control->callOf(61).e1Number);
    other.reset();
    for (int port = 62; port <= 90; ++port) {
        EXPECT_EQ(e1Number(port), "") << port;
    }
    EXPECT_EQ(e1Number(1), control->callOf(1).e1Number);
}

}  // namespace

}  // namespace calllog
