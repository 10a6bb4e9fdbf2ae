#pragma once

#include <cstdint>

struct r2_mf_tx_state_s;
struct tone_gen_state_s;

namespace quindarel::r2 {

// One exchange's MF sender on one direction: SpanDSP's r2_mf_tx, which sends each of the
// two frequencies at -11 dBm0, scaled to the level asked for. With a twist the pair comes
// from SpanDSP's tone generator instead, the higher frequency `twistDb` below the lower.
class MfSender {
  public:
    MfSender(bool forward, double levelDbm0 = -11.0, double twistDb = 0.0);
    ~MfSender();
    MfSender(const MfSender&) = delete;
    MfSender& operator=(const MfSender&) = delete;

    // '1'-'9', '0', 'B'-'F'; 0 stops.
    void send(char tone);
    bool sending() const { return tone_ != 0; }
    void render(int16_t* samples, int count);

  private:
    bool forward_;
    double levelDbm0_;
    double twistDb_;
    double gain_;
    char tone_ = 0;
    r2_mf_tx_state_s* tx_ = nullptr;
    tone_gen_state_s* twisted_ = nullptr;
};

}  // namespace quindarel::r2
