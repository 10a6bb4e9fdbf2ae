#pragma once

namespace quindarel::dahdi {

// The E1 alarm codes (OnE1Alarm's AlarmCode, one bit each) that a span's DAHDI alarm bits
// (dahdi_spaninfo.alarms) stand for, as one mask; docs/dahdi.md has the table.
int e1AlarmMask(int dahdiAlarms);

// The E1 alarm code of an alarm indication in time slot 16: every time slot of the span
// receives ABCD 1111 (DAHDI has no bit for it).
inline constexpr int kTs16AlarmIndication = 8;
// A slip, counted by the span's framer: a moment, reported with AlarmData 1 only.
inline constexpr int kSlip = 1;

}  // namespace quindarel::dahdi
