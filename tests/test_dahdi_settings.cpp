// Which DAHDI spans tap which board's link, as quindarel.ini names them.
#include <vector>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "quindarel/Settings.h"

namespace {

using quindarel::dahdi::SpanPair;

struct Case {
    const char* text;
    std::vector<SpanPair> links;
    QStringList bad;
};

TEST(DahdiSettings, NameTheTwoSpansOfEachLink) {
    const Case cases[] = {
        {"", {}, {}},
        {"dahdi_link1=1,2\n", {{1, 2}}, {}},
        {"dahdi_link1= 5 , 6 \ndahdi_link2=7,8\n", {{5, 6}, {7, 8}}, {}},
        {"dahdi_link1=2,1\nboards=6\n", {{2, 1}}, {}},
        {"dahdi_link1=1,1\n", {}, {"dahdi_link1"}},
        {"dahdi_link1=1\n", {}, {"dahdi_link1"}},
        {"dahdi_link1=1,2,3\n", {}, {"dahdi_link1"}},
        {"dahdi_link1=a,b\n", {}, {"dahdi_link1"}},
        {"dahdi_link1=0,2\n", {}, {"dahdi_link1"}},
        {"dahdi_link1=1,129\n", {}, {"dahdi_link1"}},
        {"dahdi_link2=3,4\n", {}, {"dahdi_link2"}},
        {"dahdi_link1=1,2\ndahdi_link2=2,3\ndahdi_link3=5,6\n",
         {{1, 2}},
         {"dahdi_link2", "dahdi_link3"}},
        {"dahdi_link1=1,2\ndahdi_link3=5,6\n", {{1, 2}}, {"dahdi_link3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("quindarel.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        QStringList bad;
        const quindarel::Settings s = quindarel::Settings::load(file.fileName(), &bad);
        EXPECT_EQ(s.dahdiLinks, c.links);
        EXPECT_EQ(bad, c.bad);
        EXPECT_EQ(s.dahdi, QByteArray(c.text).contains("dahdi_link"));
        // The links named are the boards; with none the boards setting stands.
        EXPECT_EQ(s.boards, c.links.empty() ? 2 : static_cast<int>(c.links.size()));
    }
}

}  // namespace
