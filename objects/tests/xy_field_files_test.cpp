// The files of the x-y fields: the x-y and standard formats of both models written and read back,
// the line rules of the readers, the format dialogs, safe replacement, and the workbook window's
// columns and rows.
#include "foundation/ansi_charset.h"
#include "foundation/tests/dialog_test_support.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/fields/range_dialog.h"
#include "objects/fields/xy_field_files.h"
#include "objects/formats/io_paras.h"
#include "objects/tests/complex_field_test_support.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace xy_field_files_test {

using complex_field_test_support::installed_workbook;

// Gives each test a temporary folder of its own, removed with the fixture, and answers the modal
// dialogs from a script, so that imports and exports run without a user.
class xy_files : public testing::Test {
protected:
    QString path(const QString& name) const { return folder_.filePath(name); }

    // Writes the bytes unchanged, without text mode, so the line ends in the tests are exactly
    // those in the file. The file is closed when the function returns, so the returned path can go
    // straight into an import call.
    QString write(const QString& name, const QByteArray& contents) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path(name);
    }

    // A file that is missing or cannot be opened gives an empty array, the same as an empty file.
    QByteArray contents(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Types the entries into the next format dialog and confirms it (or cancels it).
    void answer_format(std::vector<QString> entries, bool ok = true)
    {
        // The answer runs later, when the export opens its dialog, so the entries are captured by
        // value. It must be queued before the export is called.
        runner_.queue([entries, ok](QDialog& dialog) {
            // A dialog of another type makes this cast throw, so a wrong dialog cannot be answered
            // by mistake.
            auto& format = dynamic_cast<Tio_paras_1&>(dialog);
            // The order of the entries is y size, y decimals, x size, x decimals. The last two
            // exist only in the four-field dialog, although x comes first in the written line.
            std::vector<QLineEdit*> edits{format.columnsize, format.decimals};
            if (auto* four = dynamic_cast<Tio_paras_2*>(&dialog)) {
                edits.push_back(four->x_columnsize);
                edits.push_back(four->x_decimals);
            }
            // Stops at the shorter list: fields without an entry keep what the dialog put there,
            // and an empty list types nothing.
            for (size_t i = 0; i < entries.size() && i < edits.size(); ++i)
                type_into(edits[i], entries[i]);
            click(ok ? format.OKBtn : format.CancelBtn);
        });
    }

    // The texts gathered since the log was last cleared, so a test with several steps sees the
    // earlier messages too unless it clears the log.
    QStringList messages() const { return scripted_dialogs().messages(); }

    manual_ticks ticks_;
    scripted_modal_runner runner_;

private:
    QTemporaryDir folder_;
};

// Works for both models, which share these member names. x and y must have the same length, as
// only x sets the number of points. The count is read before x is moved away, and the arrays are
// put in after change_no_points so that they are what the field ends up with.
template <class Field>
void set_pairs(Field& field, std::vector<float> x, std::vector<float> y)
{
    field.change_no_points(static_cast<int32_t>(x.size()));
    field.x_data = std::move(x);
    field.y_data = std::move(y);
}

// ---- x-y files ----

TEST_F(xy_files, comma_blank_and_tab_lines_give_three_pairs_in_the_older_model)
{
    Tgeneric_xy_field field;
    EXPECT_TRUE(field.import_xy(write("a.xy", "1,2\r\n3 4\r\n5\t6\r\n")));
    EXPECT_EQ(field.x_data, (std::vector<float>{1, 3, 5}));
    EXPECT_EQ(field.y_data, (std::vector<float>{2, 4, 6}));
    EXPECT_TRUE(messages().isEmpty());

    // A line without separator keeps its pair; numbers are read as far as they go.
    set_pairs(field, {9, 9, 9}, {8, 8, 8});
    // "12.5abc" reads as 12.5 and "3e1x" as 30. The line "nothing" leaves the second pair at 9 and
    // 8, so in this model line n always belongs to point n.
    EXPECT_TRUE(field.import_xy(write("b.xy", "  12.5abc,  3e1x\r\nnothing\r\n\t7\t 8\r\n")));
    EXPECT_EQ(field.x_data, (std::vector<float>{12.5f, 9, 7}));
    EXPECT_EQ(field.y_data, (std::vector<float>{30, 8, 8}));

    set_pairs(field, {1, 2}, {3, 4});
    // One line is too few: the import fails with a message box and the two pairs set above stay.
    EXPECT_FALSE(field.import_xy(write("c.xy", "5,6\r\n")));
    EXPECT_EQ(field.x_data, (std::vector<float>{1, 2}));
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("error"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Not enough data points"));
}

TEST_F(xy_files, the_newer_model_takes_data_lines_and_skips_the_rest)
{
    nv_generic_xy_field field(QStringLiteral("xy"));
    // No-break spaces in the single-byte character set.
    const QByteArray text = to_ansi(QStringLiteral("wavelength, value\r\n400,0.5\r\n410,0.25\r\n"
                                                   "1.5;2.5\r\n420 , 0.125\r\n430\t0.75\t99\r\n440 1 2\r\n"
                                                   "\u00a0\u00a0450,\u00a00.5\u00a0\r\n"));
    // Five of the lines count. The heading, the pair with a semicolon and the 420 line with blanks
    // around its comma are skipped; the third values 99 and 2 are ignored; the no-break spaces
    // around 450 do no harm.
    EXPECT_TRUE(field.import_xy(write("a.xy", text)));
    EXPECT_EQ(field.x_data, (std::vector<float>{400, 410, 430, 440, 450}));
    EXPECT_EQ(field.y_data, (std::vector<float>{0.5f, 0.25f, 0.75f, 1, 0.5f}));

    // The three short lines of the older model's example are no data lines here.
    EXPECT_FALSE(field.import_xy(write("b.xy", "1,2\r\n3 4\r\n5\t6\r\n")));
    // The heading does not count as data, and the two pairs left are too few.
    EXPECT_FALSE(field.import_xy(write("c.xy", "head,er\r\n400,0.5\r\n410,0.25\r\n")));
    EXPECT_EQ(messages(), QStringList(2, QStringLiteral("Warning: not enough data points!")));
    // Both refused imports leave the five points of the first file in place.
    EXPECT_EQ(field.no_points, 5);
    EXPECT_EQ(field.x_data[0], 400);
}

TEST_F(xy_files, line_rules_of_the_newer_readers)
{
    // x and y are compared only where data is true; for a refused line just the return value
    // counts.
    struct line_case {
        const char* line;
        bool data;
        float x;
        float y;
    };
    // "1.0,2" is a data line while the shorter "1,2" is not. "1,5,2" gives 1 and 5, so a comma
    // always separates and is never read as a decimal sign.
    for (const line_case c : {line_case{"1.0,2", true, 1, 2}, line_case{"1,2", false, 0, 0},
                              line_case{"1.5;2.5", false, 0, 0}, line_case{"1,5,2", true, 1, 5},
                              line_case{" 7\t\t8 ", false, 0, 0}, line_case{"x = 1, 2", false, 0, 0}}) {
        float x = 0;
        float y = 0;
        EXPECT_EQ(read_xy_field_line(QString::fromLatin1(c.line), x, y), c.data) << c.line;
        if (c.data) {
            EXPECT_EQ(x, c.x) << c.line;
            EXPECT_EQ(y, c.y) << c.line;
        }
    }

    float x = 0;
    float y = 0;
    // The column number counts the y columns from 1 and leaves out x: column 2 of "1,2,3" is the
    // 3.
    EXPECT_EQ(read_multi_xy_field_line(QStringLiteral("1,2,3"), 2, x, y), xy_line_result::accepted);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(read_multi_xy_field_line(QStringLiteral("1,,3"), 2, x, y), xy_line_result::accepted);
    EXPECT_EQ(y, 3);
    // An empty cell keeps its place. Column 1 of "1,,3" is therefore empty and rejected, and is
    // not filled from the 3 behind it.
    EXPECT_EQ(read_multi_xy_field_line(QStringLiteral("1,,3"), 1, x, y), xy_line_result::rejected);
    EXPECT_EQ(read_multi_xy_field_line(QStringLiteral("1,2"), 2, x, y), xy_line_result::rejected);
    // A semicolon does not separate, and this has a result of its own because the imports report
    // it to the user. An empty line is merely rejected.
    EXPECT_EQ(read_multi_xy_field_line(QStringLiteral("1;2"), 1, x, y), xy_line_result::no_separator);
    EXPECT_EQ(read_multi_xy_field_line(QString(), 1, x, y), xy_line_result::rejected);
}

TEST_F(xy_files, multi_column_files_and_pasted_text)
{
    nv_generic_xy_field field(QStringLiteral("xy"));
    // Comma, tab and blank may change from line to line within one file. The line "lonely" is
    // reported and skipped, and the import still succeeds with the four lines around it.
    EXPECT_TRUE(field.import_multi_xy(write("m.txt", "1,2,3\r\nlonely\r\n4,5,6\r\n7\t8\t9\r\n10 11 12\r\n"), 2));
    EXPECT_EQ(field.x_data, (std::vector<float>{1, 4, 7, 10}));
    EXPECT_EQ(field.y_data, (std::vector<float>{3, 6, 9, 12}));
    // Told in both passes.
    const QString no_separator = QStringLiteral("No separator between the x- and y-values has been identified!");
    EXPECT_EQ(messages(), QStringList(2, no_separator));
    scripted_dialogs().clear();

    // A third column makes no data line of pasted text.
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("100 1 2\n200,0.5\n300\t0.25\n400 0.125\n"));
    // Pasted text is stricter than a file here: "100 1 2" is dropped, while the file import above
    // accepts "440 1 2" and ignores its third value.
    EXPECT_TRUE(field.import_from_memo(memo));
    EXPECT_EQ(field.x_data, (std::vector<float>{200, 300, 400}));
    EXPECT_EQ(field.y_data, (std::vector<float>{0.5f, 0.25f, 0.125f}));

    memo.setPlainText(QStringLiteral("12345\n200,0.5\n"));
    EXPECT_FALSE(field.import_from_memo(memo));
    // The message for pasted text quotes the offending line. The warning follows because only one
    // pair is left, and the field keeps its three points.
    EXPECT_EQ(messages(), (QStringList{no_separator + QStringLiteral("\n\rThe line that caused the error is this: 12345"),
                                       QStringLiteral("Warning: not enough data points!")}));
    EXPECT_EQ(field.no_points, 3);
}

TEST_F(xy_files, xy_exports_of_both_models)
{
    nv_generic_xy_field field(QStringLiteral("xy"));
    set_pairs(field, {1}, {2});
    answer_format({"6", "2", "5", "1"});
    EXPECT_TRUE(field.export_xy(path("n.xy")));
    // x takes 5 characters with 1 decimal and y takes 6 with 2, set side by side. No separator is
    // added, so only the padding keeps the numbers apart; a width that the number fills would run
    // them together.
    EXPECT_EQ(contents("n.xy"), QByteArray("  1.0  2.00\r\n"));
    EXPECT_EQ(runner_.shown, QStringList{QStringLiteral("x-y format (spreadsheet)")});

    Tgeneric_xy_field old_field;
    set_pairs(old_field, {1, 3}, {2, 4});
    answer_format({"6", "1", "6", "1"});
    EXPECT_TRUE(old_field.export_xy(path("o.xy")));
    EXPECT_EQ(contents("o.xy"), QByteArray("   1.0   2.0\r\n   3.0   4.0\r\n"));
    EXPECT_EQ(runner_.shown.last(), QStringLiteral("Output using spreadsheet format"));

    // Written back, the file gives the pairs again.
    Tgeneric_xy_field reread;
    EXPECT_TRUE(reread.import_xy(path("o.xy")));
    EXPECT_EQ(reread.x_data, old_field.x_data);
    EXPECT_EQ(reread.y_data, old_field.y_data);
}

TEST_F(xy_files, cancelled_or_wrong_entries_write_nothing)
{
    nv_generic_xy_field field(QStringLiteral("xy"));
    set_pairs(field, {1, 2}, {3, 4});
    // The old contents show afterwards whether any of the refused exports touched the file.
    write("keep.xy", "old");
    answer_format({}, false);
    EXPECT_FALSE(field.export_xy(path("keep.xy")));
    answer_format({"6", "x", "6", "1"});
    EXPECT_FALSE(field.export_xy(path("keep.xy")));
    answer_format({"8", "two"});
    EXPECT_FALSE(field.export_standard(path("keep.xy")));
    EXPECT_EQ(contents("keep.xy"), QByteArray("old"));
    EXPECT_EQ(messages(), QStringList(3, QStringLiteral("Warning: no output to file!")));
    // The newer model takes the entries over only if all of them are valid: neither the 6 nor the
    // 8 typed above has replaced the size of 10.
    EXPECT_EQ(field.y_size, 10);

    // The older model keeps each entry that is a whole number, and still writes nothing.
    Tgeneric_xy_field old_field;
    answer_format({"7", "x", "9", "3"});
    EXPECT_FALSE(old_field.export_standard(path("keep.xy")));
    EXPECT_EQ(old_field.y_size, 7);
    // The "x" typed for the decimals is no number, so the earlier 5 stays while the other three
    // entries are taken over.
    EXPECT_EQ(old_field.y_decimals, 5);
    EXPECT_EQ(old_field.x_size, 9);
    EXPECT_EQ(old_field.x_decimals, 3);
    EXPECT_EQ(runner_.shown.last(), QStringLiteral("Standard file output"));
    EXPECT_EQ(contents("keep.xy"), QByteArray("old"));
}

TEST_F(xy_files, exports_replace_the_destination_only_with_a_complete_file)
{
    nv_generic_xy_field field(QStringLiteral("xy"));
    set_pairs(field, {1, 2}, {3, 4});
    // The width and decimals are set on the field because export_xy_2 asks for none; no dialog
    // answer is queued here.
    field.x_size = 4;
    field.x_decimals = 1;
    field.y_size = 4;
    field.y_decimals = 1;
    write("over.xy", "an older and longer file");
    EXPECT_TRUE(field.export_xy_2(path("over.xy")));
    // The new file is shorter than the old one, and nothing of the old text may remain behind it.
    EXPECT_EQ(contents("over.xy"), QByteArray(" 1.0 3.0\r\n 2.0 4.0\r\n"));
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files), QStringList{QStringLiteral("over.xy")});

    // A destination that cannot be replaced stays as it was, and no temporary file is left.
    QDir(path("")).mkdir(QStringLiteral("taken"));
    // A folder that holds a file stands at the destination, so no file can take its name and the
    // export has to fail.
    write("taken/inner", "x");
    EXPECT_FALSE(field.export_standard_2(path("taken")));
    EXPECT_EQ(contents("taken/inner"), QByteArray("x"));
    // The filter lists files only, so the folder "taken" does not show; a temporary file left
    // beside it would.
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files), QStringList{QStringLiteral("over.xy")});
}

// ---- Standard files ----

TEST_F(xy_files, standard_files_of_both_models_and_back)
{
    nv_generic_xy_field field(QStringLiteral("xy"));
    set_pairs(field, {1, 3}, {2, 4});
    field.comment = QStringLiteral("two pairs");
    answer_format({"6", "2"});
    EXPECT_TRUE(field.export_standard(path("n.std")));
    EXPECT_EQ(runner_.shown, QStringList{QStringLiteral("Standard data format parameters")});
    // The first two lines are the range, both 0 because x is written with each row. Then come the
    // number of points and of y columns, the comment and the rows. The one size of 6 serves both
    // columns, with an extra blank between them.
    EXPECT_EQ(contents("n.std"), QByteArray("0\r\n0\r\n2 1\r\ntwo pairs\r\n  1.00   2.00\r\n  3.00   4.00\r\n"));

    nv_generic_xy_field reread(QStringLiteral("back"));
    EXPECT_TRUE(reread.import_standard(path("n.std")));
    EXPECT_EQ(reread.x_data, field.x_data);
    EXPECT_EQ(reread.y_data, field.y_data);
    EXPECT_EQ(reread.comment, QStringLiteral("two pairs"));
    EXPECT_TRUE(reread.data_changed);

    Tgeneric_xy_field old_field;
    set_pairs(old_field, {1, 3}, {2, 4});
    old_field.comment = QStringLiteral("old");
    answer_format({"6", "1", "4", "0"});
    EXPECT_TRUE(old_field.export_standard(path("o.std")));
    EXPECT_EQ(contents("o.std"), QByteArray("0.0\r\n0.0\r\n2 1\r\nold\r\n   1   2.0\r\n   3   4.0\r\n"));
    // The older model reads no standard files.
    old_field.import_standard(path("n.std"));
    EXPECT_EQ(old_field.comment, QStringLiteral("old"));
}

TEST_F(xy_files, standard_files_read_equidistant_and_chosen_columns)
{
    nv_generic_xy_field field(QStringLiteral("xy"));
    // With a range of 400 to 500 the rows hold y alone, and x is spread evenly: (500 - 400) / (3 -
    // 1) gives steps of 50.
    EXPECT_TRUE(field.import_standard(write("e.std", "400\r\n500\r\n3 1\r\nramp\r\n1\r\n2\r\n3\r\n")));
    EXPECT_EQ(field.x_data, (std::vector<float>{400, 450, 500}));
    EXPECT_EQ(field.y_data, (std::vector<float>{1, 2, 3}));

    // Several columns: the question until the answer is a column.
    const QString three = write("p.std", "0\r\n0\r\n2 3\r\nc\r\n1 10 20 30\r\n2 11 21 31\r\n");
    // Column 4 does not exist among three, so the question comes again and the second answer, 2,
    // selects 20 and 21.
    scripted_dialogs().queue_text(QStringLiteral("4"));
    scripted_dialogs().queue_text(QStringLiteral("2"));
    EXPECT_TRUE(field.import_standard(three));
    EXPECT_EQ(field.x_data, (std::vector<float>{1, 2}));
    EXPECT_EQ(field.y_data, (std::vector<float>{20, 21}));
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Standard file import"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("The file has 3 data columns. Read from column "));
    EXPECT_TRUE(field.import_multi_standard(three, 3));
    EXPECT_EQ(field.y_data, (std::vector<float>{30, 31}));
    // import_multi_standard is given its column and asks nothing, so the log has not grown.
    EXPECT_EQ(scripted_dialogs().log.size(), 2u);
}

TEST_F(xy_files, damaged_standard_files)
{
    nv_generic_xy_field field(QStringLiteral("xy"));
    set_pairs(field, {1, 2}, {3, 4});
    EXPECT_FALSE(field.import_standard(write("one.std", "0\r\n0\r\n1 1\r\nc\r\n1 2\r\n")));
    EXPECT_EQ(field.x_data, (std::vector<float>{1, 2}));
    // The header promises two thousand million points over a single row. The import has to fail
    // without resizing the field, which keeps its two points.
    EXPECT_FALSE(field.import_standard(write("huge.std", "0\r\n0\r\n2000000000 1\r\nc\r\n1 2\r\n")));
    EXPECT_EQ(field.no_points, 2);
    // The third row has no y value. Unlike the two cases above, a failure at this stage leaves the
    // field changed: the rows read so far are in it, and the comment is replaced by a warning.
    EXPECT_FALSE(field.import_standard(write("short.std", "0\r\n0\r\n3 1\r\nc\r\n1 2\r\n3 4\r\n5\r\n")));
    EXPECT_EQ(field.comment, QStringLiteral("!!!  Warning: bad data due to read error !!!"));
    EXPECT_EQ(field.x_data[1], 3);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Number of data points incorrect !"),
                                       QStringLiteral("Input operation failed !"),
                                       QStringLiteral("Input operation failed !")}));
}

// ---- Workbook ----

TEST_F(xy_files, workbook_columns_of_the_older_model_are_ordered)
{
    installed_workbook workbook;
    auto& cells = workbook.book.cells;
    // Cells are keyed by row, then column, whereas the import below takes the column 3 before the
    // first row 2. The y values come from the column to the right of x.
    cells[{2, 3}] = "3";
    cells[{3, 3}] = "2";
    cells[{4, 3}] = "1";
    cells[{2, 4}] = "30";
    cells[{3, 4}] = "20";
    cells[{4, 4}] = "10";
    Tgeneric_xy_field field;
    EXPECT_TRUE(field.import_workbook(report_window, QStringLiteral("Sheet1"), 3, 2));
    // The rows are sorted by rising x, and each y moves with its x.
    EXPECT_EQ(field.x_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(field.y_data, (std::vector<float>{10, 20, 30}));

    // Fewer than three rows keep the field as it was, with a warning.
    cells.remove({4, 3});
    // With the cell in row 4 gone, the x column ends after two rows.
    EXPECT_FALSE(field.import_workbook(report_window, QStringLiteral("Sheet1"), 3, 2));
    EXPECT_EQ(field.x_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Warning: not enough data points!")});
}

TEST_F(xy_files, workbook_columns_and_rows_of_the_newer_model)
{
    installed_workbook workbook;
    auto& book = workbook.book;
    // The selection counts from 0 and the cells from 1, so row 1 and column 0 put the first value
    // into cell {2, 1}.
    book.selected_row = 1;
    book.selected_col = 0;
    nv_generic_xy_field field(QStringLiteral("xy"));
    set_pairs(field, {3, 1, 2}, {30, 10, 20});
    field.export_workbook();
    EXPECT_EQ(book.cells.value({2, 1}), QStringLiteral("3"));
    EXPECT_EQ(book.cells.value({4, 2}), QStringLiteral("20"));
    book.cells[{2, 3}] = "7";
    book.cells[{3, 3}] = "8";
    book.cells[{4, 3}] = "9";

    nv_generic_xy_field reread(QStringLiteral("back"));
    EXPECT_TRUE(reread.import_workbook());
    // Not sorted.
    EXPECT_EQ(reread.x_data, (std::vector<float>{3, 1, 2}));
    EXPECT_EQ(reread.y_data, (std::vector<float>{30, 10, 20}));
    // The offset counts columns from x: 1 would be the y column exported above, 2 is the column
    // filled with 7, 8 and 9.
    EXPECT_TRUE(reread.import_workbook_offset(2));
    EXPECT_EQ(reread.y_data, (std::vector<float>{7, 8, 9}));

    book.cells.clear();
    // In the row layout x fills row 2 from column 1 on and y the row below, so the third x lands
    // in {2, 3} and the first y in {3, 1}.
    field.export_workbook_row();
    EXPECT_EQ(book.cells.value({2, 3}), QStringLiteral("2"));
    EXPECT_EQ(book.cells.value({3, 1}), QStringLiteral("30"));
    // A dummy pair replaces the earlier values, so that the ones compared below can only come from
    // the row import.
    set_pairs(reread, {0}, {0});
    EXPECT_TRUE(reread.import_workbook_row());
    EXPECT_EQ(reread.x_data, field.x_data);
    EXPECT_EQ(reread.y_data, field.y_data);

    // Two filled cells: the row import changes nothing and says nothing, the column import warns.
    book.cells.clear();
    book.cells[{2, 1}] = "1";
    book.cells[{2, 2}] = "2";
    book.cells[{3, 1}] = "3";
    EXPECT_FALSE(reread.import_workbook_row());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(reread.import_workbook());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Warning: not enough data points!")});
    EXPECT_EQ(reread.x_data, field.x_data);
}

TEST_F(xy_files, pairs_from_an_automation_client)
{
    nv_generic_xy_field field(QStringLiteral("xy"));
    const std::vector<float> x{1, 2, 3};
    const std::vector<float> y{4, 5, 6};
    EXPECT_TRUE(field.import_data_via_variants(7, x, y, QStringLiteral("eV")));
    EXPECT_EQ(field.x_data, x);
    EXPECT_EQ(field.y_data, y);
    EXPECT_EQ(field.spectral_unit, spec_unit_type::electronvolt);
    // Two x values against three y values are refused before the unit is looked at, so the field
    // stays in electronvolt although "nm" was passed.
    EXPECT_FALSE(field.import_data_via_variants(0, std::span(x).first(2), y, QStringLiteral("nm")));
    EXPECT_EQ(field.spectral_unit, spec_unit_type::electronvolt);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Warning: not enough data points!")});
}

// ---- Commands of the windows ----

TEST_F(xy_files, the_import_command_reads_the_file_and_asks_for_the_unit)
{
    nv_generic_xy_field field(QStringLiteral("xy"));
    const QString file = write("c.xy", "1.0,2\r\n3.0,4\r\n5.0,6\r\n");
    scripted_dialogs().queue_file(file, 2);
    // Both answers are queued before the command starts, as it returns only after its dialogs have
    // closed: first the file with filter 2, then the range dialog.
    runner_.queue([](QDialog& dialog) {
        auto& range = dynamic_cast<Trange_dialog&>(dialog);
        // The file has already fixed the range and the number of points, so the dialog hides the
        // minimum, shows the 3 points locked and leaves the unit to choose.
        EXPECT_FALSE(range.Minimum_editor->isVisible());
        EXPECT_FALSE(range.no_points_editor->isEnabled());
        EXPECT_EQ(range.no_points_editor->text(), QStringLiteral("3"));
        range.Unit_editor->setCurrentText(QStringLiteral("eV"));
        click(range.OK_button);
    });
    field.import_command();
    EXPECT_EQ(field.x_data, (std::vector<float>{1, 3, 5}));
    EXPECT_EQ(field.spectral_unit, spec_unit_type::electronvolt);
    // Choosing eV also renames the x axis. The file and filter are remembered in the field as
    // well.
    EXPECT_EQ(field.plotpara.x_axis.name, QStringLiteral("Energy"));
    EXPECT_EQ(field.last_import_file, file);
    EXPECT_EQ(field.last_import_filter_index, 2);
    EXPECT_EQ(runner_.shown, QStringList{QStringLiteral("Spectral range")});

    // Export through the window's dialog, with the format dialog after it.
    scripted_dialogs().queue_file(path("d.xy"), 2);
    // The format answer is used only after the file has been chosen. Width 4 without decimals
    // turns each number into three blanks and a digit.
    answer_format({"4", "0", "4", "0"});
    field.export_command();
    EXPECT_EQ(contents("d.xy"), QByteArray("   1   2\r\n   3   4\r\n   5   6\r\n"));
    EXPECT_EQ(field.last_export_filter_index, 2);
}

}  // namespace xy_field_files_test
