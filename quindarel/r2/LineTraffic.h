#pragma once

#include <memory>

#include <QString>

#include "quindarel/r2/LineTrafficOptions.h"
#include "quindarel/traffic/TrafficSource.h"

namespace quindarel::r2 {

// MFC/R2 traffic made on the lines by the built-in generator and decoded off them; the
// line's time 0 is `startMs` on the library's clock.
std::unique_ptr<TrafficSource> makeLineTraffic(const LineTrafficOptions& options,
                                               int64_t startMs = 0);
// A capture file (docs/r2-line.md) replayed through the same decoder; null when the file
// cannot be read.
std::unique_ptr<TrafficSource> makeCaptureReplay(const QString& path, int64_t startMs = 0);

}  // namespace quindarel::r2
