#pragma once

#include <QString>

namespace calllog {

// A catalogue of `calls` made-up calls on 360 ports over two years, written through the
// schema of core/ in the proportions a busy site shows (seven in ten answered, the rest
// busy, vacant, congestion, unanswered or cut; one in a hundred imported).
// Returns an empty text or the reason it failed.
QString writeSyntheticCatalogue(const QString& path, long long calls);

}  // namespace calllog
