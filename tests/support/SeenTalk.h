#pragma once

#include <cstdint>

#include <QByteArray>

namespace calllog {

// An answered call as the logger sees it: from its line-ready event to its release.
struct SeenTalk {
    int64_t begin = 0;
    int64_t end = -1;  // still up
    QByteArray callerId;
    QByteArray e1Number;
    int direction = 0;  // GetLoggerDirection: 1 incoming, 2 outgoing
};

}  // namespace calllog
