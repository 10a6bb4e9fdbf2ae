#include "core/AlarmText.h"

namespace calllog {
namespace {

struct Alarm {
    int16_t code;
    const char* name;  // UTF-8
};

// Code 1 (slip) is a moment, not a state: it has no name and no end.
constexpr Alarm kAlarms[] = {
    {2, "Alarme remoto"},           {4, "Indicação de alarme"}, {8, "Indicação de alarme canal 16"},
    {16, "Perda de sinal"},         {32, "Reservado"},          {64, "Sincronismo de multiquadro"},
    {128, "Sincronismo de quadro"},
};

}  // namespace

std::optional<QString> alarmText(int16_t alarmCode, int16_t alarmData) {
    const bool on = alarmData == 1;
    if (alarmCode == 1) {
        if (!on) {
            return std::nullopt;
        }
        return QStringLiteral(" ->Escorregamento (problema de sincronismo)");
    }
    for (const Alarm& alarm : kAlarms) {
        if (alarm.code == alarmCode) {
            return QStringLiteral(" ->") + QString::fromUtf8(alarm.name) +
                   (on ? QStringLiteral(" ON") : QStringLiteral(" OFF"));
        }
    }
    return std::nullopt;
}

}  // namespace calllog
