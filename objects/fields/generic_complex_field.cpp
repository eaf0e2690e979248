/*
 * Holds a complex function as a real and an imaginary array over an equidistant grid from min to
 * max, and reads, resamples, plots and exports it. One template serves two base classes, with
 * Field::old_model choosing the differences; the two classes at the end add menus or a view.
 * Imports that bring their own x values collect points and pass them through resample_points,
 * which puts them on the grid, and last_read_ok records the outcome. The text exports take
 * values(), which bounds the count by the array sizes. The two plot parameter sets have backups,
 * from which the graph can be restored after zooming.
 */
#include "objects/fields/generic_complex_field.h"

#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/sprachen.h"
#include "foundation/string_list_file.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/fields/complex_export_dialog.h"
#include "objects/fields/complex_field_view.h"
#include "objects/fields/range_dialog.h"
#include "objects/formats/safe_file_replacement.h"
#include "objects/formats/spectrum_text.h"
#include "objects/report_window_service.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>

#include <algorithm>
#include <cmath>

namespace {
namespace generic_complex_field_unit {

// Lines of the tables are read with at most this many characters in the older model, and so is
// every line of customer format 1.
constexpr qsizetype longest_line = 255;
const QString bad_data_comment = QStringLiteral("!!!  Warning: bad data due to read error !!!");
const QString not_enough_points = QStringLiteral("Warning: not enough data points!");
// Filter lists alternate a description and a pattern, and the dialog's filter number counts these
// pairs from 1. import_command and export_command branch on that number, so an entry added or
// moved here needs the same change there.
const QString import_filters = QStringLiteral("Standard format|*.std|Data table (x, real, imag)|*.txt");
const QString export_filters_of_view =
    QStringLiteral("Standard format|*.std|Table: x, real part, imaginary part|*.xy|NanoCalc format|*.dat|"
                   "DDSCAT format|*.tab");
const QString export_filters_of_window =
    QStringLiteral("Standard format|*.std|Table: x, real part, imaginary part|*.xy|NanoCalc format|*.txt|"
                   "DDSCAT format|*.tab|Table: x, n, k|*.txt");

void set_axis(axis_object& axis, const QString& text, int16_t decimals, float data_min, float data_max,
              float tick_length, float offset, float len, const QString& unit)
{
    axis.name = text;
    axis.text = text;
    axis.decimals = decimals;
    axis.data_min = data_min;
    axis.data_max = data_max;
    axis.tick_length = tick_length;
    axis.offset = offset;
    axis.len = len;
    axis.unit_str = unit;
    axis.factor = 1;
    axis.letter_height = 7;
}

// The real graph as a new field has it; the newer model's x axis shows the grid from 200 to 2500 nm.
void default_real_graph(xy_plotparameter_object& graph, bool old_model)
{
    graph.title = QStringLiteral("Title");
    graph.title_height = 7;
    graph.frame_mode = 1;
    graph.line_mode = 1;
    graph.grid_line_mode = 1;
    graph.pen_data = 4;
    graph.pen_frame = 1;
    graph.pen_grid = 5;
    if (old_model)
        set_axis(graph.x_axis, QStringLiteral("x-axis"), 1, 0, 2, 1, 50, 200, QString());
    else
        set_axis(graph.x_axis, QStringLiteral("x-axis"), 0, 200, 2500, 500, 50, 200, QStringLiteral("nm"));
    set_axis(graph.y_axis, QStringLiteral("y-axis"), 1, -2, 2, 1, 35, 150, QString());
}


bool read_entry(const QLineEdit* edit, float& value)
{
    return number_from_string(edit->text().trimmed(), value);
}

// The column question of a standard file with several columns: asked until the answer is a column
// from 1 to columns.
int32_t ask_for_column(int32_t columns, const QString& part, int32_t current)
{
    const QString prompt = integer_to_string(columns, 0) + QStringLiteral(" columns in the file. Read ") + part +
                           QStringLiteral(" part from column ");
    for (;;) {
        QString answer = integer_to_string(current, 0);
        int32_t column = 0;
        if (dialogs().input_box(QStringLiteral("Import from standard format"), prompt, answer) &&
            integer_from_string(answer, column) && column >= 1 && column <= columns)
            return column;
    }
}

// Whether a workbook cell reads as a number, as it stands or with its commas as points.
bool cell_converts(report_window_service& window, const QString& sheet, int row, int col)
{
    const QString text = window.read_cell_text(sheet, row, col);
    float value = 0;
    // A text such as 1,5 that does not read as it stands is tried again as 1.5.
    return number_from_string(text, value) || number_from_string(replace_commas_by_periods(text), value);
}

// The file name with the extension of the chosen filter when it has none.
QString with_filter_extension(const QString& file, const QString& filters, int filter_index)
{
    if (!QFileInfo(file).suffix().isEmpty())
        return file;
    // Filter number k has its pattern at position 2k - 1 of the split list: number 3 of the view's
    // list gives position 5, *.dat, so spectrum becomes spectrum.dat. A number outside the list
    // gives an empty pattern, and the name stays as it is.
    const QString pattern = filters.split(u'|').value(2 * filter_index - 1);
    const qsizetype dot = pattern.lastIndexOf(u'.');
    return dot < 0 || pattern.endsWith(u'*') ? file : file + pattern.mid(dot);
}

}  // namespace generic_complex_field_unit
}  // namespace

// ---- Creation ----

template <class Field>
void generic_complex_field_impl<Field>::initialize()
{
    // A new field is the constant 1 + 0i on its grid. The newer model starts at 200 to 2500 nm, in
    // step with the x axis of default_real_graph; the older one keeps the limits and unit it
    // already has.
    this->type_spec = type_name(QStringLiteral("Field of complex numbers"));
    if constexpr (!Field::old_model) {
        min = 200.0f;
        max = 2500.0f;
        this->spectral_unit = spec_unit_type::nanometer;
    }
    real_data.assign(static_cast<size_t>(std::max(this->no_points, 0)), 1.0f);
    imag_data.assign(static_cast<size_t>(std::max(this->no_points, 0)), 0.0f);
    generic_complex_field_unit::default_real_graph(plotpara_real, Field::old_model);
    // The backups are the state restore_graphics_parameters goes back to. The imaginary graph
    // starts as a copy of the real one and then gets its own frame mode and pen, so its backup is
    // taken last.
    plotpara_real_bu.copy_from_object(plotpara_real);
    plotpara_imag.copy_from_object(plotpara_real);
    plotpara_imag.frame_mode = imaginary_in_real_frame;
    plotpara_imag.line_mode = 1;
    plotpara_imag.pen_data = 2;
    plotpara_imag_bu.copy_from_object(plotpara_imag);
}

// ---- Values ----

template <class Field>
float generic_complex_field_impl<Field>::wavenumber_from_point(int32_t i)
{
    return wavenumber_from_spectral_position(this->spectral_unit, xval(i));
}

// Takes a wavenumber whatever the field's unit is: x_from_wavenumber turns it into a grid position
// first, and both parts are interpolated at that one position.
template <class Field>
void generic_complex_field_impl<Field>::interpol(float wavenumber_in, float& real_part, float& imag_part) const
{
    interpolate_pair_on_grid(real_data, imag_data, grid(), this->x_from_wavenumber(wavenumber_in), real_part,
                             imag_part);
}

// Gives the same values as interpol for a whole list, with the grid built once. Both output spans
// need at least as many places as there are wavenumbers, because the loop fills one place for
// each.
template <class Field>
void generic_complex_field_impl<Field>::interpol_spectrum(std::span<const float> wavenumbers,
                                                          std::span<float> real_part, std::span<float> imag_part) const
{
    const equidistant_grid g = grid();
    for (size_t i = 0; i < wavenumbers.size(); ++i)
        interpolate_pair_on_grid(real_data, imag_data, g, this->x_from_wavenumber(wavenumbers[i]), real_part[i],
                                 imag_part[i]);
}

template <class Field>
void generic_complex_field_impl<Field>::calculate_explicitly(float x_user, float& real_part, float& imag_part) const
{
    interpol(x_user, real_part, imag_part);
}

// The count is the smallest of no_points and the two array sizes, and not below 0, so a caller may
// index both parts up to it: no_points 100 with arrays of 100 and 80 gives 80.
template <class Field>
complex_field_values generic_complex_field_impl<Field>::values() const
{
    const int32_t n = std::max(0, std::min({this->no_points, static_cast<int32_t>(real_data.size()),
                                            static_cast<int32_t>(imag_data.size())}));
    return {{min, max, n}, real_data, imag_data};
}

// ---- Range ----

template <class Field>
void generic_complex_field_impl<Field>::set_range(float new_min, float new_max, int32_t new_points,
                                                  spec_unit_type new_unit)
{
    min = new_min;
    max = new_max;
    change_no_points(new_points);
    // The unit has to be set before set_spectrum_axis, which builds the axis text from it.
    this->spectral_unit = new_unit;
    set_spectrum_axis();
}

template <class Field>
void generic_complex_field_impl<Field>::change_no_points(int32_t new_points)
{
    this->resize_value_arrays(new_points, real_data, imag_data);
}

template <class Field>
void generic_complex_field_impl<Field>::set_spectrum_axis()
{
    // The flag keeps the axis texts as they are when the unit changes. Otherwise the x axis of the
    // real graph alone is renamed here.
    if (skip_automatic_graphics_title_generation)
        return;
    const QString axis_text = axisstring_from_unit(this->spectral_unit);
    plotpara_real.x_axis.name = axis_text;
    plotpara_real.x_axis.text = axis_text;
    plotpara_real.x_axis.unit_str = unitstring_from_unit(this->spectral_unit);
}

// Mode 0 opens all entries, mode 1 only the unit, mode 2 the unit and the number of points. The
// field itself is not changed: results go into the test arguments. What is not read keeps the
// caller's value, so the arguments have to be set beforehand.
template <class Field>
bool generic_complex_field_impl<Field>::plain_range_dialog(int32_t mode, float& test_min, float& test_max,
                                                           int32_t& test_np, spec_unit_type& test_unit)
{
    using generic_complex_field_unit::read_entry;
    Trange_dialog dialog;
    const int32_t decimals = plotpara_real.x_axis.decimals + 2;
    dialog.Unit_editor->setCurrentText(unitstring_from_unit(this->spectral_unit));
    dialog.Minimum_editor->setText(single_to_string(min, 10, decimals));
    dialog.maximum_editor->setText(single_to_string(max, 10, decimals));
    dialog.no_points_editor->setText(integer_to_string(this->no_points, 0));
    dialog.Minimum_editor->setEnabled(mode != 1 && mode != 2);
    dialog.maximum_editor->setEnabled(mode != 1 && mode != 2);
    dialog.no_points_editor->setEnabled(mode != 1);
    range_entries read{min, max, 0, this->spectral_unit};
    if (!run_range_dialog_until_read(dialog, {mode == 0, mode == 0, mode != 1}, read))
        return false;
    // Limits the dialog did not check are taken only when both read.
    const bool limits_read = mode == 0 || (read_entry(dialog.Minimum_editor, read.min) &&
                                           read_entry(dialog.maximum_editor, read.max));
    test_unit = unit_from_string(dialog.Unit_editor->currentText());
    if (mode != 1) {
        if (limits_read) {
            test_min = read.min;
            test_max = read.max;
        }
        test_np = read.no_points;
    }
    return true;
}

// Works on copies and takes them over only after the dialog was confirmed, so cancelling leaves
// the field as it was. The unit is taken in every mode, limits and point count in mode 0 alone.
template <class Field>
bool generic_complex_field_impl<Field>::do_range_dialog(int32_t mode)
{
    float test_min = min;
    float test_max = max;
    int32_t test_np = this->no_points;
    spec_unit_type test_unit = this->spectral_unit;
    if (!plain_range_dialog(mode, test_min, test_max, test_np, test_unit))
        return false;
    this->spectral_unit = test_unit;
    if (mode == 0) {
        min = test_min;
        max = test_max;
        change_no_points(test_np);
    }
    set_spectrum_axis();
    return true;
}

// Answers a request written as a function string, an object name with the argument real part or
// imaginary part, in upper or lower case. False means that another object is meant; true with an
// unknown argument means that the name fits but f is left as it was.
template <class Field>
bool generic_complex_field_impl<Field>::fill_field(const QString& field_name, int32_t np, float minimum,
                                                   float maximum, spec_unit_type the_unit, std::vector<float>& f)
{
    if (object_from_function_string(field_name).toUpper() != this->name().trimmed().toUpper())
        return false;
    const QString argument = argument_from_function_string(field_name).toLower();
    const bool real = argument == QStringLiteral("real part");
    if (!real && argument != QStringLiteral("imaginary part"))
        return true;
    f.assign(static_cast<size_t>(std::max(np, 0)), 0.0f);
    for (int32_t i = 0; i < np; ++i) {
        // Equal steps that include both ends: with np = 5 from 200 to 2500 the point i = 2 lies at
        // 200 + 2/4 x 2300 = 1350. A single point sits at minimum, which also avoids dividing by
        // np - 1 = 0.
        const long double position =
            np > 1 ? minimum + static_cast<long double>(i) / (np - 1) * (static_cast<long double>(maximum) - minimum)
                   : minimum;
        float re = 0;
        float im = 0;
        interpol(wavenumber_from_spectral_position(the_unit, static_cast<float>(position)), re, im);
        f[static_cast<size_t>(i)] = real ? re : im;
    }
    return true;
}

// ---- Stream ----

template <class Field>
void generic_complex_field_impl<Field>::store_config(QIODevice& stream)
{
    // The order written here is the format, and load_config has to read in the same order. The
    // number of pairs is not written with them, so both loops rely on no_points.
    Field::store_config(stream);
    write_single(stream, min);
    write_single(stream, max);
    for (int32_t i = 0; i < this->no_points; ++i) {
        const auto k = static_cast<size_t>(i);
        // Exactly no_points pairs are written, padded with 0 where an array is shorter, because
        // the reader expects that many.
        write_single(stream, k < real_data.size() ? real_data[k] : 0.0f);
        write_single(stream, k < imag_data.size() ? imag_data[k] : 0.0f);
    }
    plotpara_real.store_config(stream);
    plotpara_imag.store_config(stream);
    for (const int32_t value : {x_size, x_decimals, real_size, real_decimals, imag_size, imag_decimals})
        write_int32(stream, value);
    // load_config reads this closing byte and drops it; leaving it out would shift whatever
    // follows in the stream.
    write_uint8(stream, 1);
}

template <class Field>
void generic_complex_field_impl<Field>::load_config(QIODevice& stream)
{
    Field::load_config(stream);
    min = read_single(stream);
    max = read_single(stream);
    for (int32_t i = 0; i < this->no_points; ++i) {
        const auto k = static_cast<size_t>(i);
        // Both numbers are read before the array sizes are looked at, so the stream stays in step
        // even when a pair has no place in the arrays.
        const float re = read_single(stream);
        const float im = read_single(stream);
        if (k < real_data.size())
            real_data[k] = re;
        if (k < imag_data.size())
            imag_data[k] = im;
    }
    plotpara_real.load_config(stream);
    plotpara_imag.load_config(stream);
    for (int32_t* value : {&x_size, &x_decimals, &real_size, &real_decimals, &imag_size, &imag_decimals})
        *value = read_int32(stream);
    read_uint8(stream);
}

template <class Field>
void generic_complex_field_impl<Field>::load_legacy_block(QIODevice& stream)
{
    // Layout read here: 31 type bytes, four 16-bit numbers, the point count, two texts of 256
    // bytes, min and max, the pairs, then two plot parameter records. The type bytes, the 16-bit
    // numbers and the texts are passed over; the buffer has the size of the longest text.
    constexpr int type_bytes = 31;
    constexpr int text_bytes = 256;
    QByteArray ignored(text_bytes, '\0');
    read_bytes(stream, ignored.data(), type_bytes);
    for (int i = 0; i < 4; ++i)
        read_int16(stream);
    const int32_t n = read_int32(stream);
    // After the count there must be 512 bytes of text, 8 for the limits, 8 for each pair and the
    // two records: 100 points need 1320 bytes plus the records. With 64 bits the product cannot
    // overflow for a large count.
    const int64_t points = std::max(n, 0);
    // A count the stream cannot hold is damage: nothing is sized for it.
    if (2 * text_bytes + 8 + points * 8 + 2 * xy_plotparameter_record_size > bytes_left(stream))
        throw stream_read_error();
    change_no_points(n);
    read_bytes(stream, ignored.data(), text_bytes);
    read_bytes(stream, ignored.data(), text_bytes);
    min = read_single(stream);
    max = read_single(stream);
    for (int64_t i = 0; i < points; ++i) {
        const float re = read_single(stream);
        const float im = read_single(stream);
        const auto p = static_cast<size_t>(i);
        if (p < real_data.size() && p < imag_data.size()) {
            real_data[p] = re;
            imag_data[p] = im;
        }
    }
    xy_plotparameter record;
    read_xy_plotparameter_record(stream, record);
    plotpara_real.copy_from_record(record);
    plotpara_real_bu.copy_from_object(plotpara_real);
    read_xy_plotparameter_record(stream, record);
    plotpara_imag.copy_from_record(record);
    plotpara_imag_bu.copy_from_object(plotpara_imag);
    // No separate unit is taken from the block. It is derived from the unit text of the real
    // graph's x axis, so this has to come after that record was taken over.
    this->spectral_unit = unit_from_string(plotpara_real.x_axis.unit_str);
}

// ---- Imports ----

template <class Field>
void generic_complex_field_impl<Field>::report_standard_problem(const QString& text, bool separated)
{
    if constexpr (Field::old_model)
        dialogs().message_box(this->name(), text, dialog_buttons::ok, dialog_icon::error);
    else
        show_message(this->name() + (separated ? QStringLiteral(": ") : QString()) + text);
}

// Brings scattered points onto the equidistant grid and sets min, max, the count and both arrays.
// The list must not be empty, since its first and last point become the limits once it is ordered;
// the callers here pass at least two. A count of 0 or less asks for the count from the finest
// interval.
template <class Field>
void generic_complex_field_impl<Field>::resample_points(std::vector<complex_point>& points, int32_t count)
{
    order_complex_points(points);
    if (count <= 0) {
        count = finest_interval_count(points);
        if (count == 0) {
            show_message(QStringLiteral("Problem with xy-import: data interval is zero!"));
            // Without a usable interval the present number of points is kept, which is why some
            // callers set a count before they call.
            count = this->no_points;
        }
    }
    change_no_points(count);
    min = points.front().x;
    max = points.back().x;
    // The spans cover only what no_points and both arrays have in common, so the resampling cannot
    // write past the shorter array.
    const auto n = static_cast<size_t>(std::max(0, std::min({this->no_points, static_cast<int32_t>(real_data.size()),
                                                             static_cast<int32_t>(imag_data.size())})));
    resample_complex_points(points, min, max, std::span<float>(real_data).first(n), std::span<float>(imag_data).first(n));
}

// Reads four header lines (first x, last x, the numbers of lines and columns, comment) and then
// the data lines. Without x values the numbers go straight onto the grid between the two limits.
// With them, points are collected and resampled: import_standard passes on a fixed count,
// import_standard_q takes it from the finest interval.
template <class Field>
void generic_complex_field_impl<Field>::read_standard(const QString& file, bool always_x_values)
{
    using namespace generic_complex_field_unit;
    const wait_cursor busy;
    text_number_reader reader(file);
    float grid_start = 0;
    float grid_end = 0;
    int32_t m = 0;
    int32_t c = 0;
    reader.read_number(grid_start);
    reader.skip_line();
    reader.read_number(grid_end);
    reader.skip_line();
    reader.read_integer(m);
    reader.read_integer(c);
    reader.skip_line();
    const QString comment_line = reader.read_line_rest();
    reader.skip_line();

    const bool separated = always_x_values;
    bool read_error = reader.failed();
    last_read_ok = false;
    if (m < 2 || c < 2) {
        report_standard_problem(QStringLiteral("Incorrect data file!"), separated);
    } else {
        // Equal limits in the header mean that each line starts with its own x value;
        // import_standard_q assumes this for every file.
        const bool x_values = always_x_values || grid_start == grid_end;
        // Widened to 64 bits because 1 may be added to a count from the file. For m = 1000 lines
        // of 3 numbers the test below asks for 1000 x 3 x 2 - 1 = 5999 bytes, as the last number
        // needs no separator.
        const int64_t numbers_per_line = int64_t(c) + (x_values ? 1 : 0);
        // Every number takes a character and a separator: a file too short for m lines ends
        // early for certain, and nothing is sized for a count it cannot hold.
        const bool file_holds_count = static_cast<long double>(m) * numbers_per_line * 2 - 1 <= reader.bytes_left();
        int32_t real_column = 1;
        int32_t imag_column = 2;
        if (c >= 3) {
            real_column = ask_for_column(c, QStringLiteral("real"), real_column);
            imag_column = ask_for_column(c, QStringLiteral("imaginary"), imag_column);
        }
        // One line's values: x (when the lines hold it) and the two chosen columns.
        const auto read_line = [&](complex_point& point) {
            if (x_values)
                reader.read_number(point.x);
            // All columns are read, wanted or not, because the numbers come in sequence. The loop
            // stops at the first failure, so a huge c in a short file ends early, and the 64-bit
            // counter can pass the largest c without overflow.
            for (int64_t column = 1; column <= c && !reader.failed(); ++column) {
                float value = 0;
                reader.read_number(value);
                if (column == real_column)
                    point.re = value;
                if (column == imag_column)
                    point.im = value;
            }
            reader.skip_line();
            return !reader.failed();
        };
        // Without x values the arrays are sized from m at once, so a count the file cannot hold is
        // refused before limits, comment or arrays change.
        if (!x_values && !file_holds_count) {
            read_error = true;
        } else if (!x_values) {
            min = grid_start;
            max = grid_end;
            this->comment = comment_line;
            change_no_points(m);
            // Set ahead of the loop: a line that fails is noticed afterwards through
            // reader.failed(), which sets this back to false, while the pairs read up to then
            // stay.
            last_read_ok = true;
            for (int32_t i = 0; i < m; ++i) {
                complex_point point;
                if (!read_line(point))
                    break;
                const auto k = static_cast<size_t>(i);
                if (k < real_data.size())
                    real_data[k] = point.re;
                if (k < imag_data.size())
                    imag_data[k] = point.im;
            }
        } else {
            std::vector<complex_point> points;
            for (int32_t i = 0; i < m; ++i) {
                complex_point point;
                if (!read_line(point))
                    break;
                points.push_back(point);
            }
            // What was read before an error stays; too little for a grid leaves the grid.
            if (points.size() >= 2) {
                last_read_ok = true;
                // A short file gets the number of points really read, so m from the header does
                // not size the arrays. The count set here is also what resample_points falls back
                // on when it is passed 0 and finds no interval.
                const int32_t count = file_holds_count ? m : static_cast<int32_t>(points.size());
                change_no_points(count);
                this->comment = comment_line;
                resample_points(points, always_x_values ? 0 : count);
            }
        }
        read_error = read_error || reader.failed();
    }
    if (read_error) {
        // Overrules a true set while data were taken over: values may be there, yet the read
        // counts as failed, and the warning replaces the comment.
        last_read_ok = false;
        report_standard_problem(QStringLiteral("Input operation failed !"), separated);
        this->comment = bad_data_comment;
    }
    this->data_changed = true;
}

template <class Field>
void generic_complex_field_impl<Field>::import_standard(const QString& file)
{
    read_standard(file, false);
}

template <class Field>
void generic_complex_field_impl<Field>::import_standard_q(const QString& file)
{
    read_standard(file, true);
}

template <class Field>
void generic_complex_field_impl<Field>::import_table(const QString& file, int32_t, int32_t lines_to_be_skipped)
{
    using namespace generic_complex_field_unit;
    const wait_cursor busy;
    QStringList lines;
    load_string_list(file, lines);
    const QStringList data = lines.mid(std::max<qsizetype>(lines_to_be_skipped, 0));
    last_read_ok = false;
    if (data.size() < (Field::old_model ? 3 : 2)) {
        show_message(not_enough_points);
        return;
    }
    std::vector<complex_point> points;
    for (const QString& line : data) {
        const complex_table_line read =
            read_complex_table_line(Field::old_model ? line.left(longest_line) : line, imaginary_piece::rest_of_line);
        // Lines that do not read are left out; the older model shows a message for each, the newer
        // one passes over them silently.
        if (read.fault == table_line_fault::none)
            points.push_back({read.x, read.re, read.im});
        else if constexpr (Field::old_model)
            show_message(table_line_fault_message(read));
    }
    if (points.size() < 2)
        return;
    // In the older model the fallback count of resample_points is thus the number of lines,
    // unreadable ones included; the newer model falls back on the count the field had.
    if constexpr (Field::old_model)
        change_no_points(static_cast<int32_t>(data.size()));
    resample_points(points, 0);
    last_read_ok = true;
}

template <class Field>
void generic_complex_field_impl<Field>::import_customer_format_1(const QString& file, int32_t)
{
    using namespace generic_complex_field_unit;
    const wait_cursor busy;
    int32_t n = 0;
    text_number_reader(file).read_integer(n);
    last_read_ok = false;
    if (n < 3) {
        show_message(not_enough_points);
    } else {
        QStringList lines;
        load_string_list(file, lines);
        // The first line holds the count n, so the data start at index 1. mid stops at the end of
        // the list: n = 10 with only 7 data lines gives 7.
        const QStringList data = lines.mid(1, n);
        std::vector<complex_point> points;
        for (const QString& line : data) {
            complex_table_line read = read_complex_table_line(line.left(longest_line), imaginary_piece::up_to_separator);
            if (read.fault == table_line_fault::none) {
                read.x = customer_format_1_x(read.x);
                // The conversion of x can end in infinity or NaN, which must not become a grid
                // limit, so such a line is treated as unreadable and its first item goes into the
                // message.
                if (!std::isfinite(read.x)) {
                    read.fault = table_line_fault::not_a_number;
                    read.bad_piece = item_from_string_comma(line, 1);
                }
            }
            if (read.fault == table_line_fault::none)
                points.push_back({read.x, read.re, read.im});
            else
                show_message(table_line_fault_message(read));
        }
        if (points.size() >= 2) {
            change_no_points(static_cast<int32_t>(data.size()));
            resample_points(points, 0);
            last_read_ok = true;
        }
    }
    this->spectral_unit = spec_unit_type::nanometer;
}

// Reads x, real and imaginary part from three neighbouring columns, from the window's current cell
// down to the first empty x cell. The newer model leaves out rows in which one of the three cells
// is not a number; the older one takes every row. Fewer than three rows leave the field unchanged
// and give false.
template <class Field>
bool generic_complex_field_impl<Field>::read_workbook_columns(report_window_service& window)
{
    const wait_cursor busy;
    const QString sheet = window.active_sheet_name();
    const int first_row = window.row() + 1;
    const int col = window.col() + 1;
    const int last_row = window.last_row() + 1;
    std::vector<int> rows;
    for (int row = first_row; row <= last_row && !window.cell_is_empty(sheet, row, col); ++row) {
        bool counts = true;
        if constexpr (!Field::old_model)
            for (int c = col; c < col + 3; ++c)
                counts = counts && generic_complex_field_unit::cell_converts(window, sheet, row, c);
        if (counts)
            rows.push_back(row);
    }
    if (rows.size() < 3) {
        show_message(generic_complex_field_unit::not_enough_points);
        return false;
    }
    change_no_points(static_cast<int32_t>(rows.size()));
    std::vector<complex_point> points;
    for (const int row : rows)
        points.push_back({static_cast<float>(window.read_cell_number(sheet, row, col)),
                          static_cast<float>(window.read_cell_number(sheet, row, col + 1)),
                          static_cast<float>(window.read_cell_number(sheet, row, col + 2))});
    resample_points(points, 0);
    return true;
}

// ---- Exports ----

template <class Field>
bool generic_complex_field_impl<Field>::write_file(const QString& file, const QByteArray& contents)
{
    const wait_cursor busy;
    return replace_file_safely(file, contents);
}

// Sizes and decimals go into the dialog and are copied back whether or not it was confirmed. The
// exports call this on the left of &&, so the formats on the right are read only after the update,
// and a cancelled dialog ends the export with false.
template <class Field>
bool generic_complex_field_impl<Field>::run_export_dialog(bool table)
{
    complex_export_formats formats{{x_size, x_decimals}, {real_size, real_decimals}, {imag_size, imag_decimals}};
    const bool confirmed = run_complex_export_dialog(table ? complex_export_kind::table : complex_export_kind::standard,
                                                     formats, this->comment);
    x_size = formats.x.size;
    x_decimals = formats.x.decimals;
    real_size = formats.real.size;
    real_decimals = formats.real.decimals;
    imag_size = formats.imag.size;
    imag_decimals = formats.imag.decimals;
    return confirmed;
}

template <class Field>
bool generic_complex_field_impl<Field>::export_standard(const QString& file)
{
    return run_export_dialog(false) &&
           write_file(file, complex_text_file(complex_standard_lines(values(), this->comment, {real_size, real_decimals},
                                                                     {imag_size, imag_decimals})));
}

template <class Field>
bool generic_complex_field_impl<Field>::export_table(const QString& file)
{
    return run_export_dialog(true) &&
           write_file(file, complex_text_file(complex_table_lines(values(), {x_size, x_decimals}, {real_size, real_decimals},
                                                                  {imag_size, imag_decimals}, complex_table_columns::parts)));
}

template <class Field>
bool generic_complex_field_impl<Field>::export_table_x_n_k(const QString& file)
{
    return run_export_dialog(true) &&
           write_file(file,
                      complex_text_file(complex_table_lines(values(), {x_size, x_decimals}, {real_size, real_decimals},
                                                            {imag_size, imag_decimals}, complex_table_columns::n_and_k)));
}

template <class Field>
bool generic_complex_field_impl<Field>::export_table_no_dialog(const QString& file, int32_t nd_x, int32_t nd_re,
                                                               int32_t nd_im)
{
    return write_file(file, complex_text_file(complex_header_table_lines(values(), this->spectral_unit, nd_x, nd_re,
                                                                         nd_im, imag_size)));
}

template <class Field>
bool generic_complex_field_impl<Field>::export_ddscat(const QString& file)
{
    return run_export_dialog(true) && export_ddscat_no_dialog(file, x_decimals, real_decimals, imag_decimals);
}

template <class Field>
bool generic_complex_field_impl<Field>::export_ddscat_no_dialog(const QString& file, int32_t nd_x, int32_t nd_re,
                                                                int32_t nd_im)
{
    return write_file(file, complex_text_file(complex_ddscat_lines(this->name(), values(), this->spectral_unit, nd_x,
                                                                   nd_re, nd_im, imag_size)));
}

// Samples the field at whole nanometres from the first to the last wavelength, without a dialog.
// Wavelength and wavenumber run in opposite directions, so the field's two ends are sorted before
// they are passed on.
template <class Field>
bool generic_complex_field_impl<Field>::export_nanocalc(const QString& file)
{
    std::vector<float> re(nanocalc_wavelengths);
    std::vector<float> im(nanocalc_wavelengths);
    for (int32_t w = nanocalc_first_wavelength; w <= nanocalc_last_wavelength; ++w) {
        const auto k = static_cast<size_t>(w - nanocalc_first_wavelength);
        // Wavelength in nm to wavenumber in 1/cm: 500 nm gives 1e7 / 500 = 20000.
        interpol(static_cast<float>(1e7L / w), re[k], im[k]);
    }
    const float first = wavenumber_from_point(0);
    const float last = wavenumber_from_point(this->no_points - 1);
    return write_file(file, complex_text_file(nanocalc_lines(this->name(), std::min(first, last),
                                                             std::max(first, last), re, im)));
}

// The whole file is built in memory first; if a value does not fit, the user is told and no file
// is touched. data has to be one of the field's two arrays, because the count from values() is
// bounded by those.
template <class Field>
bool generic_complex_field_impl<Field>::write_spc(const QString& file, const std::vector<float>& data)
{
    const complex_field_values field = values();
    QByteArray contents;
    if (!complex_spc_file(min, max, std::span<const float>(data).first(static_cast<size_t>(field.grid.no_points)),
                          contents)) {
        show_message(QStringLiteral("Error: a value does not fit the SPC format (magnitude 32768 or more, or not a "
                                    "number) - file not exported!"));
        return false;
    }
    return write_file(file, contents);
}

template <class Field>
bool generic_complex_field_impl<Field>::export_re_spc(const QString& file)
{
    return write_spc(file, real_data);
}

template <class Field>
bool generic_complex_field_impl<Field>::export_im_spc(const QString& file)
{
    return write_spc(file, imag_data);
}

template <class Field>
void generic_complex_field_impl<Field>::export_workbook()
{
    if (!report_window)
        return;
    const QString sheet = report_window->active_sheet_name();
    const int first_row = report_window->row() + 1;
    const int col = report_window->col() + 1;
    const complex_field_values field = values();
    for (int32_t i = 0; i < field.grid.no_points; ++i) {
        const auto k = static_cast<size_t>(i);
        report_window->write_cell_number_and_format(sheet, first_row + i, col, xval(i), 2);
        report_window->write_cell_number_and_format(sheet, first_row + i, col + 1, field.real[k], 4);
        report_window->write_cell_number_and_format(sheet, first_row + i, col + 2, field.imag[k], 4);
    }
    if (report_window->is_visible())
        report_window->repaint_window();
}

// ---- Graphs ----

template <class Field>
void generic_complex_field_impl<Field>::redraw()
{
    paint_mode = 10;
    this->update_plot();
}

// The result of the dialog also becomes the backup, so restore_graphics_parameters undoes later
// zooming and panning but not the edit. While direct_plot_on_paint is set there is no redraw here,
// and callers that want one call redraw themselves.
template <class Field>
void generic_complex_field_impl<Field>::edit_plotpara_real()
{
    run_plotparameter_dialog(plotpara_real, this->object_window());
    plotpara_real_bu.copy_from_object(plotpara_real);
    if (!this->direct_plot_on_paint)
        redraw();
}

template <class Field>
void generic_complex_field_impl<Field>::edit_plotpara_imag()
{
    run_plotparameter_dialog(plotpara_imag, this->object_window());
    plotpara_imag_bu.copy_from_object(plotpara_imag);
    if (!this->direct_plot_on_paint)
        redraw();
}

template <class Field>
void generic_complex_field_impl<Field>::edit_plotparameters()
{
    edit_plotpara_real();
    redraw();
}

template <class Field>
void generic_complex_field_impl<Field>::restore_graphics_parameters()
{
    plotpara_real.copy_from_object(plotpara_real_bu);
    plotpara_imag.copy_from_object(plotpara_imag_bu);
    redraw();
}

// Draws the real graph, then the imaginary one, which by default is set to use the real graph's
// frame; take_over_for_drawing has to stay between the two. No x array is passed, as min, max and
// no_points give the positions.
template <class Field>
void generic_complex_field_impl<Field>::do_plot(drawing_target& canvas)
{
    if (use_translations && translations) {
        plotpara_real.translate(*translations);
        plotpara_imag.translate(*translations);
    }
    const current_dc_scope target(canvas);
    bare_plot({}, real_data, true, min, max, this->no_points, plotpara_real);
    take_over_for_drawing({plotpara_real, plotpara_imag});
    bare_plot({}, imag_data, true, min, max, this->no_points, plotpara_imag);
}

template <class Field>
void generic_complex_field_impl<Field>::auto_scale_graphics(bool scale_x_axis, bool scale_y_axis)
{
    auto_scale_complex_graphs({plotpara_real, plotpara_imag}, values(), scale_x_axis, scale_y_axis);
    redraw();
}

// Starts from automatic scaling each time, so the scale and move values count from the range of
// the data and do not add up over repeated calls.
template <class Field>
void generic_complex_field_impl<Field>::rescale_graph(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move)
{
    auto_scale_graphics(true, true);
    rescale_complex_graphs({plotpara_real, plotpara_imag}, x_scale, x_move, y_scale, y_move);
}

template <class Field>
void generic_complex_field_impl<Field>::pan(int32_t horizontal, int32_t vertical)
{
    pan_complex_graphs({plotpara_real, plotpara_imag}, horizontal, vertical);
    redraw();
}

template <class Field>
void generic_complex_field_impl<Field>::key_zoom()
{
    key_zoom_complex_graphs({plotpara_real, plotpara_imag}, this->zoom_x, true);
    redraw();
}

template <class Field>
void generic_complex_field_impl<Field>::key_dezoom()
{
    key_zoom_complex_graphs({plotpara_real, plotpara_imag}, this->zoom_x, false);
    redraw();
}

// Without Ctrl the click does nothing. Outside the graph it opens the real graph's parameters;
// inside, the axes were already zoomed by the call. Both cases then redraw.
template <class Field>
void generic_complex_field_impl<Field>::mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    const mouse_zoom_place place = mouse_zoom_complex_graphs({plotpara_real, plotpara_imag}, x, y, shift, true);
    if (place == mouse_zoom_place::no_ctrl)
        return;
    if (place == mouse_zoom_place::outside)
        edit_plotpara_real();
    redraw();
}

// Inside the graph the click zooms out; outside it switches direct_plot_on_paint, the flag that
// keeps the parameter dialogs from redrawing.
template <class Field>
void generic_complex_field_impl<Field>::mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    const mouse_zoom_place place = mouse_zoom_complex_graphs({plotpara_real, plotpara_imag}, x, y, shift, false);
    if (place == mouse_zoom_place::inside)
        redraw();
    else if (place == mouse_zoom_place::outside)
        this->direct_plot_on_paint = !this->direct_plot_on_paint;
}

// x and y are fractions of the page, with y counted from the top while the graph counts from the
// bottom: at a height of 200, y = 0.25 becomes 0.75 x 200 = 150. The older model takes its page
// size from the axes.
template <class Field>
QString generic_complex_field_impl<Field>::cursor_position(float x, float y)
{
    float width = pagewidth;
    float height = pageheight;
    if constexpr (Field::old_model) {
        width = reasonable_field_width();
        height = reasonable_field_height();
    }
    return complex_cursor_text(plotpara_real, plotpara_imag, x * width, (1 - y) * height);
}

// Axis length plus a fifth, plus the offset: the default x axis gives 200 x 1.2 + 50 = 290, and
// the default y axis in the next method 150 x 1.2 + 35 = 215.
template <class Field>
float generic_complex_field_impl<Field>::reasonable_field_width()
{
    return static_cast<float>(plotpara_real.x_axis.len * 1.2L + plotpara_real.x_axis.offset);
}

template <class Field>
float generic_complex_field_impl<Field>::reasonable_field_height()
{
    return static_cast<float>(plotpara_real.y_axis.len * 1.2L + plotpara_real.y_axis.offset);
}

// ---- Commands ----

template <class Field>
void generic_complex_field_impl<Field>::import_command()
{
    int filter = 1;
    const QString file =
        dialogs().open_file_name(QStringLiteral("Import"), QStringLiteral("*.std"), generic_complex_field_unit::import_filters, filter);
    if (file.isEmpty())
        return;
    if (filter == 2) {
        import_table(file, 0, 0);
    } else {
        import_standard(file);
        // The header of the standard format holds no unit, so mode 1 asks for it after the import
        // and keeps limits and count closed.
        do_range_dialog(1);
    }
    redraw();
}

template <class Field>
void generic_complex_field_impl<Field>::export_command()
{
    using namespace generic_complex_field_unit;
    const QString& filters = Field::old_model ? export_filters_of_window : export_filters_of_view;
    int filter = 2;
    QString file = dialogs().save_file_name(QStringLiteral("Export"), QStringLiteral("*.xy"), filters, filter);
    if (file.isEmpty())
        return;
    file = with_filter_extension(file, filters, filter);
    switch (filter) {
    case 1: export_standard(file); break;
    case 2: export_table(file); break;
    case 3: export_nanocalc(file); break;
    case 4: export_ddscat(file); break;
    case 5:
        if constexpr (Field::old_model)
            export_table_x_n_k(file);
        break;
    default: break;
    }
}

template <class Field>
void generic_complex_field_impl<Field>::open_workbook_command()
{
    if (report_window)
        report_window->open_workbook();
}

// The member definitions stand in this source file, so each base in use needs an explicit
// instantiation here; a class on another base would not link without its own line.
template class generic_complex_field_impl<Tgeneric_field>;
template class generic_complex_field_impl<nv_generic_field>;

// ---- Tgeneric_complex_field ----

Tgeneric_complex_field::Tgeneric_complex_field(QWidget* owner)
    : generic_complex_field_impl<Tgeneric_field>(owner), menus(parts_builder())
{
    add_window_step([this] { build_complex_field_menus(); });
}

void Tgeneric_complex_field::build_complex_field_menus()
{
    // Fills menus with the actions, so it has to run before the connections below.
    add_complex_field_menus(*MainMenu1, Help1, true, menus);
    const auto on = [this](QAction* action, auto command) { connect(action, &QAction::triggered, this, command); };
    on(menus.import, [this] { import_command(); });
    on(menus.export_, [this] { export_command(); });
    on(menus.real_plot_parameters, [this] { edit_plotparameters(); });
    on(menus.imag_plot_parameters, [this] {
        edit_plotpara_imag();
        // edit_plotpara_imag redraws only while direct_plot_on_paint is off, so the menu command
        // asks for a redraw itself.
        redraw();
    });
    on(menus.automatic_scaling, [this] { auto_scale_graphics(true, true); });
    on(menus.import_workbook, [this] {
        import_workbook(report_window);
        do_range_dialog(1);
        redraw();
    });
    on(menus.export_workbook, [this] { export_workbook(); });
    on(menus.open_workbook, [this] { open_workbook_command(); });
}

void Tgeneric_complex_field::import_workbook(report_window_service* window)
{
    // Without a window nothing is read, and last_read_ok becomes false.
    last_read_ok = window && read_workbook_columns(*window);
}

void Tgeneric_complex_field::translate_controls()
{
    generic_complex_field_impl<Tgeneric_field>::translate_controls();
    translate_complex_field_menus(menus);
}

// ---- nv_generic_complex_field ----

nv_generic_complex_field::nv_generic_complex_field(const QString& name) : generic_complex_field_impl<nv_generic_field>(name)
{
}

void nv_generic_complex_field::import_workbook()
{
    last_read_ok = report_window && read_workbook_columns(*report_window);
}

void nv_generic_complex_field::import_from_workbook()
{
    import_workbook();
    do_range_dialog(1);
    redraw();
}

void nv_generic_complex_field::show()
{
    nv_generic_field::show();
    // The view can be missing, and then there is nothing to do; otherwise the widget that holds
    // the focus after showing loses it.
    if (QWidget* focused = v_object ? v_object->focusWidget() : nullptr)
        focused->clearFocus();
}

Tv_generic_keldo_object* nv_generic_complex_field::create_view()
{
    return new Tv_generic_complex_field();
}
