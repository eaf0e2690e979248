/*
 * Carries out the workbook window's one-line text commands. A line is split at commas, its second
 * item selects the command, and the other items give sheet names, contents and cell positions.
 * Operands are checked before the window's own write methods are called, so a refused operand
 * leaves the cells as they were. Clearing, numbers and sheet handling need no engine; the commands
 * after them take their texts, values and measurement series from engine_owner. The series
 * commands work together through the sheet itself: each measurement fills one column, and the
 * average reads those columns back.
 */
#include "views/report_w.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/rounding.h"
#include "foundation/text_items.h"
#include "foundation/timing.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {
namespace workbook_commands_unit {

// One command line: items counted from 1, split at commas and trimmed; item 2 in lower case is
// the word.
class command_items {
public:
    explicit command_items(const QString& line) : line_(line), word_(item(2).toLower()) {}

    QString item(int32_t n) const { return item_from_string_comma(line_, n).trimmed(); }
    const QString& word() const { return word_; }

    // The formula of item n, evaluated; empty (after one board line) when it gives no number.
    std::optional<long double> formula(int32_t n) const
    {
        // An item that yields no tree takes the failure value as well, so the single test below
        // covers both ways a formula can fail. Infinity and NaN are refused there too, because
        // integer_formula rounds the result and the write commands put it into cells.
        const formula_tree tree = FunktionsAnalyse(item(n));
        const long double value = tree ? FunktionsBerechnung(tree.get(), 0, 0, 0, 0, 0) : formula_failure_value;
        if (value == formula_failure_value || !std::isfinite(value)) {
            message_board_message(QStringLiteral("Workbook command \"") + word_ + QStringLiteral("\": ") + item(n) +
                                  QStringLiteral(" is not a number."));
            return std::nullopt;
        }
        return value;
    }

    // The formula of item n rounded to an integer; empty when it gives none.
    std::optional<int32_t> integer_formula(int32_t n) const
    {
        // A failed formula has already put its line on the board, so no second one is added here.
        const std::optional<long double> value = formula(n);
        if (!value)
            return std::nullopt;
        // The range is tested before the rounding, on the magnitude: 2147483647.4 is refused, and
        // so is -2147483648, although an int32 could hold it.
        if (std::fabs(*value) > std::numeric_limits<int32_t>::max()) {
            message_board_message(QStringLiteral("Workbook command \"") + word_ + QStringLiteral("\": ") + item(n) +
                                  QStringLiteral(" is not a whole number."));
            return std::nullopt;
        }
        return round_to_int32(*value);
    }

    // Item n as an integer; -1 when it is none.
    int32_t integer(int32_t n) const { return integer_from_string_minus_one_as_default(item(n)); }

    // Whether the row and column name a cell; a row or column of 0 gets one board line.
    bool names_a_cell(int32_t row, int32_t col) const
    {
        // Rows and columns of the commands count from 1, unlike those of workbook_sheet, which
        // count from 0.
        if (row >= 1 && col >= 1)
            return true;
        message_board_message(QStringLiteral("Workbook command \"") + word_ + QStringLiteral("\": row ") +
                              QString::number(row) + QStringLiteral(", column ") + QString::number(col) +
                              QStringLiteral(" names no cell."));
        return false;
    }

private:
    // Must stay declared before word_: members are initialised in this order, and the constructor
    // finds the word by reading line_.
    QString line_;
    QString word_;
};

// The values a save command writes: entries first to last of one list, all when first <= 0, to the
// end when last lies below first.
struct value_range {
    // The list is kept with its limits, so that one value carries all that a save step needs to
    // find its entries.
    workbook_values which;
    int32_t first = 1;
    int32_t last = 0;
};

// Clips the wanted entries to the list. With 12 entries, first 3 and last 20 give 3 to 12, first 3
// and last 0 give 3 to 12, and first -1 gives 1 to 12 whatever last is. A first of 15 gives 15 to
// 12, over which the loops of the save steps run no time at all.
value_range range_of(workbook_owner& owner, workbook_values which, int32_t first, int32_t last)
{
    const int32_t count = owner.workbook_value_count(which);
    value_range range{which};
    range.first = first <= 0 ? 1 : first;
    range.last = first <= 0 || last < range.first ? count : std::min(last, count);
    return range;
}

}  // namespace workbook_commands_unit
}  // namespace

// Returns false for an unknown word and for an operand that is refused. True means that the
// command was recognised and its step was called, not that a cell has changed: the series average,
// for one, does nothing before the last measurement.
bool Treport_window::execute_command(const QString& command_line)
{
    using namespace workbook_commands_unit;
    const command_items items(command_line);
    const QString& word = items.word();

    // Writes of one cell: item 3 the content, 4 the sheet, 5 and 6 row and column formulas.
    auto cell_of_items = [&](int32_t& row, int32_t& col) {
        // The column is evaluated only after the row gave a number, so a line with two bad
        // formulas gets one board line. The caller's row and col change only when both are good.
        const std::optional<int32_t> r = items.integer_formula(5);
        const std::optional<int32_t> c = r ? items.integer_formula(6) : std::nullopt;
        if (!r || !c || !items.names_a_cell(*r, *c))
            return false;
        row = *r;
        col = *c;
        return true;
    };
    int32_t row = 0;
    int32_t col = 0;

    if (word == QStringLiteral("clear")) {
        clear_workbook();
        clear_this_sheet();
        reset_dimensions();
        return true;
    }
    if (word == QStringLiteral("write cell number and format")) {
        // The number comes first and stops the evaluation of the cell when it fails, which again
        // keeps it to one board line per command.
        const std::optional<long double> number = items.formula(3);
        if (!number || !cell_of_items(row, col))
            return false;
        // Evaluated before anything is written, so unreadable decimals leave the cell untouched.
        const std::optional<int32_t> decimals = items.integer_formula(7);
        if (!decimals)
            return false;
        write_cell_number_and_format(items.item(4), row, col, *number, *decimals);
        return true;
    }
    if (word == QStringLiteral("write cell number")) {
        const std::optional<long double> number = items.formula(3);
        if (!number || !cell_of_items(row, col))
            return false;
        write_cell_number(items.item(4), row, col, *number);
        return true;
    }
    if (word == QStringLiteral("rename sheet")) {
        int32_t index = -1;
        // The index is read as a plain integer, not evaluated as a formula; 0 is accepted, and a
        // refusal puts no line on the board.
        if (!integer_from_string(items.item(3), index) || index < 0)
            return false;
        rename_numbered_sheet(index, items.item(4));
        return true;
    }
    if (word == QStringLiteral("clear sheet")) {
        // clear_this_sheet takes no name, so the sheet has to be selected first; when that fails,
        // nothing may be cleared, or another sheet would lose its cells.
        if (!select_sheet(items.item(3)))
            return false;
        clear_this_sheet();
        return true;
    }
    if (word == QStringLiteral("append sheet")) {
        create_sheet(items.item(3));
        return true;
    }
    if (word == QStringLiteral("append sheet if necessary")) {
        make_sure_sheet_exists(items.item(3));
        return true;
    }
    if (word == QStringLiteral("write optical function to cell")) {
        // The cell is written even when the function has no value: it then gets 0, as it does
        // without an engine. The reset after a failed evaluation discards whatever the call left
        // in value.
        float value = 0.0f;
        if (engine_owner && !engine_owner->function_evaluation(items.item(3), value))
            value = 0.0f;
        if (!cell_of_items(row, col))
            return false;
        write_cell_number(items.item(4), row, col, value);
        return true;
    }

    // The value commands: only with the engine main window as owner.
    if (!engine_owner)
        return false;
    workbook_owner& owner = *engine_owner;
    if (word == QStringLiteral("write cell text")) {
        if (!cell_of_items(row, col))
            return false;
        write_cell_text(items.item(4), row, col, owner.text_function(items.item(3)));
        return true;
    }
    if (word == QStringLiteral("set column width")) {
        // Plain integers here, not formulas. An unreadable item arrives as -1, so the one test for
        // negative numbers refuses missing and negative items alike; a width of 0 passes.
        const int32_t sheet_index = items.integer(3);
        const int32_t column_index = items.integer(4);
        const int32_t width = items.integer(5);
        if (sheet_index < 0 || column_index < 0 || width < 0)
            return false;
        set_column_width(sheet_index, column_index, width);
        return true;
    }

    // Names, values and measurement series: 3 sheet, 4 row, 5 column (6 first, 7 last).
    struct save_command {
        // The middle part of the command words, spelled in lower case because the word is compared
        // in lower case.
        const char* list;
        workbook_values which;
        // Whether items 6 and 7 limit the entries; the other lists are written whole.
        bool restricted;
    };
    static const save_command lists[] = {{"fit parameter", workbook_values::fit_parameters, false},
                                         {"final number", workbook_values::final_numbers, true},
                                         {"optical function", workbook_values::optical_functions, false}};
    using save_step = void (Treport_window::*)(const QString&, int32_t, int32_t, workbook_values, int32_t, int32_t);
    for (const save_command& entry : lists) {
        const QString list = QLatin1String(entry.list);
        // Each list gives four words. "final number" makes "save final number names", "save final
        // number values", "measurement series save final number values" and "measurement series
        // average final number values".
        const std::pair<QString, save_step> words[] = {
            {QStringLiteral("save ") + list + QStringLiteral(" names"), &Treport_window::save_value_names},
            {QStringLiteral("save ") + list + QStringLiteral(" values"), &Treport_window::save_values},
            {QStringLiteral("measurement series save ") + list + QStringLiteral(" values"),
             &Treport_window::measurement_series_save},
            {QStringLiteral("measurement series average ") + list + QStringLiteral(" values"),
             &Treport_window::measurement_series_average}};
        for (const auto& [command_word, step] : words) {
            if (word != command_word)
                continue;
            // An unreadable row or column becomes -1. Only a 0 is refused with a board line below;
            // negative numbers go on to the step, which writes no list entries for them.
            row = items.integer(4);
            col = items.integer(5);
            // The pair 1 and 0 stands for the whole list, since range_of replaces a last below
            // first by the count.
            const value_range range = entry.restricted ? range_of(owner, entry.which, items.integer(6), items.integer(7))
                                                       : range_of(owner, entry.which, 1, 0);
            if ((row == 0 || col == 0) && !items.names_a_cell(row, col))
                return false;
            (this->*step)(items.item(3), row, col, range.which, range.first, range.last);
            return true;
        }
    }
    return false;
}

// Writes downwards from the given row: entries 3 to 6 at row 5 go to rows 5 to 8, so a restricted
// range leaves no gap at the top.
void Treport_window::save_value_names(const QString& sheet, int32_t row, int32_t col, workbook_values which,
                                      int32_t first, int32_t last)
{
    if (row < 0 || col < 0)
        return;
    for (int32_t i = first; i <= last; ++i)
        write_cell_text(sheet, row + i - first, col, engine_owner->workbook_value_name(which, i));
}

// Uses the same row rule as save_value_names, so names and values of one range stand side by side
// when both commands get the same row and different columns.
void Treport_window::save_values(const QString& sheet, int32_t row, int32_t col, workbook_values which, int32_t first,
                                 int32_t last)
{
    if (row < 0 || col < 0)
        return;
    for (int32_t i = first; i <= last; ++i)
        write_cell_number_and_format(sheet, row + i - first, col, engine_owner->workbook_value(which, i),
                                     engine_owner->workbook_value_decimals(which, i));
}

// Fills the four rows above the values: with row 5 these are rows 1 to 4, so 5 is the smallest row
// whose header lies wholly on the sheet. The last line is a text because callers pass either the
// number of the measurement or the word "Average".
void Treport_window::write_series_header(const QString& sheet, int32_t row, int32_t col, const QString& last_line)
{
    write_cell_text(sheet, row - 4, col, make_date_string(current_date_time().date()));
    write_cell_text(sheet, row - 3, col, engine_owner->measurement_series_product());
    write_cell_text(sheet, row - 2, col, engine_owner->measurement_series_sample());
    write_cell_number_if_possible(sheet, row - 1, col, last_line);
}

// Measurement k goes to column col + k. With col 2 the first measurement fills column 3 and the
// third column 5, while column 2 itself stays free of measurements.
void Treport_window::measurement_series_save(const QString& sheet, int32_t row, int32_t col, workbook_values which,
                                             int32_t first, int32_t last)
{
    const int32_t k = engine_owner->measurement_series_count();
    write_series_header(sheet, row, col + k, QString::number(k));
    // A negative column is handed on unshifted. Adding k could make it valid, as -1 and 3 give 2,
    // and save_values would then no longer refuse it.
    save_values(sheet, row, col < 0 ? col : col + k, which, first, last);
}

// Averages the columns that measurement_series_save filled, so it needs the same sheet, row,
// column and entries as those calls. The values are read back from the cells, which means that a
// cell changed since then counts with its new content.
void Treport_window::measurement_series_average(const QString& sheet, int32_t row, int32_t col, workbook_values which,
                                                int32_t first, int32_t last)
{
    const int32_t n = engine_owner->measurement_series_n();
    // Works only once the current measurement is the last planned one; earlier calls leave the
    // sheet alone. The test for n above 0 also keeps the division below defined.
    if (n <= 0 || n != engine_owner->measurement_series_count())
        return;
    // The column after the last measurement: with col 2 and n 4 the measurements stand in columns
    // 3 to 6 and the average goes to column 7.
    const int32_t target = col + n + 1;
    write_series_header(sheet, row, target, QStringLiteral("Average"));
    if (row < 0 || col < 0)
        return;
    for (int32_t i = first; i <= last; ++i) {
        float sum = 0.0f;
        for (int32_t c = col + 1; c <= col + n; ++c)
            sum += float(read_cell_number(sheet, row + i - first, c));
        write_cell_number_and_format(sheet, row + i - first, target, sum / float(n),
                                     engine_owner->workbook_value_decimals(which, i));
    }
}
