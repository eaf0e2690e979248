// tec5 text files: single spectra with and without reference file, and spectra sections.
#include "objects/formats/spectrum_import_export.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/formats/tec5_format.h"
#include "objects/tests/text_reader_test_support.h"
#include "test_support/manual_ticks.h"

#include <QFile>

#include <stdexcept>

namespace tec5_format_test {

using namespace text_reader_test_support;

// Four header lines, five points from 440 nm down to 400 nm (decimal commas), a last line.
const QByteArray single_file = "tec5\r\nheader 2\r\nheader 3\r\nnm\tcounts\r\n"
                               "440\t5,0\r\n430\t4,0\r\n420\t3,0\r\n410\t2,0\r\n400\t1,0\r\n"
                               "999\t999\r\n";

TEST_F(text_readers, tec5_single_spectrum_with_and_without_reference)
{
    const QString path = write("single.txt", single_file);
    for_both_models([&](auto& spectrum) {
        // Set to a unit other than nm, so that the check below proves the import sets nanometers.
        spectrum.spectral_unit = spec_unit_type::electronvolt;
        // Filter index 25 leads the general import to the tec5 reader.
        EXPECT_TRUE(import_data_from_file(spectrum, path, 25, 0));
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 440.0f);
        // The file runs from 440 down to 400, so its values are turned round to ascending x. The
        // four header lines and the last line are skipped; otherwise 999 would show up as the
        // maximum.
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 2, 3, 4, 5}));
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
    });
    // A reference of 2s halves the values; a 0 leaves its value unreferenced.
    write("single.t5r", "r\r\nr\r\nr\r\nr\r\n440\t2\r\n430\t2\r\n420\t0\r\n410\t2,0\r\n400\t2\r\nend\r\n");
    // The reference is found by the name of the data file with the ending t5r. It is written only
    // now, so the run above had none.
    for_both_models([&](auto& spectrum) {
        import_tec5_textfile(spectrum, path, 1);
        // From 400 upwards: 1/2, 2/2, then 3 unchanged because its reference is 0, 4/2 and 5/2.
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{0.5f, 1, 3, 2, 2.5f}));
        EXPECT_TRUE(scripted_dialogs().log.empty());
    });
}

TEST_F(text_readers, tec5_spectra_section_takes_the_column_pair_of_the_spectrum)
{
    // Spectrum n takes its x from column 2n-1 and its values from column 2n. The rows start after
    // the two lines below the section mark, which is recognised in spite of the blanks around it,
    // and end at the result mark.
    const QString path = write("multi.txt", "tec5 multi\r\n  *** Spectra data ***  \r\nnames\r\nunits\r\n"
                                            "410\t3\t410\t30\t410\t300\t410\t3000\r\n"
                                            "400\t1\t400\t10\t400\t100\t400\t1000\r\n"
                                            "405\t2\t405\t20\t405\t200\t405\t2000\r\n"
                                            "*** Result data ***\r\nresults\r\n");
    for_both_models([&](auto& spectrum) {
        // The dispatch takes spectrum 3: columns 5 and 6.
        import_data_from_file(spectrum, path, 25, 0);
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 410.0f);
        // The rows come as 410, 400, 405 and are sorted by x, so 300, 100, 200 becomes 100, 200,
        // 300.
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{100, 200, 300}));
        // Spectrum 2 reads columns 3 and 4 and replaces the values of the import before.
        import_tec5_textfile(spectrum, path, 2);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{10, 20, 30}));
        EXPECT_TRUE(scripted_dialogs().log.empty());
    });
}

TEST_F(text_readers, tec5_files_that_give_no_values)
{
    // Four header lines and one more are too few for a single spectrum.
    const QString short_file = write("short.txt", "1\r\n2\r\n3\r\n4\r\n400\t1\r\n");
    // The section has two usable rows, but without the result mark that closes it none of them
    // counts.
    const QString no_result = write("open.txt", "*** Spectra data ***\r\na\r\nb\r\n400\t1\r\n410\t2\r\n");
    // The section is closed properly but holds one row, and one point gives no range.
    const QString one_point = write("one.txt", "*** Spectra data ***\r\na\r\nb\r\n400\t1\r\n*** Result data ***\r\n");
    const std::vector<std::pair<QString, QString>> files{
        {short_file, "Error: tec5 file does not contain enough lines to be processed. No data imported."},
        {no_result, not_enough_points_message},
        {one_point, not_enough_points_message},
    };
    for (const auto& [path, message] : files) {
        for_both_models([&](auto& spectrum) {
            import_tec5_textfile(spectrum, path, 1);
            // The import must fail before it changes anything: limits, values and unit are still
            // those of the fixture.
            expect_untouched(spectrum);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{message});
        });
    }
    // A file that does not open raises, so that the retrying import tries again.
    for_both_models([&](auto& spectrum) {
        EXPECT_THROW(import_tec5_textfile(spectrum, missing(), 1), std::runtime_error);
        expect_untouched(spectrum);
    });
}

TEST_F(text_readers, tec5_file_that_does_not_open_fails_the_dialog_import_without_retries)
{
    const manual_ticks ticks;
    nv_generic_y_field plain(QStringLiteral("Plain"));
    spectrum_file_test_support::fill(plain, 400, 500, {7, 8});
    object_file_dialog import_dialog = spectrum_import_dialog(true);
    // The path is handed to the dialog beforehand, so the import has its file without a user
    // choosing one.
    import_dialog.take(missing());
    import_dialog.filter_index = 25;
    const int64_t start = my_gettickcount();
    EXPECT_FALSE(import_action(plain, import_dialog));
    // No ticks may pass: waiting between retries would show up as a difference here.
    EXPECT_EQ(my_gettickcount() - start, 0);
    // One message in all, so the failure is not reported again for further attempts.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"File could not be opened: " + missing()});
    expect_untouched(plain);
    // A failed import must not be remembered as the last file read.
    EXPECT_TRUE(plain.last_import_file.isEmpty());
}

}  // namespace tec5_format_test
