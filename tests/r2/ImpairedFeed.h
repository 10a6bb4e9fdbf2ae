#pragma once

#include <functional>
#include <memory>

#include "quindarel/r2/LineFeed.h"

namespace calllog {

// Passes a feed's line through a change made to each tick: drop-outs, bit errors.
class ImpairedFeed : public quindarel::r2::LineFeed {
  public:
    using Impairment = std::function<void(int64_t ms, quindarel::r2::LinkTick& line)>;
    ImpairedFeed(std::unique_ptr<quindarel::r2::LineFeed> feed, Impairment impairment)
        : feed_(std::move(feed)), impairment_(std::move(impairment)) {}
    int links() const override { return feed_->links(); }
    bool tick(int64_t ms, std::vector<quindarel::r2::LinkTick>& lines) override;

  private:
    std::unique_ptr<quindarel::r2::LineFeed> feed_;
    Impairment impairment_;
};

}  // namespace calllog
