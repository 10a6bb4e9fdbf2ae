#pragma once

#include <cstdint>
#include <memory>

#include <QStringList>

#include "quindarel/Settings.h"
#include "quindarel/traffic/TrafficSource.h"

namespace quindarel {

namespace dahdi {
class DahdiSystem;
}

// The traffic the settings ask for, starting at `startMs` on the library's clock. A capture
// that cannot be read is warned about, named in `badKeys`, and generated calls serve. DAHDI
// links are heard through `dahdiSystem` (null: the kernel).
std::unique_ptr<TrafficSource> makeTraffic(const Settings& settings, int64_t startMs,
                                           QStringList* badKeys,
                                           std::shared_ptr<dahdi::DahdiSystem> dahdiSystem = {});

}  // namespace quindarel
