/*
 * Turns numbers, durations and dates into text and reads numbers back. Real numbers are mostly
 * written by expanding the binary value to its exact decimal digits, rounding that digit string at
 * a chosen place and laying it out in fixed or exponent form. Reading a real number checks the
 * syntax first, then parses in extended precision and, where needed, narrows to single with a
 * range check. The date texts and the country-specific number form depend on the shared
 * program_format_settings, which starts from the system locale with a point as decimal separator.
 */
#include "foundation/number_text.h"

#include "foundation/timing.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

// exact_decimal takes exactly 64 mantissa bits out of a long double; a wider format would lose
// bits there, so such a build stops here.
static_assert(std::numeric_limits<long double>::digits == 64, "extended precision is the x87 80-bit format");

namespace number_text_detail {

// A non-negative value as decimal digits: value = 0.d1 d2 d3 ... * 10^point. No leading or
// trailing zeros in digits; empty digits is zero.
struct decimal_digits {
    // 12.5 is held as digits "125" with point 2, and 0.05 as digits "5" with point -1.
    std::string digits;
    int point = 0;
    bool is_zero() const { return digits.empty(); }
};

// Unsigned big integer in base 10^9, least significant limb first.
class big_decimal {
public:
    explicit big_decimal(uint64_t value)
    {
        // The loop runs at least once, so even zero has a limb; to_string relies on that when it
        // reads the last one.
        do {
            limbs_.push_back(static_cast<uint32_t>(value % base));
            value /= base;
        } while (value != 0);
    }

    void multiply(uint32_t factor)
    {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs_) {
            // A limb is below 10^9 and the factor below 2^32, so the product with its carry fits
            // in 64 bits.
            const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
            limb = static_cast<uint32_t>(product % base);
            carry = product / base;
        }
        // For a large factor the remaining carry can exceed one limb, so it is split until nothing
        // is left.
        while (carry != 0) {
            limbs_.push_back(static_cast<uint32_t>(carry % base));
            carry /= base;
        }
    }

    std::string to_string() const
    {
        std::string text = std::to_string(limbs_.back());
        for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
            const std::string part = std::to_string(*it);
            // Each limb below the top one stands for nine digits, so its leading zeros have to be
            // written: limbs 5 and 1 give "1000000005".
            text.append(9 - part.size(), '0');
            text += part;
        }
        return text;
    }

private:
    static constexpr uint64_t base = 1000000000;
    std::vector<uint32_t> limbs_;
};

void strip_trailing_zeros(decimal_digits& d)
{
    const auto last = d.digits.find_last_not_of('0');
    if (last == std::string::npos)
        d.digits.clear();
    else
        d.digits.erase(last + 1);
}

// The exact decimal expansion of |x| (finite x).
decimal_digits exact_decimal(long double x)
{
    decimal_digits d;
    x = std::fabs(x);
    if (x == 0)
        return d;
    int exponent = 0;
    const long double fraction = std::frexp(x, &exponent);
    // frexp gives a fraction from 0.5 to below 1, so scaling by 2^64 gives a whole number with the
    // top bit set and loses nothing.
    uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
    int power_of_two = exponent - 64;
    // Moving factors of two into the exponent keeps the big number short. The loop ends because
    // the mantissa is not zero. For 0.75 it leaves mantissa 3 and power -2; the branch below then
    // makes 3 * 25 = 75 with point 2 - 2 = 0.
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++power_of_two;
    }
    big_decimal number(mantissa);
    if (power_of_two >= 0) {
        // Steps of at most 28 bits keep each factor within the 32 bits that multiply takes.
        for (int left = power_of_two; left > 0; left -= 28)
            number.multiply(uint32_t{1} << std::min(left, 28));
        d.digits = number.to_string();
        d.point = static_cast<int>(d.digits.size());
    } else {
        // m * 2^-k = m * 5^k * 10^-k
        for (int left = -power_of_two; left > 0; left -= 12) {
            // At most twelve fives are gathered per step: 5^12 is 244140625, which fits in 32
            // bits.
            uint32_t factor = 1;
            for (int i = std::min(left, 12); i > 0; --i)
                factor *= 5;
            number.multiply(factor);
        }
        d.digits = number.to_string();
        d.point = static_cast<int>(d.digits.size()) + power_of_two;
    }
    strip_trailing_zeros(d);
    return d;
}

enum class tie_rule { half_away_from_zero, half_to_even };

// Keeps the first keep digits (counted from the leading digit; keep may be zero or negative when
// the rounding place lies in front of the value) and rounds there.
decimal_digits round_to_digits(decimal_digits d, int keep, tie_rule rule)
{
    const int length = static_cast<int>(d.digits.size());
    if (d.is_zero() || keep >= length)
        return d;
    // The value is then less than a tenth of the rounding unit and can only become zero. With keep
    // equal to zero it can still round up: 0.6 to no decimals gives 1.
    if (keep < 0)
        return {};
    const char first_dropped = d.digits[static_cast<size_t>(keep)];
    bool up = first_dropped >= '5';
    // Digits carry no trailing zeros, so a 5 in last position is an exact tie. To one digit, 2.5
    // stays 2 and 3.5 becomes 4; with no digit kept, the kept part counts as an even zero.
    if (rule == tie_rule::half_to_even && first_dropped == '5' && length == keep + 1) {
        const bool last_kept_odd = keep > 0 && (d.digits[static_cast<size_t>(keep - 1)] - '0') % 2 == 1;
        up = last_kept_odd;
    }
    d.digits.erase(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            // All kept digits were nines, so the value gains a digit in front: 9.96 to two digits
            // turns "99" into "100" with point 2, which is 10.
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    strip_trailing_zeros(d);
    return d;
}

// Rounds at the place 10^-decimals.
decimal_digits round_to_decimals(const decimal_digits& d, int decimals, tie_rule rule)
{
    // The digits in front of the point count as kept: 12.345 has point 2, so one decimal keeps
    // three digits and gives 12.3.
    return round_to_digits(d, d.point + decimals, rule);
}

char digit_at(const decimal_digits& d, int index)
{
    // Places outside the stored digits are zeros. A negative index stands for a zero between the
    // decimal point and the first digit.
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0';
}

// Integer digits (at least "0"), then the point and exactly decimals digits when decimals > 0.
std::string fixed_text(const decimal_digits& d, int decimals, char separator)
{
    std::string text;
    // Nothing is rounded here, surplus digits are just cut off, so callers round first. 0.05 with
    // three decimals reads the digits at -1, 0 and 1 and gives "0.050".
    if (d.point <= 0) {
        text = "0";
    } else {
        for (int i = 0; i < d.point; ++i)
            text += digit_at(d, i);
    }
    if (decimals > 0) {
        text += separator;
        for (int i = 0; i < decimals; ++i)
            text += digit_at(d, d.point + i);
    }
    return text;
}

QString padded(const std::string& text, int width)
{
    // The width is a minimum: a longer text is returned whole.
    return QString::fromLatin1(text).rightJustified(width, QLatin1Char(' '));
}

char separator_of(const format_settings& settings)
{
    const char16_t c = settings.decimal_separator.unicode();
    // The texts are built as single-byte characters, so a separator outside ASCII, a blank or a
    // control character is replaced by a point.
    return c < 128 && c > 32 ? static_cast<char>(c) : '.';
}

QString single_to_string_before_zero_rule(float value, uint8_t width, int32_t decimals)
{
    const long double x = value;
    if (std::isnan(x))
        return padded("Nan", width);
    if (std::isinf(x))
        return padded(x > 0 ? "+Inf" : "-Inf", width);

    // Held in extended precision it lies just below 2^119; as a double it would be 2^119 itself.
    constexpr long double fixed_limit = 6.64613997892457936e35L;
    const bool negative = x < 0;
    const decimal_digits exact = exact_decimal(x);
    // The fixed form rounds twice: first to 18 significant digits with ties to even, then at the
    // shown decimals with ties away from zero, so 2.5 without decimals gives "3". Merging the two
    // steps would change results near a tie.
    const decimal_digits digits18 = round_to_digits(exact, 18, tie_rule::half_to_even);
    const int exponent = digits18.is_zero() ? 0 : digits18.point - 1;

    // Negative decimals ask for the exponent form, and values too large or too small for the fixed
    // form fall through to it as well. Zero counts as exponent 0 and stays fixed.
    if (decimals >= 0 && std::fabs(x) <= fixed_limit && exponent >= -35 && exponent <= 35) {
        const int shown = std::min(decimals, 216);
        const decimal_digits rounded = round_to_decimals(digits18, shown, tie_rule::half_away_from_zero);
        // The sign comes from the unrounded value, so -0.04 with one decimal gives "-0.0".
        return padded((negative ? "-" : "") + fixed_text(rounded, shown, '.'), width);
    }

    const int w = std::max<int>(width, 10);
    // Sign, point, E, exponent sign and four exponent digits take eight places, the rest are
    // digits, at most 18. Width 10 leaves two, so 1234 gives " 1.2E+0003".
    const int significant = std::min(w, 26) - 8;
    // Starts again from the exact digits, so this form is rounded only once.
    const decimal_digits rounded = round_to_digits(exact, significant, tie_rule::half_away_from_zero);
    const int e = rounded.is_zero() ? 0 : rounded.point - 1;
    std::string text(1, negative ? '-' : ' ');
    text += digit_at(rounded, 0);
    text += '.';
    for (int i = 1; i < significant; ++i)
        text += digit_at(rounded, i);
    text += 'E';
    text += e < 0 ? '-' : '+';
    const std::string magnitude = std::to_string(std::abs(e));
    text.append(magnitude.size() < 4 ? 4 - magnitude.size() : 0, '0');
    text += magnitude;
    return padded(text, w);
}

// The exponent form of the platform's general format: d[.ddd]E[-]x.
std::string general_exponent_text(const decimal_digits& d, char separator)
{
    std::string text(1, digit_at(d, 0));
    if (d.digits.size() > 1) {
        text += separator;
        text += d.digits.substr(1);
    }
    // The stored form has its point before the first digit, the written one behind it: digits
    // "1234" with point -4 give "1.234E-5".
    const int e = d.point - 1;
    text += 'E';
    if (e < 0)
        text += '-';
    text += std::to_string(std::abs(e));
    return text;
}

// Removes the time-zone fields ("t") of a time format, with the blank in front of them.
QString without_time_zone(const QString& format)
{
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        // A "t" between quotes is literal text and stays. A doubled quote toggles twice and leaves
        // the state as it was.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    return result.simplified();
}

format_settings program_settings_at_start()
{
    format_settings settings = regional_format_settings();
    settings.decimal_separator = QLatin1Char('.');
    return settings;
}

locale_t c_numeric_locale()
{
    // Created on first use and kept for the life of the process. It makes the reader take "." as
    // the decimal point whatever locale the process runs in.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The number text in ASCII for the C library's reader, or false when the text breaks the syntax.
bool number_syntax(const QString& text, std::string& ascii)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto at = [&](qsizetype k) { return text[k].unicode(); };
    auto is_digit = [&](qsizetype k) { return at(k) >= u'0' && at(k) <= u'9'; };
    ascii.clear();
    // Only leading blanks are skipped; a trailing one fails the end check at the bottom.
    while (i < n && at(i) == u' ')
        ++i;
    if (i < n && (at(i) == u'+' || at(i) == u'-')) {
        if (at(i) == u'-')
            ascii += '-';
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (is_digit(i)) {
            ascii += static_cast<char>(at(i));
            ++digits;
        } else if (at(i) == u'.' && !point) {
            ascii += '.';
            point = true;
        } else {
            break;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    if (digits == 0)
        return false;
    if (i < n && (at(i) == u'E' || at(i) == u'e')) {
        ascii += 'e';
        ++i;
        if (i < n && (at(i) == u'+' || at(i) == u'-'))
            ascii += static_cast<char>(at(i++));
        int exponent_digits = 0;
        for (; i < n && is_digit(i); ++i, ++exponent_digits)
            ascii += static_cast<char>(at(i));
        if (exponent_digits == 0)
            return false;
    }
    return i == n;
}

// The extended value of a text in number syntax; false also beyond the extended range.
bool extended_from_text(const QString& text, long double& value)
{
    std::string ascii;
    // The check has to come first because strtold also accepts "inf", "nan" and hexadecimal forms,
    // which are not numbers here.
    if (!number_syntax(text, ascii))
        return false;
    const long double v = strtold_l(ascii.c_str(), nullptr, c_numeric_locale());
    // A text such as "1e5000" overflows to infinity. On failure value keeps what it had.
    if (std::isinf(v))
        return false;
    value = v;
    return true;
}

// The single value of a text in number syntax (through extended); false beyond the single range.
bool single_from_text(const QString& text, float& value)
{
    long double v = 0;
    if (!extended_from_text(text, v))
        return false;
    // From here on the nearest single is infinity.
    const long double overflow = static_cast<long double>(FLT_MAX) + std::ldexp(1.0L, 103);
    // The limit is halfway between FLT_MAX and 2^128. A tie rounds to even, here to infinity, so
    // the limit itself is refused, while values just above FLT_MAX still round down to it.
    if (std::fabs(v) >= overflow)
        return false;
    value = static_cast<float>(v);
    return true;
}

int hex_digit_value(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool integer_syntax(const QString& text, int32_t& value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Reading past the end gives 0, which matches no sign, base mark or digit, so the look-ahead
    // needs no length check.
    auto at = [&](qsizetype k) { return k < n ? text[k].unicode() : char16_t{0}; };
    while (i < n && at(i) == u' ')
        ++i;
    bool negative = false;
    if (at(i) == u'+' || at(i) == u'-') {
        negative = at(i) == u'-';
        ++i;
    }
    int base = 10;
    if (at(i) == u'$' || at(i) == u'x' || at(i) == u'X') {
        base = 16;
        ++i;
    } else if (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    constexpr int64_t beyond = int64_t{1} << 32;
    int64_t magnitude = 0;
    int digits = 0;
    for (; i < n; ++i, ++digits) {
        const int d = hex_digit_value(at(i));
        // The base decides which digits count: "1A" fails, "$1A" gives 26.
        if (d < 0 || d >= base)
            return false;
        // Capping at 2^32 keeps long digit strings from overflowing; once there, the magnitude
        // stays there and fails the range check.
        magnitude = std::min(magnitude * base + d, beyond);
    }
    if (digits == 0)
        return false;
    // Negated in 64 bits, so "-2147483648" is accepted. Hexadecimal texts are not wrapped to
    // negative values: "$FFFFFFFF" is out of range.
    const int64_t v = negative ? -magnitude : magnitude;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

}  // namespace number_text_detail


bool use_country_specific_number_format = false;
QChar decimalseparator = QLatin1Char('.');
QChar windows_decimalseparator = regional_format_settings().decimal_separator;
// Filled during static initialisation, so a static object in another source file cannot count on
// it in its own constructor.
format_settings program_format_settings = number_text_detail::program_settings_at_start();

format_settings regional_format_settings()
{
    const QLocale locale = QLocale::system();
    format_settings settings;
    const QString point = locale.decimalPoint();
    if (!point.isEmpty())
        settings.decimal_separator = point.front();
    settings.short_date_format = locale.dateFormat(QLocale::ShortFormat);
    settings.long_date_format = locale.dateFormat(QLocale::LongFormat);
    // These formats are applied to a QTime, which carries no time zone to show.
    settings.short_time_format = number_text_detail::without_time_zone(locale.timeFormat(QLocale::ShortFormat));
    settings.long_time_format = number_text_detail::without_time_zone(locale.timeFormat(QLocale::LongFormat));
    return settings;
}

void reset_number_text_globals()
{
    // These values repeat the initialisers above and have to change together with them.
    use_country_specific_number_format = false;
    decimalseparator = QLatin1Char('.');
    windows_decimalseparator = regional_format_settings().decimal_separator;
    program_format_settings = number_text_detail::program_settings_at_start();
}

QString single_to_string(float x, uint8_t width, int32_t decimals)
{
    QString text = number_text_detail::single_to_string_before_zero_rule(x, width, decimals);
    // A small negative value such as -0.04 with one decimal would otherwise show a minus sign in
    // front of zero.
    if (text.trimmed() == QLatin1String("-0.0"))
        return QStringLiteral("0.0");
    return text;
}

QString single_to_string_cs(float x, uint8_t width, int32_t decimals)
{
    if (!use_country_specific_number_format)
        return number_text_detail::single_to_string_before_zero_rule(x, width, decimals);
    // Here width serves as the number of significant digits, not as a column width: 1234.5 with
    // width 3 and two decimals gives "1.23E3", and no blanks are added.
    if (decimals >= 0)
        return float_to_text_fixed(x, width, decimals, program_format_settings);
    return float_to_text_general(x, 15, program_format_settings);
}

QString integer_to_string(int32_t value, uint8_t width)
{
    return QString::number(value).rightJustified(width, QLatin1Char(' '));
}

QString single_to_shortest_string(float x)
{
    char buffer[32];
    // Writes the shortest text that reads back as the same single. to_chars adds no terminating
    // zero, so the length comes from the returned pointer.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, x);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

QString longint_to_string(int64_t value, uint8_t width)
{
    return QString::number(value).rightJustified(width, QLatin1Char(' '));
}

QString ms_to_hour_minute_second_string(int32_t ms)
{
    // Widened first, because the smallest 32-bit value has no positive counterpart. 3723004 gives
    // "1:02:03:004" and -1500 gives "-0:00:01:500".
    int64_t rest = ms;
    const bool negative = rest < 0;
    if (negative)
        rest = -rest;
    const int64_t milliseconds = rest % 1000;
    rest /= 1000;
    const int64_t seconds = rest % 60;
    rest /= 60;
    const int64_t minutes = rest % 60;
    const int64_t hours = rest / 60;
    return QStringLiteral("%1%2:%3:%4:%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(milliseconds, 3, 10, QLatin1Char('0'));
}

QString make_time_string(const QDateTime& moment)
{
    return moment.date().toString(program_format_settings.short_date_format) + QStringLiteral("  ")
           + moment.time().toString(program_format_settings.long_time_format);
}

QString make_time_string()
{
    return make_time_string(current_date_time());
}

QString make_date_string(const QDate& day)
{
    return day.toString(program_format_settings.short_date_format);
}

QString make_date_string()
{
    return make_date_string(QDate::currentDate());
}

QString float_to_text_general(long double x, int precision, const format_settings& settings)
{
    namespace detail = number_text_detail;
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const int p = std::clamp(precision, 1, 18);
    const char separator = detail::separator_of(settings);
    const detail::decimal_digits d =
        detail::round_to_digits(detail::exact_decimal(x), p, detail::tie_rule::half_away_from_zero);
    // Catches negative zero too, so no sign is written for it.
    if (d.is_zero())
        return QStringLiteral("0");
    std::string text = x < 0 ? "-" : "";
    // The exponent form is used when the integer part has more digits than the precision, or below
    // 0.00001: with precision 3, 123456 gives "1.23E5", and 0.000001 gives "1E-6".
    if (d.point > p || d.point < -4) {
        text += detail::general_exponent_text(d, separator);
    } else {
        // Just the stored digits behind the point are shown: 12.5 needs 3 - 2 = 1 decimal, and
        // 1200, stored as "12" with point 4, needs none.
        const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.point);
        text += detail::fixed_text(d, decimals, separator);
    }
    return QString::fromLatin1(text);
}

QString float_to_text_fixed(long double x, int precision, int digits, const format_settings& settings)
{
    namespace detail = number_text_detail;
    if (std::isnan(x) || std::isinf(x))
        return float_to_text_general(x, 15, settings);
    const int p = std::clamp(precision, 1, 18);
    const int q = std::clamp(digits, 0, 18);
    const char separator = detail::separator_of(settings);
    const detail::decimal_digits exact = detail::exact_decimal(x);
    const auto half_away = detail::tie_rule::half_away_from_zero;
    // The coarser limit wins: p significant digits or q decimals.
    const detail::decimal_digits rounded = detail::round_to_digits(exact, std::min(p, exact.point + q), half_away);
    // A value that rounds to zero loses its minus sign, so -0.04 with one decimal gives "0.0".
    std::string text = x < 0 && !rounded.is_zero() ? "-" : "";
    // Tested after rounding, which can add an integer digit: 999.75 with precision 3 and no
    // decimals becomes 1000 and is written "1E3".
    if (rounded.point > p)
        text += detail::general_exponent_text(detail::round_to_digits(exact, p, half_away), separator);
    else
        text += detail::fixed_text(rounded, q, separator);
    return QString::fromLatin1(text);
}

long double float_from_text(const QString& text, long double default_value)
{
    long double value = 0;
    return number_text_detail::extended_from_text(text, value) ? value : default_value;
}

bool number_from_string(const QString& text, float& value)
{
    if (number_text_detail::single_from_text(text, value))
        return true;
    // single_from_text leaves value alone on failure, so the zero has to be set here.
    value = 0;
    return false;
}

float single_from_string_nan(const QString& text)
{
    float value = 0;
    // The syntax admits no "nan" text, so a NaN result means failure. Callers have to test it with
    // isnan, as NaN equals nothing.
    return number_text_detail::single_from_text(text, value) ? value : std::numeric_limits<float>::quiet_NaN();
}

bool integer_from_string(const QString& text, int32_t& value)
{
    return number_text_detail::integer_syntax(text, value);
}

int32_t integer_from_string_null_as_default(const QString& text)
{
    int32_t value = 0;
    return number_text_detail::integer_syntax(text, value) ? value : 0;
}

int32_t integer_from_string_minus_one_as_default(const QString& text)
{
    int32_t value = 0;
    // A failure cannot be told from the text "-1"; integer_from_string reports the two apart.
    return number_text_detail::integer_syntax(text, value) ? value : -1;
}

int32_t get_integer_from_string(const QString& text)
{
    return integer_from_string_null_as_default(text);
}

bool text_has_number_syntax(const QString& text)
{
    std::string ascii;
    return number_text_detail::number_syntax(text, ascii);
}

bool string_is_number(const QString& text)
{
    // Trimming first lets trailing blanks pass, which the syntax alone refuses. The range is not
    // checked, so "1e5000" counts as a number.
    return text_has_number_syntax(trim_blanks_and_controls(text));
}

QString trim_blanks_and_controls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Removes character codes up to 32 only; a no-break space, code 160, stays.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

int32_t get_decimals_from_string(const QString& text)
{
    const QString trimmed = trim_blanks_and_controls(text);
    if (trimmed.count(QLatin1Char('.')) != 1)
        return 0;
    // Counts all characters behind the single point, whether digits or not: "1.250" gives 3.
    return static_cast<int32_t>(trimmed.size() - trimmed.indexOf(QLatin1Char('.')) - 1);
}

void target_definition_from_string(const QString& text, float& minimum, float& maximum, bool& is_interval)
{
    float v = 0;
    // A plain number is a target with equal bounds. It is tried first; an interval such as "1...3"
    // fails here at its second point.
    if (number_text_detail::single_from_text(text, v)) {
        minimum = v;
        maximum = v;
        is_interval = false;
        return;
    }
    const qsizetype dots = text.indexOf(QLatin1String("..."));
    // On this return, as when either bound cannot be read, all three outputs keep their former
    // values, so callers have to set them beforehand.
    if (dots < 0)
        return;
    float a = 0;
    float b = 0;
    // Both bounds are read into locals first, so a bad second bound leaves no half-changed result.
    // "1 ... 3" gives 1 and 3.
    if (number_text_detail::single_from_text(trim_blanks_and_controls(text.left(dots)), a)
        && number_text_detail::single_from_text(trim_blanks_and_controls(text.mid(dots + 3)), b)) {
        minimum = a;
        maximum = b;
        is_interval = true;
    }
}
