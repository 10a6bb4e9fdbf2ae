#pragma once

#include <QByteArray>
#include <QIODevice>

#include "browser/CallSearch.h"

namespace calllog::browser {

// CSV the way spreadsheets in Brazil open it: UTF-8 with a byte-order mark, ";" between
// fields, CRLF, Portuguese column names, times in the site's local time, durations in
// whole seconds. A field that a spreadsheet would take for a formula is given a leading "'".
QByteArray csvByteOrderMark();
// The central catalogue's calls add the logger's name as the last field.
QByteArray csvHeader(bool withLogger = false);
QByteArray csvLine(const CallRecord& call, bool withLogger = false);

// Every call of a search, newest first, with the mark and the header before them, fetched a
// window at a time. Returns how many calls were written; throws CatalogueError, or returns
// -1 when the output refused a write.
qint64 exportSearchCsv(CallSearch& search, const CallFilter& filter, QIODevice& out);

}  // namespace calllog::browser
