/*
 * Pulls each tick from the wrapped feed, then alters every link in place.
 */
#include "ImpairedFeed.h"

namespace calllog {

bool ImpairedFeed::tick(int64_t ms, std::vector<quindarel::r2::LinkTick>& lines) {
    const bool more = feed_->tick(ms, lines);
    for (auto& line : lines) {
        impairment_(ms, line);
    }
    return more;
}

}  // namespace calllog
