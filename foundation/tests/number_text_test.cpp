/*
 * Checks the conversions between numbers and text: singles, integers, times and dates written out,
 * and text read back as singles, extended values, integers and target ranges. Tables give the
 * exact expected string, so the padding and the blank or minus in front count as much as the
 * digits. Random tests add wide coverage by comparing with std::to_chars and std::from_chars, or
 * by reading a written value back. The formatters depend on process-wide settings, so the tests
 * that change those run on a fixture that puts them back, and the locale test restores both
 * locales by hand.
 */
#include "foundation/number_text.h"
#include "foundation/shown_number.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace number_text_test {

// Keeps the process-wide settings of the conversions as a test found them.
class NumberTextGlobals : public testing::Test {
protected:
    // GoogleTest runs this even after a fatal assertion has ended the test body, so a failing test
    // does not pass its settings on to the next one.
    void TearDown() override
    {
        use_country_specific_number_format = saved_switch_;
        windows_decimalseparator = saved_separator_;
        program_format_settings = saved_settings_;
    }

private:
    // GoogleTest builds a new fixture object for each test, so these initialisers copy the
    // settings before the body can change them.
    bool saved_switch_ = use_country_specific_number_format;
    QChar saved_separator_ = windows_decimalseparator;
    format_settings saved_settings_ = program_format_settings;
};

// One row of a formatter table. The loops cast width to uint8_t for the call, so a row's width
// must stay within 0 to 255 or it would wrap.
struct formatted_case {
    float x;
    int width;
    int decimals;
    const char* expected;
};

// Reinterprets a bit pattern as a single, which reaches values that are awkward to write as
// literals: float_bits(1) is the smallest subnormal, expected as " 1.4E-0045". Arbitrary bits may
// also give an infinity or a NaN, which the random tests have to skip.
float float_bits(uint32_t bits)
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

const float quiet_nan = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();
// The upper end of fixed notation: the main table expects this value in scientific form even with
// decimals 0, and the next smaller single still written out in full.
const float two_to_119 = std::ldexp(1.0f, 119);
const float below_two_to_119 = std::nextafter(two_to_119, 0.0f);

// The exact decimal digits of a single (its expansion has fewer than 120 significant digits).
std::string exact_scientific(float x)
{
    // Widening to double is exact, so the digits are those of the single itself. Sign, 121 digits,
    // point and exponent stay well below 200 characters.
    char buffer[200];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(x),
                                      std::chars_format::scientific, 120);
    // std::to_chars writes no terminating zero, so the end must come from result.ptr.
    return std::string(buffer, result.ptr);
}

// Whether the exact value lies exactly halfway at the given number of significant digits.
bool is_tie_at(float x, int significant)
{
    // With the point removed, digits[significant] is the first digit that rounding drops; a tie is
    // a 5 there with nothing but zeros behind it. For 2.5 at one significant digit the string is
    // "25000..." and the answer is true; for 0.35f it is "34999..." and the answer is false. The
    // count must not be negative, because it is used as an index.
    const std::string exact = exact_scientific(std::fabs(x));
    const std::string mantissa = exact.substr(0, exact.find('e'));
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    return digits[static_cast<size_t>(significant)] == '5'
           && digits.find_first_not_of('0', static_cast<size_t>(significant) + 1) == std::string::npos;
}


TEST(NumberTextSingleToString, FormsAndRoundingOfTheMainFormatter)
{
    // In scientific notation the width sets the digits: the places after the point are width - 9,
    // held between 1 and 17. So width 12 gives " 1.235E+0003", width 0 still gives one place, and
    // width 30 gives 17 places with blanks in front. A positive number keeps a blank in the sign
    // column. In fixed notation -0.004 at two decimals keeps its minus, while -0.04 at one decimal
    // becomes a bare "0.0" that ignores width 6.
    const formatted_case cases[] = {
        // fixed notation, half away from zero at the requested place
        {1.5f, 8, 3, "   1.500"},
        {0.125f, 0, 2, "0.13"},
        {2.5f, 0, 0, "3"},
        {0.5f, 0, 0, "1"},
        {-0.5f, 0, 0, "-1"},
        {0.35f, 0, 1, "0.3"},  // 0.3499999940...
        {0.15f, 0, 1, "0.2"},  // 0.1500000059...
        {0.0f, 0, 0, "0"},
        {0.0f, 5, 2, " 0.00"},
        {123.0f, 2, 0, "123"},
        {-0.004f, 0, 2, "-0.00"},
        {-0.3f, 0, 0, "-0"},
        {-0.04f, 6, 1, "0.0"},
        {-0.0f, 4, 1, " 0.0"},
        {9.96f, 0, 1, "10.0"},
        // exact digits up to the 18th significant one, zeros beyond it
        {0.1f, 0, 9, "0.100000001"},
        {0.1f, 0, 20, "0.10000000149011611900"},
        {1.0e30f, 0, 0, "1000000015047466220000000000000"},
        {below_two_to_119, 0, 1, "664613958278376679000000000000000000.0"},
        {1.0e-35f, 0, 2, "0.00"},
        // scientific notation: decimals < 0, or beyond the fixed range
        {1234.5f, 12, -1, " 1.235E+0003"},
        {1234.5f, 0, -1, " 1.2E+0003"},
        {-2.5e-5f, 10, -1, "-2.5E-0005"},
        {7.0e35f, 0, 2, " 7.0E+0035"},
        {two_to_119, 0, 0, " 6.6E+0035"},
        {1.0e-37f, 0, 3, " 1.0E-0037"},
        {9.9e-36f, 0, 2, " 9.9E-0036"},
        {0.0f, 0, -1, " 0.0E+0000"},
        {-1.0f, 0, -5, "-1.0E+0000"},
        {9.96f, 0, -1, " 1.0E+0001"},
        {float_bits(1), 0, -1, " 1.4E-0045"},
        {std::numeric_limits<float>::max(), 26, -1, " 3.40282346638528860E+0038"},
        {1.5f, 30, -1, "     1.50000000000000000E+0000"},
        {-1.5f, 11, -1, "-1.50E+0000"},
        // special values
        {quiet_nan, 6, 2, "   Nan"},
        {quiet_nan, 0, -1, "Nan"},
        {infinity, 0, 2, "+Inf"},
        {-infinity, 5, -1, " -Inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " width " << c.width << " decimals " << c.decimals);
        EXPECT_EQ(single_to_string(c.x, static_cast<uint8_t>(c.width), c.decimals), QString::fromLatin1(c.expected));
    }
}

// A value shown to the user that rounds to zero reads without a minus sign at any number of
// decimals, in the width asked for; other values and the special values read as single_to_string
// gives them.
TEST(NumberTextSingleToString, ShownValuesThatRoundToZeroHaveNoMinusSign)
{
    // Dropping the minus must not shorten the field: -0.4 at width 10 is nine blanks and a 0. The
    // sign stays when a digit survives rounding, as in -0.006 to "-0.01", and in scientific
    // notation, where the value is not rounded to zero.
    const struct {
        float x;
        int width;
        int decimals;
        const char* expected;
    } cases[] = {
        {-0.001f, 8, 2, "    0.00"},      {-0.4f, 10, 0, "         0"}, {-0.0f, 0, 3, "0.000"},
        {-0.04f, 6, 1, "0.0"},            {-0.006f, 0, 2, "-0.01"},     {-2.5e-5f, 10, -1, "-2.5E-0005"},
        {-infinity, 0, 2, "-Inf"},        {-10.0f, 0, 0, "-10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " width " << c.width << " decimals " << c.decimals);
        EXPECT_EQ(single_to_shown_string(c.x, static_cast<uint8_t>(c.width), c.decimals), QString::fromLatin1(c.expected));
    }
}

TEST(NumberTextSingleToString, DecimalsAboveTwoHundredSixteenCountAsTwoHundredSixteen)
{
    // 216 decimals of 1.5 are the 5 followed by 215 zeros; a request for 100000 must give that
    // same text.
    const QString text = single_to_string(1.5f, 0, 100000);
    EXPECT_EQ(text, QStringLiteral("1.5") + QString(215, QLatin1Char('0')));
    EXPECT_EQ(single_to_string(1.5f, 0, 216), text);
}

TEST(NumberTextSingleToString, ScientificDigitsAgreeWithTheExactValue)
{
    // The fixed seed makes the sequence repeatable, so a failure can be reproduced. Random bit
    // patterns spread over all exponents, subnormals included, which evenly distributed values
    // would hardly reach.
    std::mt19937 random(20240601);
    for (int i = 0; i < 20000; ++i) {
        const float x = float_bits(static_cast<uint32_t>(random()));
        // One exponent pattern in 256 means infinity or NaN, and those have no digits to compare.
        if (!std::isfinite(x))
            continue;
        const QString text = single_to_string(x, 26, -1);
        // Width 26 is the full form: sign column, one digit, point, 17 digits and a six-character
        // exponent such as "E+0038".
        ASSERT_EQ(text.size(), 26);
        float back = 0;
        // std::from_chars accepts no leading blank, so the sign column is cut off and the
        // comparison uses the absolute value.
        const std::string ascii = text.mid(1).toStdString();
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), back);
        ASSERT_EQ(std::fabs(x), back) << ascii;
        // std::to_chars rounds an exact half to even, while this formatter rounds it away from
        // zero, so ties would differ without either being wrong.
        if (is_tie_at(x, 18))
            continue;
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(x)),
                                       std::chars_format::scientific, 17);
        std::string expected(buffer, end.ptr);
        // "1.2e+05" -> "1.2E+0005"
        const auto e = expected.find('e');
        // std::stoi accepts the leading plus, so "+05" becomes 5. The exponent of a single has at
        // most two digits, so the zero count 4 - size below cannot go negative.
        const int exponent = std::stoi(expected.substr(e + 1));
        const std::string exponent_text = std::to_string(std::abs(exponent));
        expected = expected.substr(0, e) + (exponent < 0 ? "E-" : "E+") + std::string(4 - exponent_text.size(), '0')
                   + exponent_text;
        ASSERT_EQ(ascii, expected);
    }
}

TEST(NumberTextSingleToString, FixedDigitsAgreeWithTheExactValue)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> values(-1.0e7f, 1.0e7f);
    for (int i = 0; i < 20000; ++i) {
        const float x = values(random);
        // Zero to nine decimals on values below 1.0e7 need at most 16 significant digits, which
        // stays under the 18 after which the formatter writes zeros.
        const int decimals = i % 10;
        const std::string exact = exact_scientific(x);
        const int exponent = std::stoi(exact.substr(exact.find('e') + 1));
        // exponent + 1 + decimals is the number of significant digits kept. For 1234.5 at 0
        // decimals that is 4, the next digit is a lone 5, and the tie is skipped. A negative
        // count, as for 0.004 at 0 decimals, means the value lies far below the rounding place,
        // and it must be caught before is_tie_at uses it as an index.
        if (exponent + 1 + decimals < 0 || is_tie_at(x, exponent + 1 + decimals))
            continue;
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(x),
                                       std::chars_format::fixed, decimals);
        ASSERT_EQ(single_to_string(x, 0, decimals).toStdString(), std::string(buffer, end.ptr));
    }
}

TEST(NumberTextSingleToString, ResultsDoNotDependOnTheLocale)
{
    const QLocale saved_default;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A later setlocale call may overwrite the string this pointer refers to, so the name is
    // copied at once.
    const std::string saved_numeric = std::setlocale(LC_NUMERIC, nullptr);
    const char* german = nullptr;
    // The spelling of the German locale differs between systems; the first name that setlocale
    // accepts stays active for the conversions below.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            german = name;
            break;
        }
    }
    // All conversions run while both locales are German, and the checks wait until the locales are
    // back. The second read reuses value, so only the returned flags are checked.
    float value = 0;
    const bool read = number_from_string(QStringLiteral("1.5"), value);
    const bool comma_read = number_from_string(QStringLiteral("1,5"), value);
    const QString fixed = single_to_string(1.5f, 0, 2);
    const QString scientific = single_to_string(-2.5e-5f, 10, -1);
    const long double extended = float_from_text(QStringLiteral("2.25e1"), 0);
    const QString integer = integer_to_string(-1234567, 0);
    std::setlocale(LC_NUMERIC, saved_numeric.c_str());
    QLocale::setDefault(saved_default);

    EXPECT_TRUE(read);
    EXPECT_FALSE(comma_read);
    EXPECT_EQ(fixed, QStringLiteral("1.50"));
    EXPECT_EQ(scientific, QStringLiteral("-2.5E-0005"));
    EXPECT_EQ(extended, 22.5L);
    EXPECT_EQ(integer, QStringLiteral("-1234567"));
    // The skip comes after the expectations, so the checks under the German Qt locale count even
    // where the C library has no German locale.
    if (!german)
        GTEST_SKIP() << "no German C library locale installed; checked under the German Qt locale only";
}

TEST_F(NumberTextGlobals, CountrySpecificFormatterWithTheSwitchOff)
{
    use_country_specific_number_format = false;
    // With the switch off this formatter keeps both the minus and the padding for -0.04, where
    // single_to_string returns a bare "0.0". The two further calls expect the same text as the
    // main formatter gives.
    EXPECT_EQ(single_to_string_cs(-0.04f, 6, 1), QStringLiteral("  -0.0"));
    EXPECT_EQ(single_to_string(-0.04f, 6, 1), QStringLiteral("0.0"));
    EXPECT_EQ(single_to_string_cs(1.5f, 8, 3), QStringLiteral("   1.500"));
    EXPECT_EQ(single_to_string_cs(1234.5f, 12, -1), QStringLiteral(" 1.235E+0003"));
}

TEST_F(NumberTextGlobals, CountrySpecificFormatterWithTheSwitchOn)
{
    use_country_specific_number_format = true;
    program_format_settings.decimal_separator = QLatin1Char('.');
    // With the switch on, width counts significant digits and adds no blanks: 1234.5678 with width
    // 3 becomes "1.23E3", and 12.5 with width 7 stays "12.50". Negative decimals give up to 15
    // significant digits without trailing zeros, so the rounding error of the single 0.1 becomes
    // visible.
    const formatted_case cases[] = {
        {1234.5678f, 7, 2, "1234.57"},
        {12.5f, 7, 2, "12.50"},
        {0.001f, 7, 2, "0.00"},
        {-0.001f, 7, 2, "0.00"},
        {-3.0f, 7, 0, "-3"},
        {1234.5678f, 3, 2, "1.23E3"},
        {9999.996f, 7, 2, "10000.00"},
        {0.1f, 0, -1, "0.100000001490116"},
        {1.5f, 0, -1, "1.5"},
        {1.0e20f, 0, -1, "1.00000002004088E20"},
        {-0x1p-22f, 0, -1, "-2.38418579101563E-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " width " << c.width << " decimals " << c.decimals);
        EXPECT_EQ(single_to_string_cs(c.x, static_cast<uint8_t>(c.width), c.decimals),
                  QString::fromLatin1(c.expected));
    }
    // The separator is read at the time of the call, so a change between two calls takes effect at
    // once.
    program_format_settings.decimal_separator = QLatin1Char(',');
    EXPECT_EQ(single_to_string_cs(12.5f, 7, 2), QStringLiteral("12,50"));
}

TEST(NumberTextPlatformFormats, GeneralFormat)
{
    const format_settings settings;
    // Precision counts significant digits, and trailing zeros are dropped. Fixed notation holds
    // down to 0.00001 and up to as many integer digits as the precision: fifteen nines are written
    // out, while sixteen nines round up to "1E16". Negative zero loses its sign, and the special
    // values are in capitals, unlike those of single_to_string.
    struct {
        long double x;
        int precision;
        const char* expected;
    } const cases[] = {
        {0.1f, 15, "0.100000001490116"},
        {0.1L, 15, "0.1"},
        {0.0L, 15, "0"},
        {-0.0L, 15, "0"},
        {100.0L, 15, "100"},
        {1.0e-5L, 15, "0.00001"},
        {1.0e-6L, 15, "1E-6"},
        {123456789012345678.0L, 15, "1.23456789012346E17"},
        {999999999999999.0L, 15, "999999999999999"},
        {9999999999999999.0L, 15, "1E16"},
        {2.5L, 1, "3"},
        {-2.5L, 1, "-3"},
        {std::numeric_limits<long double>::quiet_NaN(), 15, "NAN"},
        {-std::numeric_limits<long double>::infinity(), 15, "-INF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(float_to_text_general(c.x, c.precision, settings), QString::fromLatin1(c.expected));
    }
}

TEST(NumberTextIntegers, RightAlignedAndNeverCut)
{
    EXPECT_EQ(integer_to_string(-5, 0), QStringLiteral("-5"));
    EXPECT_EQ(integer_to_string(5, 3), QStringLiteral("  5"));
    EXPECT_EQ(integer_to_string(-12345, 3), QStringLiteral("-12345"));
    // The smallest int32_t has no positive counterpart in 32 bits, so a conversion that simply
    // negates would overflow. Its 11 characters leave one blank at width 12.
    EXPECT_EQ(integer_to_string(std::numeric_limits<int32_t>::min(), 12), QStringLiteral(" -2147483648"));
    EXPECT_EQ(longint_to_string(7, 4), QStringLiteral("   7"));
    // This value is -2^32, which does not fit 32 bits.
    EXPECT_EQ(longint_to_string(-4294967296LL, 0), QStringLiteral("-4294967296"));
}

TEST(NumberTextTimes, MillisecondsAsHoursMinutesSeconds)
{
    // 3723004 is 3600000 + 2 * 60000 + 3 * 1000 + 4. Hours are not wrapped into days, so two days
    // and a minute read 48:01, and a negative time has one minus in front of parts taken from its
    // absolute value.
    EXPECT_EQ(ms_to_hour_minute_second_string(3723004), QStringLiteral("1:02:03:004"));
    EXPECT_EQ(ms_to_hour_minute_second_string(0), QStringLiteral("0:00:00:000"));
    EXPECT_EQ(ms_to_hour_minute_second_string(59999), QStringLiteral("0:00:59:999"));
    EXPECT_EQ(ms_to_hour_minute_second_string(2 * 86400000 + 60000), QStringLiteral("48:01:00:000"));
    EXPECT_EQ(ms_to_hour_minute_second_string(-61001), QStringLiteral("-0:01:01:001"));
}

TEST_F(NumberTextGlobals, DateAndTimeInTheProgramFormats)
{
    program_format_settings.short_date_format = QStringLiteral("dd.MM.yyyy");
    program_format_settings.long_time_format = QStringLiteral("HH:mm:ss");
    // Day, month, hour, minute and second all have one digit, so a lost leading zero would show.
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(make_time_string(moment), QStringLiteral("05.03.2024  07:08:09"));
    EXPECT_EQ(make_date_string(moment.date()), QStringLiteral("05.03.2024"));
    EXPECT_EQ(make_date_string(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    const QString now = make_time_string();
    // The date in this format takes 10 characters, so the two separating blanks start at index 10
    // whatever the current moment is.
    EXPECT_EQ(now.indexOf(QStringLiteral("  ")), 10) << now.toStdString();
}

TEST_F(NumberTextGlobals, StartValuesComeFromTheRegionWithAPointAsDecimalSeparator)
{
    // The settings first get values that the reset must replace; the semicolon differs from the
    // point expected afterwards.
    use_country_specific_number_format = true;
    program_format_settings = format_settings{};
    program_format_settings.decimal_separator = QLatin1Char(';');
    reset_number_text_globals();
    const format_settings regional = regional_format_settings();
    EXPECT_FALSE(use_country_specific_number_format);
    // The regional separator survives in windows_decimalseparator, while the program's own
    // separator becomes a point in any region.
    EXPECT_EQ(windows_decimalseparator, regional.decimal_separator);
    EXPECT_EQ(program_format_settings.decimal_separator, QLatin1Char('.'));
    EXPECT_EQ(program_format_settings.short_date_format, regional.short_date_format);
    EXPECT_EQ(program_format_settings.long_time_format, regional.long_time_format);
    // In Qt time formats a t stands for the time zone, which must not be part of the program's
    // time.
    EXPECT_FALSE(regional.long_time_format.contains(QLatin1Char('t')));
    EXPECT_FALSE(regional.long_time_format.isEmpty());
}

TEST(NumberTextFromText, SingleValues)
{
    // Leading blanks are accepted, but a leading tab or a trailing blank is not. Underflow is
    // valid and gives 0, as for 1e-50, while 1e39 is beyond the largest single, about 3.4e38, and
    // is refused.
    struct {
        const char* text;
        bool valid;
        float value;
    } const cases[] = {
        {"1.5", true, 1.5f},
        {" 1.5", true, 1.5f},
        {"   -2", true, -2.0f},
        {"+.5", true, 0.5f},
        {"5.", true, 5.0f},
        {"1e5", true, 1.0e5f},
        {"1E+5", true, 1.0e5f},
        {"-2.5e-3", true, -2.5e-3f},
        {"0.1", true, 0.1f},
        {"1e-50", true, 0.0f},
        {"1.5 ", false, 0},
        {"1,5", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"\t1", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {"1.2.3", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"e5", false, 0},
        {"1e5.0", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1e39", false, 0},
        {"1 000", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        // No row expects 7, so the failing rows show that number_from_string writes 0 to its
        // output instead of leaving it alone.
        float value = 7;
        EXPECT_EQ(number_from_string(text, value), c.valid);
        EXPECT_EQ(value, c.value);
        // This variant reports failure by returning NaN, which is unequal even to itself and
        // therefore needs isnan.
        const float with_nan = single_from_string_nan(text);
        if (c.valid)
            EXPECT_EQ(with_nan, c.value);
        else
            EXPECT_TRUE(std::isnan(with_nan));
    }
    float value = 7;
    EXPECT_FALSE(number_from_string(QStringLiteral("１"), value)) << "digits of other scripts are not digits";
}

TEST(NumberTextFromText, ExtendedValues)
{
    EXPECT_EQ(float_from_text(QStringLiteral("0.1"), -1), 0.1L);
    // The second argument comes back on failure. The exponents here need a long double with more
    // range than a double: 1e-4000 is still representable in the 80-bit format, while 1e5000 is
    // above its limit of about 1.2e4932.
    EXPECT_EQ(float_from_text(QStringLiteral("1e39"), -1), 1.0e39L);
    EXPECT_EQ(float_from_text(QStringLiteral("-1e-4000"), -1), -1.0e-4000L);
    EXPECT_EQ(float_from_text(QStringLiteral("1e5000"), -1), -1);
    EXPECT_EQ(float_from_text(QStringLiteral("1.5 "), -1), -1);
    EXPECT_EQ(float_from_text(QString(), 3), 3);
}

TEST(NumberTextFromText, Integers)
{
    // The range applies to the signed result: $80000000 is 2147483648 and too large, but
    // -0x80000000 is exactly the smallest int32_t and valid. Hexadecimal digits are not taken as a
    // two's complement pattern, so $FFFFFFFF is refused and does not mean -1.
    struct {
        const char* text;
        bool valid;
        int32_t value;
    } const cases[] = {
        {"12", true, 12},
        {"  -7", true, -7},
        {"+3", true, 3},
        {"007", true, 7},
        {"$1F", true, 31},
        {"x1f", true, 31},
        {"X10", true, 16},
        {"0x7FFFFFFF", true, 2147483647},
        {"0X10", true, 16},
        {"-$10", true, -16},
        {"-0x80000000", true, std::numeric_limits<int32_t>::min()},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 0},
        {"$80000000", false, 0},
        {"$FFFFFFFF", false, 0},
        {"99999999999999999999", false, 0},
        {"12a", false, 0},
        {"1 ", false, 0},
        {"\t1", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"0x1G", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        // On failure integer_from_string leaves its output alone, unlike number_from_string; the
        // three variants below return 0, 0 and -1 instead.
        int32_t value = 55;
        EXPECT_EQ(integer_from_string(text, value), c.valid);
        EXPECT_EQ(value, c.valid ? c.value : 55);
        EXPECT_EQ(integer_from_string_null_as_default(text), c.valid ? c.value : 0);
        EXPECT_EQ(get_integer_from_string(text), c.valid ? c.value : 0);
        EXPECT_EQ(integer_from_string_minus_one_as_default(text), c.valid ? c.value : -1);
    }
}

TEST(NumberTextFromText, StringIsNumberTrimsFirst)
{
    EXPECT_TRUE(string_is_number(QStringLiteral(" 1.5 ")));
    EXPECT_TRUE(string_is_number(QStringLiteral("\t-3e2\r\n")));
    EXPECT_FALSE(string_is_number(QStringLiteral("1,5")));
    EXPECT_FALSE(string_is_number(QStringLiteral("  ")));
    // The syntax check itself does not trim: it tolerates a blank in front but not behind, which
    // is why string_is_number has to trim first.
    EXPECT_TRUE(text_has_number_syntax(QStringLiteral(" 1")));
    EXPECT_FALSE(text_has_number_syntax(QStringLiteral("1 ")));
}

TEST(NumberTextFromText, DecimalsOfANumberText)
{
    // The result is the number of characters after a single point, once outer blanks are gone.
    // They need not be digits, so ".abc" gives 3, and a second point gives 0.
    EXPECT_EQ(get_decimals_from_string(QStringLiteral("1.250")), 3);
    EXPECT_EQ(get_decimals_from_string(QStringLiteral(" 1.25 ")), 2);
    EXPECT_EQ(get_decimals_from_string(QStringLiteral("12")), 0);
    EXPECT_EQ(get_decimals_from_string(QStringLiteral("1.2.3")), 0);
    EXPECT_EQ(get_decimals_from_string(QStringLiteral("5.")), 0);
    EXPECT_EQ(get_decimals_from_string(QStringLiteral(".abc")), 3);
}

TEST(NumberTextFromText, TargetDefinitions)
{
    // A lone number sets both limits to the same value. The rows with -9, -9, true are failures in
    // which no output may change, even when the first half is valid as in "5...x". Blanks around
    // the limits of an interval are accepted, but "7 " is refused.
    struct {
        const char* text;
        float minimum;
        float maximum;
        bool is_interval;
    } const cases[] = {
        {"7", 7, 7, false},
        {" 2.5e1", 25, 25, false},
        {"1.5...2", 1.5f, 2, true},
        {" 1 ... 3 ", 1, 3, true},
        {"-2...-1...0", -9, -9, true},  // the part after the first "..." is no number
        {"5...x", -9, -9, true},
        {"...2", -9, -9, true},
        {"7 ", -9, -9, true},
        {"abc", -9, -9, true},
        {"", -9, -9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float minimum = -9;
        float maximum = -9;
        // Starting from true shows that a lone number clears the flag and that a failure leaves it
        // as it was.
        bool is_interval = true;
        target_definition_from_string(QString::fromLatin1(c.text), minimum, maximum, is_interval);
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, c.maximum);
        EXPECT_EQ(is_interval, c.is_interval);
    }
}

TEST(NumberTextFromText, TrimRemovesBlanksAndControlCharactersOnly)
{
    // The blank between a and b stays, as only the two ends are trimmed. The no-break space in the
    // next check is neither a blank nor a control character here and stays too.
    EXPECT_EQ(trim_blanks_and_controls(QStringLiteral("\t a b \r\n\x01")), QStringLiteral("a b"));
    EXPECT_EQ(trim_blanks_and_controls(QString(QChar(0x00A0)) + QStringLiteral("x ")),
              QString(QChar(0x00A0)) + QStringLiteral("x"));
    EXPECT_EQ(trim_blanks_and_controls(QStringLiteral(" \t ")), QString());
}

TEST(NumberTextRoundTrip, WrittenSinglesReadBackExactly)
{
    std::mt19937 random(99);
    for (int i = 0; i < 5000; ++i) {
        const float x = float_bits(static_cast<uint32_t>(random()));
        if (!std::isfinite(x))
            continue;
        float back = 0;
        // Width 26 gives 18 significant digits, and nine are enough to identify a single. The
        // blank in the sign column is accepted when reading, so the text needs no trimming.
        ASSERT_TRUE(number_from_string(single_to_string(x, 26, -1), back));
        ASSERT_EQ(back, x);
    }
}

}  // namespace number_text_test
