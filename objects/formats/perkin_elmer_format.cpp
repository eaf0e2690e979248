/*
 * Converts Perkin-Elmer binary spectra between file bytes and a field. On import, read_sp_file
 * picks the layout from the first bytes, one of two readers fills an sp_contents, and only a
 * complete result with at least 2 points reaches the spectrum. On export, sp_file_contents builds
 * the whole file in memory and gives nothing when a number does not fit, so the destination is
 * touched only after the checks. The header offsets written there must agree with those in
 * read_old_format, which reads exported files back.
 */
#include "objects/formats/perkin_elmer_format.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/instrument_file.h"
#include "objects/formats/safe_file_replacement.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {
namespace perkin_elmer_format_unit {

constexpr qint64 header_size = 512;
// Both numbers also go into the header, at offsets 28 and 252, and read_old_format takes the scale
// from there. Changing one here therefore leaves existing files readable, but moves the largest
// value that fits, now just below 2^31 / 2^22 = 512.
constexpr int32_t value_divisor = 4194304;
constexpr int32_t value_multiplier = 10000;
constexpr qsizetype comment_length = 70;

// The scale of the stored integers: multiplier x 0.0001 / divisor, held as a single (2^-22).
float value_scale()
{
    // 0.0001 has no exact binary form; rounding the quotient to a single brings it back to exactly
    // 2^-22.
    return static_cast<float>(value_multiplier * 0.0001L / value_divisor);
}

// The fields of the header, each at its offset; bytes not named stay zero.
struct header_field_writer {
    QIODevice& out;
    // Each method seeks before it writes, so the calls may come in any order and leave gaps.
    void uint8_at(qint64 offset, uint8_t value) const
    {
        out.seek(offset);
        write_uint8(out, value);
    }
    void int16_at(qint64 offset, int16_t value) const
    {
        out.seek(offset);
        write_int16(out, value);
    }
    void int32_at(qint64 offset, int32_t value) const
    {
        out.seek(offset);
        write_int32(out, value);
    }
    void text_at(qint64 offset, const QByteArray& text) const
    {
        out.seek(offset);
        write_bytes(out, text.constData(), text.size());
    }
};

// Exactly 70 bytes: a shorter comment is padded with blanks, a longer one is cut. Written at
// offset 176 the field ends before 246, clear of the next field at 250. Only the low byte of each
// character is kept, which stores Latin-1 text unchanged.
QByteArray comment_field(const QString& comment)
{
    QByteArray field(comment_length, ' ');
    for (qsizetype i = 0; i < std::min(comment.size(), comment_length); ++i)
        field[i] = static_cast<char>(comment[i].unicode() & 0xFF);
    return field;
}

// ---- Reading ----

const QByteArray new_layout_start = QByteArrayLiteral("PE ");
const QByteArray data_marker = QByteArrayLiteral("#GR");

// What a file gives: the grid, and the values unless the file holds none.
struct sp_contents {
    float min = 0.0f;
    float max = 0.0f;
    int32_t points = 0;
    std::vector<float> values;
};

const QString too_few_points = QStringLiteral("Perkin-Elmer import: the file holds fewer than 2 points!");

// Takes the numbers by offset: count at 10, max at 14, min at 18, divisor at 28, multiplier at
// 252. The grid ends are stored times 100, so 38000 means 380.
std::optional<sp_contents> read_old_format(QIODevice& in)
{
    seek_to(in, 10);
    sp_contents contents;
    contents.points = read_int32(in);
    const int32_t max_field = read_int32(in);
    const int32_t min_field = read_int32(in);
    seek_to(in, 28);
    const int32_t divisor = read_int32(in);
    seek_to(in, 252);
    const int32_t multiplier = read_int32(in);
    // This also turns away zero and negative counts before the count becomes a vector size.
    if (contents.points < 2) {
        show_message(too_few_points);
        return std::nullopt;
    }
    if (divisor == 0) {
        show_message(QStringLiteral("Perkin-Elmer import: the file gives the value divisor 0!"));
        return std::nullopt;
    }
    seek_to(in, header_size);
    contents.min = static_cast<float>(min_field / 100.0L);
    contents.max = static_cast<float>(max_field / 100.0L);
    std::vector<float> values(static_cast<size_t>(checked_count(in, contents.points, 4)));
    // The product is formed in extended precision because it exceeds int32: a stored 209715200
    // with multiplier 10000 and divisor 4194304 gives 209715200 x 1 / 4194304 = 50.
    for (float& value : values)
        value = static_cast<float>(static_cast<long double>(read_int32(in)) * multiplier * 0.0001L / divisor);
    contents.values = std::move(values);
    return contents;
}

// The bytes up to a carriage return, which is read with one more byte after it.
QString get_string(QIODevice& in)
{
    QByteArray line;
    // The loop has no end test of its own: without a carriage return it goes on until read_uint8
    // raises an error.
    for (char byte = static_cast<char>(read_uint8(in)); byte != '\r'; byte = static_cast<char>(read_uint8(in)))
        line.append(byte);
    read_uint8(in);
    return from_ansi(line);
}

// The position (from 1) where the text stops being a number.
int32_t number_error_position(const QString& text)
{
    // Walks over blanks, sign, digits, point, digits and exponent, and reports where it had to
    // stop. "12,5" gives 3, the comma; "abc" gives 1; "1E+" gives 4, the missing exponent digit. A
    // text that is a number throughout gives its length plus 1.
    const auto digit = [&text](qsizetype i) { return i < text.size() && text[i].isDigit(); };
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype mantissa = i;
    while (digit(i))
        ++i;
    if (i < text.size() && text[i] == u'.')
        ++i;
    while (digit(i))
        ++i;
    // No digit was found, at most a lone point, so the error is placed at the start of the
    // mantissa.
    if (i == mantissa || (i == mantissa + 1 && text[mantissa] == u'.'))
        return static_cast<int32_t>(mantissa + 1);
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (!digit(i))
            return static_cast<int32_t>(i + 1);
        while (digit(i))
            ++i;
    }
    return static_cast<int32_t>(i + 1);
}

// Lines 3 to 6: y factor, y offset, the x of the first value and the step; nothing when one does
// not convert, after its message (the first with the position of the error).
std::optional<std::array<float, 4>> header_numbers(QIODevice& in)
{
    std::array<float, 4> numbers{};
    for (size_t k = 0; k < numbers.size(); ++k) {
        const QString line = get_string(in);
        if (number_from_string(line, numbers[k]))
            continue;
        QString message = QStringLiteral("Error converting string G") + QString::number(k + 4) +
                          QStringLiteral(" to floating point number!");
        if (k == 0)
            message += QStringLiteral(" Error code:") + QString::number(number_error_position(line));
        show_message(message);
        return std::nullopt;
    }
    return numbers;
}

// Reads strictly in sequence from the marker on, so each header line must be consumed even when
// its text is not used; one line too few or too many would shift the binary values behind them.
std::optional<sp_contents> read_new_format(QIODevice& in, const QByteArray& bytes)
{
    // The search starts behind the "PE " that selected this layout.
    const qsizetype marker = bytes.indexOf(data_marker, new_layout_start.size());
    if (marker < 0) {
        show_message(QStringLiteral("Perkin-Elmer import: the file holds no data block (\"#GR\")!"));
        return std::nullopt;
    }
    seek_to(in, marker + data_marker.size());
    skip_bytes(in, 2);
    get_string(in);
    get_string(in);
    const std::optional<std::array<float, 4>> numbers = header_numbers(in);
    if (!numbers)
        return std::nullopt;
    const auto [factor, offset, first_x, step] = *numbers;
    sp_contents contents;
    if (!integer_from_string(get_string(in), contents.points)) {
        show_message(QStringLiteral("Error converting string G8 to integer!"));
        return std::nullopt;
    }
    for (int line = 8; line < 11; ++line)
        get_string(in);
    const bool data_follow = get_string(in) == QLatin1String("#DATA");

    // The stream now stands at the first value, so the count is checked against 4 bytes per point
    // from here.
    const int32_t points = checked_count(in, contents.points, 4);
    contents.max = first_x;
    // The sign of the step is dropped, as the first x is taken as the highest: 800 with a step of
    // 1 or -1 and 401 points gives a min of 400.
    contents.min = static_cast<float>(first_x - std::fabs(static_cast<long double>(step)) * (points - 1));
    if (!data_follow) {
        show_message(QStringLiteral("Perkin-Elmer import: no line \"#DATA\" before the values!"));
        return std::nullopt;
    }
    contents.values.resize(static_cast<size_t>(points));
    // The file runs from the highest x down while the grid runs upward, so the first stored value
    // goes to the last index.
    for (int32_t i = points - 1; i >= 0; --i)
        contents.values[static_cast<size_t>(i)] =
            static_cast<float>(static_cast<long double>(read_int32(in)) * factor + offset);
    return contents;
}

// Nothing comes back when a reader refused the file; the reader has then shown its message
// already.
std::optional<sp_contents> read_sp_file(const QString& file_name)
{
    return read_binary_file(QStringLiteral("Perkin-Elmer"), file_name,
                            [](QByteArray& bytes) -> std::optional<sp_contents> {
                                QBuffer in(&bytes);
                                in.open(QIODevice::ReadOnly);
                                if (bytes.startsWith(new_layout_start))
                                    return read_new_format(in, bytes);
                                return read_old_format(in);
                            });
}

}  // namespace perkin_elmer_format_unit
}  // namespace

// The checks on the grid come first, before a buffer is made, and the values are checked one by
// one while they are written. A failure at a late value discards everything built so far.
std::optional<QByteArray> sp_file_contents(float min, float max, std::span<const float> values, const QString& comment)
{
    using namespace perkin_elmer_format_unit;
    const auto n = static_cast<int32_t>(values.size());
    // With one point or none there is no interval, and the 0 avoids a division by zero. From 380
    // to 780 with 401 points the step is 1, stored as 100.
    const long double step = n > 1 ? (static_cast<long double>(max) - min) / (n - 1) : 0.0L;
    int32_t max_field = 0;
    int32_t min_field = 0;
    int32_t step_field = 0;
    // The step has only 16 bits in the header, so after the int32 conversion it is held to the
    // int16 range as well: 327.67 gives 32767, the largest that fits.
    if (!nearest_int32(max * 100.0L, max_field) || !nearest_int32(min * 100.0L, min_field) ||
        !nearest_int32(step * 100, step_field) || step_field < INT16_MIN || step_field > INT16_MAX)
        return std::nullopt;

    // Starting from zeros keeps the first bytes different from "PE ", so read_sp_file sends the
    // file to the old-layout reader.
    QByteArray bytes(header_size, '\0');
    QBuffer out(&bytes);
    out.open(QIODevice::ReadWrite);
    const header_field_writer header{out};
    header.uint8_at(9, 4);
    header.int32_at(10, n);
    header.int32_at(14, max_field);
    header.int32_at(18, min_field);
    header.int16_at(22, static_cast<int16_t>(step_field));
    header.uint8_at(25, 2);
    header.int32_at(28, value_divisor);
    header.int32_at(36, 100);
    header.int16_at(40, 1);
    header.int32_at(42, 1);
    header.uint8_at(46, 1);
    header.int16_at(58, 19);
    header.uint8_at(61, 1);
    header.int16_at(62, 5);
    header.int16_at(64, 1);
    header.int16_at(66, 8200);
    header.uint8_at(68, 1);
    header.int16_at(69, 1);
    header.uint8_at(71, 2);
    header.int16_at(72, 1);
    header.int32_at(76, 1);
    header.int16_at(80, 502);
    header.text_at(146, QByteArrayLiteral("%T"));
    header.text_at(150, QByteArrayLiteral("NM"));
    header.text_at(176, comment_field(comment));
    header.int16_at(250, 256);
    header.int32_at(252, value_multiplier);

    out.seek(header_size);
    const long double scale = value_scale();
    // Dividing by 2^-22 multiplies by 4194304: the value 50 is stored as 209715200, while 512
    // would need 2^31 and is refused.
    for (const float value : values) {
        int32_t stored = 0;
        if (!nearest_int32(value / scale, stored))
            return std::nullopt;
        write_int32(out, stored);
    }
    return bytes;
}

template <class Field>
void export_sp(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    const std::optional<QByteArray> contents =
        sp_file_contents(spectrum.min, spectrum.max, point_values(spectrum), spectrum.comment);
    if (!contents) {
        show_message(
            QStringLiteral("Error - values of magnitude 512 and more or a step above 327.67 do not fit "
                           "a Perkin-Elmer file, file not exported!"));
        return;
    }
    replace_file_safely(file_name, *contents);
}

template <class Field>
bool import_perkin_elmer(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace perkin_elmer_format_unit;
    std::optional<sp_contents> contents = read_sp_file(file_name);
    // The old-layout reader has already refused small counts; this catches new-layout files, whose
    // count is not compared with 2 while reading.
    if (contents && contents->values.size() < 2) {
        show_message(too_few_points);
        contents.reset();
    }
    if (!contents)
        return false;
    // The spectrum is first changed here, after the file has been read completely, so a refusal or
    // an exception on the way leaves it untouched.
    take_grid_values(spectrum, {contents->min, contents->max, std::move(contents->values)});
    spectrum.remove_nan_data();
    return true;
}

// The templates are defined in this source file, so other files can link them only for the field
// types instantiated here.
template void export_sp(generic_y_field_impl<Tgeneric_field>&, const QString&);
template void export_sp(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool import_perkin_elmer(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_perkin_elmer(generic_y_field_impl<nv_generic_field>&, const QString&);
