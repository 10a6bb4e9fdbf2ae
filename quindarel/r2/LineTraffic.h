#pragma once

#include <memory>

#include <QString>

#include "quindarel/TrafficSource.h"
#include "quindarel/r2/LineTrafficOptions.h"

namespace quindarel::r2 {

// MFC/R2 traffic made on the lines by the built-in generator and decoded off them.
std::unique_ptr<TrafficSource> makeLineTraffic(const LineTrafficOptions& options);
// A capture file (docs/r2-line.md) replayed through the same decoder; null when the file
// cannot be read.
std::unique_ptr<TrafficSource> makeCaptureReplay(const QString& path);

}  // namespace quindarel::r2
