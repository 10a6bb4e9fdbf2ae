#pragma once

#include <QString>

namespace calllog {

// A port's place, 1 to 60, within its board's span of ports: 1-30 are the ports the
// loggers live on, 31-60 the opposite direction of the same time slots. A port below 1
// counts as 1.
int SpanPosition(int port);

// The arrows that set the two directions of a call's signalling apart: long for span
// positions 1-30, short for 31-60.
QString r2Arrow(int port);
QString mfArrow(int port);

}  // namespace calllog
