// The standard format: the file as written, read back by both models, the column question, files
// without an equidistant grid, and damaged files.
#include "foundation/modal_dialog.h"
#include "objects/formats/io_paras.h"
#include "objects/formats/standard_format.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

namespace standard_format_test {

using namespace spectrum_file_test_support;

// Tests compare this with the full list of logged messages, so the wording must match exactly,
// down to the blank before the exclamation mark.
const QString bad_count = QStringLiteral("Number of data points incorrect !");
const QString read_failed = QStringLiteral("Input operation failed !");
// After a read error this text replaces the comment line read from the file.
const QString bad_data_comment = QStringLiteral("!!!  Warning: bad data due to read error !!!");

class standard_format : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    QString file(const QString& name) const { return scratch.path() + u'/' + name; }
    // Each call writes the same in.std, so a path from an earlier call then leads to the newer
    // contents. EXPECT is used because ASSERT cannot return from a function that gives a value.
    QString file_with(const QByteArray& contents)
    {
        const QString path = file(QStringLiteral("in.std"));
        EXPECT_TRUE(write_file(path, contents));
        return path;
    }

    manual_ticks ticks;
    // The XXXXXX part is replaced by a unique name, and the folder is deleted with its contents
    // when the fixture goes.
    QTemporaryDir scratch{QDir::homePath() + QStringLiteral("/standard-format-XXXXXX")};
};

// Answers the format dialog with the two texts (or cancels).
class format_dialog_answer {
public:
    // The runner captures this, so the object must stay where it is, hence no copying. Since shown
    // is declared before previous_, the list already exists when the runner is installed.
    format_dialog_answer(const QString& size, const QString& decimals, bool ok = true)
        : previous_(install_modal_runner([this, size, decimals, ok](QDialog& dialog) {
              // The cast is to a reference, so a dialog of another type throws std::bad_cast
              // instead of being answered wrongly.
              auto& format = dynamic_cast<Tio_paras_1&>(dialog);
              // Recorded before the texts are overwritten, so shown holds the presets the dialog
              // opened with, such as "10/5".
              shown << format.windowTitle() + u':' + format.columnsize->text() + u'/' + format.decimals->text();
              format.columnsize->setText(size);
              format.decimals->setText(decimals);
              // The new texts are set even when cancelling, so a test can tell whether a rejected
              // dialog's entries were ignored.
              return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
          }))
    {
    }
    ~format_dialog_answer() { install_modal_runner(previous_); }
    format_dialog_answer(const format_dialog_answer&) = delete;
    format_dialog_answer& operator=(const format_dialog_answer&) = delete;

    QStringList shown;

private:
    modal_runner previous_;
};

// The header is minimum, maximum, "points columns" and the comment, followed by one value a line.
// Width 8 with 3 decimals pads 0.5 to "   0.500", while 12345.678 needs nine characters and is
// written in full, not cut. The umlaut goes out as the single byte E4, not as UTF-8.
TEST_F(standard_format, the_file_as_written)
{
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    fill(plain, 400, 402, {0.5f, -1.25f, 12345.678f});
    plain.comment = QStringLiteral("Sample \u00e4 1");
    plain.y_size = 8;
    plain.y_decimals = 3;
    const QString path = file(QStringLiteral("out.std"));
    export_standard_2(plain, path);
    EXPECT_EQ(file_bytes(path), QByteArray(" 4.00000000000000E+0002\r\n"
                                           " 4.02000000000000E+0002\r\n"
                                           "3 1\r\n"
                                           "Sample \xe4 1\r\n"
                                           "   0.500\r\n"
                                           "  -1.250\r\n"
                                           "12345.678\r\n"));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(standard_format, written_and_read_back_by_both_models)
{
    // With five decimals 0.123456 is written as 0.12346 and 1e-6 as 0.00000, so values come back
    // rounded, by at most half a unit of the fifth decimal.
    const std::vector<float> values{0.123456f, -7.5f, 1e-6f, 1000.25f, 0.999999f};
    Tgeneric_y_field form;
    fill(form, 1.25f, 3.5f, values, spec_unit_type::micron);
    form.comment = QStringLiteral("Transmittance, glass 4 mm");
    const QString form_file = file(QStringLiteral("form.std"));
    export_standard_2(form, form_file);

    nv_generic_y_field plain(QStringLiteral("Read"));
    // The form was written in micron. Starting from another unit shows that the import leaves the
    // reader's unit alone.
    plain.spectral_unit = spec_unit_type::wavenumber;
    plain.data_changed = false;
    import_standard(plain, form_file);
    // The limits can be compared exactly because they are written with 14 decimals in exponent
    // form, more digits than a float holds.
    EXPECT_EQ(plain.min, form.min);
    EXPECT_EQ(plain.max, form.max);
    EXPECT_EQ(plain.no_points, 5);
    EXPECT_EQ(plain.comment, form.comment);
    EXPECT_EQ(plain.spectral_unit, spec_unit_type::wavenumber);
    EXPECT_TRUE(plain.data_changed);
    // Fatal, because the loop below indexes y_data by the size of values.
    ASSERT_EQ(plain.y_data.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(plain.y_data[i], values[i], 0.5e-5) << i;

    // And back, with the exact values of five decimals.
    const QString plain_file = file(QStringLiteral("plain.std"));
    export_standard_2(plain, plain_file);
    Tgeneric_y_field again;
    import_standard(again, plain_file);
    // The values were already rounded by the first trip, so the second loses nothing and both
    // files agree byte for byte.
    EXPECT_EQ(again.y_data, plain.y_data);
    EXPECT_EQ(file_bytes(plain_file), file_bytes(form_file));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(standard_format, a_count_below_two_keeps_range_and_values)
{
    // A count of 1, a negative count and an empty file take the same path: one message, and
    // neither the limits nor the comment "c" are taken over.
    for (const QByteArray& contents :
         {QByteArray("400\r\n402\r\n1 1\r\nc\r\n0.5\r\n"), QByteArray("400\r\n402\r\n-3 1\r\nc\r\n"), QByteArray()}) {
        nv_generic_y_field plain(QStringLiteral("Spectrum"));
        // The NaN shows that the clean-up still runs after a refused count: it becomes 0 while its
        // neighbours stay.
        fill(plain, 500, 600, {1, std::nanf(""), 3});
        plain.data_changed = false;
        scripted_dialogs().clear();
        import_standard(plain, file_with(contents));
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{bad_count});
        EXPECT_EQ(plain.min, 500.0f);
        EXPECT_EQ(plain.max, 600.0f);
        EXPECT_EQ(plain.y_data, (std::vector<float>{1, 0, 3}));  // NaN cleaned
        EXPECT_TRUE(plain.data_changed);
        EXPECT_TRUE(plain.comment.isEmpty());
    }
    // A file that does not open reads like an empty one.
    Tgeneric_y_field form;
    scripted_dialogs().clear();
    import_standard(form, file(QStringLiteral("missing.std")));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{bad_count});
    // This form was never filled, so ten is the count it has without any data from a file.
    EXPECT_EQ(form.no_points, 10);
}

TEST_F(standard_format, the_column_is_asked_until_the_answer_is_one)
{
    const QString path =
        file_with("400\r\n401\r\n2 3 columns\r\nThree columns\r\n1 2 3 4\r\n5 6 7\r\n");
    Tgeneric_y_field form;
    // "abc" is no number and 4 exceeds the three announced columns, so both lead to the same
    // question again. Only 2 ends it, which makes three log entries.
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    scripted_dialogs().queue_text(QStringLiteral("4"));
    scripted_dialogs().queue_text(QStringLiteral("2"));
    import_standard(form, path);
    // Column 2 of the rows "1 2 3 4" and "5 6 7". The surplus fourth number of the first row does
    // no harm, nor does the word after the counts.
    EXPECT_EQ(form.y_data, (std::vector<float>{2, 6}));
    EXPECT_EQ(form.comment, QStringLiteral("Three columns"));
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    for (const auto& shown : scripted_dialogs().log) {
        EXPECT_EQ(shown.caption, QStringLiteral("Standard file import"));
        EXPECT_EQ(shown.text, QStringLiteral("The file has 3 data columns. Read from column:"));
    }

    // A cancelled question reads the preset: the last column of an equidistant file.
    scripted_dialogs().clear();
    // No answer is queued here, so the question counts as cancelled.
    import_standard(form, path);
    EXPECT_EQ(form.y_data, (std::vector<float>{3, 7}));

    // The caller's column, without a question.
    scripted_dialogs().clear();
    // Columns are counted from 1, so this reads the first number of each row.
    import_multi_standard(form, path, 1);
    EXPECT_EQ(form.y_data, (std::vector<float>{1, 5}));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

// Equal limits in the first two lines, here 0 and 0, mark a file whose rows carry their own x in
// front of the y columns.
TEST_F(standard_format, a_file_without_grid_is_resampled)
{
    // Descending x, two columns: the preset answer of this question is the first column.
    const QString path =
        file_with("0\r\n0\r\n3 2\r\npairs\r\n403 4 40\r\n402 3 30\r\n400 1 10\r\n");
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    import_standard(plain, path);
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    // This wording ends in a blank, without the colon of the question for equidistant files.
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("The file has 2 data columns. Read from column "));
    EXPECT_EQ(plain.min, 400.0f);
    EXPECT_EQ(plain.max, 403.0f);
    // Three pairs become four points 1 apart, the smallest distance between the file's x values.
    // The missing 401 is interpolated between 1 at 400 and 3 at 402, giving 2.
    EXPECT_EQ(plain.no_points, 4);
    EXPECT_EQ(plain.y_data, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(plain.comment, QStringLiteral("pairs"));

    // The x column is not counted: column 2 is the third number of a row.
    import_multi_standard(plain, path, 2);
    EXPECT_EQ(plain.y_data, (std::vector<float>{10, 20, 30, 40}));
}

TEST_F(standard_format, pairs_out_of_order_are_sorted_only_by_the_multi_reader)
{
    // The equal limits need not be 0; 1 and 1 also announce pairs. The empty fourth line is the
    // comment.
    const QString path = file_with("1\r\n1\r\n4 1\r\n\r\n400 0\r\n403 3\r\n401 1\r\n404 4\r\n");
    Tgeneric_y_field form;
    import_standard(form, path);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Problem with xy-import: data interval is zero!"});
    // Despite the message the count and limits are taken from the file: four pairs, with 400 and
    // 404 as its first and last x.
    EXPECT_EQ(form.no_points, 4);
    EXPECT_EQ(form.min, 400.0f);
    EXPECT_EQ(form.max, 404.0f);

    scripted_dialogs().clear();
    import_multi_standard(form, path, 1);
    EXPECT_TRUE(scripted_dialogs().log.empty());
    // Sorted, the pairs lie at 400, 401, 403 and 404; the gap at 402 is filled with 2.
    EXPECT_EQ(form.y_data, (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST_F(standard_format, read_errors_are_reported_once_at_the_end)
{
    struct damaged {
        const char* what;
        QByteArray contents;
        std::vector<float> values;
    };
    // Reading stops at the first bad value: after "0,5" the valid 3 is not taken either, and the
    // remaining points stay 0.
    for (const damaged& d : {
             damaged{"decimal comma", "400\r\n402\r\n3 1\r\nc\r\n1\r\n0,5\r\n3\r\n", {1, 0, 0}},
             damaged{"word", "400\r\n402\r\n3 1\r\nc\r\n1\r\n2\r\nthree\r\n", {1, 2, 0}},
             damaged{"early end", "400\r\n402\r\n3 1\r\nc\r\n1\r\n2\r\n", {1, 2, 0}},
             // A count far beyond what the file holds allocates nothing for it.
             damaged{"huge count", "400\r\n402\r\n2000000000 1\r\nc\r\n1\r\n2\r\n", {1, 2, 0, 0}},
         }) {
        nv_generic_y_field plain(QStringLiteral("Spectrum"));
        scripted_dialogs().clear();
        import_standard(plain, file_with(d.contents));
        // A single message, however many values are lacking after the failure.
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{read_failed}) << d.what;
        EXPECT_EQ(plain.comment, bad_data_comment) << d.what;
        EXPECT_EQ(plain.y_data, d.values) << d.what;
        EXPECT_EQ(plain.min, 400.0f) << d.what;
    }
}

TEST_F(standard_format, a_grid_given_backwards_is_repaired_by_the_clean_up)
{
    Tgeneric_y_field form;
    import_standard(form, file_with("800\r\n400\r\n2 1\r\nc\r\n1\r\n2\r\n"));
    EXPECT_EQ(form.min, 800.0f);
    // The maximum lies below the minimum, so it is replaced by the minimum plus 1. The values keep
    // their order and are not mirrored.
    EXPECT_EQ(form.max, 801.0f);
    EXPECT_EQ(form.y_data, (std::vector<float>{1, 2}));
}

TEST_F(standard_format, the_format_dialog)
{
    Tgeneric_y_field form;
    fill(form, 400, 401, {0.25f, 0.5f});
    const QString path = file(QStringLiteral("out.std"));
    // Known contents make it visible that a refused export does not touch an existing file.
    ASSERT_TRUE(write_file(path, "old"));
    // A width that is no number, decimals that are no whole number, and valid entries that are
    // cancelled.
    for (const auto& [size, decimals, ok] : {std::tuple{"abc", "2", true}, std::tuple{"6", "2.5", true},
                                             std::tuple{"6", "2", false}}) {
        const format_dialog_answer answer(QString::fromLatin1(size), QString::fromLatin1(decimals), ok);
        scripted_dialogs().clear();
        export_standard(form, path);
        EXPECT_EQ(answer.shown, QStringList{"Standard data format parameters:10/5"});
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Warning: no output to file!"});
        EXPECT_EQ(file_bytes(path), QByteArray("old"));
        // In the second case the 6 is valid by itself, yet it is not kept: both entries are taken
        // together or not at all.
        EXPECT_EQ(form.y_size, 10);
        EXPECT_EQ(form.y_decimals, 5);
    }
    const format_dialog_answer answer(QStringLiteral("6"), QStringLiteral("2"));
    export_standard(form, path);
    EXPECT_EQ(form.y_size, 6);
    EXPECT_EQ(form.y_decimals, 2);
    // Width 6 with 2 decimals gives "  0.25". The form has no comment, which still takes up its
    // own empty line.
    EXPECT_TRUE(file_bytes(path).endsWith("4.00000000000000E+0002\r\n 4.01000000000000E+0002\r\n2 1\r\n\r\n"
                                          "  0.25\r\n  0.50\r\n"));
}

}  // namespace standard_format_test
