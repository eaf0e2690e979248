/*
 * Reads and writes a text format with four header lines followed by values or by x/y pairs. Both
 * import functions share one reader and differ in how the column is chosen and how the pairs are
 * ordered; both export functions share one writer, which builds the whole text in memory before
 * the destination is replaced. Reading runs forward through a single text_number_reader, so the
 * header calls must stay in file order. Its lasting error state lets the loops run to their end
 * and be judged once.
 */
#include "objects/formats/standard_format.h"

#include "foundation/ansi_charset.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/formats/io_paras.h"
#include "objects/formats/number_question.h"
#include "objects/formats/safe_file_replacement.h"
#include "objects/formats/spectrum_text.h"
#include "objects/formats/xy_resampling.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {
namespace standard_format_unit {

const QString line_end = QStringLiteral("\r\n");

// The column of the file to read, given its column count and whether the file is equidistant.
using column_choice = std::function<int32_t(int32_t columns, bool equidistant)>;

// Asks until the answer is a column of the file; a cancelled box answers the preset.
int32_t ask_for_column(int32_t columns, bool equidistant)
{
    const QString prompt = QStringLiteral("The file has ") + QString::number(columns) +
                           (equidistant ? QStringLiteral(" data columns. Read from column:")
                                        : QStringLiteral(" data columns. Read from column "));
    // An equidistant file presets its last column, a file of pairs its first: with 3 columns the
    // box offers 3 or 1.
    const QString preset = equidistant ? QString::number(columns) : QStringLiteral("1");
    return ask_for_number_up_to(QStringLiteral("Standard file import"), prompt, preset, columns);
}

// The value of the chosen column on the current line; the line is left. A damaged column count
// stops at the first failed read.
float read_column_value(text_number_reader& in, int32_t column)
{
    float value = 0.0f;
    // Columns before the chosen one are read into the same variable and overwritten; for column 3
    // two numbers go by and the third stays.
    for (int32_t skipped = 1; skipped < column && !in.failed(); ++skipped)
        in.read_number(value);
    in.read_number(value);
    // Drops the columns to the right, so that the next read starts on the following line.
    in.skip_line();
    return value;
}

// A damaged count cannot ask for more points than the rest of the file can hold (each value
// takes a character and a separator at least); reading past the end fails anyway.
int32_t points_the_file_can_hold(const text_number_reader& in, int32_t count)
{
    // With 9 bytes left the limit is 9 / 2 + 1 = 5, just enough for five one-digit values and four
    // separators; the added 1 covers a last value without a line end.
    const qsizetype most = in.bytes_left() / 2 + 1;
    // The cast cannot overflow, because it is reached only when most is not above count.
    return count < most ? count : static_cast<int32_t>(most);
}

// Fills the spectrum and tells whether every read succeeded. The header is read to its end even
// after a failure; a file that does not open therefore arrives at the count check with a count of
// 0 and gets the message about the number of points.
template <class Field>
bool read_standard_file(generic_y_field_impl<Field>& spectrum, const QString& file_name, const column_choice& choose,
                        pair_ordering ordering)
{
    const wait_cursor hourglass;
    text_number_reader in(file_name);
    float first_x = 0.0f;
    float last_x = 0.0f;
    int32_t count = 0;
    int32_t columns = 0;
    in.read_number(first_x);
    in.skip_line();
    in.read_number(last_x);
    in.skip_line();
    in.read_integer(count);
    in.read_integer(columns);
    in.skip_line();
    const QString comment = in.read_line_rest();
    // read_line_rest stops before the line end, which is consumed here.
    in.skip_line();

    bool read = false;
    // The old comment survives here too, since the new one is stored only in the other branch;
    // data_changed is set all the same.
    if (count < 2) {
        show_message(QStringLiteral("Number of data points incorrect !"));
    } else {
        const int32_t points = points_the_file_can_hold(in, count);
        spectrum.comment = comment;
        // The exact comparison picks the layout: 400 and 800 announce an equidistant grid without
        // x values, 0 and 0 announce pairs.
        if (first_x != last_x) {
            spectrum.min = first_x;
            spectrum.max = last_x;
            // Must come before the loop, which writes y_data by index up to points - 1.
            spectrum.change_no_points(points);
            // A column count of 1 or less, such as the 0 of a failed read, takes column 1 without
            // calling choose; a column given to import_multi_standard is then ignored.
            const int32_t column = columns > 1 ? choose(columns, true) : 1;
            for (int32_t i = 0; i < points; ++i)
                spectrum.y_data[static_cast<size_t>(i)] = read_column_value(in, column);
        } else {
            // An inverted range to start with, so that the first position replaces both ends: 500
            // is below 1e30 and above -1e30.
            spectrum.min = 1e30f;
            spectrum.max = -1e30f;
            // Columns are counted after the x, which the loop reads first; column 1 is the second
            // number on the line.
            const int32_t column = columns > 1 ? choose(columns, false) : 1;
            std::vector<float> x(static_cast<size_t>(points));
            std::vector<float> y(static_cast<size_t>(points));
            for (int32_t i = 0; i < points; ++i) {
                float position = 0.0f;
                in.read_number(position);
                spectrum.min = std::min(spectrum.min, position);
                spectrum.max = std::max(spectrum.max, position);
                x[static_cast<size_t>(i)] = position;
                y[static_cast<size_t>(i)] = read_column_value(in, column);
            }
            // Reorders x and y in place and gives values on an equidistant grid from min to max.
            std::vector<float> values =
                resample_xy_pairs(x, y, spectrum.min, spectrum.max, ordering, resampling_limit);
            // The grid can have another number of points than the pairs read, so the count is
            // taken from the result. The values move in afterwards, so that they are what y_data
            // finally holds.
            spectrum.change_no_points(static_cast<int32_t>(values.size()));
            spectrum.y_data = std::move(values);
        }
        read = !in.failed();
        // Range and values stay as read after a failure; only the comment is replaced, to mark
        // them.
        if (!read) {
            show_message(QStringLiteral("Input operation failed !"));
            spectrum.comment = QStringLiteral("!!!  Warning: bad data due to read error !!!");
        }
    }
    spectrum.data_changed = true;
    spectrum.remove_nan_data();
    return read;
}

template <class Field>
bool write_standard_file(generic_y_field_impl<Field>& spectrum, const QString& file_name, failure_display display)
{
    const wait_cursor hourglass;
    // Takes the smaller of the two counts, so that first(points) stays within y_data; a negative
    // no_points becomes 0.
    const size_t points = std::min(static_cast<size_t>(std::max(spectrum.no_points, 0)), spectrum.y_data.size());
    return replace_file_safely(file_name,
                               standard_file_contents(spectrum.min, spectrum.max,
                                                      std::span<const float>(spectrum.y_data).first(points),
                                                      spectrum.comment, spectrum.y_size, spectrum.y_decimals),
                               display);
}

}  // namespace standard_format_unit
}  // namespace

QByteArray standard_file_contents(float min, float max, std::span<const float> values, const QString& comment,
                                  int32_t y_size, int32_t y_decimals)
{
    using standard_format_unit::line_end;
    // A line break inside the comment would shift the data lines for the reader. CR and LF are
    // replaced one by one, so a CR LF leaves two blanks.
    QString one_line_comment = comment;
    one_line_comment.replace(u'\r', u' ').replace(u'\n', u' ');
    // The column count written is the constant 1, so reading the file back asks no question.
    QString text = long_exponent_text(min) + line_end + long_exponent_text(max) + line_end +
                   QString::number(values.size()) + QStringLiteral(" 1") + line_end + one_line_comment + line_end;
    for (const float value : values)
        text += fixed_number_text(value, y_size, y_decimals) + line_end;
    return to_ansi(text);
}

template <class Field>
bool import_standard(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    return standard_format_unit::read_standard_file(spectrum, file_name, standard_format_unit::ask_for_column,
                                             pair_ordering::reversal);
}

template <class Field>
bool import_multi_standard(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t column)
{
    return standard_format_unit::read_standard_file(
        spectrum, file_name, [column](int32_t, bool) { return column; }, pair_ordering::reversal_and_sorting);
}

template <class Field>
void export_standard(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    Tio_paras_1 dialog;
    // The writer takes both widths from the spectrum, so the dialog has to run before it.
    if (!dialog.ask(spectrum.y_size, spectrum.y_decimals)) {
        show_message(QStringLiteral("Warning: no output to file!"));
        return;
    }
    standard_format_unit::write_standard_file(spectrum, file_name, failure_display::show_board);
}

template <class Field>
void export_standard_2(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    // Field::old_model decides how a failed write is reported; the writer's result is not passed
    // on to the caller.
    standard_format_unit::write_standard_file(
        spectrum, file_name, Field::old_model ? failure_display::show_board : failure_display::board_line_only);
}

// The template bodies are visible only in this source file, so other sources can link only against
// the instantiations listed here; a further field type needs its own four lines.
template bool import_standard(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_standard(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool import_multi_standard(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool import_multi_standard(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
template void export_standard(generic_y_field_impl<Tgeneric_field>&, const QString&);
template void export_standard(generic_y_field_impl<nv_generic_field>&, const QString&);
template void export_standard_2(generic_y_field_impl<Tgeneric_field>&, const QString&);
template void export_standard_2(generic_y_field_impl<nv_generic_field>&, const QString&);
