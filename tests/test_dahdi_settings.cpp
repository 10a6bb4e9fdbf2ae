// Which DAHDI spans tap which board's link, as quindarel.ini names them; the texts of the
// spans' board errors.
#include <utility>
#include <vector>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "quindarel/Settings.h"
#include "quindarel/traffic/Status.h"
#include "tests/support/QuindarelFixture.h"

namespace calllog {

namespace {

using quindarel::dahdi::SpanPair;

// Checks the DAHDI link settings and the error texts that go with them. The first test writes each
// Case's text to a fresh quindarel.ini, loads it, and compares the accepted span pairs, the
// rejected keys and the values derived from them. The second looks up the text of each listed
// DAHDI status code.
struct Case {
    const char* text;
    std::vector<SpanPair> links;
    QStringList bad;
};

TEST(DahdiSettings, NameTheTwoSpansOfEachLink) {
    // Accepted links must run from dahdi_link1 without a gap, so a refused link takes the later
    // ones with it: when link 2 reuses span 2, link 3 is refused too, although spans 5 and 6 are
    // free. The order within a pair is kept: 2,1 loads as {2, 1}.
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
        // Closing flushes the buffered text; load opens the file by name and could otherwise find
        // it empty.
        file.close();
        QStringList bad;
        const quindarel::Settings s = quindarel::Settings::load(file.fileName(), &bad);
        EXPECT_EQ(s.dahdiLinks, c.links);
        EXPECT_EQ(bad, c.bad);
        // True as soon as a link key is present, even a bad one: "dahdi_link1=1" gives dahdi true,
        // no links and 2 boards.
        EXPECT_EQ(s.dahdi, QByteArray(c.text).contains("dahdi_link"));
        // The links named are the boards; with none the boards setting stands.
        EXPECT_EQ(s.boards, c.links.empty() ? 2 : static_cast<int>(c.links.size()));
    }
}

}  // namespace

namespace {

class DahdiErrorTexts : public QuindarelFixture {};

// What GetErrorText says of each failure of the DAHDI spans.
TEST_F(DahdiErrorTexts, NameEachFailureInPortuguese) {
    const std::pair<int16_t, const char*> texts[] = {
        {quindarel::kDahdiSpanMissing, "Span DAHDI do enlace não encontrado"},
        {quindarel::kDahdiSpanInAlarm, "Span DAHDI do enlace em alarme na partida"},
        {quindarel::kDahdiChannelUnavailable, "Canal DAHDI não pôde ser aberto"},
        {quindarel::kDahdiReadFailed, "Falha de leitura em canal DAHDI"},
        {quindarel::kDahdiDeviceGone, "Dispositivo DAHDI removido"},
        {quindarel::kDahdiChannelStalled, "Canal DAHDI parou de entregar áudio"},
        {quindarel::kDahdiQueryFailed, "Falha ao consultar canal DAHDI (ioctl)"},
    };
    for (const auto& [code, text] : texts) {
        EXPECT_EQ(errorTextOf(code), QString::fromUtf8(text)) << code;
    }
}

}  // namespace

}  // namespace calllog
