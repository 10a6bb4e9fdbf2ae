#include "quindarel/dahdi/AlarmMap.h"

#include <dahdi/user.h>

namespace quindarel::dahdi {
namespace {

constexpr int kRemoteAlarm = 2;
constexpr int kAlarmIndication = 4;
constexpr int kLossOfSignal = 16;
constexpr int kMultiframeAlignment = 64;
constexpr int kFrameAlignment = 128;

}  // namespace

int e1AlarmMask(int alarms) {
    int mask = 0;
    if ((alarms & DAHDI_ALARM_LOS) != 0) {
        mask |= kLossOfSignal;
    }
    if ((alarms & DAHDI_ALARM_LFA) != 0) {
        mask |= kFrameAlignment;
    }
    if ((alarms & DAHDI_ALARM_LMFA) != 0) {
        mask |= kMultiframeAlignment;
    }
    // A red alarm whose driver gives no detail is the framer out of frame.
    if ((alarms & DAHDI_ALARM_RED) != 0 &&
        (alarms & (DAHDI_ALARM_LOS | DAHDI_ALARM_LFA | DAHDI_ALARM_LMFA)) == 0) {
        mask |= kFrameAlignment;
    }
    if ((alarms & DAHDI_ALARM_YELLOW) != 0) {
        mask |= kRemoteAlarm;
    }
    if ((alarms & DAHDI_ALARM_BLUE) != 0) {
        mask |= kAlarmIndication;
    }
    return mask;
}

}  // namespace quindarel::dahdi
