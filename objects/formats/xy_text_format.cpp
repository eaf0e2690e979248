/*
 * Turns lines of text into x-y pairs and writes a spectrum back as fixed-width text. Each import
 * hands its lines and one of the three line tests to read_pairs, which counts the usable pairs in
 * a first pass and, from three pairs on, collects them again for take_pairs. There the range is
 * set first, since the resampling needs it, and the point count follows from the result. Both
 * exports end in write_xy_file, which builds the whole text before the destination is replaced.
 */
#include "objects/formats/xy_text_format.h"

#include "foundation/ansi_charset.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/fields/equidistant_grid.h"
#include "objects/formats/io_paras.h"
#include "objects/formats/safe_file_replacement.h"
#include "objects/formats/spectrum_text.h"
#include "objects/formats/xy_resampling.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {
namespace xy_text_format_unit {

const QString line_end = QStringLiteral("\r\n");
const QString no_separator_message = QStringLiteral("No separator between the x- and y-values has been identified!");
const QString too_few_points_message = QStringLiteral("Warning: not enough data points!");

// The separator kinds of the readers, by priority.
const QString xy_separators = QStringLiteral(";,\t \u00A0");
// Without the no-break space, unlike the x-y and memo sets: a table line whose only gap is a
// no-break space counts as having no separator.
const QString multi_xy_separators = QStringLiteral(";,\t ");
const QString column_separators = QStringLiteral(",\t ");
const QString memo_separators = QStringLiteral(",\t \u00A0");

// Blanks and control characters removed at both ends, then no-break spaces at the start.
QString prepared_line(const QString& line)
{
    // The order matters: a no-break space standing behind leading blanks comes to the front only
    // once the blanks are gone.
    return without_leading(trim_blanks_and_controls(line), no_break_space);
}

// Passes the separators in front of the wanted column; the rest is trimmed after each when asked.
bool skip_to_column(QString& rest, int32_t column, const QString& kinds, bool trim_each)
{
    // Column 1, 0 or a negative number needs no step. For column 3 of "5;6;7" two steps leave
    // "6;7" and then "7". The separator is looked up anew in what remains at each step, and too
    // few columns give false.
    for (int32_t k = 1; k < column; ++k) {
        const qsizetype at = first_separator(rest, kinds);
        if (at < 0)
            return false;
        // With the trim a run of blanks counts as one separator. Without it two neighbouring
        // blanks enclose an empty column and count as two.
        rest = trim_each ? without_blanks(rest.mid(at + 1)) : rest.mid(at + 1);
    }
    return true;
}

// Takes the pairs onto the grid from their smallest to their largest x.
template <class Field>
void take_pairs(generic_y_field_impl<Field>& spectrum, xy_line_pairs& pairs, int32_t point_limit)
{
    // The start values lie the wrong way round so that the first x replaces both, which holds for
    // x within -1e10 to 1e10. The running value stands first in min and max, so an x that is NaN
    // changes neither.
    spectrum.min = 1e10f;
    spectrum.max = -1e10f;
    for (const float x : pairs.x) {
        spectrum.min = std::min(spectrum.min, x);
        spectrum.max = std::max(spectrum.max, x);
    }
    std::vector<float> values = resample_xy_pairs(pairs.x, pairs.y, spectrum.min, spectrum.max,
                                                  pair_ordering::reversal_and_sorting, point_limit);
    // The count is read before the move empties the vector, and y_data then takes exactly that
    // many values.
    spectrum.change_no_points(static_cast<int32_t>(values.size()));
    spectrum.y_data = std::move(values);
}

// The two passes of a reader: counting, then taking the pairs when there are at least three.
template <class Field>
bool read_pairs(generic_y_field_impl<Field>& spectrum, const QStringList& lines, const xy_line_test& test,
                const separator_report& report, bool second_pass_reads_all, const QString& too_few_message,
                int32_t point_limit)
{
    const wait_cursor hourglass;
    // This pass serves only to count; -1 sets no limit on the pairs, and the pairs themselves are
    // dropped again.
    const qsizetype count = static_cast<qsizetype>(collect_line_pairs(lines, test, report, -1).x.size());
    const bool enough = count >= 3;
    if (!enough) {
        show_message(too_few_message);
    } else {
        // The second pass stops at the counted number of pairs, except for the multi-column
        // reader, which asks for no limit here either.
        xy_line_pairs pairs = collect_line_pairs(lines, test, report, second_pass_reads_all ? -1 : count);
        take_pairs(spectrum, pairs, point_limit);
    }
    spectrum.remove_nan_data();
    return enough;
}

template <class Field>
void write_xy_file(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    const wait_cursor hourglass;
    // A negative no_points becomes 0 before the cast, which would otherwise turn it into a huge
    // number. The second bound keeps first(points) inside y_data: 500 announced points with 400
    // stored values write 400 lines.
    const size_t points = std::min(static_cast<size_t>(std::max(spectrum.no_points, 0)), spectrum.y_data.size());
    replace_file_safely(file_name, xy_file_contents(spectrum.min, spectrum.max,
                                                    std::span<const float>(spectrum.y_data).first(points),
                                                    spectrum.x_size, spectrum.x_decimals, spectrum.y_size,
                                                    spectrum.y_decimals));
}

}  // namespace xy_text_format_unit
}  // namespace

// x is stored before the value column is looked at, so a rejected line can still have changed x.
// Callers may use x and value only after accepted.
xy_line_result test_xy_line(const QString& line, int32_t column, float& x, float& value)
{
    using namespace xy_text_format_unit;
    // The cut comes before everything else, so a column beyond longest_data_line is not found. The
    // shortest length is tested before trimming, so blanks at the ends count towards it.
    const QString head = line.left(longest_data_line);
    if (head.size() < shortest_data_line)
        return xy_line_result::rejected;
    QString text = prepared_line(head);
    // Must run before the separator search and the number reading: "400,5;1,25" becomes
    // "400.5;1.25" and gives 400.5 and 1.25.
    if (text.contains(u';'))
        text.replace(u',', u'.');
    const qsizetype at = first_separator(text, xy_separators);
    // A missing separator is an ordinary rejection here, not no_separator; import_xy accordingly
    // passes an empty report.
    if (at < 0 || !number_from_piece(without_blanks(text.left(at)), x))
        return xy_line_result::rejected;
    QString rest = without_blanks(text.mid(at + 1));
    if (!skip_to_column(rest, column, xy_separators, true))
        return xy_line_result::rejected;
    // The last column has no separator behind it, and then the whole rest is the value. Columns
    // behind the wanted one are ignored.
    const qsizetype end = first_separator(rest, xy_separators);
    const QString piece = end >= 0 ? without_blanks(rest.left(end)) : rest;
    return number_from_piece(piece, value) ? xy_line_result::accepted : xy_line_result::rejected;
}

xy_line_result test_multi_xy_line(const QString& line, int32_t column, float& x, float& value)
{
    using namespace xy_text_format_unit;
    // Only blanks go; a leading tab stays and, in a line separated by tabs, leaves the x piece
    // empty.
    QString text = without_leading(line, u' ');
    if (text.isEmpty())
        return xy_line_result::rejected;
    // Commas alone stay separators, so "400,1,2" is x 400 with the columns 1 and 2. With a
    // semicolon present, "400,5;1,5 2,5" becomes "400.5;1.5 2.5", and column 2 is 2.5.
    if (text.contains(u';') && text.contains(u','))
        text.replace(u',', u'.');
    const qsizetype at = first_separator(text, multi_xy_separators);
    if (at < 0)
        return xy_line_result::no_separator;
    if (!number_from_piece(text.left(at), x))
        return xy_line_result::rejected;
    // The length limit applies to the part behind x only, so a long x piece does not shorten the
    // columns.
    QString rest = without_blanks(text.mid(at + 1).left(longest_data_line));
    if (!skip_to_column(rest, column, column_separators, false))
        return xy_line_result::rejected;
    const qsizetype end = first_separator(rest, column_separators);
    return number_from_piece(end >= 0 ? rest.left(end) : rest, value) ? xy_line_result::accepted
                                                                        : xy_line_result::rejected;
}

xy_line_result test_memo_line(const QString& line, float& x, float& value)
{
    using namespace xy_text_format_unit;
    const QString head = line.left(longest_data_line);
    if (head.size() < shortest_data_line)
        return xy_line_result::rejected;
    const QString text = prepared_line(head);
    const qsizetype at = first_separator(text, memo_separators);
    if (at < 0)
        return xy_line_result::no_separator;
    // Everything behind the first separator belongs to the value: "5 6 7" hands over "6 7", not
    // "6". At both ends blanks are removed before no-break spaces, one round each.
    QString piece = text.mid(at + 1);
    piece = without_leading(without_leading(piece, u' '), no_break_space);
    piece = without_trailing(without_trailing(piece, u' '), no_break_space);
    // x is read first, and an unreadable x leaves value untouched because the second reading is
    // then skipped.
    const bool x_read = number_from_piece(text.left(at), x);
    return x_read && number_from_piece(piece, value) ? xy_line_result::accepted : xy_line_result::rejected;
}

QByteArray xy_file_contents(float min, float max, std::span<const float> values, int32_t x_size, int32_t x_decimals,
                            int32_t y_size, int32_t y_decimals)
{
    // The x values are not stored anywhere; they are worked out from min, max and the number of
    // values handed in.
    const equidistant_grid grid{min, max, static_cast<int32_t>(values.size())};
    QString text;
    for (int32_t i = 0; i < grid.no_points; ++i)
        text += fixed_number_text(grid.x(i), x_size, x_decimals) +
                fixed_number_text(values[static_cast<size_t>(i)], y_size, y_decimals) + xy_text_format_unit::line_end;
    return to_ansi(text);
}

template <class Field>
bool import_xy(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t column)
{
    using namespace xy_text_format_unit;
    // Binds the column, since read_pairs calls its test with the line and the two results only.
    const auto test = [column](const QString& line, float& x, float& value) {
        return test_xy_line(line, column, x, value);
    };
    return read_pairs(spectrum, file_lines(file_name), test, {}, false,
               too_few_points_message + QStringLiteral("\n\r") + file_name,
               Field::old_model ? large_resampling_limit : resampling_limit);
}

template <class Field>
bool import_multi_xy(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t column)
{
    using namespace xy_text_format_unit;
    const auto test = [column](const QString& line, float& x, float& value) {
        return test_multi_xy_line(line, column, x, value);
    };
    // The branch is chosen at compile time for each field type; the offending line itself is not
    // shown.
    const auto report = [](const QString&) {
        if constexpr (Field::old_model)
            message_board_message(no_separator_message);
        else
            show_message(no_separator_message);
    };
    return read_pairs(spectrum, file_lines(file_name), test, report, true, too_few_points_message, resampling_limit);
}

template <class Field>
bool import_from_memo(generic_y_field_impl<Field>& spectrum, const QPlainTextEdit& memo)
{
    using namespace xy_text_format_unit;
    // The line is cut so that a long pasted one does not fill the message box.
    const auto report = [](const QString& line) {
        show_message(no_separator_message + QStringLiteral("\n\rThe line that caused the error is this: ") +
                     line.left(longest_data_line));
    };
    return read_pairs(spectrum, memo.toPlainText().split(u'\n'), test_memo_line, report, false, too_few_points_message,
               resampling_limit);
}

template <class Field>
void export_xy(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    Tio_paras_2 dialog;
    // The dialog takes the y settings before the x settings, the reverse of xy_file_contents. All
    // four are plain integers, so a swapped order would compile without notice.
    if (!dialog.ask(spectrum.y_size, spectrum.y_decimals, spectrum.x_size, spectrum.x_decimals)) {
        show_message(QStringLiteral("Warning: no output to file!"));
        return;
    }
    xy_text_format_unit::write_xy_file(spectrum, file_name);
}

template <class Field>
void export_xy_2(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    xy_text_format_unit::write_xy_file(spectrum, file_name);
}

// The templates are defined in this source file, so a further field type needs its own lines here
// or its callers do not link.
template bool import_xy(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool import_xy(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
template bool import_multi_xy(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool import_multi_xy(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
template bool import_from_memo(generic_y_field_impl<Tgeneric_field>&, const QPlainTextEdit&);
template bool import_from_memo(generic_y_field_impl<nv_generic_field>&, const QPlainTextEdit&);
template void export_xy(generic_y_field_impl<Tgeneric_field>&, const QString&);
template void export_xy(generic_y_field_impl<nv_generic_field>&, const QString&);
template void export_xy_2(generic_y_field_impl<Tgeneric_field>&, const QString&);
template void export_xy_2(generic_y_field_impl<nv_generic_field>&, const QString&);
