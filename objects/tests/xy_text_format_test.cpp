// x-y text tables: the line tests of the three readers, files and pasted text read by both models,
// too few lines, the point limits of the models, and the writer with its format dialog.
#include "foundation/ansi_charset.h"
#include "foundation/modal_dialog.h"
#include "objects/formats/io_paras.h"
#include "objects/formats/xy_text_format.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace xy_text_format_test {

using namespace spectrum_file_test_support;

// The messages are compared word for word, and several tests build longer expected texts from
// these two by adding a path or the failing line.
const QString no_separator = QStringLiteral("No separator between the x- and y-values has been identified!");
const QString too_few = QStringLiteral("Warning: not enough data points!");

// Gives each test its own scratch directory. SetUp asserts that it could be created, since every
// file name below is built from its path.
class xy_text_format : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    QString file(const QString& name) const { return scratch.path() + u'/' + name; }
    // Every call writes the same table.txt, so a second table in one test replaces the first; a
    // file has to be imported before the next call. The text goes through to_ansi, so a no-break
    // space reaches the reader in that character set.
    QString file_with(const QString& text)
    {
        const QString path = file(QStringLiteral("table.txt"));
        EXPECT_TRUE(write_file(path, to_ansi(text)));
        return path;
    }

    manual_ticks ticks;
    // QTemporaryDir replaces the six X by characters that make the name unique, and removes the
    // directory with its contents when the fixture is destroyed.
    QTemporaryDir scratch{QDir::homePath() + QStringLiteral("/xy-format-XXXXXX")};
};

// One line of text, the column to read from it and what should come out. The numbers x and value
// are compared for accepted lines; in the other rows they are fillers.
struct line_case {
    QString line;
    int32_t column;
    xy_line_result result;
    float x;
    float value;
};

// Runs one reader's line test over a table of cases. The outputs start at -1, a value no accepted
// row expects, so an output the reader forgets to write shows up. Taking a std::function lets a
// reader without a column argument join in through a lambda.
void check_lines(const std::vector<line_case>& cases,
                 const std::function<xy_line_result(const QString&, int32_t, float&, float&)>& test)
{
    for (const line_case& c : cases) {
        float x = -1;
        float value = -1;
        EXPECT_EQ(test(c.line, c.column, x, value), c.result) << c.line.toStdString() << " column " << c.column;
        if (c.result == xy_line_result::accepted) {
            EXPECT_EQ(x, c.x) << c.line.toStdString();
            EXPECT_EQ(value, c.value) << c.line.toStdString();
        }
    }
}

constexpr xy_line_result accepted = xy_line_result::accepted;
constexpr xy_line_result rejected = xy_line_result::rejected;
constexpr xy_line_result missing_separator = xy_line_result::no_separator;

// The column counts the values after x, and 0 is read like 1: column 0 of 400;0.5;0.6 gives 0.5. A
// line without any separator is merely rejected here, while the multi-column reader reports it.
TEST(xy_lines, lines_of_x_y_files)
{
    const QString nbsp(QChar(0x00A0));
    // The second value starts at character 259, behind 7 characters, 250 blanks and one more
    // blank. The last two rows of the table expect column 1 of this line to be read and column 2
    // to be missing.
    const QString long_line = QStringLiteral("400 0.5") + QString(250, u' ') + QStringLiteral(" 0.6");
    check_lines(
        {
            {"400;0,5", 1, accepted, 400, 0.5f},
            {"400,0.5", 1, accepted, 400, 0.5f},
            {"400\t0.5", 1, accepted, 400, 0.5f},
            {"400 0.5 0.6", 2, accepted, 400, 0.6f},
            {"400" + nbsp + "0.5", 1, accepted, 400, 0.5f},
            {"  " + nbsp + nbsp + "400 0.5 \r", 1, accepted, 400, 0.5f},
            {"400;0.5;0.6", 0, accepted, 400, 0.5f},
            {"400; 0,5 ; 0,7", 2, accepted, 400, 0.7f},
            // The first kind of separator present wins, wherever it stands.
            {"400 0.5;0.6", 1, rejected, 0, 0},
            {"400", 1, rejected, 0, 0},
            {"4000", 1, rejected, 0, 0},
            {"Wavelength;R", 1, rejected, 0, 0},
            {"400 0.5", 2, rejected, 0, 0},
            {"400 0,5", 1, rejected, 0, 0},
            {long_line, 1, accepted, 400, 0.5f},
            {long_line, 2, rejected, 0, 0},
        },
        test_xy_line);
}

// This reader tells two failures apart. Text without a separator, such as 4000, gives
// no_separator, which later becomes a message; an empty or blank line and a value that is no
// number are rejected silently. A no-break space does not separate here, unlike in the reader
// above, and a second semicolon does not lead to column 2.
TEST(xy_lines, lines_of_multi_column_tables)
{
    check_lines(
        {
            {"400;0,5", 1, accepted, 400, 0.5f},
            {"400,0.5", 1, accepted, 400, 0.5f},
            {"  400\t0.5\t0.6 ", 2, accepted, 400, 0.6f},
            {"400 0.5 0.6", 2, accepted, 400, 0.6f},
            {"400,0.5,0.6", 2, accepted, 400, 0.6f},
            // The blank after the first comma is found before the next comma: an empty value.
            {"400, 0.5, 0.6", 2, rejected, 0, 0},
            {"400;0.5;0.6", 2, rejected, 0, 0},
            {"400;word", 1, rejected, 0, 0},
            {"   ", 1, rejected, 0, 0},
            {"", 1, rejected, 0, 0},
            {"4000", 1, missing_separator, 0, 0},
            {QStringLiteral("400\u00A00.5"), 1, missing_separator, 0, 0},
        },
        test_multi_xy_line);
}

// Pasted lines have a single value, so the lambda drops the column. A semicolon does not count as
// a separator here, and decimal commas are not accepted. The two characters of 40 are rejected
// without a report of the missing separator, where the longer line with a semicolon gets one.
TEST(xy_lines, lines_of_pasted_text)
{
    check_lines(
        {
            {"400, 0.5", 1, accepted, 400, 0.5f},
            {"400\t0.5", 1, accepted, 400, 0.5f},
            {QStringLiteral("\u00A0400\u00A00.5\u00A0"), 1, accepted, 400, 0.5f},
            // A blank comes before a no-break space.
            {QStringLiteral("400\u00A0 0.5"), 1, rejected, 0, 0},
            {"400;0.5", 1, missing_separator, 0, 0},
            {"40", 1, rejected, 0, 0},
            {"400 abc", 1, rejected, 0, 0},
            {"400 0,5", 1, rejected, 0, 0},
        },
        [](const QString& line, int32_t, float& x, float& value) { return test_memo_line(line, x, value); });
}

TEST_F(xy_text_format, a_table_with_decimal_commas)
{
    const QString path = file_with("Wavelength;Transmittance\r\nnm;%\r\n400;0,5\r\n401;0,6\r\n402;0,7\r\n");
    Tgeneric_y_field form;
    // The comment and the unit are set to something recognisable first, because the import should
    // replace the range and the values and nothing else of the two. The file's own heading with nm
    // does not change the unit.
    form.comment = QStringLiteral("kept");
    form.spectral_unit = spec_unit_type::electronvolt;
    // Column 0 stands for the first value column. The two heading lines contain a separator but no
    // numbers, so they are passed over without a message.
    import_xy(form, path, 0);
    EXPECT_EQ(form.min, 400.0f);
    EXPECT_EQ(form.max, 402.0f);
    EXPECT_EQ(form.y_data, (std::vector<float>{0.5f, 0.6f, 0.7f}));
    EXPECT_EQ(form.comment, QStringLiteral("kept"));
    EXPECT_EQ(form.spectral_unit, spec_unit_type::electronvolt);
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(xy_text_format, columns_blanks_and_no_break_spaces)
{
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    // The rows run from 402 down to 400 and the result runs upwards: column 2 reads 7, 6, 5 and is
    // stored as 5, 6, 7 from the minimum 400.
    import_xy(plain, file_with("# comment\n402 0.7 7\n401 0.6 6\n400 0.5 5\n"), 2);
    EXPECT_EQ(plain.y_data, (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(plain.min, 400.0f);
    import_xy(plain, file_with(QStringLiteral("400\u00A01\r\n401\u00A02\r\n402\u00A03\r\n")), 1);
    EXPECT_EQ(plain.y_data, (std::vector<float>{1, 2, 3}));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(xy_text_format, too_few_lines_leave_the_spectrum_alone)
{
    const QString path = file_with("400;0,5\r\n401;0,6\r\n402\r\n");
    Tgeneric_y_field form;
    // One of the old values is not a number, to show what happens to it when the import gives up.
    fill(form, 500, 600, {1, std::nanf(""), 3});
    import_xy(form, path, 1);
    // The last line, 402, has no value, so two pairs are left, and two are not enough. The table
    // with three good lines in the first test passes.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{too_few + QStringLiteral("\n\r") + path});
    EXPECT_EQ(form.min, 500.0f);
    EXPECT_EQ(form.max, 600.0f);
    // The range and the other values stay, but the value that was not a number has become 0 even
    // though nothing was imported.
    EXPECT_EQ(form.y_data, (std::vector<float>{1, 0, 3}));

    // A file that does not open reads like an empty one.
    scripted_dialogs().clear();
    const QString missing = file(QStringLiteral("missing.xy"));
    import_xy(form, missing, 1);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{too_few + QStringLiteral("\n\r") + missing});

    scripted_dialogs().clear();
    import_multi_xy(form, path, 1);
    // The multi-column reader reports the same shortage without naming the file.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{too_few});
    EXPECT_EQ(form.min, 500.0f);
    EXPECT_EQ(form.max, 600.0f);
}

TEST_F(xy_text_format, the_point_limit_of_each_model)
{
    // The spacing of 0.001 over the range 0 to 20 would take 20 / 0.001 + 1 = 20001 points, one
    // more than the older model gets and about twice what the newer one gets.
    const QString path = file_with("0.0 1\n0.001 2\n20.0 3\n");
    Tgeneric_y_field form;
    import_xy(form, path, 1);
    EXPECT_EQ(form.no_points, 20000);
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    import_xy(plain, path, 1);
    EXPECT_EQ(plain.no_points, 10000);
    // The limit makes the spacing wider instead of cutting the range: the last point still holds
    // the value at x = 20.
    EXPECT_EQ(plain.y_data.back(), 3.0f);
    import_multi_xy(form, path, 1);
    // The multi-column reader stops at 10000 points for the older model as well.
    EXPECT_EQ(form.no_points, 10000);
}

TEST_F(xy_text_format, a_multi_column_table_reports_lines_without_separator)
{
    const QString path =
        file_with("Wavelength\r\n100;word\r\n402;0,7 7\r\n401;0,6 6\r\n400;0,5 5\r\n   \r\n");
    {
        // The board exists within this block, so the messages land on it. The second import runs
        // after the block, and the same messages come as dialogs.
        const fresh_message_board board;
        Tgeneric_y_field form;
        import_multi_xy(form, path, 1);
        // Of the six lines three count. Wavelength lacks a separator and causes the message,
        // 100;word and the blank line are dropped silently, and the falling rows come out in
        // rising order.
        EXPECT_EQ(form.y_data, (std::vector<float>{0.5f, 0.6f, 0.7f}));
        // The failed line with x 100 does not widen the range.
        EXPECT_EQ(form.min, 400.0f);
        EXPECT_EQ(form.max, 402.0f);
        // Once in each pass.
        EXPECT_EQ(board.lines(), (QStringList{no_separator, no_separator}));
        EXPECT_TRUE(scripted_dialogs().log.empty());
    }
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    import_multi_xy(plain, path, 2);
    EXPECT_EQ(plain.y_data, (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{no_separator, no_separator}));
}

TEST_F(xy_text_format, pasted_text)
{
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("400;0.5\n401;0.6\n402;0.7"));
    Tgeneric_y_field form;
    fill(form, 1, 2, {1, 2});
    import_from_memo(form, memo);
    const QString prefix = no_separator + QStringLiteral("\n\rThe line that caused the error is this: ");
    // None of the three lines gives a pair, so the import ends after one pass: one message for
    // each line, then the shortage, and the old values stay.
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{prefix + "400;0.5", prefix + "401;0.6", prefix + "402;0.7", too_few}));
    EXPECT_EQ(form.y_data, (std::vector<float>{1, 2}));

    // The second pass stops at the last pair it needs.
    scripted_dialogs().clear();
    memo.setPlainText(QStringLiteral("Spectrum\n400 0.5\n401\t0.6\n402, 0.7\nend."));
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    import_from_memo(plain, memo);
    EXPECT_EQ(plain.y_data, (std::vector<float>{0.5f, 0.6f, 0.7f}));
    EXPECT_EQ(plain.min, 400.0f);
    // The first pass reads to the end and reports both Spectrum and end. The second has its three
    // pairs after the line with 402 and so meets Spectrum alone.
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{prefix + "Spectrum", prefix + "end.", prefix + "Spectrum"}));
}

TEST_F(xy_text_format, written_and_read_back_by_both_models)
{
    Tgeneric_y_field form;
    // Every value can be written exactly with five decimals, down to 1e-5 as 0.00001; otherwise
    // the comparison for equality after reading back would fail. Six points from 400 to 410 lie 2
    // apart.
    fill(form, 400, 410, {0.125f, -0.5f, 2.75f, 100.0625f, 0, 1e-5f});
    const QString path = file(QStringLiteral("out.xy"));
    export_xy_2(form, path);
    // Both columns are 10 characters wide with 5 decimals, padded with blanks on the left. The
    // blanks double as the separator when the file is read back.
    EXPECT_TRUE(file_bytes(path).startsWith(" 400.00000   0.12500\r\n 402.00000  -0.50000\r\n"));
    nv_generic_y_field plain(QStringLiteral("Read"));
    import_xy(plain, path, 1);
    EXPECT_EQ(plain.min, 400.0f);
    EXPECT_EQ(plain.max, 410.0f);
    EXPECT_EQ(plain.y_data, (std::vector<float>{0.125f, -0.5f, 2.75f, 100.0625f, 0, 0.00001f}));
    export_xy_2(plain, path);
    Tgeneric_y_field again;
    import_xy(again, path, 1);
    EXPECT_EQ(again.y_data, plain.y_data);
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(xy_text_format, the_format_dialog)
{
    Tgeneric_y_field form;
    fill(form, 1000, 1001, {12.34567f, 0.5f});
    const QString path = file(QStringLiteral("out.xy"));
    QStringList shown;
    QStringList answers{"6", "1", "6", "5"};
    // The runner stands in for the user: it notes what the dialog shows, fills in the answers and
    // accepts. It refers to the list of answers, not to a copy, so changing an entry later changes
    // the second run.
    const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
        auto& format = dynamic_cast<Tio_paras_2&>(dialog);
        shown << format.windowTitle() << format.sizelabel->text() << format.decimalslabel->text()
              << format.columnsize->text() + u'/' + format.decimals->text() + u'/' + format.x_columnsize->text() +
                     u'/' + format.x_decimals->text();
        format.x_columnsize->setText(answers[0]);
        format.x_decimals->setText(answers[1]);
        format.columnsize->setText(answers[2]);
        format.decimals->setText(answers[3]);
        return int(QDialog::Accepted);
    });
    export_xy(form, path);
    EXPECT_EQ(shown, (QStringList{"x-y format (spreadsheet)", "size of y-column", "decimals of y-values :",
                                  "10/5/10/5"}));
    // The width is a minimum. 1000.0 fills its 6 characters exactly, and 12.34567 needs 8 and is
    // written in full, so the columns touch.
    EXPECT_EQ(file_bytes(path), QByteArray("1000.012.34567\r\n1001.00.50000\r\n"));

    answers[1] = QStringLiteral("one");
    // Known contents in the file make it visible that the failed export does not even empty it.
    ASSERT_TRUE(write_file(path, "old"));
    export_xy(form, path);
    // The previous runner goes back in before the checks, because the installed one refers to
    // local variables of this test.
    install_modal_runner(previous);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Warning: no output to file!"});
    EXPECT_EQ(file_bytes(path), QByteArray("old"));
    EXPECT_EQ(form.x_size, 6);
    // The word one is not a number, so no new format is taken over, and the decimals from the
    // first run remain.
    EXPECT_EQ(form.x_decimals, 1);
}

}  // namespace xy_text_format_test
