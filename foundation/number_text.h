#pragma once

// Numbers to text and back, the system's own way: "." is the decimal separator and the number
// syntax is fixed, whatever the regional settings say. Nothing here calls a locale-dependent
// routine of the C library, and every routine may run on any thread (the globals below are only
// read).

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

// The format-settings record of the process: how dates, times and the platform's number formats
// look. The date and time formats are QDate/QTime format patterns.
struct format_settings {
    QChar decimal_separator = QLatin1Char('.');
    QString short_date_format = QStringLiteral("dd.MM.yyyy");
    QString long_date_format = QStringLiteral("dddd, d. MMMM yyyy");
    QString short_time_format = QStringLiteral("HH:mm");
    QString long_time_format = QStringLiteral("HH:mm:ss");
};

// Switches single_to_string_cs to the program format settings.
extern bool use_country_specific_number_format;
// The decimal separator of the program's number formats: always ".".
extern QChar decimalseparator;
// The regional decimal separator, for the two conversions that honour it.
extern QChar windows_decimalseparator;
// Regional date and time formats, "." as decimal separator.
extern format_settings program_format_settings;

// The settings of the user's region as they are (regional decimal separator included). Time-zone
// names are left out of the time formats.
format_settings regional_format_settings();

// Gives the globals above their start values: the switch off, decimalseparator ".",
// windows_decimalseparator the regional separator, program_format_settings the regional settings
// with "." as decimal separator.
void reset_number_text_globals();

// ---- Numbers to text ----

// The main formatter. decimals >= 0: fixed notation with that many decimals (scientific when the
// value is beyond the fixed range); decimals < 0: scientific notation, max(width, 10) characters.
// Blanks in front up to width characters; a longer text is never cut. A result that would read
// "-0.0" is "0.0" without blanks.
QString single_to_string(float x, uint8_t width, int32_t decimals);

// As single_to_string, but "-0.0" stays; with use_country_specific_number_format on, the platform
// formats of program_format_settings without leading blanks.
QString single_to_string_cs(float x, uint8_t width, int32_t decimals);

// Decimal text right-aligned in width characters, never cut.
QString integer_to_string(int32_t value, uint8_t width);
// The fewest decimal digits that read back as the same single ("0.1", "7", "1e-05", "inf", "nan").
QString single_to_shortest_string(float x);
QString longint_to_string(int64_t value, uint8_t width);

// h:mm:ss:zzz with the hours unbounded (3723004 gives 1:02:03:004); "-" in front when negative.
QString ms_to_hour_minute_second_string(int32_t ms);

// Current date (short date format), two blanks, current time (long time format), of the
// replaceable clock current_date_time().
QString make_time_string();
QString make_time_string(const QDateTime& moment);
// Current date in the short date format.
QString make_date_string();
QString make_date_string(const QDate& day);

// The platform's general number format: the value rounded (half away from zero) to precision
// significant digits (1 to 18), trailing zeros dropped, no point when nothing follows it;
// scientific ("1.5E-7", "1E20") when more than precision digits stand before the point or the
// value is below 0.00001. "NAN", "INF", "-INF" for the special values.
QString float_to_text_general(long double x, int precision,
                              const format_settings& settings = program_format_settings);

// The platform's fixed-point format: the value rounded (half away from zero) to precision
// significant digits (1 to 18) and at most digits decimals (0 to 18), shown with exactly digits
// decimals; with more than precision digits before the point the general scientific form is used.
QString float_to_text_fixed(long double x, int precision, int digits,
                            const format_settings& settings = program_format_settings);

// ---- Text to number ----
// Number syntax: blanks (only " ") in front, an optional sign, decimal digits with at most one "."
// among them, an optional exponent ("E" or "e", optional sign, digits), and nothing after.
// Integers: leading blanks, optional sign, decimal digits or hexadecimal digits after "$", "x",
// "X", "0x" or "0X"; values outside the signed 32-bit range are not numbers.

// The value, or default_value when the text is not a number (or beyond the extended range).
long double float_from_text(const QString& text, long double default_value);
// true and the value; false and 0 when the text is not a number or is beyond the single range.
bool number_from_string(const QString& text, float& value);
// The value; NaN when the text is not a number or is beyond the single range.
float single_from_string_nan(const QString& text);
// true and the value; false with value unchanged when the text is not an integer.
bool integer_from_string(const QString& text, int32_t& value);
// The value; 0 when the text is not an integer.
int32_t integer_from_string_null_as_default(const QString& text);
// The value; -1 when the text is not an integer.
int32_t integer_from_string_minus_one_as_default(const QString& text);
// The value; 0 when the text is not an integer.
int32_t get_integer_from_string(const QString& text);
// Whether the text, trimmed, follows the number syntax.
bool string_is_number(const QString& text);
// Whether the text as it stands follows the number syntax (leading blanks allowed, nothing after).
bool text_has_number_syntax(const QString& text);

// The text without blanks and control characters (codes up to 32) at both ends.
QString trim_blanks_and_controls(const QString& text);

// Number of characters after the "." of the trimmed text when it holds exactly one "."; else 0.
int32_t get_decimals_from_string(const QString& text);

// "v" gives v, v, false; "a...b" gives a, b, true; anything else changes nothing.
void target_definition_from_string(const QString& text, float& minimum, float& maximum, bool& is_interval);
