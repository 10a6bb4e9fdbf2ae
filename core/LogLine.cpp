#include "core/LogLine.h"

#include <algorithm>
#include <charconv>

#include "core/IntegerConversion.h"
#include "core/PortGeometry.h"

namespace calllog {

int formatLogLineHead(QTime time, int port, char* out) {
    char* at = out;
    *at++ = '<';
    for (const int part : {time.hour(), time.minute(), time.second()}) {
        *at++ = static_cast<char>('0' + part / 10);
        *at++ = static_cast<char>('0' + part % 10);
        *at++ = ':';
    }
    at[-1] = '>';
    if (port > 0) {
        at = std::copy_n("(nPort ", 7, at);
        at = std::to_chars(at, out + kLogLineHeadSize, port).ptr;
        *at++ = ')';
        *at++ = ' ';
    }
    return static_cast<int>(at - out);
}

bool isBlankText(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= u' '; });
}

std::optional<bool> channelFilterPasses(int port, QStringView filterText) {
    if (isBlankText(filterText)) {
        return true;
    }
    const std::optional<int32_t> channel = tryStrToInt(filterText);
    if (!channel) {
        return std::nullopt;
    }
    return port == int64_t{*channel} || port == int64_t{*channel} + kSlotsPerBoard;
}

}  // namespace calllog
