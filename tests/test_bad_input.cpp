// Values no sound board sends and texts no careful operator types: nothing crashes, nothing
// is read or written past a buffer or a counter, and what is shown stays well formed.
#include <algorithm>
#include <stdexcept>

#include <QFile>
#include <QLineEdit>

#include "pane/LogPane.h"
#include "tests/support/FormFixture.h"

namespace calllog {

namespace {

class BadInputTest : public FormFixture {
  protected:
    void SetUp() override {
        createForm();
        clearStatus();
        board->clearCalls();
    }
    void clearStatus() { form->statusLog().clear(); }
    board::BoardEvents& events() const { return *board->sink; }

    // Typed key by key where the keyboard has the keys; pasted whole otherwise.
    void enter(const char* editName, const QString& text) {
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() < 0x80;
        });
        if (ascii) {
            setText(editName, text);
        } else {
            child<QLineEdit>(editName)->setText(text);
        }
    }

    // Every counter of 1-360 still at zero.
    bool countersUntouched() const {
        for (int port = 1; port <= TForm1Cls::kCountedPorts; ++port) {
            if (form->portCallCount(port) != 0) {
                return false;
            }
        }
        return true;
    }
};

class OddPort : public BadInputTest, public ::testing::WithParamInterface<int16_t> {};

// A whole call, with its trace, on a port that no board has.
TEST_P(OddPort, EveryEventRunsAndTouchesNoCounter) {
    const int16_t port = GetParam();
    callerIdBytes = "1133334444";
    e1NumberBytes = "2100";
    events().OnLoggerEvent(port, 22);
    events().OnRecordStart(port);
    events().OnR2Received(port, 1);
    events().OnDigitDetected(port, '5');
    events().OnCallerID(port, QStringLiteral("1133334444"));
    events().OnLoggerEvent(port, 4);
    events().OnLoggerEvent(port, 23);
    events().OnRecordStop(port, 1);

    const QStringList lines = statusLines();
    ASSERT_EQ(lines.size(), 11);
    const QString portPart = QStringLiteral("(nPort %1) ").arg(port);
    for (const QString& line : lines) {
        // Only a port above 0 is named; 0 and below are lines about no port.
        EXPECT_EQ(line.contains(QStringLiteral("(nPort ")), port > 0) << line.toStdString();
        if (port > 0) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("<14:05:12>") + portPart));
        }
    }
    EXPECT_TRUE(countersUntouched());
    EXPECT_EQ(form->portCallCount(port), 0);
    EXPECT_EQ(labelText("lblCanaisEmGravacao"), "0");

    // The library is still asked to record and to stop, in the hour folder.
    const auto recordings = board->callsNamed("RecordFile");
    ASSERT_EQ(recordings.size(), 1U);
    const std::string place = (programFolder() + "14/GLogger").toStdString();
    EXPECT_NE(recordings[0].find("," + place), std::string::npos) << recordings[0];
    EXPECT_EQ(board->callsNamed("StopRecordFile"),
              std::vector<std::string>{"StopRecordFile(" + std::to_string(port) + ")"});
    EXPECT_EQ(board->callsNamed("DisableInputBuffer"),
              std::vector<std::string>{"DisableInputBuffer(" + std::to_string(port) + ")"});
}

INSTANTIATE_TEST_SUITE_P(OutsideEveryBoard, OddPort,
                         ::testing::Values(int16_t{0}, int16_t{-1}, int16_t{361}, int16_t{32767},
                                           int16_t{-32768}));

TEST_F(BadInputTest, UnknownCodesAndConditionsWriteNothingAndCallNothing) {
    for (const int16_t code : {0, 8, 19, 24, 255, -1, 32767, -32768}) {
        events().OnLoggerEvent(5, static_cast<int16_t>(code));
    }
    // Alarm codes that are not one known bit, whatever their data.
    for (const int16_t code : {0, 3, 12, 255, 256, -1, 32767, -32768}) {
        for (const int16_t data : {1, 0, -1, 32767}) {
            events().OnE1Alarm(1, 1, static_cast<int16_t>(code), static_cast<int16_t>(data));
        }
    }
    EXPECT_TRUE(statusLines().isEmpty());
    EXPECT_TRUE(board->calls.empty());
    EXPECT_TRUE(libraryCalls.empty());
}

TEST_F(BadInputTest, ExtremeBoardsSignalsAndCodesAreWrittenInDecimal) {
    events().OnE1Alarm(-32768, 32767, 16, 1);
    events().OnE1Alarm(32767, -32768, 2, -32768);
    events().OnErrorDetected(-32768, -32768);
    events().OnErrorDetected(32767, 32767);
    events().OnR2Received(5, -32768);
    events().OnR2Received(35, 32767);
    EXPECT_EQ(statusTexts(), (QStringList{
                                 "(OnE1Alarm) - Placa -32768 ->Perda de sinal ON",
                                 "(OnE1Alarm) - Placa 32767 ->Alarme remoto OFF",
                                 "(OnErrorDetected) - Erro: -32768",
                                 "(OnErrorDetected) - Erro: 32767",
                                 "(nPort 5) R2 --------------------------> -32768",
                                 "(nPort 35) R2 ---> 32767",
                             }));
}

TEST_F(BadInputTest, DigitsOutsideOneByteKeepOnlyTheirLowByte) {
    events().OnDigitDetected(3, 0x100 + '#');
    events().OnDigitDetected(3, -32768 + '5');
    events().OnDigitDetected(3, -1);
    events().OnDigitDetected(3, 0);
    const QString arrow = QStringLiteral("(nPort 3) MF ---------------------> ");
    EXPECT_EQ(statusTexts(),
              (QStringList{arrow + "#", arrow + "5", arrow + QChar(0xFF), arrow + QChar(u'\0')}));
}

TEST_F(BadInputTest, CallerNumbersFromEmptyToTenThousandCharacters) {
    const QString longNumber(10000, QLatin1Char('9'));
    events().OnCallerID(5, QString());
    events().OnCallerID(5, longNumber);
    events().OnCallerID(5, QStringLiteral("\u260E12"));  // outside the code page
    EXPECT_EQ(statusTexts(), (QStringList{"(nPort 5) (OnCallerID) - CallerID:",
                                          "(nPort 5) (OnCallerID) - CallerID:" + longNumber,
                                          "(nPort 5) (OnCallerID) - CallerID:?12"}));
}

// The library fills the whole 257 bytes with no NUL: the texts end at the buffer's end.
TEST_F(BadInputTest, CallerDataFillingTheWholeBufferIsTakenToItsEnd) {
    callerIdBytes = QByteArray(10000, '1');
    e1NumberBytes = QByteArray(board::kCallerDataSize, '2');
    events().OnLoggerEvent(5, 22);
    const QString callerId(board::kCallerDataSize, QLatin1Char('1'));
    const QString e1Number(board::kCallerDataSize, QLatin1Char('2'));
    EXPECT_EQ(statusTexts().value(0),
              "(nPort 5) (OnLoggerEvent) - Logger LineReady Entrante"
              "(Caller ID: " +
                  callerId + ", E1 Number: " + e1Number + ")");
    EXPECT_EQ(incomingLines().value(1), "<14:05:12>(nPort 5) (OnLoggerEvent) - Entrante(ID: " +
                                            callerId + ", E1 Nº: " + e1Number + ")");
}

TEST_F(BadInputTest, ErrorTextFillingTheWholeBufferIsTakenToItsEnd) {
    board->status["StartLibrary"] = 5;
    board->errorText = QByteArray(board::kTextBufferSize + 40, 'e');
    click("btnInicia");
    EXPECT_EQ(statusTexts(), QStringList{"Nao foi possivel inicializar a placa.nRet 5 (" +
                                         QString(board::kTextBufferSize, QLatin1Char('e')) + ") "});
}

// A fault that ends an event's handler: named once on standard error, and the window goes
// on with the next event.
TEST_F(BadInputTest, AFaultThatEndsAnEventIsWrittenOnceAndTheWindowGoesOn) {
    board->onCall = [](const std::string& call) {
        if (call.starts_with("GetLoggerDirection")) {
            throw std::runtime_error("direção ilegível");
        }
    };
    testing::internal::CaptureStderr();
    events().OnLoggerEvent(5, 22);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Project1: o evento qdrLoggerEvent terminou com erro: direção ilegível\n");
    EXPECT_TRUE(statusLines().isEmpty());
    EXPECT_TRUE(dialogs->errors.isEmpty());

    board->onCall = nullptr;
    testing::internal::CaptureStderr();
    events().OnLoggerEvent(5, 22);
    events().OnR2Received(5, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(board->callsNamed("RecordFile").size(), 1U);
    EXPECT_EQ(statusTexts().value(2), "(nPort 5) R2 --------------------------> 1");
}

// What the operator may type as the silence threshold.
struct TypedNumber {
    const char* text;  // UTF-8
    bool valid;
    int value;
};

void PrintTo(const TypedNumber& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

const TypedNumber kTyped[] = {
    {" -24", true, -24},
    {"+12", true, 12},
    {"-0", true, 0},
    {"$C", true, 12},
    {"-$2a", true, -42},
    {"0x0C", true, 12},
    {"X0c", true, 12},
    {"000000000000000000012", true, 12},
    {"-24 ", false, 0},
    {"- 24", false, 0},
    {"--24", false, 0},
    {"+-24", false, 0},
    {"", false, 0},
    {"   ", false, 0},
    {"-", false, 0},
    {"$", false, 0},
    {"0x", false, 0},
    {"12.0", false, 0},
    {"1e1", false, 0},
    {"-24dB", false, 0},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"$100000000", false, 0},
    {"\u221224", false, 0},      // a minus sign that is not the hyphen
    {"\uFF11\uFF12", false, 0},  // full-width digits
    {"\u0661\u0662", false, 0},  // Arabic-Indic digits
    {"\u00A012", false, 0},      // a no-break space before
    {"d\u00E9cimo", false, 0},   // letters with accents
    {"\u0033\u0301", false, 0},  // a digit with a combining accent
    {"\u00A0", false, 0},        // a lone no-break space
    {"\t", false, 0},            // control characters: blank to the trim only
    {" \r\n\x1f", false, 0},
    {"\t7", false, 0},
    {"5 ", false, 0},
};

class TypedThreshold : public BadInputTest, public ::testing::WithParamInterface<TypedNumber> {};

TEST_P(TypedThreshold, ReachesTheLibraryOrShowsTheConversionError) {
    const TypedNumber& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    click("btnInicia");
    enter("txtLimiar", text);
    ASSERT_EQ(child<QLineEdit>("txtLimiar")->text(), text);
    board->clearCalls();
    click("btnLoggerOn");
    const auto thresholds = board->callsNamed("SetSilenceThreshold");
    if (c.valid) {
        EXPECT_TRUE(dialogs->errors.isEmpty());
        ASSERT_EQ(thresholds.size(), 60U);
        EXPECT_EQ(thresholds.front(), "SetSilenceThreshold(1," + std::to_string(c.value) + ")");
    } else {
        EXPECT_EQ(dialogs->errors, QStringList{"'" + text + "' is not a valid integer value"});
        EXPECT_TRUE(thresholds.empty());
    }
    // The window goes on: the next command runs as usual.
    click("btnLoggerOff");
    EXPECT_EQ(board->callsNamed("DestroyLogger").size(), 60U);
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedThreshold, ::testing::ValuesIn(kTyped));

class TypedFilter : public BadInputTest, public ::testing::WithParamInterface<TypedNumber> {
  protected:
    // A pixel of the edit box's face, right of any text.
    QColor filterFace() const {
        auto* edit = child<QLineEdit>("txtCanal");
        return edit->grab().toImage().pixelColor(edit->width() - 5, edit->height() / 2);
    }
};

TEST_P(TypedFilter, PassesItsChannelOrDropsEveryStatusLine) {
    const TypedNumber& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const QColor plainFace = filterFace();
    enter("txtCanal", text);
    clearStatus();
    // The platform's trim takes characters up to the space, no other blank.
    const bool blank =
        std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() <= 0x20; });
    const bool unreadable = !blank && !c.valid;

    testing::internal::CaptureStderr();
    const int16_t ports[] = {0, 5, 12, 35, 42, -24, 6, -42, -12};
    for (const int16_t port : ports) {
        events().OnR2Received(port, 1);
    }
    // A whole call on a port that the filter may drop: recorded, stopped and counted.
    events().OnLoggerEvent(7, 22);
    events().OnRecordStart(7);
    events().OnLoggerEvent(7, 23);
    events().OnRecordStop(7, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    QStringList expected;
    for (const int16_t port : ports) {
        if (blank || (c.valid && (port == c.value || port == c.value + 30))) {
            expected << (port > 0 ? QStringLiteral("(nPort %1) ").arg(port) : QString()) +
                            (port >= 31 ? "R2 ---> 1" : "R2 --------------------------> 1");
        }
    }
    const QStringList texts = statusTexts();
    EXPECT_EQ(texts.mid(0, expected.size()), expected);
    EXPECT_EQ(texts.size() > expected.size(),
              blank || (c.valid && (c.value == 7 || c.value == -23)));
    EXPECT_EQ(board->callsNamed("RecordFile").size(), 1U);
    EXPECT_EQ(board->callsNamed("StopRecordFile"), std::vector<std::string>{"StopRecordFile(7)"});
    EXPECT_EQ(form->portCallCount(7), 1);
    EXPECT_EQ(labelText("lblCanaisEmGravacao"), "0");
    EXPECT_EQ(incomingLines().size(), 2);
    EXPECT_TRUE(dialogs->errors.isEmpty());

    // The edit box says what the events could not: its text is no number.
    EXPECT_EQ(filterFace() != plainFace, unreadable) << filterFace().name().toStdString();

    // From a command a filter that is no number shows its error; the panes are saved.
    click("btnSalvarlog");
    EXPECT_EQ(dialogs->errors.size(), unreadable ? 1 : 0);
    EXPECT_TRUE(QFile::exists(programFolder() + "Log_Saintes.txt"));

    // A readable filter clears the mark.
    enter("txtCanal", QStringLiteral("5"));
    EXPECT_EQ(filterFace(), plainFace);
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedFilter, ::testing::ValuesIn(kTyped));

}  // namespace

}  // namespace calllog
