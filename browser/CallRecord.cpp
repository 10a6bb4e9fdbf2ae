/*
 * Shifts a call's UTC times by its own stored offset, not this machine's zone: with -180 minutes,
 * 17:05 UTC becomes 14:05; a call without an end gets an invalid time.
 */
#include "browser/CallRecord.h"

namespace calllog::browser {

QDateTime CallRecord::startedLocal() const {
    return startedUtc.toOffsetFromUtc(localOffsetMinutes * 60);
}

QDateTime CallRecord::endedLocal() const {
    return offUtc.isValid() ? offUtc.toOffsetFromUtc(localOffsetMinutes * 60) : QDateTime();
}

}  // namespace calllog::browser
