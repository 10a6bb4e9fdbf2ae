#include "bench/support/EventMix.h"

#include <deque>
#include <random>

namespace calllog {

namespace {

using quindarel::LibraryEvent;
namespace event = quindarel::event;

// One call's events on logger port `port`, whose opposite direction is port + 30.
std::deque<LibraryEvent> callEvents(int16_t port, std::mt19937& random) {
    const auto back = static_cast<int16_t>(port + 30);
    std::deque<LibraryEvent> call;
    const auto signal = [&call](int16_t on, int16_t bits) {
        call.emplace_back(event::R2Received{on, bits});
    };
    const auto tone = [&call](int16_t on, char digit) {
        call.emplace_back(event::DigitDetected{on, static_cast<int16_t>(digit)});
    };
    const auto progress = [&call, port](int status) {
        call.emplace_back(event::LoggerEvent{port, static_cast<int16_t>(status)});
    };
    signal(port, 1);  // seizure
    signal(back, 9);  // seizure acknowledged
    QString number;
    for (int i = 0; i < 8; ++i) {
        const auto digit = static_cast<char>('0' + random() % 10);
        number += QChar(digit);
        tone(port, digit);
        if (i % 2 == 1) {
            tone(back, '1');  // send next digit
        }
    }
    tone(back, '3');  // address complete
    call.emplace_back(event::CallerId{port, QStringLiteral("11") + number});
    progress(static_cast<int>(1 + random() % 7));
    signal(back, 2);  // answer
    progress(22);
    call.emplace_back(event::RecordStart{port});
    if (random() % 4 == 0) {
        progress(20);
        progress(21);
    }
    signal(port, 3);  // clear forward
    signal(back, 4);  // release guard
    progress(23);
    call.emplace_back(event::RecordStop{port, 0});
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
    std::vector<std::deque<LibraryEvent>> calls(ports.size());
    static constexpr int16_t kAlarmCodes[] = {2, 4, 16, 128};
    events_.reserve(count);
    while (events_.size() < count) {
        if (random() % 2000 == 0) {
            const int16_t code = kAlarmCodes[random() % std::size(kAlarmCodes)];
            const auto card = static_cast<int16_t>(1 + random() % 2);
            events_.emplace_back(event::E1Alarm{card, 1, code, 1});
            events_.emplace_back(event::E1Alarm{card, 1, code, 0});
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
        quindarel::deliver(events_[(first + n) % events_.size()], sink);
    }
}

}  // namespace calllog
