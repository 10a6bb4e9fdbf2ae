// The platform's text-to-integer rules, as the channel filter and the threshold use them.
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "core/IntegerConversion.h"
#include "core/PlatformError.h"

namespace calllog {

namespace {

struct ConversionCase {
    std::u16string_view text;
    std::optional<int32_t> value;  // nullopt: the text is not a whole number
};

QString textOf(const ConversionCase& c) {
    return QString::fromUtf16(c.text.data(), static_cast<qsizetype>(c.text.size()));
}

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << '"' << textOf(c).toStdString() << '"';
}

class IntegerConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(IntegerConversion, TryStrToIntAndStrToIntAgree) {
    const QString text = textOf(GetParam());
    EXPECT_EQ(calllog::tryStrToInt(text), GetParam().value);
    if (GetParam().value) {
        EXPECT_EQ(calllog::StrToInt(text), *GetParam().value);
    } else {
        try {
            calllog::StrToInt(text);
            ADD_FAILURE() << "no error raised";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.message(), "'" + text + "' is not a valid integer value");
        }
    }
}

constexpr std::optional<int32_t> kFails = std::nullopt;

INSTANTIATE_TEST_SUITE_P(Decimal, IntegerConversion,
                         ::testing::Values(ConversionCase{u"0", 0}, ConversionCase{u"7", 7},
                                           ConversionCase{u"+7", 7}, ConversionCase{u"-7", -7},
                                           ConversionCase{u"007", 7}, ConversionCase{u" 7", 7},
                                           ConversionCase{u"   -24", -24},
                                           ConversionCase{u"2147483647", 2147483647},
                                           ConversionCase{u"-2147483648", INT32_MIN},
                                           ConversionCase{u"2147483648", kFails},
                                           ConversionCase{u"-2147483649", kFails},
                                           ConversionCase{u"4294967296", kFails},
                                           ConversionCase{u"99999999999999999999999", kFails}));

INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, IntegerConversion,
    ::testing::Values(ConversionCase{u"$1F", 31}, ConversionCase{u"0x1f", 31},
                      ConversionCase{u"0X1F", 31}, ConversionCase{u"x1F", 31},
                      ConversionCase{u"X1f", 31}, ConversionCase{u" $10", 16},
                      ConversionCase{u"-$10", -16}, ConversionCase{u"$7FFFFFFF", 2147483647},
                      ConversionCase{u"$80000000", INT32_MIN}, ConversionCase{u"$FFFFFFFF", -1},
                      ConversionCase{u"$00000000FF", 255}, ConversionCase{u"$100000000", kFails},
                      ConversionCase{u"0x", kFails}, ConversionCase{u"$", kFails},
                      ConversionCase{u"x", kFails}, ConversionCase{u"$1G", kFails},
                      ConversionCase{u"0x0x1", kFails}, ConversionCase{u"$-1", kFails}));

INSTANTIATE_TEST_SUITE_P(
    NotWholeNumbers, IntegerConversion,
    ::testing::Values(ConversionCase{u"", kFails}, ConversionCase{u"   ", kFails},
                      ConversionCase{u"\t", kFails}, ConversionCase{u"\t7", kFails},
                      ConversionCase{u"7 ", kFails}, ConversionCase{u"- 7", kFails},
                      ConversionCase{u"+", kFails}, ConversionCase{u"-", kFails},
                      ConversionCase{u"+-7", kFails}, ConversionCase{u"--7", kFails},
                      ConversionCase{u"abc", kFails}, ConversionCase{u"12a", kFails},
                      ConversionCase{u"1e3", kFails}, ConversionCase{u"1,000", kFails},
                      ConversionCase{u"1.0", kFails}, ConversionCase{u"\u0663", kFails},
                      ConversionCase{u"\uFF17", kFails}, ConversionCase{u"\u00A07", kFails},
                      ConversionCase{u"\u00A0", kFails}));

using namespace std::string_view_literals;

// The platform reads the text as a C string: its first NUL ends it.
INSTANTIATE_TEST_SUITE_P(EndsAtNul, IntegerConversion,
                         ::testing::Values(ConversionCase{u"12\0ab"sv, 12},
                                           ConversionCase{u"-$1F\0\0"sv, -31},
                                           ConversionCase{u" 7\0 8"sv, 7},
                                           ConversionCase{u"\0"sv, kFails},
                                           ConversionCase{u"\0"
                                                          u"12"sv,
                                                          kFails},
                                           ConversionCase{u"0x\0"
                                                          u"1"sv,
                                                          kFails}));

}  // namespace

}  // namespace calllog
