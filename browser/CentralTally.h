#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include <QString>

#include "browser/CallTally.h"
#include "browser/FoundNumbers.h"
#include "browser/RowIds.h"
#include "central/PgConnection.h"

namespace calllog::browser {

// Every call of the central catalogue in a CallTally, the server's row ids as its own, kept
// up to date by the shippers' positions: each shipper writes a batch of rows and its position
// in one transaction, so the rows above the position read last are all that changed since.
class CentralTally {
  public:
    // Reads every row on a connection of its own, in one snapshot with the positions; nothing
    // when `stop` is set first, the server fails, or a call cannot be kept in the tally.
    static std::unique_ptr<CentralTally> load(const QString& conninfo,
                                              const std::atomic<bool>& stop);

    // The rows the shippers wrote since, read on `connection`; false when the tally can no
    // longer keep them (it is then of no use). Throws CentralError when the server fails.
    bool catchUp(central::PgConnection& connection);

    const CallTally& tally() const { return tally_; }
    const RowIds& rowIds() const { return rowIds_; }
    // The calls found for the filter's number part (FoundNumbers::of()).
    const CallTally::Found* foundOf(const CallFilter& filter) { return found_.of(tally_, filter); }
    std::size_t bytes() const { return tally_.bytes() + rowIds_.bytes(); }

  private:
    // The rows of a result, put in the tally; false when one cannot be.
    bool putRows(PGresult* rows, bool changes);
    // Each logger's catalogue's position: the revision its shipper has written up to.
    static std::map<std::pair<std::string, std::string>, qint64> positions(
        central::PgConnection& connection);

    CallTally tally_;
    RowIds rowIds_;
    FoundNumbers found_;
    // The revision read up to, by logger and catalogue.
    std::map<std::pair<std::string, std::string>, qint64> read_;
    std::unordered_map<std::string, int> loggers_;  // the tally's number of each logger
};

}  // namespace calllog::browser
