#include "core/Arrows.h"

namespace calllog {
namespace {

constexpr int kSpanPorts = 60;
constexpr int kTimeSlots = 30;

bool firstDirection(int port) {
    return SpanPosition(port) <= kTimeSlots;
}

}  // namespace

int SpanPosition(int port) {
    return port < 1 ? 1 : (port - 1) % kSpanPorts + 1;
}

QString r2Arrow(int port) {
    return firstDirection(port) ? QStringLiteral("R2 --------------------------> ")
                                : QStringLiteral("R2 ---> ");
}

QString mfArrow(int port) {
    return firstDirection(port) ? QStringLiteral("MF ---------------------> ")
                                : QStringLiteral("MF --------> ");
}

}  // namespace calllog
