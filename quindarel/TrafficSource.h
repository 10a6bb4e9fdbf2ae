#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

namespace quindarel {

// The call that a time slot carries, as vt_GetCallerId, vt_GetE1Number and
// GetLoggerDirection report it.
struct CallData {
    QByteArray callerId;    // the caller's number (ANI), Windows-1252 digits
    QByteArray e1Number;    // the called number (DNIS)
    int16_t direction = 0;  // 1: incoming (seized by the network side), 2: outgoing
};

// What a traffic source sees on the lines, in the board events' own terms:
// - r2Signal: a change of the received CAS line bits, Signal = ABCD as a number
//   (A = 8, B = 4, C = 2, D = 1), on the port of the direction that sent it;
// - mfDigit: one MFC/R2 tone, Digit = the character code that names it ('1'-'9', '0' for
//   tone 10, 'B'-'F' for tones 11-15), forward tones on the forward port, backward tones
//   (group A and B signals) on the backward port;
// - callerId: the caller's number once the compelled sequence has delivered it;
// - loggerEvent: the call-progress codes (1-7 from the group B signal, 22 answer, 20
//   clear-back, 21 re-answer, 23 release) on the forward port;
// - e1Alarm / boardError: link and board conditions;
// - audio: 8 kHz linear samples of one time slot, both directions, in blocks.
class TrafficSink {
  public:
    virtual ~TrafficSink() = default;
    virtual void r2Signal(int port, int signal) = 0;
    virtual void mfDigit(int port, int digit) = 0;
    virtual void callerId(int port, const QString& number) = 0;
    // The slot's current call changed (set before its first logger event).
    virtual void callData(int card, int slot, const CallData& call) = 0;
    virtual void loggerEvent(int port, int status) = 0;
    virtual void e1Alarm(int card, int e1, int code, int data) = 0;
    virtual void boardError(int card, int code) = 0;
    // Whether anyone listens to this slot's audio (a recording): sources may skip
    // producing audio nobody takes.
    virtual bool wantsAudio(int card, int slot) const = 0;
    virtual void audio(int card, int slot, const int16_t* forward, const int16_t* backward,
                       int samples) = 0;
};

// Something that drives the lines: the built-in traffic generator, or a capture replayed.
class TrafficSource {
  public:
    virtual ~TrafficSource() = default;
    // Only time slots with a logger carry reported traffic.
    virtual void setMonitored(int card, int slot, bool monitored) = 0;
    // Runs the lines up to `nowMs` on the library's clock, reporting to the sink.
    virtual void advanceTo(int64_t nowMs, TrafficSink& sink) = 0;
};

}  // namespace quindarel
