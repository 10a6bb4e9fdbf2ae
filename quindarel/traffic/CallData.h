#pragma once

#include <cstdint>

#include <QByteArray>

namespace quindarel {

// The call that a time slot carries as far as its signalling has told, as vt_GetCallerId,
// vt_GetE1Number and GetLoggerDirection report it.
struct CallData {
    QByteArray callerId;    // the caller's number (ANI), Windows-1252 digits
    QByteArray e1Number;    // the called number (DNIS)
    int16_t direction = 0;  // 1: incoming (seized by the network side), 2: outgoing
    char category = 0;      // the group II category tone, 0 until sent
};

}  // namespace quindarel
