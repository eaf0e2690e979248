/*
 * Moves the pairs of an x-y field between the field and text files, a text box or workbook cells.
 * Text sources pass through a line reader that takes x and y out of one line; the newer model's
 * files, the tables and the text box share a two-pass routine that counts the data lines before it
 * touches the field. The standard format and the workbook have their own loops, which set the
 * number of points first and then fill the two arrays index by index. For output, the text is
 * built completely in memory and then handed to replace_file_safely; the export functions first
 * ask for widths and decimals, store them in the field and call the plain writers, which read them
 * from there.
 */
#include "objects/fields/xy_field_files.h"

#include "foundation/ansi_charset.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/formats/io_paras.h"
#include "objects/formats/safe_file_replacement.h"
#include "objects/formats/spectrum_text.h"
#include "objects/report_window_service.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {
namespace xy_field_files_unit {

const QString line_end = QStringLiteral("\r\n");
const QString too_few_points = QStringLiteral("Warning: not enough data points!");
const QString no_output = QStringLiteral("Warning: no output to file!");
const QString no_separator = QStringLiteral("No separator between the x- and y-values has been identified!");
const QString bad_data_comment = QStringLiteral("!!!  Warning: bad data due to read error !!!");

// Separators of the data lines by priority; the multi-column tables know no no-break space.
const QString separators = QStringLiteral(",\t \u00A0");
const QString table_separators = QStringLiteral(",\t ");

// The number the text starts with: its longest beginning that is a number; 0 when none is.
float leading_number(const QString& text)
{
    // Tries the whole text first and drops one character at a time from the end. Going from long
    // to short matters: "12abc" fails until "12" is left and gives 12, where the opposite order
    // would stop at "1". The start is capped at longest_data_line, which bounds the number of
    // attempts for a long line.
    float value = 0;
    for (qsizetype length = std::min(text.size(), longest_data_line); length > 0; --length)
        if (number_from_string(text.left(length), value))
            return value;
    return 0.0f;
}

// Replaces the field's pairs by those found, in the order found. The number of points has to be
// set before the copies, because these write found.x.size() values into the field's arrays without
// checking their length.
template <class Field>
void take_pairs(generic_xy_field_impl<Field>& field, const xy_line_pairs& found)
{
    field.change_no_points(static_cast<int32_t>(found.x.size()));
    std::copy(found.x.begin(), found.x.end(), field.x_data.begin());
    std::copy(found.y.begin(), found.y.end(), field.y_data.begin());
    field.data_changed = true;
}

// A counting pass, then, with at least 3 data lines, the pass that takes them; the second pass
// stops at the last data line unless it reads all lines.
template <class Field>
bool read_data_lines(generic_xy_field_impl<Field>& field, const QStringList& lines, const xy_line_test& test,
                     const separator_report& report, bool second_pass_reads_all)
{
    const wait_cursor hourglass;
    // A limit of -1 means no limit. Only the number of pairs is used here; the pairs themselves
    // are dropped, so the field is still untouched if the check below ends the import.
    const qsizetype count = static_cast<qsizetype>(collect_line_pairs(lines, test, report, -1).x.size());
    if (count < 3) {
        show_message(too_few_points);
        return false;
    }
    // With count as the limit, this pass ends at the last data line, and lines after it are not
    // tested or reported a second time. With -1 they are.
    take_pairs(field, collect_line_pairs(lines, test, report, second_pass_reads_all ? -1 : count));
    return true;
}

// Blanks around the entry are removed first, so " 8 " counts as a whole number.
bool whole_number(const QLineEdit* edit, int32_t& value)
{
    return integer_from_string(edit->text().trimmed(), value);
}

// The older model's format dialog: the four numbers, each entry that is a whole number kept; true
// when all four are and the dialog was confirmed.
template <class Field>
bool ask_four_numbers(generic_xy_field_impl<Field>& field, const QString& caption)
{
    // The dialog starts with the field's stored numbers, so confirming it unchanged keeps the
    // format.
    Tio_paras_2 dialog;
    dialog.setWindowTitle(caption);
    dialog.columnsize->setText(QString::number(field.y_size));
    dialog.decimals->setText(QString::number(field.y_decimals));
    dialog.x_columnsize->setText(QString::number(field.x_size));
    dialog.x_decimals->setText(QString::number(field.x_decimals));
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    bool all = true;
    // The conversion stands before "&& all" so that it runs for each of the four entries even
    // after one has failed. With the operands swapped, the first bad entry would keep the later
    // ones from being stored. After the bad entry "x" for the width and "3" for the decimals, the
    // decimals are 3 and the result is false.
    for (const auto& [edit, value] :
         {std::pair{dialog.columnsize, &field.y_size}, std::pair{dialog.decimals, &field.y_decimals},
          std::pair{dialog.x_columnsize, &field.x_size}, std::pair{dialog.x_decimals, &field.x_decimals}})
        all = whole_number(edit, *value) && all;
    return all;
}

// The newer model's dialogs, which keep the numbers only when every entry is a whole number.
template <class Field>
bool ask_y_numbers(generic_xy_field_impl<Field>& field)
{
    // The dialog works on 16-bit copies, so a cancelled or rejected dialog leaves the field's own
    // numbers alone.
    auto size = static_cast<int16_t>(field.y_size);
    auto decimals = static_cast<int16_t>(field.y_decimals);
    Tio_paras_1 dialog;
    if (!dialog.ask(size, decimals))
        return false;
    field.y_size = size;
    field.y_decimals = decimals;
    return true;
}

// Asks for the widths and decimals of both columns, in the order y size, y decimals, x size, x
// decimals. The array keeps the answers apart from the field until the dialog has succeeded; the
// same index order has to be used when filling, asking and storing.
template <class Field>
bool ask_all_numbers(generic_xy_field_impl<Field>& field)
{
    int16_t values[4] = {static_cast<int16_t>(field.y_size), static_cast<int16_t>(field.y_decimals),
                         static_cast<int16_t>(field.x_size), static_cast<int16_t>(field.x_decimals)};
    Tio_paras_2 dialog;
    if (!dialog.ask(values[0], values[1], values[2], values[3]))
        return false;
    field.y_size = values[0];
    field.y_decimals = values[1];
    field.x_size = values[2];
    field.x_decimals = values[3];
    return true;
}

// The value column of a standard file with several: asked until the answer is a column from 1 to
// columns; a cancelled question takes the offered answer.
int32_t asked_column(int32_t columns, bool equidistant)
{
    // An evenly spaced file has no x column, and the last column is offered there, for example "4"
    // of 4; a file with its own x values offers "1".
    const QString prompt = QStringLiteral("The file has ") + QString::number(columns) +
                           (equidistant ? QStringLiteral(" data columns. Read from column:")
                                        : QStringLiteral(" data columns. Read from column "));
    const QString offered = equidistant ? QString::number(columns) : QStringLiteral("1");
    int32_t column = 0;
    // The loop ends on a cancelled question because both offers lie between 1 and columns. This
    // needs columns to be at least 1; the caller asks only when it is greater than 1.
    while (true) {
        QString answer = offered;
        dialogs().input_box(QStringLiteral("Standard file import"), prompt, answer);
        if (integer_from_string(answer.trimmed(), column) && column >= 1 && column <= columns)
            return column;
    }
}

}  // namespace xy_field_files_unit
}  // namespace

// ---- Lines ----

bool read_xy_field_line(const QString& line, float& x, float& y)
{
    using namespace xy_field_files_unit;
    // The length is tested before trimming, so trailing blanks count: with a minimum of 4
    // characters "1 2" is rejected for its length, while "1 2 " goes on to the next steps.
    const QString head = line.left(longest_data_line);
    if (head.size() < shortest_data_line)
        return false;
    // Separators are searched by priority and not by position. In "400,0.5 7" x ends at the comma,
    // and the blank further right plays no part. With a tab between the columns and a decimal
    // comma in y, the comma would win, and the text taken for x would reach into the y-value.
    const QString text = without_leading(trim_blanks_and_controls(head), no_break_space);
    const qsizetype at = first_separator(text, separators);
    if (at < 0 || !number_from_piece(text.left(at), x))
        return false;
    // Blanks go before no-break spaces at both ends, so that padding is not mistaken for the
    // separator that ends y. Further columns are ignored: "400,0.5,7" leaves the rest "0.5,7",
    // which is cut to "0.5".
    QString rest = without_leading(without_leading(text.mid(at + 1), u' '), no_break_space);
    rest = without_trailing(without_trailing(rest, u' '), no_break_space);
    const qsizetype end = first_separator(rest, separators);
    return number_from_piece(end >= 0 ? rest.left(end) : rest, y);
}

// Differs from the newer reader in that text without a number does not reject the line: only a
// missing separator does. "12abc, 3.5nm" gives 12 and 3.5, and "a b" gives 0 and 0 with the result
// true.
bool read_old_xy_field_line(const QString& line, float& x, float& y)
{
    using namespace xy_field_files_unit;
    const QString text = without_leading(QString(line).replace(u'\t', u' '), u' ');
    qsizetype at = text.indexOf(u',');
    if (at < 0)
        at = text.indexOf(u' ');
    if (at < 0)
        return false;
    x = leading_number(text.left(at));
    y = leading_number(without_leading(text.mid(at + 1), u' '));
    return true;
}

// The caller distinguishes the two failures: a line without separator can be reported to the user,
// a rejected one is passed over. A column below 1 acts like column 1, since the loop that skips
// columns then does not run.
xy_line_result read_multi_xy_field_line(const QString& line, int32_t column, float& x, float& y)
{
    using namespace xy_field_files_unit;
    const QString text = without_leading(line, u' ');
    if (text.isEmpty())
        return xy_line_result::rejected;
    const qsizetype at = first_separator(text, table_separators);
    if (at < 0)
        return xy_line_result::no_separator;
    QString rest = without_blanks(text.mid(at + 1).left(longest_data_line));
    // Drops one value with its separator per round. For column 2 of "400,1,2,3" the rest "1,2,3"
    // becomes "2,3", and the value is 2. In "400,,5" the first round removes only the comma, so
    // column 2 is 5. The separator is chosen anew in each round from what is left.
    for (int32_t k = 1; k < column; ++k) {
        const qsizetype next = first_separator(rest, table_separators);
        if (next < 0)
            return xy_line_result::rejected;
        rest = rest.mid(next + 1);
    }
    const qsizetype end = first_separator(rest, table_separators);
    const bool read = number_from_piece(text.left(at), x) && number_from_piece(end >= 0 ? rest.left(end) : rest, y);
    return read ? xy_line_result::accepted : xy_line_result::rejected;
}

// ---- Writing ----

QByteArray xy_field_columns(std::span<const float> x, std::span<const float> y, int32_t x_size, int32_t x_decimals,
                            int32_t y_size, int32_t y_decimals)
{
    // No separator is written between x and y, so only the padding inside the two widths keeps
    // them apart. If the spans differ in length, the surplus values of the longer one are left
    // out.
    QString text;
    for (size_t i = 0; i < std::min(x.size(), y.size()); ++i)
        text += fixed_number_text(x[i], x_size, x_decimals) + fixed_number_text(y[i], y_size, y_decimals) +
                xy_field_files_unit::line_end;
    return to_ansi(text);
}

namespace {
namespace xy_field_files_unit {

// Builds the four header lines. The zero text appears twice because equal first and last x tell
// import_xy_field_standard that each data line carries its own x. The " 1" after the count
// announces a single value column, so the import has no column to ask for.
QString standard_header(const QString& zero, size_t points, const QString& comment)
{
    // The comment must stay on one line, since the import reads one line for it and expects data
    // after that. "a", CR, LF, "b" becomes "a", two blanks, "b".
    QString one_line_comment = comment;
    one_line_comment.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString& end = line_end;
    return zero + end + zero + end + integer_to_string(static_cast<int32_t>(points), 0) + QStringLiteral(" 1") + end +
           one_line_comment + end;
}

}  // namespace xy_field_files_unit
}  // namespace

QByteArray xy_field_standard(std::span<const float> x, std::span<const float> y, const QString& comment,
                             int32_t y_size, int32_t y_decimals)
{
    // The header's count and the loop use the same n, because the import reads exactly as many
    // data lines as the header announces.
    const size_t n = std::min(x.size(), y.size());
    QString text = xy_field_files_unit::standard_header(QStringLiteral("0"), n, comment);
    for (size_t i = 0; i < n; ++i)
        text += fixed_number_text(x[i], y_size, y_decimals) + u' ' + fixed_number_text(y[i], y_size, y_decimals) +
                xy_field_files_unit::line_end;
    return to_ansi(text);
}

// The header's count is the smaller of the two lengths, the same limit that xy_field_columns
// applies to its lines, so the count and the data agree. The two parts are converted to bytes
// separately and then joined.
QByteArray old_xy_field_standard(std::span<const float> x, std::span<const float> y, const QString& comment,
                                 int32_t x_size, int32_t x_decimals, int32_t y_size, int32_t y_decimals)
{
    return to_ansi(xy_field_files_unit::standard_header(QStringLiteral("0.0"), std::min(x.size(), y.size()), comment)) +
           xy_field_columns(x, y, x_size, x_decimals, y_size, y_decimals);
}

// ---- The field's files ----

template <class Field>
bool import_xy_field_xy(generic_xy_field_impl<Field>& field, const QString& file_name)
{
    using namespace xy_field_files_unit;
    const QStringList lines = file_lines(file_name);
    if constexpr (Field::old_model) {
        const wait_cursor hourglass;
        if (lines.size() < 2) {
            dialogs().message_box(QStringLiteral("Not enough data points"), QStringLiteral("error"),
                                  dialog_buttons::ok, dialog_icon::error);
            return false;
        }
        // One point per line, whether or not the line can be read, so index i in the arrays is
        // also the line's index in the file.
        field.change_no_points(static_cast<int32_t>(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            float x = 0;
            float y = 0;
            if (read_old_xy_field_line(lines[i], x, y)) {
                field.x_data[static_cast<size_t>(i)] = x;
                field.y_data[static_cast<size_t>(i)] = y;
            }
        }
        field.data_changed = true;
        return true;
    } else {
        // Narrows the reader's yes or no to the result type of the shared routine. A line without
        // a separator counts as rejected here and not as no_separator, which is why an empty
        // report is enough.
        const auto test = [](const QString& line, float& x, float& y) {
            return read_xy_field_line(line, x, y) ? xy_line_result::accepted : xy_line_result::rejected;
        };
        return read_data_lines(field, lines, test, {}, false);
    }
}

// Reads the header, then exactly the announced number of data lines. The header is first x, last
// x, then points and value columns on one line, then the comment; skip_line drops whatever follows
// the numbers on a line.
template <class Field>
bool import_xy_field_standard(generic_xy_field_impl<Field>& field, const QString& file_name, int32_t column)
{
    using namespace xy_field_files_unit;
    const wait_cursor hourglass;
    text_number_reader reader(file_name);
    float first = 0;
    float last = 0;
    int32_t points = 0;
    int32_t columns = 0;
    reader.read_number(first);
    reader.skip_line();
    reader.read_number(last);
    reader.skip_line();
    reader.read_integer(points);
    reader.read_integer(columns);
    reader.skip_line();
    const QString comment = reader.read_line_rest();
    reader.skip_line();
    // Marks the field's data as bad through its comment and flags the change. After the header the
    // old pairs are still in place; after the data loop they have already been overwritten.
    const auto read_failed = [&field] {
        show_message(QStringLiteral("Input operation failed !"));
        field.comment = bad_data_comment;
        field.data_changed = true;
        return false;
    };
    // Tested before the number of points: points starts at 0, so a file that ends within the
    // header would otherwise be reported as having a wrong count.
    if (reader.failed())
        return read_failed();
    // Two points are also the least that the even spacing below can work with, as it divides by
    // points - 1.
    if (points < 2) {
        show_message(QStringLiteral("Number of data points incorrect !"));
        return false;
    }
    // Every data line holds at least a value and its line end.
    if (points > reader.bytes_left())
        return read_failed();
    const bool equidistant = first != last;
    field.change_no_points(points);
    field.comment = comment;
    // A column of 1 or more from the caller is used without a question; the user is asked only for
    // a column below 1 and a file that announces several.
    if (column < 1)
        column = columns > 1 ? asked_column(columns, equidistant) : 1;
    for (int32_t i = 0; i < points; ++i) {
        const auto k = static_cast<size_t>(i);
        // From 400 to 500 with 5 points, i = 1 gives 400 + 100 * 1 / 4 = 425 and i = 4 gives 500.
        // Each x is computed from its index, so rounding errors do not add up along the range.
        if (equidistant)
            field.x_data[k] = static_cast<float>(first + (static_cast<long double>(last) - first) * i / (points - 1));
        else
            reader.read_number(field.x_data[k]);
        // Reads past the values before the wanted column: for column 3 two numbers are discarded.
        // The skip_line after the value drops the columns to its right.
        float discarded = 0;
        for (int32_t c = 1; c < column; ++c)
            reader.read_number(discarded);
        reader.read_number(field.y_data[k]);
        reader.skip_line();
    }
    // Asked once after the loop and not per line, so the field can hold a mixture of read and
    // unread points when this fails.
    if (reader.failed())
        return read_failed();
    field.data_changed = true;
    return true;
}

// The second pass reads all lines here, so a line without a separator behind the last data line is
// met by both passes. The test captures the column by value and hands on the reader's result
// unchanged, which keeps no_separator distinct from rejected.
template <class Field>
bool import_xy_field_multi_xy(generic_xy_field_impl<Field>& field, const QString& file_name, int32_t column)
{
    using namespace xy_field_files_unit;
    const auto test = [column](const QString& line, float& x, float& y) {
        return read_multi_xy_field_line(line, column, x, y);
    };
    const auto report = [](const QString&) { show_message(no_separator); };
    return read_data_lines(field, file_lines(file_name), test, report, true);
}

// Takes the text box line by line through test_memo_line. The report quotes the line in question,
// cut to longest_data_line characters to keep the message short.
template <class Field>
bool import_xy_field_memo(generic_xy_field_impl<Field>& field, const QPlainTextEdit& memo)
{
    using namespace xy_field_files_unit;
    const auto report = [](const QString& line) {
        show_message(no_separator + QStringLiteral("\n\rThe line that caused the error is this: ") +
                     line.left(longest_data_line));
    };
    return read_data_lines(field, memo.toPlainText().split(u'\n'), test_memo_line, report, false);
}

// Reads pairs downwards from the row and column passed in; the window is asked only for its last
// used row. The length is determined by the x column alone: with x in rows 5 to 9 and row 10 empty
// there are 5 pairs, and the y cells are read without a test for being empty.
template <class Field>
bool import_xy_field_workbook_columns(generic_xy_field_impl<Field>& field, report_window_service& window,
                                      const QString& sheet, int32_t first_row, int32_t column, int32_t offset)
{
    const wait_cursor hourglass;
    // Rows below the sheet's last used row are empty.
    const int32_t last_row = window.last_row() + 1;
    int32_t count = 0;
    while (first_row + count <= last_row && !window.cell_is_empty(sheet, first_row + count, column))
        ++count;
    if (count < 3) {
        show_message(xy_field_files_unit::too_few_points);
        return false;
    }
    // Reached only after the count is known to be sufficient, so a selection that is too short
    // leaves the old pairs in place. The cells are read as wider numbers and narrowed to float.
    field.change_no_points(count);
    for (int32_t i = 0; i < count; ++i) {
        const auto k = static_cast<size_t>(i);
        field.x_data[k] = static_cast<float>(window.read_cell_number(sheet, first_row + i, column));
        field.y_data[k] = static_cast<float>(window.read_cell_number(sheet, first_row + i, column + offset));
    }
    field.data_changed = true;
    return true;
}

// The same method turned sideways, on the active sheet from the selected cell on: the x row alone
// decides where the pairs end.
template <class Field>
bool import_xy_field_workbook_row(generic_xy_field_impl<Field>& field, report_window_service& window)
{
    const wait_cursor hourglass;
    const QString sheet = window.active_sheet_name();
    // The window's row and column are raised by one to address cells; the same shift applies to
    // its last column, so that the loop's limit and the cell numbers use one counting.
    const int32_t row = window.row() + 1;
    const int32_t first_col = window.col() + 1;
    const int32_t last_col = window.last_col() + 1;
    int32_t count = 0;
    while (first_col + count <= last_col && !window.cell_is_empty(sheet, row, first_col + count))
        ++count;
    if (count < 3)
        return false;
    field.change_no_points(count);
    for (int32_t i = 0; i < count; ++i) {
        const auto k = static_cast<size_t>(i);
        field.x_data[k] = static_cast<float>(window.read_cell_number(sheet, row, first_col + i));
        field.y_data[k] = static_cast<float>(window.read_cell_number(sheet, row + 1, first_col + i));
    }
    field.data_changed = true;
    return true;
}

// Writes x and y side by side, or one below the other with rows set. The second layout is the one
// import_xy_field_workbook_row expects, so selecting the same cell again reads the pairs back.
// Cells outside the written range are not cleared, and a longer earlier export keeps its tail.
template <class Field>
void export_xy_field_workbook(const generic_xy_field_impl<Field>& field, report_window_service& window, bool rows)
{
    const QString sheet = window.active_sheet_name();
    const int32_t row = window.row() + 1;
    const int32_t col = window.col() + 1;
    // Only the points in use are written, as given by stored_points, not the arrays at whatever
    // length they have.
    const std::span<const float> x = field.stored_points(field.x_data);
    const std::span<const float> y = field.stored_points(field.y_data);
    for (int32_t i = 0; i < static_cast<int32_t>(std::min(x.size(), y.size())); ++i) {
        const auto k = static_cast<size_t>(i);
        if (rows) {
            window.write_cell_number(sheet, row, col + i, x[k]);
            window.write_cell_number(sheet, row + 1, col + i, y[k]);
        } else {
            window.write_cell_number(sheet, row + i, col, x[k]);
            window.write_cell_number(sheet, row + i, col + 1, y[k]);
        }
    }
    if (window.is_visible())
        window.repaint_window();
}

// Writes without asking anything, with the format numbers the field holds at this moment. The
// result is that of the file replacement.
template <class Field>
bool write_xy_field_columns(const generic_xy_field_impl<Field>& field, const QString& file_name)
{
    const wait_cursor hourglass;
    return replace_file_safely(file_name,
                               xy_field_columns(field.stored_points(field.x_data), field.stored_points(field.y_data),
                                                field.x_size, field.x_decimals, field.y_size, field.y_decimals));
}

// The model decides the layout at compile time. The older one uses separate widths for x and y;
// the newer one uses the y width and decimals for both columns, so its x numbers have no effect
// here.
template <class Field>
bool write_xy_field_standard(const generic_xy_field_impl<Field>& field, const QString& file_name)
{
    const wait_cursor hourglass;
    const std::span<const float> x = field.stored_points(field.x_data);
    const std::span<const float> y = field.stored_points(field.y_data);
    if constexpr (Field::old_model)
        return replace_file_safely(file_name, old_xy_field_standard(x, y, field.comment, field.x_size,
                                                                    field.x_decimals, field.y_size, field.y_decimals));
    else
        return replace_file_safely(file_name, xy_field_standard(x, y, field.comment, field.y_size, field.y_decimals));
}

// The field is not const because the dialogs change its format numbers, which the writer then
// reads back from it. They stay in the field for later exports, even if writing the file fails.
template <class Field>
bool export_xy_field_standard(generic_xy_field_impl<Field>& field, const QString& file_name)
{
    using namespace xy_field_files_unit;
    bool confirmed = false;
    if constexpr (Field::old_model)
        confirmed = ask_four_numbers(field, QStringLiteral("Standard file output"));
    else
        confirmed = ask_y_numbers(field);
    if (!confirmed) {
        show_message(no_output);
        return false;
    }
    return write_xy_field_standard(field, file_name);
}

// Asks the newer model for x numbers too, unlike the standard export, because
// write_xy_field_columns uses separate widths for the two columns.
template <class Field>
bool export_xy_field_columns(generic_xy_field_impl<Field>& field, const QString& file_name)
{
    using namespace xy_field_files_unit;
    bool confirmed = false;
    if constexpr (Field::old_model)
        confirmed = ask_four_numbers(field, QStringLiteral("Output using spreadsheet format"));
    else
        confirmed = ask_all_numbers(field);
    if (!confirmed) {
        show_message(no_output);
        return false;
    }
    return write_xy_field_columns(field, file_name);
}

// The templates are defined in this source file and only declared in the header, so other sources
// can link only to the instances listed here. A new function template needs its line in this
// macro, with the same signature as its definition.
#define XY_FIELD_FILES_INSTANCES(Field)                                                                              \
    template bool import_xy_field_xy(generic_xy_field_impl<Field>&, const QString&);                                 \
    template bool import_xy_field_standard(generic_xy_field_impl<Field>&, const QString&, int32_t);                  \
    template bool import_xy_field_multi_xy(generic_xy_field_impl<Field>&, const QString&, int32_t);                  \
    template bool import_xy_field_memo(generic_xy_field_impl<Field>&, const QPlainTextEdit&);                        \
    template bool import_xy_field_workbook_columns(generic_xy_field_impl<Field>&, report_window_service&,            \
                                                   const QString&, int32_t, int32_t, int32_t);                       \
    template bool import_xy_field_workbook_row(generic_xy_field_impl<Field>&, report_window_service&);               \
    template void export_xy_field_workbook(const generic_xy_field_impl<Field>&, report_window_service&, bool);       \
    template bool write_xy_field_columns(const generic_xy_field_impl<Field>&, const QString&);                       \
    template bool write_xy_field_standard(const generic_xy_field_impl<Field>&, const QString&);                      \
    template bool export_xy_field_standard(generic_xy_field_impl<Field>&, const QString&);                           \
    template bool export_xy_field_columns(generic_xy_field_impl<Field>&, const QString&);

// A further field type needs a line of its own here.
XY_FIELD_FILES_INSTANCES(Tgeneric_field)
XY_FIELD_FILES_INSTANCES(nv_generic_field)
