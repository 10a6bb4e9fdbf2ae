#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include <QString>

#include "ship/CatalogueReader.h"
#include "ship/ExitCode.h"
#include "ship/ShipOptions.h"

namespace calllog::central {
class PgConnection;
}

namespace calllog::ship {

class CentralWriter;

// Follows one catalogue and ships it to the central server until stopped, or once with
// --uma-vez. Everything it tells the operator goes through `log`, one line at a time.
class Shipper {
  public:
    using Log = std::function<void(const QString&)>;

    Shipper(ShipOptions options, QString host, Log log, const std::atomic<bool>& stop);
    ~Shipper();
    Shipper(const Shipper&) = delete;
    Shipper& operator=(const Shipper&) = delete;

    ExitCode run();

    // Rows the server took in this run (each delivery counted).
    qint64 rowsShipped() const { return rowsShipped_; }

  private:
    using Clock = std::chrono::steady_clock;

    // Empty optional: carry on; otherwise the run ends with that code.
    std::optional<ExitCode> openCatalogue();
    std::optional<ExitCode> connect();
    std::optional<ExitCode> shipOnce(bool* idle);
    std::optional<ExitCode> centralFailed(const std::exception& error, bool transient);
    std::optional<ExitCode> catalogueFailed(const QString& message);
    std::optional<ExitCode> reportStatus(bool force);
    void pause(std::chrono::milliseconds duration) const;
    void say(const QString& line);

    ShipOptions options_;
    QString host_;
    Log log_;
    const std::atomic<bool>& stop_;
    CatalogueReader reader_;
    std::unique_ptr<central::PgConnection> connection_;
    std::unique_ptr<CentralWriter> writer_;
    qint64 position_ = -1;
    qint64 rowsShipped_ = 0;
    // Since when the server has not answered; empty while it does.
    std::optional<Clock::time_point> downSince_;
    Clock::time_point lastStatus_;
    std::chrono::milliseconds backoff_{250};
    QString lastWaiting_;
    bool wasBehind_ = false;
};

}  // namespace calllog::ship
