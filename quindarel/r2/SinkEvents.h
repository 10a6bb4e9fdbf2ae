#pragma once

#include "quindarel/TrafficSource.h"
#include "quindarel/r2/DecoderEvents.h"

namespace quindarel::r2 {

// Hands what the decoder read to the library's sink, on the board's ports: direction 0 of
// slot s of link l on span position s, direction 1 on 30 + s; the call's progress and its
// caller on the first.
class SinkEvents : public DecoderEvents {
  public:
    explicit SinkEvents(TrafficSink& sink) : sink_(sink) {}
    void lineSignal(int link, int slot, int dir, int abcd) override;
    void mfTone(int link, int slot, int dir, char tone) override;
    void callerNumber(int link, int slot, const std::string& number) override;
    void callChanged(int link, int slot, const DecodedCall& call) override;
    void progress(int link, int slot, int code) override;

  private:
    static int portOf(int link, int slot, int dir);
    TrafficSink& sink_;
};

}  // namespace quindarel::r2
