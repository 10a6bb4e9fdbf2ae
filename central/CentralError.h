#pragma once

#include <stdexcept>
#include <string>

namespace calllog::central {

// A statement the central server did not carry out. Transient: the connection is gone or
// the server is going away (try again later); otherwise the server refused it.
class CentralError : public std::runtime_error {
  public:
    CentralError(const std::string& message, std::string sqlState, bool transient)
        : std::runtime_error(message), sqlState_(std::move(sqlState)), transient_(transient) {}
    const std::string& sqlState() const { return sqlState_; }
    bool transient() const { return transient_; }

  private:
    std::string sqlState_;
    bool transient_;
};

}  // namespace calllog::central
