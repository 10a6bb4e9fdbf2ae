#include "bench/support/BenchBoard.h"

#include <cstring>

namespace calllog {

namespace {

int16_t fill(const QVariant& buffer, const char* text) {
    std::strncpy(board::bufferFromAddress(buffer), text, board::kTextBufferSize);
    return 0;
}

}  // namespace

int16_t BenchBoard::GetErrorText(int16_t /*code*/, const QVariant& buffer) {
    return fill(buffer, "Sucesso");
}

int16_t BenchBoard::GetVersionText(const QVariant& buffer, int16_t selector) {
    return fill(buffer, selector == 0 ? "DLL 1.0" : "OCX 1.0");
}

}  // namespace calllog
