#include "core/Arrows.h"

#include "core/PortGeometry.h"

namespace calllog {
namespace {

bool firstDirection(int port) {
    return SpanPosition(port) <= kSlotsPerBoard;
}

}  // namespace

int SpanPosition(int port) {
    return port < 1 ? 1 : spanPosition(port);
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
