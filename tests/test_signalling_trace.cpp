// Trace of R2 signals, MF digits, caller IDs and board errors.
#include <QFile>

#include "core/Arrows.h"
#include "pane/LogPane.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

const QString kLongR2 = "R2 --------------------------> ";
const QString kShortR2 = "R2 ---> ";
const QString kLongMf = "MF ---------------------> ";
const QString kShortMf = "MF --------> ";

TEST(SpanPositionTest, CountsWithinEachBoardsSixtyPorts) {
    const std::pair<int, int> cases[] = {{1, 1},  {30, 30},  {31, 31},   {60, 60},
                                         {61, 1}, {120, 60}, {361, 1},   {32767, 7},
                                         {0, 1},  {-5, 1},   {-32768, 1}};
    for (const auto& [port, position] : cases) {
        EXPECT_EQ(calllog::SpanPosition(port), position) << port;
    }
}

class SignallingTraceTest : public FormFixture {
  protected:
    void SetUp() override {
        createForm();
        form->statusLog().clear();
    }

    static QString prefix(int port) {
        return port > 0 ? QString("(nPort %1) ").arg(port) : QString();
    }
};

TEST_F(SignallingTraceTest, ArrowLengthShowsTheDirectionWithinTheSpan) {
    const std::pair<int16_t, bool> cases[] = {{1, true},   {30, true},  {61, true},  {90, true},
                                              {0, true},   {-5, true},  {31, false}, {60, false},
                                              {91, false}, {120, false}};
    for (const auto& [port, longArrow] : cases) {
        SCOPED_TRACE(port);
        form->statusLog().clear();
        board->sink->OnR2Received(port, 4);
        board->sink->OnDigitDetected(port, '7');
        EXPECT_EQ(statusTexts(),
                  (QStringList{prefix(port) + (longArrow ? kLongR2 : kShortR2) + "4",
                               prefix(port) + (longArrow ? kLongMf : kShortMf) + "7"}));
    }
}

TEST_F(SignallingTraceTest, SignalsInDecimalAndDigitsFromTheirLowByte) {
    board->sink->OnR2Received(35, 1);
    board->sink->OnR2Received(35, -3);
    board->sink->OnDigitDetected(3, 35);
    board->sink->OnDigitDetected(3, 291);   // 0x123
    board->sink->OnDigitDetected(3, -221);  // 0xFF23
    board->sink->OnDigitDetected(3, 0x80);
    EXPECT_EQ(statusTexts(),
              (QStringList{"(nPort 35) R2 ---> 1", "(nPort 35) R2 ---> -3",
                           "(nPort 3) " + kLongMf + "#", "(nPort 3) " + kLongMf + "#",
                           "(nPort 3) " + kLongMf + "#", "(nPort 3) " + kLongMf + "€"}));
}

TEST_F(SignallingTraceTest, AnAccentedDigitIsSavedAsItsSingleByte) {
    board->sink->OnDigitDetected(3, 0xE9);
    EXPECT_EQ(statusTexts(), QStringList{"(nPort 3) " + kLongMf + "é"});
    click("btnSalvarlog");
    QFile saved(programFolder() + "Log.txt");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "<14:05:12>(nPort 3) MF ---------------------> \xe9\r\n");
}

TEST_F(SignallingTraceTest, CallerIdIsJoinedWithoutABlankInTheCodePage) {
    const QString longNumber(10000, QLatin1Char('8'));
    board->sink->OnCallerID(5, "");
    board->sink->OnCallerID(5, "1133334444");
    board->sink->OnCallerID(35, QString::fromUtf8("João 漢"));
    board->sink->OnCallerID(5, longNumber);
    EXPECT_EQ(statusTexts(), (QStringList{"(nPort 5) (OnCallerID) - CallerID:",
                                          "(nPort 5) (OnCallerID) - CallerID:1133334444",
                                          "(nPort 35) (OnCallerID) - CallerID:João ?",
                                          "(nPort 5) (OnCallerID) - CallerID:" + longNumber}));
}

TEST_F(SignallingTraceTest, ErrorsCarryNoPortSoAChannelFilterHidesThem) {
    board->sink->OnErrorDetected(2, -7);
    EXPECT_EQ(statusLines(), QStringList{"<14:05:12>(OnErrorDetected) - Erro: -7"});

    setText("txtCanal", "5");
    form->statusLog().clear();
    board->sink->OnErrorDetected(5, 5);
    board->sink->OnE1Alarm(5, 5, 16, 1);
    board->sink->OnR2Received(35, 1);
    EXPECT_EQ(statusTexts(), QStringList{"(nPort 35) R2 ---> 1"});
}

}  // namespace

}  // namespace calllog
