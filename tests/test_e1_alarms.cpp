// Reports of the E1 framers' alarms.
#include "core/AlarmText.h"
#include "pane/LogPane.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

// Checks how an alarm code and its data become a line in the status log. The table pairs each
// known code with its on and off texts. The first tests call alarmText directly; those on
// E1AlarmTest send reports through the board's sink to see the whole line, or its absence.
struct AlarmCase {
    int16_t code;
    const char* on;
    const char* off;  // nullptr: no line
};

const AlarmCase kAlarms[] = {
    {1, " ->Escorregamento (problema de sincronismo)", nullptr},
    {2, " ->Alarme remoto ON", " ->Alarme remoto OFF"},
    {4, " ->Indicação de alarme ON", " ->Indicação de alarme OFF"},
    {8, " ->Indicação de alarme canal 16 ON", " ->Indicação de alarme canal 16 OFF"},
    {16, " ->Perda de sinal ON", " ->Perda de sinal OFF"},
    {32, " ->Reservado ON", " ->Reservado OFF"},
    {64, " ->Sincronismo de multiquadro ON", " ->Sincronismo de multiquadro OFF"},
    {128, " ->Sincronismo de quadro ON", " ->Sincronismo de quadro OFF"},
};

TEST(AlarmTextTest, EachConditionBeginsWithDataOneAndEndsWithAnyOther) {
    for (const AlarmCase& c : kAlarms) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(calllog::alarmText(c.code, 1), QString::fromUtf8(c.on));
        // Only 1 means on: 5 is odd and -1 has all its bits set, so testing data as a flag or a
        // bit would fail here.
        for (const int16_t data : {0, 2, 5, -1}) {
            const auto off = calllog::alarmText(c.code, data);
            if (c.off == nullptr) {
                EXPECT_FALSE(off.has_value());
            } else {
                EXPECT_EQ(off, QString::fromUtf8(c.off));
            }
        }
    }
}

TEST(AlarmTextTest, CodesThatAreNotOneKnownBitHaveNoText) {
    // The code must match as a whole: 3 is 1 + 2, 96 is 32 + 64 and 255 is all eight at once,
    // while 256 and 512 are single bits past the table.
    for (const int16_t code : {0, 3, 6, 96, 255, 256, 512, -1, -128, -32768, 32767}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(calllog::alarmText(code, 1).has_value());
        EXPECT_FALSE(calllog::alarmText(code, 0).has_value());
    }
}

class E1AlarmTest : public FormFixture {
  protected:
    void SetUp() override {
        createForm();
        // Drops whatever creating the form logged, so the tests can compare the complete list.
        form->statusLog().clear();
    }
};

TEST_F(E1AlarmTest, ReportsNameTheBoardAndCarryNoPort) {
    board->sink->OnE1Alarm(2, 1, 16, 1);
    board->sink->OnE1Alarm(1, 0, 2, 0);
    board->sink->OnE1Alarm(1, 0, 2, 5);
    board->sink->OnE1Alarm(1, 0, 1, 1);
    board->sink->OnE1Alarm(1, 0, 1, 0);
    board->sink->OnE1Alarm(1, 0, 3, 1);
    // Six reports give four lines: the end of code 1 and the combined code 3 leave none.
    EXPECT_EQ(statusLines(), (QStringList{"<14:05:12>(OnE1Alarm) - Placa 2 ->Perda de sinal ON",
                                          "<14:05:12>(OnE1Alarm) - Placa 1 ->Alarme remoto OFF",
                                          "<14:05:12>(OnE1Alarm) - Placa 1 ->Alarme remoto OFF",
                                          "<14:05:12>(OnE1Alarm) - Placa 1 ->Escorregamento "
                                          "(problema de sincronismo)"}));
}

TEST_F(E1AlarmTest, AChannelFilterHidesEveryAlarm) {
    setText("txtCanal", "5");
    // Board 5 is hidden under filter 5 too, so the board number is not taken for a channel.
    board->sink->OnE1Alarm(5, 5, 16, 1);
    board->sink->OnE1Alarm(1, 0, 1, 1);
    EXPECT_TRUE(statusLines().isEmpty());
}

}  // namespace

}  // namespace calllog
