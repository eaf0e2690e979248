/*
 * Turns the values of a complex field into the lines or bytes of its export files, and text lines
 * back into points that can be put on an equidistant grid. The text writers return lists of lines,
 * which complex_text_file joins into bytes, while complex_spc_file produces its bytes directly.
 * For reading, read_complex_table_line splits one line and reports a fault instead of showing a
 * message. Scattered points must go through order_complex_points before finest_interval_count and
 * resample_complex_points, since both rely on ascending x. The functions keep no state between
 * calls.
 */
#include "objects/fields/complex_field_files.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/rounding.h"
#include "foundation/text_items.h"
#include "objects/formats/spectrum_text.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {
namespace complex_field_files_unit {

constexpr int32_t header_table_width = 12;
constexpr int32_t nanocalc_reference_wavelength = 633;
// Belongs together with spc_exponent: SPC stores integers that stand for integer x 2^(exponent -
// 32), so exponent 16 means 1/65536. Changing only one of the two would rescale every value in the
// file.
constexpr long double spc_scale = 65536.0L;
constexpr uint8_t spc_exponent = 16;
constexpr qint64 spc_main_header_size = 512;
constexpr long double pi = 3.1415926535897932385L;

QString number_or_exponent(float value, int32_t width, int32_t decimals)
{
    return complex_column_text(value, {width, decimals});
}

// The n and k of a value, or the value itself.
std::pair<float, float> table_columns(float re, float im, complex_table_columns columns)
{
    if (columns == complex_table_columns::parts)
        return {re, im};
    float n = 0;
    float k = 0;
    // For example, 3 + 4i has the root 2 + i, so the columns become 2 and 1.
    c_sqrt(re, im, n, k);
    return {n, k};
}

size_t index(int32_t i)
{
    return static_cast<size_t>(i);
}

// The text before the first separator (",", else tab, else blank) and the text after it; false
// when the text holds none of them.
bool cut_at_separator(const QString& text, QString& before, QString& after)
{
    // The kind of separator decides, not its position: "1 2,3" is cut at the comma into "1 2" and
    // "3". Just one character is dropped, so after a cut at the first of two blanks the rest still
    // begins with a blank, and callers trim it.
    qsizetype at = text.indexOf(u',');
    if (at < 0)
        at = text.indexOf(u'\t');
    if (at < 0)
        at = text.indexOf(u' ');
    if (at < 0)
        return false;
    before = text.left(at);
    after = text.mid(at + 1);
    return true;
}

QString nanocalc_line(int32_t wavelength, float re, float im)
{
    float n = 0;
    float k = 0;
    c_sqrt(re, im, n, k);
    // The numbers are formatted to a width first; trimming removes the padding so that they stand
    // directly beside the commas.
    return single_to_string(static_cast<float>(wavelength), 5, 0).trimmed() + u',' +
           single_to_string(n, 6, 4).trimmed() + u',' + single_to_string(k, 6, 4).trimmed();
}

}  // namespace complex_field_files_unit
}  // namespace

// ---- Writing ----

QString complex_column_text(float value, complex_column_format format)
{
    // The exponent form has its own fixed width, so format.size has no effect here.
    if (format.decimals < 0)
        return long_exponent_text(value);
    return fixed_number_text(value, format.size, format.decimals);
}

QStringList complex_standard_lines(const complex_field_values& values, const QString& comment,
                                   complex_column_format real, complex_column_format imag)
{
    using complex_field_files_unit::index;
    const int32_t n = values.grid.no_points;
    QStringList lines{QStringLiteral("0.0"), QStringLiteral("0.0"), integer_to_string(n, 0) + QStringLiteral(" 2")};
    QString one_line_comment = comment;
    // The pair goes first so that CR LF becomes one blank instead of two. The comment must stay a
    // single line, because the points are expected from the fifth line on.
    one_line_comment.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    one_line_comment.replace(u'\r', u' ');
    one_line_comment.replace(u'\n', u' ');
    lines << one_line_comment;
    for (int32_t i = 0; i < n; ++i)
        lines << long_exponent_text(values.grid.x(i)) + u' ' + complex_column_text(values.real[index(i)], real) +
                     u' ' + complex_column_text(values.imag[index(i)], imag) + u' ';
    return lines;
}

QStringList complex_table_lines(const complex_field_values& values, complex_column_format x,
                                complex_column_format real, complex_column_format imag,
                                complex_table_columns columns)
{
    using complex_field_files_unit::index;
    QStringList lines;
    for (int32_t i = 0; i < values.grid.no_points; ++i) {
        const auto [first, second] =
            complex_field_files_unit::table_columns(values.real[index(i)], values.imag[index(i)], columns);
        lines << complex_column_text(values.grid.x(i), x) + u' ' + complex_column_text(first, real) + u' ' +
                     complex_column_text(second, imag) + u' ';
    }
    return lines;
}

QStringList complex_header_table_lines(const complex_field_values& values, spec_unit_type unit, int32_t nd_x,
                                       int32_t nd_re, int32_t nd_im, int32_t imag_size)
{
    using complex_field_files_unit::header_table_width;
    using complex_field_files_unit::index;
    using complex_field_files_unit::number_or_exponent;
    QStringList lines{unitstring_from_unit(unit) + QStringLiteral(" eps_real") + QStringLiteral("  eps_imag")};
    for (int32_t i = 0; i < values.grid.no_points; ++i)
        lines << number_or_exponent(values.grid.x(i), header_table_width, nd_x) + u' ' +
                     number_or_exponent(values.real[index(i)], header_table_width, nd_re) + u' ' +
                     number_or_exponent(values.imag[index(i)], imag_size, nd_im) + u' ';
    return lines;
}

QStringList complex_ddscat_lines(const QString& name, const complex_field_values& values, spec_unit_type unit,
                                 int32_t nd_x, int32_t nd_re, int32_t nd_im, int32_t imag_size)
{
    return QStringList{name, QStringLiteral("1 0 0 2 3")} +
           complex_header_table_lines(values, unit, nd_x, nd_re, nd_im, imag_size);
}

QStringList nanocalc_lines(const QString& name, float wavenumber_low, float wavenumber_high,
                           std::span<const float> real, std::span<const float> imag)
{
    using complex_field_files_unit::index;
    using complex_field_files_unit::nanocalc_line;
    // Wavelength 150 is element 0 and 1100 is element 950, so both spans need all 951 values; the
    // index is not checked.
    const auto value_at = [&](int32_t wavelength, std::span<const float> values) {
        return values[index(wavelength - nanocalc_first_wavelength)];
    };
    const auto covered = [&](int32_t wavelength) {
        // Rounded to float so that it is compared in the precision of the bounds, which count as
        // covered themselves.
        const float wavenumber = static_cast<float>(1e7L / wavelength);
        return wavenumber >= wavenumber_low && wavenumber <= wavenumber_high;
    };
    int32_t first = nanocalc_last_wavelength + 1;
    int32_t last = nanocalc_first_wavelength - 1;
    // Running downwards, the last hit is the smallest covered wavelength; the upward loop below
    // finds the largest. Bounds of 10000 and 20000 give 500 and 1000, since a large wavenumber
    // means a short wavelength.
    for (int32_t w = nanocalc_last_wavelength; w >= nanocalc_first_wavelength; --w)
        if (covered(w))
            first = w;
    for (int32_t w = nanocalc_first_wavelength; w <= nanocalc_last_wavelength; ++w)
        if (covered(w))
            last = w;

    constexpr int32_t reference = complex_field_files_unit::nanocalc_reference_wavelength;
    QStringList lines{replace_blanks_by_underscores(name.trimmed()),
                      nanocalc_line(reference, value_at(reference, real), value_at(reference, imag)),
                      integer_to_string(first, 4).trimmed() + u',' + integer_to_string(last, 4).trimmed(),
                      QStringLiteral("Table")};
    // Every wavelength gets its line, also those outside the covered range; only the third line of
    // the file tells them apart.
    for (int32_t w = nanocalc_first_wavelength; w <= nanocalc_last_wavelength; ++w)
        lines << nanocalc_line(w, value_at(w, real), value_at(w, imag));
    return lines;
}

QByteArray complex_text_file(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += to_ansi(line) + "\r\n";
    return bytes;
}

bool complex_spc_file(float min, float max, std::span<const float> values, QByteArray& file)
{
    using namespace complex_field_files_unit;
    // All values are converted before anything is written, so a value that does not fit leaves
    // file as it was.
    std::vector<int32_t> scaled;
    scaled.reserve(values.size());
    for (const float value : values) {
        const long double nearest = std::nearbyint(value * spc_scale);
        // Written as a negated range test so that NaN fails too. 1.5 becomes 98304; 32768 would be
        // 2^31, one more than an int32 holds, whereas -32768 just fits.
        if (!(nearest >= std::numeric_limits<int32_t>::min() && nearest <= std::numeric_limits<int32_t>::max()))
            return false;
        scaled.push_back(static_cast<int32_t>(nearest));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write_uint8(buffer, 0);
    write_uint8(buffer, 'K');
    write_uint8(buffer, 0);
    write_uint8(buffer, spc_exponent);
    write_int32(buffer, static_cast<int32_t>(values.size()));
    write_double(buffer, min);
    write_double(buffer, max);
    write_int32(buffer, 1);
    // The fields above take 28 bytes, leaving 516 zeros. Because the padding follows from the
    // position, the values begin at byte 544 even if a field is added before it.
    const QByteArray zeros(complex_spc_header_size - buffer.pos(), '\0');
    write_bytes(buffer, zeros.constData(), zeros.size());
    static_assert(complex_spc_header_size - spc_main_header_size == 32);
    for (const int32_t value : scaled)
        write_int32(buffer, value);
    file = buffer.data();
    return true;
}

// ---- Reading ----

complex_table_line read_complex_table_line(const QString& line, imaginary_piece imag)
{
    using complex_field_files_unit::cut_at_separator;
    complex_table_line result;
    QString x_piece;
    QString rest;
    // Without the trimming, a line indented with blanks could be cut at its first character and
    // leave x empty.
    if (!cut_at_separator(trim_blanks_and_controls(line), x_piece, rest)) {
        result.fault = table_line_fault::no_x_separator;
        return result;
    }
    QString real_piece;
    QString imag_piece;
    // The separator is chosen anew for the rest, so "1,2 3" reads as 1, 2 and 3. "1 2,3" fails
    // here instead: the comma already took "1 2" as x, and "3" holds no separator.
    if (!cut_at_separator(trim_blanks_and_controls(rest), real_piece, imag_piece)) {
        result.fault = table_line_fault::no_real_separator;
        return result;
    }
    imag_piece = trim_blanks_and_controls(imag_piece);
    QString before;
    QString after;
    if (imag == imaginary_piece::up_to_separator && cut_at_separator(imag_piece, before, after))
        imag_piece = before;
    const std::pair<const QString&, float&> pieces[] = {{x_piece, result.x}, {real_piece, result.re},
                                                        {imag_piece, result.im}};
    // The pieces convert in the order x, real, imaginary, and the first failure ends the reading.
    // Pieces converted before it are already in the result, so a caller must look at fault before
    // using the numbers.
    for (const auto& [piece, value] : pieces) {
        if (!number_from_piece(piece, value)) {
            result.fault = table_line_fault::not_a_number;
            result.bad_piece = piece;
            return result;
        }
    }
    return result;
}

QString table_line_fault_message(const complex_table_line& line)
{
    switch (line.fault) {
    case table_line_fault::no_x_separator:
        return QStringLiteral("No separator between the x- and the real value has been identified!");
    case table_line_fault::no_real_separator:
        return QStringLiteral("No separator between real and imaginary value has been identified!");
    case table_line_fault::not_a_number:
        return QStringLiteral("Error converting the string ") + line.bad_piece +
               QStringLiteral(" to a floating point number!");
    case table_line_fault::none:
        break;
    }
    return QString();
}

float customer_format_1_x(float v)
{
    // For example, v = 500 gives 2 x 2 pi, about 12.566.
    return static_cast<float>(1e3L / v * 2 * complex_field_files_unit::pi);
}

// ---- Resampling ----

void order_complex_points(std::vector<complex_point>& points)
{
    if (points.empty())
        return;
    // Turns a descending table round in one step, which would otherwise be the slowest case for
    // the exchange passes. Points of equal x are turned round with the rest.
    if (points.front().x > points.back().x)
        std::reverse(points.begin(), points.end());
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            // The comparison must stay strict: exchanging points of equal x would set swapped in
            // every pass and the loop would never end.
            if (points[i].x > points[i + 1].x) {
                std::swap(points[i], points[i + 1]);
                swapped = true;
            }
        }
    }
}

int32_t finest_interval_count(const std::vector<complex_point>& ordered)
{
    if (ordered.size() < 2)
        return 0;
    const float span = ordered.back().x - ordered.front().x;
    float d = span;
    for (size_t i = 1; i < ordered.size(); ++i) {
        const float step = ordered[i].x - ordered[i - 1].x;
        if (!(step >= d))
            d = step;
    }
    // Two points with the same x make the smallest step 0, which must not reach the division
    // below.
    if (!(d > 0))
        return 0;
    // For x = 0, 1, 1.5, 4 the span is 4 and the smallest step 0.5, giving 8 intervals and so 9
    // points.
    const long double count = std::trunc(static_cast<long double>(span) / d) + 1;
    // Compared before the cast, because a tiny step can give a count far beyond int32.
    return count < complex_resampling_limit ? static_cast<int32_t>(count) : complex_resampling_limit;
}

void resample_complex_points(const std::vector<complex_point>& ordered, float grid_min, float grid_max,
                             std::span<float> real, std::span<float> imag)
{
    const size_t count = std::min(real.size(), imag.size());
    const size_t m = ordered.size();
    if (m < 2 || count == 0)
        return;
    real[0] = ordered[0].re;
    imag[0] = ordered[0].im;
    // j marks the right end of the current segment and never falls below 1, so ordered[j - 1]
    // exists. It is not reset between grid points, which works only while t does not decrease, so
    // grid_min must not exceed grid_max.
    size_t j = 1;
    for (size_t i = 1; i < count; ++i) {
        // i starts at 1, so count - 1 is at least 1 here. On a grid of 5 points from 0 to 10, i =
        // 1 gives t = 2.5.
        const float t = static_cast<float>((static_cast<long double>(grid_max) - grid_min) * i / (count - 1) + grid_min);
        // Stops at the last point at the latest, so a t beyond it continues the line of the last
        // segment.
        while (j < m - 1 && ordered[j].x < t)
            ++j;
        const complex_point& low = ordered[j - 1];
        const complex_point& high = ordered[j];
        // A segment without width would divide by zero below.
        if (high.x == low.x) {
            real[i] = low.re;
            imag[i] = low.im;
            continue;
        }
        const long double offset = static_cast<long double>(t) - low.x;
        const long double step = static_cast<long double>(high.x) - low.x;
        // Between re = 10 at x = 0 and re = 20 at x = 4, t = 1 gives 10 + 10 x 1 / 4 = 12.5.
        real[i] = static_cast<float>(low.re + (static_cast<long double>(high.re) - low.re) * offset / step);
        imag[i] = static_cast<float>(low.im + (static_cast<long double>(high.im) - low.im) * offset / step);
    }
}
