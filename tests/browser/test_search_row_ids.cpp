// The central catalogue's row ids become the tally's own, 1, 2, 3... in the order rows come,
// whatever gaps the server left and in whatever order two shippers' rows arrive: each row
// keeps its id when it comes again, and every row is found by its server id.
#include <gtest/gtest.h>

#include <map>

#include "browser/RowIds.h"

namespace calllog {

using browser::RowIds;

TEST(RowIds, EveryRowKeepsOneIdWhateverOrderTheyComeIn) {
    RowIds ids;
    // Rising with gaps (as loaded), then a shipper's rows committed after a later one's, one
    // below every id known, and rows that come again.
    const qint64 arriving[] = {3, 7, 8, 40, 41, 1000, 55, 56, 1, 2000, 7, 55, 1000, 42};
    std::map<qint64, qint64> given;
    for (const qint64 rowId : arriving) {
        const qint64 id = ids.add(rowId);
        const auto [place, isNew] = given.emplace(rowId, id);
        EXPECT_EQ(place->second, id) << "row " << rowId;
        if (isNew) {
            EXPECT_EQ(id, static_cast<qint64>(given.size())) << "row " << rowId;
        }
    }
    EXPECT_EQ(ids.size(), given.size());
    for (const auto& [rowId, id] : given) {
        EXPECT_EQ(ids.find(rowId), id) << "row " << rowId;
        EXPECT_EQ(ids.rowIdOf(id), rowId);
    }
    for (const qint64 absent : {0, 2, 9, 43, 999, 1001, 5000}) {
        EXPECT_FALSE(ids.find(absent)) << "row " << absent;
    }
}

}  // namespace calllog
