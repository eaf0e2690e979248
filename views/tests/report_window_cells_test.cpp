// The workbook window's sheets and cells: indexing, sheet lookup, number reading, block
// statistics, range texts and the process-wide instance.
#include "foundation/message_board.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/report_w.h"
#include "views/tests/qstring_printing.h"

#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace report_window_cells_test {

// Reads the names the tab bar shows. The bar holds its own copy of them, so comparing with
// sheet_names reveals an operation that changed the workbook and forgot the tabs.
QStringList tab_texts(const Treport_window& w)
{
    QStringList texts;
    for (int i = 0; i < w.xls_tabs->count(); ++i)
        texts.append(w.xls_tabs->tabText(i));
    return texts;
}

// The names in workbook order, taken from the sheets themselves; the index of a name is the index
// that active_sheet_index reports.
QStringList sheet_names(const Treport_window& w)
{
    QStringList names;
    for (const workbook_sheet& sheet : w.express_book.sheets)
        names.append(sheet.name);
    return names;
}

// One behaviour of the window: a description and a check that fills a new window and tests it. The
// check receives the window by reference and keeps nothing after it returns.
struct cell_case {
    const char* what;
    std::function<void(Treport_window&)> check;
};

// Each check starts with a window of its own that holds one active sheet, "Sheet1", so the entries
// do not depend on their order. Mind the two ways of counting: the calls that read, write and
// clear take rows and columns from 1, while cell(), col(), row(), last_row() and last_col() count
// from 0. The cell written as (5, 2) is therefore row() 4 and col() 1.
const std::vector<cell_case> cases = {
    {"sheet names match without regard to case; the read selects the sheet",
     [](Treport_window& w) {
         w.create_sheet("Results");
         w.write_cell_text("Results", 1, 1, "x");
         // Goes back to the first sheet so that the change of sheet made by the read below can be
         // seen.
         w.select_sheet("Sheet1");
         EXPECT_EQ(w.read_cell_text("results", 1, 1), "x");
         EXPECT_EQ(w.active_sheet_name(), "Results");
         EXPECT_EQ(w.active_sheet_index(), 1);
     }},
    {"only ASCII letters are compared without regard to case",
     [](Treport_window& w) {
         w.create_sheet(QStringLiteral("Größe"));
         // Only G, R and E differ in case here, while ö and ß are the same characters. The next
         // two lines fail because ß is not expanded to SS and Ö is not matched with ö.
         EXPECT_TRUE(w.select_sheet(QStringLiteral("GRößE")));
         EXPECT_FALSE(w.select_sheet(QStringLiteral("GRÖSSE")));
         EXPECT_FALSE(w.select_sheet(QStringLiteral("GRÖßE")));
     }},
    {"a missing sheet reads as empty text, but a number read uses the active sheet",
     [](Treport_window& w) {
         w.create_sheet("Other");
         w.write_cell_text("Sheet1", 2, 3, "2.5");
         EXPECT_EQ(w.read_cell_text("Nowhere", 2, 3), "");
         EXPECT_EQ(w.active_sheet_name(), "Sheet1");
         EXPECT_FALSE(w.select_sheet("Nowhere"));
         // The number read falls back to the active sheet and finds 2.5 there, although the text
         // read gave nothing and the emptiness test below says the cell is empty. A caller that
         // must know whether the sheet exists has to ask first.
         EXPECT_EQ(w.read_cell_number("Nowhere", 2, 3), 2.5L);
         EXPECT_TRUE(w.cell_is_empty("Nowhere", 2, 3));
         EXPECT_FALSE(w.cell_contains_number("Nowhere", 2, 3));
     }},
    {"a write to a missing sheet goes to the active sheet",
     [](Treport_window& w) {
         w.create_sheet("Results");
         w.select_sheet("Results");
         // The value lands in "Results" because that sheet is active, not because it is the last
         // one or the first.
         w.write_cell_number("Nowhere", 4, 2, 7);
         EXPECT_EQ(w.read_cell_text("Results", 4, 2), "7");
         EXPECT_EQ(w.read_cell_text("Sheet1", 4, 2), "");
     }},
    {"numbers read from text: comma on the second try, else 0; a single's precision",
     [](Treport_window& w) {
         // "1,5" fails as it stands and is read as 1.5 once the comma is taken for a decimal
         // point.
         w.write_cell_text("Sheet1", 1, 1, "1,5");
         w.write_cell_text("Sheet1", 2, 1, "abc");
         w.write_cell_text("Sheet1", 3, 1, "0.1");
         // Written with long double precision, yet read back as the single 0.1f, just like the
         // text "0.1".
         w.write_cell_number("Sheet1", 4, 1, 0.1L);
         w.write_cell_text("Sheet1", 5, 1, "-2.5e3");
         EXPECT_EQ(w.read_cell_number("Sheet1", 1, 1), 1.5L);
         EXPECT_EQ(w.read_cell_number("Sheet1", 2, 1), 0.0L);
         // Row 6 was not written. An empty cell and the unreadable "abc" both give 0, so the
         // result alone cannot tell them apart.
         EXPECT_EQ(w.read_cell_number("Sheet1", 6, 1), 0.0L);
         EXPECT_EQ(w.read_cell_number("Sheet1", 3, 1), static_cast<long double>(0.1f));
         EXPECT_EQ(w.read_cell_number("Sheet1", 4, 1), static_cast<long double>(0.1f));
         EXPECT_EQ(w.read_cell_number("Sheet1", 5, 1), -2500.0L);
     }},
    {"NaN is not written: the cell keeps its content and the selection stays",
     [](Treport_window& w) {
         w.write_cell_text("Sheet1", 3, 3, "keep");
         // Puts the selection on row 2, column 2. A formatted write normally selects its cell,
         // which would give col() 2 and row() 2, so the values 1 and 1 below show that NaN is
         // turned away before that step.
         w.set_selection(2, 2, 2, 2);
         w.write_cell_number("Sheet1", 3, 3, std::numeric_limits<long double>::quiet_NaN());
         w.write_cell_number_and_format("Sheet1", 3, 3, std::numeric_limits<long double>::quiet_NaN(), 2);
         EXPECT_EQ(w.read_cell_text("Sheet1", 3, 3), "keep");
         EXPECT_EQ(w.col(), 1);
         EXPECT_EQ(w.row(), 1);
     }},
    {"number and format: the cell shows its decimals and becomes the selection",
     [](Treport_window& w) {
         // The two decimals affect only the displayed text; the plain text read still returns the
         // full 1.23456.
         w.write_cell_number_and_format("Sheet1", 5, 2, 1.23456L, 2);
         EXPECT_EQ(w.read_cell_text_with_format("Sheet1", 5, 2), "1.23");
         EXPECT_EQ(w.cell_name(5, 2), "1.23");
         EXPECT_EQ(w.read_cell_text("Sheet1", 5, 2), "1.23456");
         EXPECT_EQ(w.col(), 1);
         EXPECT_EQ(w.row(), 4);
         w.write_cell_number_and_format("Sheet1", 6, 2, 2.5L, 0);
         // With 0 decimals the half is rounded up to 3 and the decimal point stays in the text.
         EXPECT_EQ(w.cell_name(6, 2), "3.");
         w.write_cell_number("Sheet1", 5, 2, -1234.5);  // a rewritten cell keeps its format
         EXPECT_EQ(w.cell_name(5, 2), "-1234.50");
     }},
    {"emptiness and number tests trim blanks and control characters",
     [](Treport_window& w) {
         // A lone carriage return is content as far as writing goes, but counts as empty once
         // trimmed.
         w.write_cell_text("Sheet1", 1, 1, "\r");
         w.write_cell_text("Sheet1", 1, 2, "  ");
         w.write_cell_text("Sheet1", 1, 3, " 2.5 \t");
         w.write_cell_text("Sheet1", 1, 4, "2,5");
         EXPECT_TRUE(w.cell_is_empty("Sheet1", 1, 1));
         EXPECT_TRUE(w.cell_is_empty("Sheet1", 1, 2));
         EXPECT_TRUE(w.cell_is_empty("Sheet1", 9, 9));
         EXPECT_FALSE(w.cell_is_empty("Sheet1", 1, 3));
         EXPECT_TRUE(w.cell_contains_number("Sheet1", 1, 3));
         // Stricter than read_cell_number, which would accept the comma on its second try and
         // return 2.5.
         EXPECT_FALSE(w.cell_contains_number("Sheet1", 1, 4));
     }},
    {"a text that is a number goes in as a single, anything else as text",
     [](Treport_window& w) {
         // The text passes through a single, so the stored double is 0.1f widened, which is not
         // equal to 0.1.
         w.write_cell_number_if_possible("Sheet1", 1, 1, "0.1");
         // A decimal comma does not count as a number here, and the cell keeps the text.
         w.write_cell_number_if_possible("Sheet1", 1, 2, "2,5");
         EXPECT_EQ(w.active_sheet().cell(0, 0)->kind, value_kind::number);
         EXPECT_EQ(w.active_sheet().cell(0, 0)->number, double(0.1f));
         EXPECT_EQ(w.active_sheet().cell(0, 1)->kind, value_kind::text);
     }},
    {"rows and columns below 1 name no cell",
     [](Treport_window& w) {
         // Such writes are dropped without touching the sheet. The formatted one does not move the
         // selection either, as col() staying at 0 shows at the end.
         w.write_cell_text("Sheet1", 0, 1, "no");
         w.write_cell_number("Sheet1", 1, 0, 5);
         w.write_cell_number_and_format("Sheet1", -3, 2, 5, 2);
         EXPECT_TRUE(w.active_sheet().empty());
         EXPECT_EQ(w.read_cell_text("Sheet1", 0, 0), "");
         EXPECT_EQ(w.read_cell_number("Sheet1", 0, 1), 0.0L);
         EXPECT_EQ(w.col(), 0);
     }},
    {"formulas are kept as written",
     [](Treport_window& w) {
         // The equals sign is split off when the formula is stored and put back when the cell is
         // read as text.
         w.write_cell_formula("Sheet1", 1, 1, "=AVERAGE(B1:B3)");
         EXPECT_EQ(w.read_cell_text("Sheet1", 1, 1), "=AVERAGE(B1:B3)");
         EXPECT_EQ(w.active_sheet().cell(0, 0)->formula, "AVERAGE(B1:B3)");
     }},
    {"average counts an empty cell as 0; names in any case; an unknown name is an error, not a value",
     [](Treport_window& w) {
         // The block is 1, 2 in the first row and 3 and an empty cell in the second: (1 + 2 + 3 +
         // 0) / 4 = 1.5. Taken down to row 4 it has eight cells, and 6 / 8 = 0.75.
         w.write_cell_number("Sheet1", 1, 1, 1);
         w.write_cell_number("Sheet1", 1, 2, 2);
         w.write_cell_number("Sheet1", 2, 1, 3);
         // The parts after the function and sheet names are first row, first column, last row and
         // last column.
         EXPECT_EQ(w.evaluate_function("average,Sheet1,1,1,2,2"), 1.5f);
         // Blanks around the parts are trimmed, those around the sheet name included.
         EXPECT_EQ(w.evaluate_function("AVERAGE, Sheet1 , 1, 1, 2, 2"), 1.5f);
         // The board has to exist before the call for its message to be seen, and it is removed
         // again below because it is shared by the whole process.
         create_message_board();
         EXPECT_TRUE(std::isnan(w.evaluate_function(" Median ,Sheet1,1,1,2,2")));
         EXPECT_EQ(message_board->lines().last(), "Unknown workbook function: Median");
         destroy_message_board();
         // The empty cell counts here too: the smallest written number is 1, but the minimum is 0,
         // and the range is 3 - 0.
         EXPECT_EQ(w.evaluate_function("minimum,Sheet1,1,1,2,2"), 0.0f);
         EXPECT_EQ(w.evaluate_function("maximum,Sheet1,1,1,2,2"), 3.0f);
         EXPECT_EQ(w.evaluate_function("range,Sheet1,1,1,2,2"), 3.0f);
         // A block reaching beyond the used cells counts them as 0.
         EXPECT_EQ(w.evaluate_function("average,Sheet1,1,1,4,2"), 0.75f);
         // Row 1 has numbers only in its first two columns; the unused columns 3 to 5 bring the
         // minimum to 0.
         EXPECT_EQ(w.evaluate_function("minimum,Sheet1,1,1,1,5"), 0.0f);
         EXPECT_EQ(w.evaluate_function("maximum,Sheet1,1,1,1,2"), 2.0f);
     }},
    {"an inverted block: average 0, maximum -1e30, range -2e30",
     [](Treport_window& w) {
         // Rows 3 to 1 contain no cell, so the value 5 is not visited. Maximum and minimum come
         // back as their starting values, -1e30 and 1e30, and the range is their difference,
         // -2e30. The average is 0 instead of a division by zero cells.
         w.write_cell_number("Sheet1", 1, 1, 5);
         EXPECT_EQ(w.evaluate_function("average,Sheet1,3,1,1,1"), 0.0f);
         EXPECT_EQ(w.evaluate_function("maximum,Sheet1,3,1,1,1"), -1e30f);
         EXPECT_EQ(w.evaluate_function("minimum,Sheet1,3,1,1,1"), 1e30f);
         EXPECT_EQ(w.evaluate_function("range,Sheet1,3,1,1,1"), -2e30f);
         EXPECT_EQ(w.evaluate_function("stddev,Sheet1,3,1,1,1"), 0.0f);
     }},
    {"standard deviation of the block; a single cell has none",
     [](Treport_window& w) {
         for (int r = 1; r <= 4; ++r)
             w.write_cell_number("Sheet1", r, 1, r);
         // The mean of 1 to 4 is 2.5 and the squared deviations add up to 2.25 + 0.25 + 0.25 +
         // 2.25 = 5, divided by n - 1 = 3.
         EXPECT_FLOAT_EQ(w.evaluate_function("stddev,Sheet1,1,1,4,1"), std::sqrt(5.0f / 3.0f));
         // With n = 1 the divisor n - 1 would be 0, so the result is set to 0. This call takes the
         // arguments without the function name in front.
         EXPECT_EQ(w.cell_stddev("Sheet1,2,1,2,1"), 0.0f);
         EXPECT_EQ(w.cell_stddev("Sheet1,1,3,3,3"), 0.0f);  // all zeros
     }},
    {"result average: only with the engine main window as owner",
     [](Treport_window& w) {
         w.create_sheet("Fit results");
         // Each cell holds its own column number, so the average of a run of columns is the middle
         // of its two ends and shows which columns were taken.
         for (int c = 1; c <= 15; ++c)
             w.write_cell_number("Fit results", 10, c, c);
         EXPECT_EQ(w.evaluate_function("result average,10,0,100"), 0.0f);
         // The window learns the sample index through this callback. While it is not set the
         // result is 0, as above.
         w.owner_sample_index = [] { return 11; };
         // Start 0 % becomes column 2, 100 % of 11 adds 11 columns: columns 2 to 13.
         EXPECT_EQ(w.evaluate_function("result average,10,0,100"), 7.5f);
         // Start 50 % of 11 is column 5, width 20 % adds 2: columns 5 to 7.
         EXPECT_EQ(w.result_average("10,50,20"), 6.0f);
     }},
    {"extents: the first free row below a table is last_row + 2",
     [](Treport_window& w) {
         // An empty sheet reports 0 and 0, the same as a sheet with only its first cell in use.
         EXPECT_EQ(w.last_row(), 0);
         EXPECT_EQ(w.last_col(), 0);
         w.write_cell_text("Sheet1", 10, 4, "end");
         // Row 10 is 9 when counted from 0. The first free row, counted from 1, is 11, which is
         // last_row() + 2.
         EXPECT_EQ(w.last_row(), 9);
         EXPECT_EQ(w.last_col(), 3);
         // Widens the reported extent without writing a cell; reset_dimensions goes back to what
         // the cells really cover.
         w.update_dimensions(40, 2);
         EXPECT_EQ(w.last_row(), 39);
         w.reset_dimensions();
         EXPECT_EQ(w.last_row(), 9);
         // Writing an empty text takes the cell out of the used area again.
         w.write_cell_text("Sheet1", 10, 4, "");
         EXPECT_EQ(w.last_row(), 0);
     }},
    {"selections in grid coordinates: used area, whole rows, whole columns, blocks",
     [](Treport_window& w) {
         // One cell in row 5, column 3 makes the used area columns 0 to 2 and rows 0 to 4 when
         // counted from 0.
         w.write_cell_text("Sheet1", 5, 3, "x");
         auto area = [&] {
             return std::vector<int>{w.selection_rect_left(), w.selection_rect_top(), w.selection_rect_right(),
                                     w.selection_rect_bottom()};
         };
         // The arguments are left, top, right and bottom in grid coordinates, where 0 is the
         // header. A header row and column together mean the whole used area.
         w.set_selection(0, 0, 9, 9);
         EXPECT_EQ(area(), (std::vector<int>{0, 0, 2, 4}));
         // Column 0 as the left edge selects whole rows, here 2 and 3. The right edge 9 is not
         // used; the area ends at the last used column.
         w.set_selection(0, 2, 9, 3);
         EXPECT_EQ(area(), (std::vector<int>{0, 1, 2, 2}));
         w.set_selection(2, 0, 2, 9);
         EXPECT_EQ(area(), (std::vector<int>{1, 0, 1, 4}));
         // The corners are not sorted: left 3 stays greater than right 1, so code that loops from
         // left to right has to allow for that. col() and row() give the corner named first.
         w.set_selection(4, 6, 2, 3);
         EXPECT_EQ(area(), (std::vector<int>{3, 5, 1, 2}));
         EXPECT_EQ(w.col(), 3);
         EXPECT_EQ(w.row(), 5);
         w.clear_sheet();
         EXPECT_EQ(area(), (std::vector<int>{0, 0, 0, 0}));
     }},
    {"clear_cells empties a table from row 3, column 2 to its last row and column",
     [](Treport_window& w) {
         for (int r = 1; r <= 6; ++r)
             for (int c = 1; c <= 4; ++c)
                 w.write_cell_number("Sheet1", r, c, r * 10 + c);
         // The first corner is counted from 1, but the far corner is taken as last_row() and
         // last_col() give it, from 0. Here that is 5 and 3, and row 6, column 4 is still cleared.
         w.clear_cells(3, 2, w.last_row(), w.last_col());
         EXPECT_EQ(w.read_cell_text("Sheet1", 2, 4), "24");
         EXPECT_EQ(w.read_cell_text("Sheet1", 6, 1), "61");
         EXPECT_EQ(w.read_cell_text("Sheet1", 3, 2), "");
         EXPECT_EQ(w.read_cell_text("Sheet1", 6, 4), "");
         // The 12 cells of rows 3 to 6, columns 2 to 4 are removed and not just blanked, which
         // leaves 12 of the 24.
         EXPECT_EQ(w.active_sheet().cells().size(), 2u * 4u + 4u);
     }},
    {"a new sheet does not become active; an existing one is made active",
     [](Treport_window& w) {
         w.create_sheet("Second");
         EXPECT_EQ(w.active_sheet_name(), "Sheet1");
         // Finds "Second" without regard to case and activates it. For a name not yet present, as
         // with "Third" below, the sheet is created but the active one stays.
         w.make_sure_sheet_exists("second");
         EXPECT_EQ(w.active_sheet_name(), "Second");
         w.make_sure_sheet_exists("Third");
         EXPECT_EQ(w.active_sheet_name(), "Second");
         EXPECT_EQ(w.no_sheets(), 3);
         w.create_sheet("Second");  // names may repeat
         EXPECT_EQ(w.no_sheets(), 4);
     }},
    {"tabs follow the sheets through creating, renaming and deleting",
     [](Treport_window& w) {
         w.create_sheet("A");
         w.create_sheet("B");
         w.select_sheet("B");
         w.rename_active_sheet("Bee");
         w.rename_numbered_sheet(0, "First");
         // There is no sheet 7, so this call changes nothing.
         w.rename_numbered_sheet(7, "nothing");
         EXPECT_EQ(tab_texts(w), sheet_names(w));
         EXPECT_EQ(sheet_names(w), (QStringList{"First", "A", "Bee"}));
         EXPECT_EQ(w.xls_tabs->currentIndex(), 2);
         // Removes "Bee", which was the active sheet, so the active index has to move to one that
         // still exists and goes to 0.
         w.delete_last_worksheet();
         EXPECT_EQ(tab_texts(w), (QStringList{"First", "A"}));
         EXPECT_EQ(w.active_sheet_index(), 0);
     }},
    {"clear_workbook on three filled sheets leaves only the first",
     [](Treport_window& w) {
         w.create_sheet("Two");
         w.create_sheet("Three");
         for (const char* sheet : {"Sheet1", "Two", "Three"})
             w.write_cell_text(sheet, 1, 1, "filled");
         w.clear_workbook();
         EXPECT_EQ(sheet_names(w), QStringList{"Sheet1"});
         EXPECT_EQ(tab_texts(w), QStringList{"Sheet1"});
         // Clearing the workbook removes the additional sheets only; the cells of the first one
         // keep their content.
         EXPECT_EQ(w.read_cell_text("Sheet1", 1, 1), "filled");
         // The only remaining sheet is not deleted, so a workbook keeps at least one.
         w.delete_last_worksheet();
         EXPECT_EQ(w.no_sheets(), 1);
     }},
    {"the grid: letters and numbers in the headers, silver header cells",
     [](Treport_window& w) {
         EXPECT_EQ(w.column_name(28), "AB");
         EXPECT_EQ(w.row_name(17), "17");
         EXPECT_EQ(w.cell_color(0, 3), grid_header_color);
         EXPECT_EQ(w.cell_color(2, 0), grid_header_color);
         EXPECT_EQ(w.cell_color(2, 3), grid_cell_color);
         w.write_cell_text("Sheet1", 3, 3, "x");
         // Lets the grid take up the used area after the write, before its size is read.
         w.grid_update();
         // The used area reaches 3 rows and 3 columns, to which the grid adds 1000 and 256 and
         // takes off one: 1002 rows and 258 columns.
         EXPECT_EQ(w.xls_grid->model()->rowCount(), 3 + 1000 - 1);
         EXPECT_EQ(w.xls_grid->model()->columnCount(), 3 + 256 - 1);
         // The model counts from 0 and leaves out the headers, so (2, 2) is the cell written as
         // (3, 3).
         EXPECT_EQ(w.xls_grid->model()->data(w.xls_grid->model()->index(2, 2)).toString(), "x");
     }},
};

TEST(report_window_cells, edge_cases)
{
    for (const cell_case& c : cases) {
        // Adds the description to any failure inside the check, which otherwise would name only a
        // line in the table.
        SCOPED_TRACE(c.what);
        Treport_window window;
        c.check(window);
    }
}

TEST(report_window_cells, column_letters_and_range_texts)
{
    // The letters work as base 26 without a zero: 702 = 26 * 26 + 26 is ZZ and 703 starts the
    // three-letter names. Column 0 has no letters.
    const std::vector<std::pair<int, QString>> letters = {
        {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {0, ""}};
    for (const auto& [col, text] : letters)
        EXPECT_EQ(col_to_string(col), text) << col;
    // The arguments come row first, the text has the column first.
    EXPECT_EQ(compose_range(3, 2, 10, 4), "B3:D10");

    struct range_case {
        QString text;
        std::vector<int> expected;  // row1, col1, row2, col2
        int error;
    };
    // The error tells how far the reading came: 1 for no column letters at the start, 3 for a
    // first row that is missing or not followed by a colon, 4 and 5 for the second column and row.
    // Parts read before the error are kept: "BX:D5" still gives column 2 * 26 + 24 = 76.
    const std::vector<range_case> ranges = {
        {"aa10:ab12", {10, 27, 12, 28}, 0},
        {"B3:D10", {3, 2, 10, 4}, 0},
        {"B3-D5", {3, 2, 0, 0}, 3},
        {"3B:D5", {0, 0, 0, 0}, 1},
        {"B:D5", {0, 2, 0, 0}, 3},
        {"BX:D5", {0, 76, 0, 0}, 3},
        {"B3:5", {3, 2, 0, 0}, 4},
        {"B3:D", {3, 2, 0, 4}, 5},
        {"", {0, 0, 0, 0}, 1},
    };
    for (const range_case& r : ranges) {
        scripted_dialogs().clear();
        // Starting at -1 shows that all four results are written even on an error, since the parts
        // not reached are expected to be 0.
        int row1 = -1, col1 = -1, row2 = -1, col2 = -1;
        EXPECT_EQ(decompose_range(r.text, row1, col1, row2, col2), r.error) << r.text.toStdString();
        EXPECT_EQ((std::vector<int>{row1, col1, row2, col2}), r.expected) << r.text.toStdString();
        // A failed conversion also shows exactly one message with its error number, and a good one
        // shows none.
        const QStringList expected_messages =
            r.error ? QStringList{QStringLiteral("Error in range conversion: %1").arg(r.error)} : QStringList{};
        EXPECT_EQ(scripted_dialogs().messages(), expected_messages) << r.text.toStdString();
    }
}

TEST(report_window_cells, unreadable_numbers_reported_on_the_board_when_asked)
{
    create_message_board();
    Treport_window window;
    window.write_cell_text("Sheet1", 1, 1, "abc");
    debug_info_in_message_board = false;
    window.read_cell_number("Sheet1", 1, 1);
    EXPECT_FALSE(message_board->lines().contains("Problem converting text to number: abc"));
    debug_info_in_message_board = true;
    // The switch decides only about the message; the returned value is 0 in either setting.
    EXPECT_EQ(window.read_cell_number("Sheet1", 1, 1), 0.0L);
    // Put back because the switch is global and would make later tests write to the board.
    debug_info_in_message_board = false;
    EXPECT_TRUE(message_board->lines().contains("Problem converting text to number: abc"));
    destroy_message_board();
}

TEST(report_window_cells, looks_of_the_window)
{
    Treport_window window;
    EXPECT_EQ(window.windowTitle(), "Workbook");
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    // Opening as a normal window gives it a frame and leaves the panel with the OK and Cancel
    // buttons hidden.
    window.open_workbook();
    EXPECT_TRUE(window.is_visible());
    EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(window.modaldialog_panel->isVisible());
    window.close();

    // The modal look ends with the button pressed; the panel shows meanwhile.
    bool panel_shown = false;
    QSize size;
    // show_as_modal_dialog returns only when the dialog ends, so the look at the window and the
    // click are queued first and run from inside its event loop. The variables captured by
    // reference outlive that call.
    QTimer::singleShot(0, &window, [&] {
        panel_shown = window.modaldialog_panel->isVisible();
        size = window.size();
        window.ok_button->click();
    });
    EXPECT_TRUE(window.show_as_modal_dialog());
    EXPECT_TRUE(panel_shown);
    EXPECT_EQ(size, QSize(1024, 768));
    QTimer::singleShot(0, &window, [&] { window.cancel_button->click(); });
    EXPECT_FALSE(window.show_as_modal_dialog());
    // Closing the window without a button has the same result as Cancel.
    QTimer::singleShot(0, &window, [&] { window.close(); });
    EXPECT_FALSE(window.show_as_modal_dialog());
    EXPECT_FALSE(window.is_visible());
}

TEST(report_window_cells, process_wide_and_private_windows)
{
    // Needs a process without an installed window, so a test that installs one has to remove it
    // again as this one does.
    ASSERT_EQ(report_window, nullptr);
    Treport_window* installed = install_report_window();
    EXPECT_EQ(report_window, installed);
    // A second installation returns the existing window, so callers need not check first.
    EXPECT_EQ(install_report_window(), installed);
    EXPECT_FALSE(installed->isVisible());

    // Installing also sets this factory. The window it makes belongs to the caller and shares no
    // cells with the installed one, as the reads from both show below.
    std::unique_ptr<report_window_service> own = make_private_report_window();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own.get(), report_window);
    EXPECT_EQ(own->active_sheet_name(), "Sheet1");
    EXPECT_EQ(own->first_sheet_name(), "Sheet1");
    own->write_cell_number_and_format("Sheet1", 3, 4, 2.5, 1);
    EXPECT_EQ(own->read_cell_text("Sheet1", 3, 4), "2.5");
    EXPECT_EQ(report_window->read_cell_text("Sheet1", 3, 4), "");
    // The formatted write selected row 3, column 4, which is column 3 and row 2 when counted from
    // 0.
    EXPECT_EQ(own->selection_first_col(), 3);
    EXPECT_EQ(own->selection_last_row(), 2);

    // Takes away the installed window and the factory together. The private window is not affected
    // by it and lives until the end of the test.
    remove_report_window();
    EXPECT_EQ(report_window, nullptr);
    EXPECT_EQ(engine_report_window(), nullptr);
    // Tests whether the factory itself is set; it is not called here.
    EXPECT_FALSE(make_private_report_window);
}

}  // namespace report_window_cells_test
