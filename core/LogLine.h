#pragma once

#include <optional>

#include <QString>
#include <QTime>

namespace calllog {

// A pane line's start, "<hh:mm:ss>(nPort P) " for a port above 0 and "<hh:mm:ss>" otherwise
// (the system's long time format, no time-zone suffix), as bytes in out (kLogLineHeadSize
// at most), without building a text; returns its size. The line's text follows it.
inline constexpr int kLogLineHeadSize = 32;
int formatLogLineHead(QTime time, int port, char* out);

// Whether the filter text is blank as the platform's trim sees it: nothing but characters up
// to and including the space (control characters and the space; no other Unicode blank).
bool isBlankText(QStringView text);

// What the channel filter text makes of a status line for `port`: a blank filter passes
// everything, otherwise the port must be N or N + 30; nullopt when the filter is not a
// whole number.
std::optional<bool> channelFilterPasses(int port, QStringView filterText);

}  // namespace calllog
