/*
 * Each note's destructor hands the catalogue what its handler gathered; a status stays empty
 * unless recording() or stopped() was called.
 */
#include "catalogue/CallNotes.h"

#include "catalogue/CatalogueWriter.h"

namespace calllog::catalogue {

LineReadyNote::LineReadyNote(CatalogueWriter* catalogue, int port, bool incoming, QString callerId,
                             QString e1Number)
    : catalogue_(catalogue),
      port_(port),
      incoming_(incoming),
      callerId_(std::move(callerId)),
      e1Number_(std::move(e1Number)) {}

LineReadyNote::~LineReadyNote() {
    // This also runs while an exception unwinds, when a second one leaving the destructor would
    // end the program.
    if (catalogue_ != nullptr) {
        catalogue_->lineReady(port_, incoming_, callerId_, e1Number_, path_, status_);
    }
}

LineOffNote::~LineOffNote() {
    if (catalogue_ != nullptr) {
        catalogue_->lineOff(port_, status_);
    }
}

}  // namespace calllog::catalogue
