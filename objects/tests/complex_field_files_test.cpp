// The files of the complex fields: every format written and read back, the standard and table
// readers with their questions and faults, customer format 1, the workbook columns, the export
// dialogs and the SPC range check.
#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/tests/dialog_test_support.h"
#include "objects/fields/complex_export_dialog.h"
#include "objects/fields/generic_complex_field.h"
#include "objects/tests/complex_field_test_support.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace complex_field_files_test {

using complex_field_test_support::cell_workbook;
using complex_field_test_support::installed_workbook;

// ---- Helpers ----

class complex_files : public testing::Test {
protected:
    // Names are relative to a temporary folder that belongs to one test and is removed with the
    // fixture, so tests can reuse names such as t.txt.
    QString path(const QString& name) const { return folder_.filePath(name); }

    // Returns nothing because ASSERT_TRUE needs a void function. A failed open leaves just this
    // helper; the test itself goes on and fails at its later checks.
    void write(const QString& name, const QByteArray& contents) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // A file that cannot be opened gives an empty array, the same as an empty file. Tests that
    // must tell the two apart ask QFile::exists.
    QByteArray contents(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Splits a written file into its lines and checks that the last one is terminated too. The
    // final line break is cut off before the split, otherwise the list would end with an empty
    // entry and the size checks would be one too high. An unreadable file gives a list with one
    // empty string.
    QStringList lines(const QString& name) const
    {
        QString text = from_ansi(contents(name));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }

    // Waits of the safe replacement take no time.
    manual_ticks ticks_;
    // Answers the modal dialogs the exports open. An answer must be queued before the export is
    // called, because the export does not return until its dialog is closed.
    scripted_modal_runner runner_;

private:
    QTemporaryDir folder_;
};

// Gives a field its grid and values in one go. The number of points comes from re alone, so im
// must have the same length, and set_range has to run before re is moved away, while its size can
// still be read.
template <class field>
void set_values(field& f, float min, float max, std::vector<float> re, std::vector<float> im,
                spec_unit_type unit = spec_unit_type::nanometer)
{
    f.set_range(min, max, static_cast<int32_t>(re.size()), unit);
    f.real_data = std::move(re);
    f.imag_data = std::move(im);
}

// Presses OK (or "Abbrechen") on the next export dialog after typing the entries given.
void answer_export(scripted_modal_runner& runner, bool ok = true,
                   std::function<void(Tcomplex_export_dialog&)> entries = nullptr)
{
    // The answer runs later, when the export shows its dialog and answer_export has long returned,
    // so ok and entries are captured by copy.
    runner.queue([ok, entries](QDialog& dialog) {
        // The cast to a reference throws if some other dialog comes up, so a wrong dialog cannot
        // be answered by mistake.
        auto& export_dialog = dynamic_cast<Tcomplex_export_dialog&>(dialog);
        // The entries are typed for Abbrechen as well, which lets a test show that they are
        // dropped. An empty function means that the dialog is answered as it stands.
        if (entries)
            entries(export_dialog);
        click(ok ? export_dialog.OKBtn : export_dialog.CancelBtn);
    });
}

// Ends the last line with a line break too, the same form that lines() expects of written files.
QByteArray text_lines(std::initializer_list<const char*> lines)
{
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

// ---- Writing ----

TEST_F(complex_files, standard_export_writes_the_layout_with_the_dialog_formats)
{
    Tgeneric_complex_field field;
    set_values(field, 400, 800, {1.5f, 2, -0.25f}, {0, 0.125f, 3});
    field.comment = QStringLiteral("gold \u00e9");
    answer_export(runner_);
    ASSERT_TRUE(field.export_standard(path("a.std")));
    EXPECT_EQ(runner_.shown, QStringList{QStringLiteral("Export parameters")});
    EXPECT_EQ(contents("a.std"), to_ansi(QStringLiteral("0.0\r\n"
                                                        "0.0\r\n"
                                                        "3 2\r\n"
                                                        "gold \u00e9\r\n"
                                                        " 4.00000000000000E+0002    1.50000    0.00000 \r\n"
                                                        " 6.00000000000000E+0002    2.00000    0.12500 \r\n"
                                                        " 8.00000000000000E+0002   -0.25000    3.00000 \r\n")));
}

TEST_F(complex_files, export_parameters_dialog_stores_its_entries_and_the_comment)
{
    nv_generic_complex_field field(QStringLiteral("Gold"));
    set_values(field, 400, 800, {1, 2}, {3, 4});
    answer_export(runner_, true, [](Tcomplex_export_dialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export parameters"));
        EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(dialog.real_size_edit->text(), QStringLiteral("10"));
        // The standard format writes x with a fixed exponent layout, so its dialog hides the entry
        // for the width of x but offers the comment.
        EXPECT_FALSE(dialog.x_size_edit->isVisible());
        EXPECT_TRUE(dialog.comment_edit->isVisible());
        type_into(dialog.real_size_edit, QStringLiteral("6"));
        type_into(dialog.real_decimals_edit, QStringLiteral("2"));
        // A negative number of decimals selects the exponent form, which is why the imaginary part
        // below reads 3.00000000000000E+0000.
        type_into(dialog.imag_decimals_edit, QStringLiteral("-1"));
        type_into(dialog.comment_edit, QStringLiteral("new comment"));
    });
    ASSERT_TRUE(field.export_standard(path("b.std")));
    EXPECT_EQ(field.real_size, 6);
    EXPECT_EQ(field.real_decimals, 2);
    EXPECT_EQ(field.imag_decimals, -1);
    EXPECT_EQ(field.comment, QStringLiteral("new comment"));
    // mid(3) leaves out the two range lines and the counts. The real column has width 6 with 2
    // decimals: a separating blank, two blanks of padding and 1.00.
    EXPECT_EQ(lines("b.std").mid(3), (QStringList{QStringLiteral("new comment"),
                                                  QStringLiteral(" 4.00000000000000E+0002   1.00  3.00000000000000E+0000 "),
                                                  QStringLiteral(" 8.00000000000000E+0002   2.00  4.00000000000000E+0000 ")}));
}

TEST_F(complex_files, table_export_keeps_the_comment)
{
    // Runs the dialog once with OK and once with Abbrechen. The comment box is hidden in this
    // dialog, so what it holds must not replace the comment of the field in either case.
    for (const bool ok : {true, false}) {
        Tgeneric_complex_field field;
        set_values(field, 1, 2, {1, 2}, {3, 4});
        field.comment = QStringLiteral("measured 2021");
        answer_export(runner_, ok, [](Tcomplex_export_dialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Table export"));
            EXPECT_TRUE(dialog.x_size_edit->isVisible());
            EXPECT_FALSE(dialog.comment_edit->isVisible());
            type_into(dialog.x_decimals_edit, QStringLiteral("1"));
        });
        EXPECT_EQ(field.export_table(path("t.xy")), ok);
        EXPECT_EQ(field.comment, QStringLiteral("measured 2021"));
        // The 1 was typed in both runs; after Abbrechen the initial 5 has to be there still.
        EXPECT_EQ(field.x_decimals, ok ? 1 : 5);
    }
}

TEST_F(complex_files, an_entry_that_is_no_integer_or_abbrechen_writes_nothing)
{
    Tgeneric_complex_field field;
    set_values(field, 1, 2, {1, 2}, {3, 4});
    // 12 is a valid width, but 3.5 is no integer, so pressing OK still ends without a file and
    // with the same warning as Abbrechen.
    answer_export(runner_, true, [](Tcomplex_export_dialog& dialog) {
        type_into(dialog.x_size_edit, QStringLiteral("12"));
        type_into(dialog.real_decimals_edit, QStringLiteral("3.5"));
    });
    EXPECT_FALSE(field.export_table_x_n_k(path("nk.txt")));
    EXPECT_FALSE(QFile::exists(path("nk.txt")));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: no output to file!")});
    // The readable entries are stored, the unreadable one keeps its value.
    EXPECT_EQ(field.x_size, 12);
    EXPECT_EQ(field.real_decimals, 5);

    scripted_dialogs().clear();
    // With Abbrechen even readable entries are dropped: the width stays 10 and the comment stays
    // empty, unlike the 12 that was stored after OK above.
    answer_export(runner_, false, [](Tcomplex_export_dialog& dialog) {
        type_into(dialog.real_size_edit, QStringLiteral("3"));
        type_into(dialog.comment_edit, QStringLiteral("lost"));
    });
    EXPECT_FALSE(field.export_standard(path("x.std")));
    EXPECT_FALSE(QFile::exists(path("x.std")));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: no output to file!")});
    EXPECT_EQ(field.real_size, 10);
    EXPECT_EQ(field.comment, QString());
}

TEST_F(complex_files, header_table_and_ddscat_columns)
{
    nv_generic_complex_field field(QStringLiteral("Silver film"));
    set_values(field, 400, 500, {-1.5f, 2}, {0.25f, 0.5f});
    // The export without a dialog gets the decimals as arguments but takes this width from the
    // field: 0.25000000 has 10 characters, so 4 blanks of padding follow the separating blank.
    field.imag_size = 14;
    ASSERT_TRUE(field.export_table_no_dialog(path("h.txt"), 4, 8, 8));
    EXPECT_EQ(lines("h.txt"), (QStringList{QStringLiteral("nm eps_real  eps_imag"),
                                           QStringLiteral("    400.0000  -1.50000000     0.25000000 "),
                                           QStringLiteral("    500.0000   2.00000000     0.50000000 ")}));
    // The arguments are the decimals of x, real and imaginary part. With 0 decimals 0.25 is
    // written as 0 and 0.5 as 1, so a tie here does not go to the even neighbour. Title, column
    // numbers and column names make three lines before the data.
    ASSERT_TRUE(field.export_ddscat_no_dialog(path("d.tab"), -1, 2, 0));
    EXPECT_EQ(lines("d.tab"), (QStringList{QStringLiteral("Silver film"), QStringLiteral("1 0 0 2 3"),
                                           QStringLiteral("nm eps_real  eps_imag"),
                                           QStringLiteral(" 4.00000000000000E+0002        -1.50              0 "),
                                           QStringLiteral(" 5.00000000000000E+0002         2.00              1 ")}));

    Tgeneric_complex_field form;
    // This model takes the DDSCAT title from its window caption, where nv_generic_complex_field
    // uses the name given to its constructor.
    form.setWindowTitle(QStringLiteral("Window caption"));
    set_values(form, 1, 2, {1, 2}, {3, 4}, spec_unit_type::electronvolt);
    answer_export(runner_);
    ASSERT_TRUE(form.export_ddscat(path("e.tab")));
    EXPECT_EQ(lines("e.tab").mid(0, 4), (QStringList{QStringLiteral("Window caption"), QStringLiteral("1 0 0 2 3"),
                                                     QStringLiteral("eV eps_real  eps_imag"),
                                                     QStringLiteral("     1.00000      1.00000    3.00000 ")}));
}

TEST_F(complex_files, nanocalc_file_covers_150_to_1100_nm)
{
    nv_generic_complex_field field(QStringLiteral(" thin silver film "));
    // The file holds n and k, the complex square root of the values: 1, 4, 9, 16 and 25 at 400,
    // 500, 600, 700 and 800 nm give n = 1 to 5. The negative zero at the end must still come out
    // as n = 5.0000 and k = 0.0000, without minus signs.
    set_values(field, 400, 800, {1, 4, 9, 16, 25}, {0, 0, 0, 0, -0.0f});
    ASSERT_TRUE(field.export_nanocalc(path("n.dat")));
    const QStringList written = lines("n.dat");
    // Four lines come first, then one for each whole wavelength from 150 to 1100 nm: 4 + 951 =
    // 955. Wavelength w is therefore at index 4 + w - 150.
    ASSERT_EQ(written.size(), 955);
    // The name loses its outer blanks, and the inner ones become underscores.
    EXPECT_EQ(written[0], QStringLiteral("thin_silver_film"));
    EXPECT_EQ(written[2], QStringLiteral("400,800"));
    EXPECT_EQ(written[3], QStringLiteral("Table"));
    EXPECT_EQ(written[4], QStringLiteral("150,1.0000,0.0000"));   // below the field: the first values
    EXPECT_EQ(written[4 + 250], QStringLiteral("400,1.0000,0.0000"));
    EXPECT_EQ(written[4 + 350], QStringLiteral("500,2.0000,0.0000"));
    EXPECT_EQ(written[954], QStringLiteral("1100,5.0000,0.0000"));  // beyond: the last values
    // The second line repeats the table line of 633 nm, which is at index 4 + 633 - 150 = 487.
    EXPECT_EQ(written[1], written[4 + 633 - 150]);
    EXPECT_TRUE(written[1].startsWith(QStringLiteral("633,")));

    // A field in eV from 1 to 3 covers 1E7 / (3 x 8065) = 413.3 nm to 1E7 / 8065 = 1239.9 nm.
    set_values(field, 1, 3, {1, 1}, {0, 0}, spec_unit_type::electronvolt);
    ASSERT_TRUE(field.export_nanocalc(path("e.dat")));
    // 413.3 nm is below the range's first whole wavelength, 414, and the upper end at 1239.9 nm is
    // cut to the last one in the table, 1100.
    EXPECT_EQ(lines("e.dat")[2], QStringLiteral("414,1100"));
    // A field outside the table's wavelengths covers none of them.
    set_values(field, 2000, 3000, {1, 1}, {0, 0});
    ASSERT_TRUE(field.export_nanocalc(path("f.dat")));
    // The lower limit is one past the table's end and the upper one is one before its start, so
    // the pair describes an empty range.
    EXPECT_EQ(lines("f.dat")[2], QStringLiteral("1101,149"));
}

TEST_F(complex_files, spc_files_store_values_times_65536)
{
    Tgeneric_complex_field field;
    // 1.5 x 65536 = 98304, and -32768 x 65536 is exactly INT32_MIN. The float nearest to 32767.99
    // is 32767 + 507/512, which gives 2147483008, still below the integer limit. The last
    // imaginary value is 2.5 after scaling and is stored as 2.
    set_values(field, 400, 800, {1.5f, -0.5f, 32767.99f}, {-32768, 0, 2.5f / 65536});
    ASSERT_TRUE(field.export_re_spc(path("re.spc")));
    ASSERT_TRUE(field.export_im_spc(path("im.spc")));
    for (const auto& [name, expected] : {std::pair{QStringLiteral("re.spc"), std::vector<int32_t>{98304, -32768, 2147483008}},
                                         std::pair{QStringLiteral("im.spc"), std::vector<int32_t>{INT32_MIN, 0, 2}}}) {
        QByteArray bytes = contents(name);
        // A header of 544 bytes, then three integers of 4 bytes.
        ASSERT_EQ(bytes.size(), 544 + 12);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The reads advance the buffer, so they must follow the order of the header: four single
        // bytes, the number of points, the first and last x, and one more integer, 28 bytes
        // together.
        EXPECT_EQ(read_uint8(buffer), 0);
        EXPECT_EQ(read_uint8(buffer), 'K');
        EXPECT_EQ(read_uint8(buffer), 0);
        // The SPC exponent: a stored integer counts as itself times 2^(16 - 32), which is the
        // division by 65536.
        EXPECT_EQ(read_uint8(buffer), 16);
        EXPECT_EQ(read_int32(buffer), 3);
        EXPECT_EQ(read_double(buffer), 400.0);
        EXPECT_EQ(read_double(buffer), 800.0);
        EXPECT_EQ(read_int32(buffer), 1);
        // Compares the rest of the header, byte 28 up to the data at 544, so a stray value in an
        // unused header field would be noticed.
        EXPECT_EQ(bytes.mid(28, 544 - 28), QByteArray(544 - 28, '\0'));
        buffer.seek(544);
        std::vector<int32_t> stored;
        while (!buffer.atEnd())
            stored.push_back(read_int32(buffer));
        EXPECT_EQ(stored, expected) << name.toStdString();
    }
}

TEST_F(complex_files, spc_refuses_values_beyond_the_integer_range)
{
    write("keep.spc", "old contents");
    // 32768 x 65536 is 2^31, one more than INT32_MAX, and -32768.5 lies just below the smallest
    // value that fits. NAN compares false with any limit, so a check that merely asks for too
    // large or too small would let it through.
    for (const float beyond : {32768.0f, -32768.5f, 1e30f, NAN}) {
        scripted_dialogs().clear();
        nv_generic_complex_field field(QStringLiteral("Field"));
        set_values(field, 1, 2, {1, beyond}, {0, 0});
        EXPECT_FALSE(field.export_re_spc(path("keep.spc"))) << beyond;
        EXPECT_EQ(scripted_dialogs().messages().size(), 1);
        EXPECT_TRUE(scripted_dialogs().messages().value(0).contains(QStringLiteral("SPC")));
        // The refusal must come before the destination is touched: the old file is still complete.
        EXPECT_EQ(contents("keep.spc"), QByteArray("old contents"));
        // The check concerns the part being written; the imaginary values are 0, so their export
        // succeeds although the real part is refused.
        EXPECT_TRUE(field.export_im_spc(path("im.spc")));
    }
}

TEST_F(complex_files, exports_replace_the_destination_only_with_a_complete_file)
{
    nv_generic_complex_field field(QStringLiteral("Field"));
    set_values(field, 1, 2, {1, 2}, {3, 4});
    write("t.txt", "old");
    ASSERT_TRUE(field.export_table_no_dialog(path("t.txt"), 1, 1, 1));
    EXPECT_EQ(lines("t.txt").size(), 3);
    // Lists the whole folder, so a temporary file left behind by the replacement would show up as
    // a second name.
    EXPECT_EQ(QDir(path(".")).entryList(QDir::Files), QStringList{QStringLiteral("t.txt")});
    // A folder that does not exist: no file, and the export says so.
    EXPECT_FALSE(field.export_table_no_dialog(path("missing/t.txt"), 1, 1, 1));
    EXPECT_FALSE(QFile::exists(path("missing/t.txt")));
}

// ---- Reading the standard format ----

TEST_F(complex_files, standard_import_of_an_equidistant_file)
{
    // A range other than 0, 0 means that the data lines hold no x and the five points are spread
    // evenly from 400 to 800. Blanks and a tab both separate values, and the 99 beyond the two
    // announced columns is ignored.
    write("e.std", text_lines({"400", "800", "5 2", "my comment", "1 10", "2 20", "3\t30", "4 40 99", "5 50"}));
    nv_generic_complex_field field(QStringLiteral("Field"));
    field.import_standard(path("e.std"));
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(field.min, 400.0f);
    EXPECT_EQ(field.max, 800.0f);
    EXPECT_EQ(field.no_points, 5);
    EXPECT_EQ(field.real_data, (std::vector<float>{1, 2, 3, 4, 5}));
    EXPECT_EQ(field.imag_data, (std::vector<float>{10, 20, 30, 40, 50}));
    EXPECT_EQ(field.comment, QStringLiteral("my comment"));
    EXPECT_TRUE(field.data_changed);
}

TEST_F(complex_files, standard_import_resamples_x_values_in_any_order)
{
    // The range 0.0, 0.0 announces x as first value. The real part is x / 2 and the imaginary part
    // 5 x, so linear interpolation gives exact results on whatever grid is chosen, and the values
    // can be compared without a tolerance.
    write("x.std", text_lines({"0.0", "0.0", "5 2", "descending", "8 4 40", "6 3 30", "4 2 20", "2 1 10", "1 0.5 5"}));
    Tgeneric_complex_field field;
    field.import_standard(path("x.std"));
    EXPECT_EQ(field.min, 1.0f);
    EXPECT_EQ(field.max, 8.0f);
    EXPECT_EQ(field.no_points, 5);
    // Grid 1, 2.75, 4.5, 6.25, 8.
    EXPECT_EQ(field.real_data, (std::vector<float>{0.5f, 1.375f, 2.25f, 3.125f, 4}));
    EXPECT_EQ(field.imag_data, (std::vector<float>{5, 13.75f, 22.5f, 31.25f, 40}));

    // The finest-interval reading: steps of 1 from 1 to 8 give 8 points.
    nv_generic_complex_field q(QStringLiteral("Q"));
    q.import_standard_q(path("x.std"));
    EXPECT_EQ(q.no_points, 8);
    // Index 2 is x = 3, halfway between the file's points at 2 and 4: (1 + 2) / 2 = 1.5.
    EXPECT_EQ(q.real_data[2], 1.5f);
    EXPECT_EQ(q.imag_data[7], 40.0f);
    EXPECT_EQ(q.comment, QStringLiteral("descending"));
}

TEST_F(complex_files, a_standard_file_with_four_columns_asks_for_both_columns_until_answered)
{
    write("c.std", text_lines({"400", "800", "2 4", "four", "1 2 3 4", "5 6 7 8"}));
    Tgeneric_complex_field field;
    auto& dialogs = scripted_dialogs();
    // Columns count from 1 to 4. 0 and 5 are outside that range, the cancel gives no answer and x
    // is no number, so each of the four repeats the question. The fifth answer, 3, is taken for
    // the real part.
    dialogs.queue_text(QStringLiteral("0"));
    dialogs.queue_text(QStringLiteral("5"));
    dialogs.queue_cancel();
    dialogs.queue_text(QStringLiteral("x"));
    dialogs.queue_text(QStringLiteral("3"));
    dialogs.queue_button(dialog_answer::ok);  // the default: column 2
    field.import_standard(path("c.std"));
    // Must hold before the log is examined: an answer left over would mean that a question was not
    // asked.
    ASSERT_TRUE(dialogs.answers.empty());
    // Five questions for the real part and one for the imaginary part.
    ASSERT_EQ(dialogs.log.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(dialogs.log[i].caption, QStringLiteral("Import from standard format"));
        EXPECT_EQ(dialogs.log[i].text, QStringLiteral("4 columns in the file. Read real part from column "));
    }
    EXPECT_EQ(dialogs.log[5].text, QStringLiteral("4 columns in the file. Read imaginary part from column "));
    EXPECT_EQ(field.real_data, (std::vector<float>{3, 7}));
    EXPECT_EQ(field.imag_data, (std::vector<float>{2, 6}));
}

TEST_F(complex_files, standard_files_with_too_few_points_or_columns_are_refused)
{
    // One point is too few for a grid, and one column cannot hold both parts.
    for (const char* header : {"1 2", "5 1"}) {
        write("s.std", text_lines({"400", "800", header, "c", "1 2"}));
        scripted_dialogs().clear();
        Tgeneric_complex_field form;
        form.setWindowTitle(QStringLiteral("Gold"));
        form.import_standard(path("s.std"));
        ASSERT_EQ(scripted_dialogs().log.size(), 1u);
        EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Incorrect data file!"));
        EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Gold"));
        // The refusal leaves the field as constructed: 20 points from 0 with real part 1, although
        // the header with 400 and 800 had already been readable.
        EXPECT_EQ(form.no_points, 20);
        EXPECT_EQ(form.min, 0.0f);
        EXPECT_EQ(form.real_data, std::vector<float>(20, 1.0f));
        EXPECT_TRUE(form.data_changed);

        scripted_dialogs().clear();
        nv_generic_complex_field plain(QStringLiteral("Gold"));
        plain.import_standard(path("s.std"));
        plain.import_standard_q(path("s.std"));
        // The form puts the fault in the caption and its own title in the text. This model joins
        // both into one message, and the two readers differ in it: import_standard adds no colon
        // after the name, import_standard_q does.
        EXPECT_EQ(scripted_dialogs().messages(),
                  (QStringList{QStringLiteral("GoldIncorrect data file!"), QStringLiteral("Gold: Incorrect data file!")}));
        EXPECT_EQ(plain.no_points, 20);
    }
}

TEST_F(complex_files, a_read_error_keeps_what_was_read_and_marks_the_comment)
{
    write("r.std", text_lines({"400", "800", "4 2", "c", "1 10", "2 20", "3 abc", "4 40"}));
    nv_generic_complex_field plain(QStringLiteral("Gold"));
    plain.import_standard(path("r.std"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("GoldInput operation failed !")});
    EXPECT_EQ(plain.comment, QStringLiteral("!!!  Warning: bad data due to read error !!!"));
    EXPECT_EQ(plain.no_points, 4);
    // The third line fails at abc. Its 3 is not stored either, and the good line after it is not
    // read, so points 3 and 4 keep the initial 1 and 0.
    EXPECT_EQ(plain.real_data, (std::vector<float>{1, 2, 1, 1}));
    EXPECT_EQ(plain.imag_data, (std::vector<float>{10, 20, 0, 0}));

    // A file that ends early, read with x values: the points before the end are resampled.
    write("q.std", text_lines({"0", "0", "5 2", "c", "1 1 10", "2 2 20", "3 3 30"}));
    scripted_dialogs().clear();
    Tgeneric_complex_field form;
    form.setWindowTitle(QStringLiteral("Gold"));
    form.import_standard_q(path("q.std"));
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Input operation failed !"));
    // Five points were announced and three could be read; the count follows what was read, and the
    // finest interval of 1 from 1 to 3 gives the same three points.
    EXPECT_EQ(form.no_points, 3);
    EXPECT_EQ(form.real_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(form.comment, QStringLiteral("!!!  Warning: bad data due to read error !!!"));

    // A count far beyond what the file holds is a read error before anything is sized, and a
    // missing file reads nothing.
    for (const QString& file : {path("big.std"), path("none.std")}) {
        write("big.std", text_lines({"400", "800", "2000000000 2", "c", "1 10", "2 20"}));
        scripted_dialogs().clear();
        nv_generic_complex_field big(QStringLiteral("Big"));
        big.import_standard(file);
        // Looks for the message among those shown instead of comparing the whole list, so further
        // messages do not matter here.
        EXPECT_TRUE(scripted_dialogs().messages().contains(QStringLiteral("BigInput operation failed !")));
        EXPECT_EQ(big.no_points, 20);
        // 200 is where the range of this model starts after construction, so not even the 400 in
        // the header of big.std was taken over.
        EXPECT_EQ(big.min, 200.0f);
    }
}

TEST_F(complex_files, counts_at_the_integer_limit_are_read_errors_that_size_nothing)
{
    // Read with x values, the lines before the end stay, as with any file that ends early; nothing
    // is sized for the count.
    struct limit_case {
        const char* header;
        bool with_x;
        // The points left afterwards: 20 is the untouched initial grid, 2 stands for the two lines
        // that were read before the end.
        int32_t points;
    };
    // 2147483647 is the largest int32_t, so adding 1 to such a count, or multiplying it by the
    // number of columns, would overflow. The limit is tried for the points, for the columns and
    // for both, with and without x values.
    for (const limit_case& c : {limit_case{"2147483647 2", false, 20}, limit_case{"2147483647 2", true, 2},
                                limit_case{"2 2147483647", false, 20}, limit_case{"2 2147483647", true, 20},
                                limit_case{"2147483647 2147483647", true, 20}}) {
        write("limit.std", text_lines({"400", "800", c.header, "c", "1 2 3", "4 5 6"}));
        scripted_dialogs().clear();
        // Columns beyond two are asked for: the real and the imaginary one.
        scripted_dialogs().queue_text(QStringLiteral("1"));
        scripted_dialogs().queue_text(QStringLiteral("2"));
        nv_generic_complex_field field(QStringLiteral("Limit"));
        if (c.with_x)
            field.import_standard_q(path("limit.std"));
        else
            field.import_standard(path("limit.std"));
        const QString failed = c.with_x ? QStringLiteral("Limit: Input operation failed !")
                                        : QStringLiteral("LimitInput operation failed !");
        const std::string what = std::string(c.header) + (c.with_x ? " with x" : "");
        EXPECT_TRUE(scripted_dialogs().messages().contains(failed)) << what;
        EXPECT_EQ(field.no_points, c.points) << what;
        // Count and array must agree after a failure too, since the points are used as indices
        // into the array.
        EXPECT_EQ(field.real_data.size(), size_t(c.points)) << what;
    }
}

// ---- Reading tables ----

TEST_F(complex_files, table_import_takes_the_finest_interval)
{
    write("t.txt", text_lines({"header", "400,1,10", "410\t2\t20", "430 4 40"}));
    Tgeneric_complex_field form;
    // The last argument is the number of header lines to skip. The finest interval is 10, so 400
    // to 430 takes 30 / 10 + 1 = 4 points, and the values at 420 are interpolated between 410 and
    // 430.
    form.import_table(path("t.txt"), 0, 1);
    EXPECT_EQ(form.no_points, 4);
    EXPECT_EQ(form.min, 400.0f);
    EXPECT_EQ(form.max, 430.0f);
    EXPECT_EQ(form.xval(2), 420.0f);
    EXPECT_EQ(form.real_data, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(form.imag_data, (std::vector<float>{10, 20, 30, 40}));

    nv_generic_complex_field plain(QStringLiteral("Plain"));
    plain.import_table(path("t.txt"), 0, 1);
    EXPECT_EQ(plain.no_points, 4);
    EXPECT_EQ(plain.min, 400.0f);
    EXPECT_EQ(plain.max, 430.0f);
    EXPECT_EQ(plain.real_data, form.real_data);
    EXPECT_EQ(plain.imag_data, form.imag_data);
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(complex_files, table_lines_that_do_not_read_are_left_out)
{
    write("t.txt", text_lines({"400;1;10",          // no separator
                               "400 ,1,10",         // a blank before the comma: x does not convert
                               "401,1",             // no second separator
                               "402,1,10,5",        // a fourth value: the imaginary part does not convert
                               "403,  2 , 20",      // the real part keeps its blank
                               "410,  2,  20  ", "420, 3, 30", "430,4,40"}));
    Tgeneric_complex_field form;
    form.import_table(path("t.txt"), 0, 0);
    // One message for each of the five lines left out, in file order. The fourth shows that
    // everything after the second separator is taken as the imaginary part, so a further value
    // spoils it. Blanks after a separator are skipped, but one before a separator stays and
    // prevents the conversion.
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("No separator between the x- and the real value has been identified!"),
                           QStringLiteral("Error converting the string 400  to a floating point number!"),
                           QStringLiteral("No separator between real and imaginary value has been identified!"),
                           QStringLiteral("Error converting the string 10,5 to a floating point number!"),
                           QStringLiteral("Error converting the string 2  to a floating point number!")}));
    EXPECT_EQ(form.min, 410.0f);
    EXPECT_EQ(form.real_data, (std::vector<float>{2, 3, 4}));

    scripted_dialogs().clear();
    nv_generic_complex_field plain(QStringLiteral("Plain"));
    plain.import_table(path("t.txt"), 0, 0);
    // The newer model leaves out the same five lines without a message.
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(plain.real_data, (std::vector<float>{2, 3, 4}));
}

TEST_F(complex_files, table_import_limits_and_faults)
{
    // Too few lines: the older model needs 3, the newer 2.
    write("two.txt", text_lines({"1,1,1", "2,2,2"}));
    Tgeneric_complex_field form;
    form.import_table(path("two.txt"), 0, 0);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: not enough data points!")});
    EXPECT_EQ(form.no_points, 20);
    nv_generic_complex_field plain(QStringLiteral("Plain"));
    plain.import_table(path("two.txt"), 0, 0);
    EXPECT_EQ(plain.no_points, 2);
    scripted_dialogs().clear();
    // Skipping one header line leaves a single data line, below the limit of 2.
    plain.import_table(path("two.txt"), 0, 1);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: not enough data points!")});

    // Equal x values: the older model takes the number of lines as count, the newer keeps its own.
    write("same.txt", text_lines({"5,1,1", "5,2,2", "5,3,3"}));
    scripted_dialogs().clear();
    form.import_table(path("same.txt"), 0, 0);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Problem with xy-import: data interval is zero!")});
    EXPECT_EQ(form.no_points, 3);
    // 7 differs both from the 2 points read before and from the 3 lines of the file, so the check
    // below can tell a kept count from a new one.
    plain.change_no_points(7);
    plain.import_table(path("same.txt"), 0, 0);
    EXPECT_EQ(plain.no_points, 7);

    // More than 10000 finest intervals give 10000 points.
    write("wide.txt", text_lines({"0,0,0", "0.5,1,1", "20000,2,2"}));
    // The finest interval of 0.5 over a range of 20000 would need 40001 points; the cap widens the
    // interval, while the end of the range stays at 20000.
    plain.import_table(path("wide.txt"), 0, 0);
    EXPECT_EQ(plain.no_points, 10000);
    EXPECT_EQ(plain.max, 20000.0f);
}

TEST_F(complex_files, customer_format_1_turns_v_into_wavelengths)
{
    // The number at the start of the first line is the count of lines, and the text after it is
    // ignored. Comma, tab and blank all separate values. A fourth value does no harm here, whereas
    // import_table loses the line over it.
    write("c1.txt", text_lines({"4 lines follow", "6.283185307179586,1,10,ignored", "3.14159265358979\t2\t20",
                                "2.0943951023932 3 30", "nothing"}));
    nv_generic_complex_field field(QStringLiteral("C"));
    // Starts from a unit other than nm, so that the check below shows the import setting it.
    field.spectral_unit = spec_unit_type::wavenumber;
    field.import_customer_format_1(path("c1.txt"), 0);
    // v = 2 pi, pi and 2 pi / 3 give 1000, 2000 and 3000 nm.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("No separator between the x- and the real value has been identified!")});
    EXPECT_EQ(field.spectral_unit, spec_unit_type::nanometer);
    // The fourth announced line has no separator and is reported; the three good ones have equal
    // steps of 1000 nm and so need no interpolation.
    EXPECT_EQ(field.no_points, 3);
    EXPECT_FLOAT_EQ(field.min, 1000);
    EXPECT_FLOAT_EQ(field.max, 3000);
    EXPECT_EQ(field.real_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(field.imag_data, (std::vector<float>{10, 20, 30}));

    // Fewer than 3 lines announced: the warning, and the unit is nm all the same.
    write("c2.txt", text_lines({"2", "1,1,1", "2,2,2"}));
    scripted_dialogs().clear();
    field.spectral_unit = spec_unit_type::micron;
    field.import_customer_format_1(path("c2.txt"), 0);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: not enough data points!")});
    EXPECT_EQ(field.spectral_unit, spec_unit_type::nanometer);
    // Still the 3 points of c1.txt: the refused import changed the unit but not the values.
    EXPECT_EQ(field.no_points, 3);

    // v = 0 gives no wavelength: the line is reported and left out.
    write("c3.txt", text_lines({"3", "0,1,1", "1,2,2", "2,3,3"}));
    scripted_dialogs().clear();
    field.import_customer_format_1(path("c3.txt"), 0);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error converting the string 0 to a floating point number!")});
    EXPECT_EQ(field.no_points, 2);
}

// ---- Workbook columns ----

TEST_F(complex_files, workbook_import_starts_in_the_selected_cell)
{
    installed_workbook window;
    cell_workbook& book = window.book;
    // The selection counts from 0 and the keys of cells from 1, row first: row 2 and column 1 are
    // the cell {3, 2}.
    book.selected_row = 2;  // B3
    book.selected_col = 1;
    const char* rows[][3] = {{"400", "1", "10"}, {"410", "2", "20"}, {"oops", "7", "7"}, {"430", "4,5", "40"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            book.cells[{3 + r, 2 + c}] = QString::fromLatin1(rows[r][c]);
    book.cells[{1, 2}] = QStringLiteral("above");
    // Row 7 has no x value, which ends the reading, so this cell must have no effect, just like
    // the one above the selection.
    book.cells[{8, 2}] = QStringLiteral("after the gap");

    nv_generic_complex_field plain(QStringLiteral("Plain"));
    plain.import_workbook();
    // The row with oops is left out. 400, 410 and 430 have a finest interval of 10 and so give 4
    // points; at 420 the real part lies between 2 and 4.5, the latter written with a decimal
    // comma: 3.25.
    EXPECT_EQ(plain.no_points, 4);
    EXPECT_EQ(plain.min, 400.0f);
    EXPECT_EQ(plain.real_data, (std::vector<float>{1, 2, 3.25f, 4.5f}));

    // The older model counts every row; "oops" reads as 0.
    Tgeneric_complex_field form;
    form.import_workbook(&book);
    EXPECT_EQ(form.min, 0.0f);
    EXPECT_EQ(form.max, 430.0f);

    // Without these x values the reading ends after 400 and 410. Two rows are too few for the
    // workbook import, although import_table of the same model accepts two lines, and the field
    // keeps its 4 points.
    book.cells.remove({5, 2});
    book.cells.remove({6, 2});
    scripted_dialogs().clear();
    plain.import_workbook();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: not enough data points!")});
    EXPECT_EQ(plain.no_points, 4);
}

// ---- Every format read back ----

class complex_round_trip : public complex_files {
protected:
    // These values are exact in binary and have at most three decimals, and the grid step is 25.
    // That is why the text formats can give them back without any difference; values that need
    // more decimals than a format writes would fail the equal comparisons.
    void SetUp() override { set_values(field, 400, 500, {1.5f, -2.25f, 3, 4.125f, 0}, {0.5f, 0, 2.75f, -1, 8}); }

    // Compares grid and values for equality with the field written. The format name appears in the
    // failure message, since several formats share one test.
    void expect_field(const generic_complex_field_impl<nv_generic_field>& read, const char* format)
    {
        EXPECT_EQ(read.no_points, field.no_points) << format;
        EXPECT_EQ(read.min, field.min) << format;
        EXPECT_EQ(read.max, field.max) << format;
        EXPECT_EQ(read.real_data, field.real_data) << format;
        EXPECT_EQ(read.imag_data, field.imag_data) << format;
    }

    nv_generic_complex_field field{QStringLiteral("Written")};
};

TEST_F(complex_round_trip, every_format_written_reads_back_equal)
{
    answer_export(runner_);
    ASSERT_TRUE(field.export_standard(path("a.std")));
    nv_generic_complex_field standard(QStringLiteral("Read"));
    standard.import_standard(path("a.std"));
    expect_field(standard, "standard");
    nv_generic_complex_field standard_q(QStringLiteral("Read"));
    standard_q.import_standard_q(path("a.std"));
    expect_field(standard_q, "standard, finest interval");

    // An answer serves one dialog, so the table export needs its own.
    answer_export(runner_);
    ASSERT_TRUE(field.export_table(path("t.xy")));
    nv_generic_complex_field table(QStringLiteral("Read"));
    table.import_table(path("t.xy"), 0, 0);
    expect_field(table, "table");

    ASSERT_TRUE(field.export_table_no_dialog(path("h.txt"), 3, 6, 6));
    nv_generic_complex_field header(QStringLiteral("Read"));
    // Skips the single line of column names that this export writes.
    header.import_table(path("h.txt"), 0, 1);
    expect_field(header, "table with header");

    ASSERT_TRUE(field.export_ddscat_no_dialog(path("d.tab"), -1, -1, -1));
    nv_generic_complex_field ddscat(QStringLiteral("Read"));
    // Skips the three DDSCAT lines: title, column numbers and column names.
    ddscat.import_table(path("d.tab"), 0, 3);
    expect_field(ddscat, "DDSCAT");

    installed_workbook window;
    // Export and import both start at the selected cell, so the selection must not change between
    // them. Counted from 1 it is row 5, column 3; the fifth point's imaginary part is then in row
    // 9, column 5.
    window.book.selected_row = 4;
    window.book.selected_col = 2;
    field.export_workbook();
    nv_generic_complex_field workbook(QStringLiteral("Read"));
    workbook.import_workbook();
    expect_field(workbook, "workbook");
    EXPECT_EQ(window.book.cells.value({5, 3}), QStringLiteral("400"));
    EXPECT_EQ(window.book.cells.value({9, 5}), QStringLiteral("8"));
}

TEST_F(complex_round_trip, n_k_nanocalc_and_spc_give_back_the_values)
{
    // n and k squared give the parts back (within the written decimals).
    answer_export(runner_, true, [](Tcomplex_export_dialog& dialog) {
        // The exponent form is needed for the tolerance below. With the initial five decimals n
        // and k could each be off by 0.000005, which near n = k = 2 moves 2 n k by up to 0.00004,
        // more than the allowed 0.00001.
        for (QLineEdit* edit : {dialog.real_decimals_edit, dialog.imag_decimals_edit})
            type_into(edit, QStringLiteral("-1"));
    });
    Tgeneric_complex_field form;
    set_values(form, 400, 500, field.real_data, field.imag_data);
    ASSERT_TRUE(form.export_table_x_n_k(path("nk.txt")));
    nv_generic_complex_field nk(QStringLiteral("Read"));
    nk.import_table(path("nk.txt"), 0, 0);
    ASSERT_EQ(nk.no_points, 5);
    for (size_t i = 0; i < 5; ++i) {
        const float n = nk.real_data[i];
        const float k = nk.imag_data[i];
        // The root with k of at least 0 is the one written. For 4.125 - 1i this makes n negative,
        // because 2 n k has to be -1.
        EXPECT_GE(k, 0.0f);
        EXPECT_NEAR(n * n - k * k, field.real_data[i], 1e-5) << i;
        EXPECT_NEAR(2 * n * k, field.imag_data[i], 1e-5) << i;
    }

    // NanoCalc: n and k at every wavelength of the field's range, to four decimals.
    ASSERT_TRUE(field.export_nanocalc(path("n.dat")));
    const QStringList nanocalc = lines("n.dat");
    // Steps of 25 nm meet the grid points of the field, from 400 to 500.
    for (int32_t w = 400; w <= 500; w += 25) {
        const QStringList parts = nanocalc[4 + w - 150].split(u',');
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(get_integer_from_string(parts[0]), w);
        float re = 0;
        float im = 0;
        // The position is passed as a wavenumber in 1/cm: 1e7 / 400 nm = 25000.
        field.interpol(1e7f / w, re, im);
        float n = 0;
        float k = 0;
        c_sqrt(re, im, n, k);
        // Half a unit of the fourth decimal is the largest error that rounding can leave.
        EXPECT_NEAR(float_from_text(parts[1], NAN), n, 0.00005) << w;
        EXPECT_NEAR(float_from_text(parts[2], NAN), k, 0.00005) << w;
    }

    // SPC: the stored integers divided by 65536, on the stored grid.
    for (const bool real : {true, false}) {
        ASSERT_TRUE(real ? field.export_re_spc(path("v.spc")) : field.export_im_spc(path("v.spc")));
        QByteArray bytes = contents("v.spc");
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Skips the four single bytes in front of the number of points.
        buffer.seek(4);
        const int32_t n = read_int32(buffer);
        EXPECT_EQ(static_cast<float>(read_double(buffer)), field.min);
        EXPECT_EQ(static_cast<float>(read_double(buffer)), field.max);
        buffer.seek(544);
        std::vector<float> values;
        for (int32_t i = 0; i < n; ++i)
            values.push_back(static_cast<float>(read_int32(buffer) / 65536.0L));
        EXPECT_EQ(values, real ? field.real_data : field.imag_data);
    }
}

}  // namespace complex_field_files_test
