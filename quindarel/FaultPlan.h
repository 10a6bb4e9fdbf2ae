#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <QString>

#include "quindarel/QuindarelExport.h"

namespace quindarel {

// Operations made to fail on purpose: "RecordFile:14, EnableInputBuffer:9" makes every
// RecordFile return 14 and every EnableInputBuffer return 9. Names are the operations'.
class QUINDAREL_EXPORT FaultPlan {
  public:
    // nullopt when the text does not follow the syntax.
    static std::optional<FaultPlan> parse(const QString& text);

    // The code that `operation` must return instead of running, or 0.
    int16_t codeFor(const char* operation) const;
    bool empty() const { return codes_.empty(); }

  private:
    std::map<std::string, int16_t> codes_;
};

}  // namespace quindarel
