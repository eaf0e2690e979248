/*
 * Runs workbook command lines against the report window of a demonstration engine window and
 * checks the resulting cells, sheets, return values and message board lines. The fixture gives
 * each test a cleared workbook with one sheet called Sheet1 and four final numbers with known
 * values. Most checks send a line through run and read the cell back, either as plain text, as a
 * number or with its format applied. The last test leaves the fixture out, to show what the
 * commands do when no engine main window is there.
 */
#include "engine/tests/engine_window_fixture.h"

#include "fitting/final_number_list.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/timing.h"
#include "views/report_w.h"

namespace {

class workbook_commands_test : public engine_window_test {
protected:
    // The order matters: the base fixture and the demonstration supply the window, and the clear
    // must come before the rename, since it reduces the book to one sheet, which then gets the
    // name that the cell checks use.
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        book = engine_report_window();
        book->execute_command(QStringLiteral("workbook command, clear"));
        book->rename_active_sheet(QStringLiteral("Sheet1"));
        for (int i = 1; i <= 4; ++i) {
            window->final_numbers->new_user_function();
            final_number& number = *window->final_numbers->item_at(i - 1);
            number.name = QStringLiteral("F") + QString::number(i);
            // The values are 10.25, 20.25, 30.25 and 40.25, which a float holds exactly. With one
            // decimal the formatted text differs from the stored number, so a test can tell the
            // two apart.
            number.the_value = 10.0f * float(i) + 0.25f;
            number.decimals = 1;
        }
    }

    // Puts the command word in front, so tests pass only the part after the first comma. The
    // result is the command's own success flag, which several tests check separately from the
    // cells.
    bool run(const QString& line) { return book->execute_command(QStringLiteral("workbook command, ") + line); }
    // Reads from Sheet1 only and without the cell's format: a stored 20 reads as "20", whatever
    // decimals the cell shows.
    QString text(int row, int col) { return book->read_cell_text(QStringLiteral("Sheet1"), row, col); }
    QString last_board_line() const { return message_board->lines().last(); }

    Treport_window* book = nullptr;
};

TEST_F(workbook_commands_test, sheets_clear_append_and_rename)
{
    run(QStringLiteral("append sheet, Two"));
    run(QStringLiteral("append sheet, Three"));
    book->write_cell_text(QStringLiteral("Three"), 2, 2, QStringLiteral("x"));
    book->write_cell_text(QStringLiteral("Sheet1"), 1, 1, QStringLiteral("y"));
    // Three sheets must exist here, or the count of 1 after the clear would prove nothing.
    ASSERT_EQ(book->no_sheets(), 3);
    EXPECT_TRUE(run(QStringLiteral("clear")));
    EXPECT_EQ(book->no_sheets(), 1);
    EXPECT_TRUE(book->active_sheet().empty());

    run(QStringLiteral("append sheet if necessary, Results"));
    // Differs from the line before in the case of the command, a blank before the comma and the
    // case of the sheet name. It still finds the existing sheet, so the count stays at 2 and the
    // first spelling, Results, is kept.
    run(QStringLiteral("APPEND SHEET IF NECESSARY , results"));
    EXPECT_EQ(book->no_sheets(), 2);
    EXPECT_EQ(book->active_sheet_name(), QStringLiteral("Results"));
    // The word is compared exactly after lower-casing: no prefix or near miss runs.
    EXPECT_FALSE(run(QStringLiteral("append sheets, Other")));
    EXPECT_EQ(book->no_sheets(), 2);
    // Sheet numbers count from 0: number 1 is the second sheet, Results, as the look at sheets[1]
    // below confirms. A negative number is refused.
    EXPECT_TRUE(run(QStringLiteral("rename sheet, 1, Renamed")));
    EXPECT_FALSE(run(QStringLiteral("rename sheet, -1, Never")));
    EXPECT_EQ(book->express_book.sheets[1].name, QStringLiteral("Renamed"));
    book->write_cell_text(QStringLiteral("Renamed"), 1, 1, QStringLiteral("z"));
    EXPECT_TRUE(run(QStringLiteral("clear sheet, renamed")));
    EXPECT_TRUE(book->active_sheet().empty());
    EXPECT_FALSE(run(QStringLiteral("clear sheet, nowhere")));
}

TEST_F(workbook_commands_test, cell_writes_evaluate_their_formulas)
{
    // Value, row and column are all formulas: 2*3 goes into row 1+1 = 2, column 2.
    EXPECT_TRUE(run(QStringLiteral("write cell number, 2*3, Sheet1, 1+1, 2")));
    EXPECT_EQ(book->read_cell_number(QStringLiteral("Sheet1"), 2, 2), 6.0L);
    // Row and column formulas are rounded half to even: 2.5 gives row 2, 3.5 row 4.
    run(QStringLiteral("write cell number, 7, Sheet1, 2.5, 3"));
    run(QStringLiteral("write cell number, 8, Sheet1, 3.5, 3"));
    EXPECT_EQ(text(2, 3), QStringLiteral("7"));
    EXPECT_EQ(text(4, 3), QStringLiteral("8"));
    // The last item is the number of decimals, again a formula: 1+1 = 2 shows 1.23456 as 1.23.
    run(QStringLiteral("write cell number and format, 1.23456, Sheet1, 5, 2, 1+1"));
    EXPECT_EQ(book->read_cell_text_with_format(QStringLiteral("Sheet1"), 5, 2), QStringLiteral("1.23"));
    run(QStringLiteral("write cell text, _function global(sample position x), Sheet1, 6, 1"));
    // The text goes through text_function first. No keyword there matches this one, so the cell
    // gets the rest after "_function", here "global(sample position x)", and not a number.
    EXPECT_EQ(text(6, 1), window->text_function(QStringLiteral("_function global(sample position x)")));
    run(QStringLiteral("write cell text, plain words, Sheet1, 7, 1"));
    EXPECT_EQ(text(7, 1), QStringLiteral("plain words"));
    // 2.5 is exact in binary, so the comparison with 2.5L needs no tolerance.
    window->sample_y = 2.5f;
    run(QStringLiteral("write optical function to cell, sample(position y), Sheet1, 8, 1"));
    EXPECT_EQ(book->read_cell_number(QStringLiteral("Sheet1"), 8, 1), 2.5L);
}

TEST_F(workbook_commands_test, formulas_without_a_number_and_rows_of_zero_write_nothing_and_say_so)
{
    const workbook_sheet before = book->active_sheet();
    // Each case pairs a command line with the exact message it must leave. The cases cover the
    // value, the row, the column and the decimals, so each kind of argument is seen to be checked.
    // 1e3000 is beyond the range of a double and 1/0 has no finite value; both count as no number.
    struct {
        const char* line;
        const char* board;
    } const cases[] = {
        {"write cell number, 1e3000, Sheet1, 1, 1", "Workbook command \"write cell number\": 1e3000 is not a number."},
        {"write cell number, 5, Sheet1, 1/0, 1", "Workbook command \"write cell number\": 1/0 is not a number."},
        {"write cell number, 5, Sheet1, 0, 1", "Workbook command \"write cell number\": row 0, column 1 names no cell."},
        {"write cell text, t, Sheet1, 2, 1-1", "Workbook command \"write cell text\": row 2, column 0 names no cell."},
        {"write cell number and format, 1, Sheet1, 1, 1, x y",
         "Workbook command \"write cell number and format\": x y is not a number."},
        {"save final number names, Sheet1, 0, 1, 1, 4",
         "Workbook command \"save final number names\": row 0, column 1 names no cell."},
    };
    for (const auto& c : cases) {
        // The count is taken before each command, so a failure that reported twice would be
        // noticed as well as one that stayed silent.
        const qsizetype lines = message_board->lines().size();
        EXPECT_FALSE(run(QLatin1String(c.line))) << c.line;
        EXPECT_EQ(message_board->lines().size(), lines + 1) << c.line;
        EXPECT_EQ(last_board_line(), QLatin1String(c.board));
    }
    // One check after the loop is enough, because a cell written by an earlier case would still be
    // there.
    EXPECT_TRUE(book->active_sheet().empty());
    // A row that is no integer makes the save commands skip their values without a word.
    const qsizetype lines = message_board->lines().size();
    // The command reports success although it wrote nothing, unlike the row 0 case above, which
    // returns false and leaves a message.
    EXPECT_TRUE(run(QStringLiteral("save final number values, Sheet1, x, 1")));
    EXPECT_EQ(message_board->lines().size(), lines);
    EXPECT_TRUE(book->active_sheet().empty());
}

TEST_F(workbook_commands_test, names_and_values_of_the_three_lists)
{
    // The last two items are the first and last number to save. With 3 and 2 the last lies below
    // the first, and the list runs on to its end: F3 and F4. They are not a start and a count, as
    // 2 and 3 further down give F2 and F3 but no F4.
    EXPECT_TRUE(run(QStringLiteral("save final number names, Sheet1, 2, 1, 3, 2")));
    EXPECT_EQ(text(2, 1), QStringLiteral("F3"));
    EXPECT_EQ(text(3, 1), QStringLiteral("F4"));
    EXPECT_EQ(text(4, 1), QString());
    // A range of 0, 0 saves the whole list, so F1 to F4 land in rows 2 to 5.
    run(QStringLiteral("save final number values, Sheet1, 2, 2, 0, 0"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(book->read_cell_text_with_format(QStringLiteral("Sheet1"), 1 + i, 2),
                  single_to_string(10.0f * float(i) + 0.25f, 0, 1));
    run(QStringLiteral("save final number names, Sheet1, 2, 3, 2, 3"));
    EXPECT_EQ(text(2, 3), QStringLiteral("F2"));
    EXPECT_EQ(text(3, 3), QStringLiteral("F3"));
    EXPECT_EQ(text(4, 3), QString());

    run(QStringLiteral("save fit parameter names, Sheet1, 10, 1"));
    run(QStringLiteral("save fit parameter values, Sheet1, 10, 2"));
    ASSERT_EQ(window->no_fit_parameters(), 2);
    // Fit parameters are numbered from 1, so parameter n stands in row 9 + n: rows 10 and 11.
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(text(9 + n, 1), window->fitparameter_name(n));
        EXPECT_FLOAT_EQ(float(book->read_cell_number(QStringLiteral("Sheet1"), 9 + n, 2)), window->fitparameter(n));
    }
}

TEST_F(workbook_commands_test, measurement_series_save_and_average)
{
    // A fixed clock makes the date in the header predictable.
    install_date_time_source([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    window->series_product = QStringLiteral("Glass");
    window->series_sample = QStringLiteral("S7");
    window->series_n = 2;
    // Measurement k goes into column 3 + k, so the two passes fill columns 4 and 5. The average
    // command runs after each save, as it would in a real series, and has to wait for the second
    // pass.
    for (int k = 1; k <= 2; ++k) {
        window->series_count = k;
        window->final_numbers->item_at(0)->the_value = float(k);
        window->final_numbers->item_at(1)->the_value = 10.0f * float(k);
        run(QStringLiteral("measurement series save final number values, Sheet1, 6, 3, 1, 2"));
        run(QStringLiteral("measurement series average final number values, Sheet1, 6, 3, 1, 2"));
    }
    // The source is set through a free function and not on the window, so a fixed clock left in
    // place could carry over into later tests.
    install_date_time_source({});
    // Measurement 2 in column 3 + 2: the header in rows 2 to 5, the values from row 6.
    EXPECT_EQ(text(2, 5), make_date_string(QDate(2026, 3, 4)));
    EXPECT_EQ(text(3, 5), QStringLiteral("Glass"));
    EXPECT_EQ(text(4, 5), QStringLiteral("S7"));
    EXPECT_EQ(text(5, 5), QStringLiteral("2"));
    EXPECT_EQ(text(6, 5), QStringLiteral("2"));
    EXPECT_EQ(text(7, 5), QStringLiteral("20"));
    EXPECT_EQ(text(6, 4), QStringLiteral("1"));
    // The average only once the series is complete, in column 3 + 2 + 1.
    EXPECT_EQ(text(5, 6), QStringLiteral("Average"));
    // The averages are (1 + 2) / 2 = 1.5 and (10 + 20) / 2 = 15; the second one shows as 15.0
    // because the final number has one decimal.
    EXPECT_EQ(book->read_cell_number(QStringLiteral("Sheet1"), 6, 6), 1.5L);
    EXPECT_EQ(book->read_cell_number(QStringLiteral("Sheet1"), 7, 6), 15.0L);
    EXPECT_EQ(book->read_cell_text_with_format(QStringLiteral("Sheet1"), 7, 6), QStringLiteral("15.0"));

    // Rows above the sheet take no header cell; the values still go in.
    book->execute_command(QStringLiteral("w, clear"));
    // With count 1 and start column 1 the target is column 2. The four header rows above row 2
    // would be rows -2 to 1, so only the last of them, the measurement count, finds a place.
    window->series_count = 1;
    run(QStringLiteral("measurement series save fit parameter values, Sheet1, 2, 1"));
    EXPECT_EQ(text(1, 2), QStringLiteral("1"));
    EXPECT_FLOAT_EQ(float(book->read_cell_number(QStringLiteral("Sheet1"), 2, 2)), window->fitparameter(1));
    EXPECT_EQ(book->last_row(), 2);
}

TEST_F(workbook_commands_test, main_view_of_the_workbook_is_the_engine_main_window)
{
    // The window has to start hidden, otherwise the check after the call would pass without the
    // call doing anything.
    ASSERT_FALSE(window->isVisible());
    book->show_owner_main_view();
    EXPECT_TRUE(window->isVisible());
}

// The report window is built directly here, so it has no engine window to ask. Commands that need
// names, values or texts from the engine return false and leave the sheet empty. The short command
// word "w" stands for "workbook command".
TEST(workbook_commands_without_engine, value_commands_need_the_engine_main_window)
{
    Treport_window book;
    EXPECT_FALSE(book.execute_command(QStringLiteral("w, write cell text, x, Sheet1, 1, 1")));
    EXPECT_FALSE(book.execute_command(QStringLiteral("w, save fit parameter names, Sheet1, 1, 1")));
    EXPECT_TRUE(book.active_sheet().empty());
    // Without the engine, an optical function is 0.
    EXPECT_TRUE(book.execute_command(QStringLiteral("w, write optical function to cell, global(fit deviation), "
                                                    "Sheet1, 1, 1")));
    EXPECT_EQ(book.read_cell_text(QStringLiteral("Sheet1"), 1, 1), QStringLiteral("0"));
}

}  // namespace
