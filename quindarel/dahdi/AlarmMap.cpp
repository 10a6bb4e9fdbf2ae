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
    if (alarms & DAHDI_ALARM_LOS) {
        mask |= kLossOfSignal;
    }
    if (alarms & DAHDI_ALARM_LFA) {
        mask |= kFrameAlignment;
    }
    if (alarms & DAHDI_ALARM_LMFA) {
        mask |= kMultiframeAlignment;
    }
    // A red alarm whose driver gives no detail is the framer out of frame.
    if ((alarms & DAHDI_ALARM_RED) &&
        !(alarms & (DAHDI_ALARM_LOS | DAHDI_ALARM_LFA | DAHDI_ALARM_LMFA))) {
        mask |= kFrameAlignment;
    }
    if (alarms & DAHDI_ALARM_YELLOW) {
        mask |= kRemoteAlarm;
    }
    if (alarms & DAHDI_ALARM_BLUE) {
        mask |= kAlarmIndication;
    }
    return mask;
}

}  // namespace quindarel::dahdi
