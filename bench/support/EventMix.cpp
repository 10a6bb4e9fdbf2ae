#include "bench/support/EventMix.h"

#include <deque>
#include <random>

namespace calllog {

namespace {

using Kind = EventMix::Kind;
using Event = EventMix::Event;

// One call's events on logger port `port`, whose opposite direction is port + 30.
std::deque<Event> callEvents(int16_t port, std::mt19937& random) {
    const auto back = static_cast<int16_t>(port + 30);
    std::deque<Event> call;
    const auto add = [&call](Kind kind, int16_t a, int16_t b = 0, QString number = {}) {
        call.push_back({kind, a, b, 0, 0, std::move(number)});
    };
    add(Kind::R2, port, 1);  // seizure
    add(Kind::R2, back, 9);  // seizure acknowledged
    QString number;
    for (int i = 0; i < 8; ++i) {
        const auto digit = static_cast<int16_t>('0' + random() % 10);
        number += QChar(digit);
        add(Kind::Digit, port, digit);
        if (i % 2 == 1) {
            add(Kind::Digit, back, static_cast<int16_t>('1'));  // send next digit
        }
    }
    add(Kind::Digit, back, static_cast<int16_t>('3'));  // address complete
    add(Kind::CallerId, port, 0, QStringLiteral("11") + number);
    add(Kind::Logger, port, static_cast<int16_t>(1 + random() % 7));
    add(Kind::R2, back, 2);  // answer
    add(Kind::Logger, port, 22);
    add(Kind::RecordStart, port);
    if (random() % 4 == 0) {
        add(Kind::Logger, port, 20);
        add(Kind::Logger, port, 21);
    }
    add(Kind::R2, port, 3);  // clear forward
    add(Kind::R2, back, 4);  // release guard
    add(Kind::Logger, port, 23);
    add(Kind::RecordStop, port);
    return call;
}

}  // namespace

EventMix::EventMix(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    // Loggers sit on ports 1-30 and 61-90; every one of them carries a call at a time.
    std::vector<int16_t> ports;
    for (int16_t p = 1; p <= 30; ++p) {
        ports.push_back(p);
        ports.push_back(static_cast<int16_t>(p + 60));
    }
    std::vector<std::deque<Event>> calls(ports.size());
    static constexpr int16_t kAlarmCodes[] = {2, 4, 16, 128};
    events_.reserve(count);
    while (events_.size() < count) {
        if (random() % 2000 == 0) {
            const int16_t code = kAlarmCodes[random() % std::size(kAlarmCodes)];
            const auto card = static_cast<int16_t>(1 + random() % 2);
            events_.push_back({Kind::Alarm, card, 1, code, 1, {}});
            events_.push_back({Kind::Alarm, card, 1, code, 0, {}});
            continue;
        }
        const std::size_t i = random() % ports.size();
        if (calls[i].empty()) {
            calls[i] = callEvents(ports[i], random);
        }
        events_.push_back(std::move(calls[i].front()));
        calls[i].pop_front();
    }
    events_.resize(count);
}

void EventMix::fire(board::BoardEvents& sink, std::size_t first, std::size_t count) const {
    for (std::size_t n = 0; n < count; ++n) {
        const Event& e = events_[(first + n) % events_.size()];
        switch (e.kind) {
            case Kind::R2:
                sink.OnR2Received(e.a, e.b);
                break;
            case Kind::Digit:
                sink.OnDigitDetected(e.a, e.b);
                break;
            case Kind::CallerId:
                sink.OnCallerID(e.a, e.number);
                break;
            case Kind::Logger:
                sink.OnLoggerEvent(e.a, e.b);
                break;
            case Kind::RecordStart:
                sink.OnRecordStart(e.a);
                break;
            case Kind::RecordStop:
                sink.OnRecordStop(e.a, 0);
                break;
            case Kind::Alarm:
                sink.OnE1Alarm(e.a, e.b, e.c, e.d);
                break;
        }
    }
}

}  // namespace calllog
