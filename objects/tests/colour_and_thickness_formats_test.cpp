// Minolta, HunterLab UltraScan, NanoSpec and NanoCalc files, and the spectrum dialog of the first
// two.
#include "foundation/tests/dialog_test_support.h"
#include "objects/formats/colour_and_thickness_formats.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/formats/ultra_scan_dialog.h"
#include "objects/tests/text_reader_test_support.h"

#include <QComboBox>
#include <QLabel>

namespace colour_and_thickness_formats_test {

using namespace text_reader_test_support;

// A Minolta line: the name and three more items, then the 39 values from the fourth column on.
QByteArray minolta_line(const QByteArray& name, float first)
{
    // The values start at column 3, counted from 0, and are written with a decimal comma: 10.5
    // becomes 10,5.
    QByteArray line = name + "\tD65\t10\t";
    for (int k = 0; k < 39; ++k)
        line += QByteArray::number(first + k, 'f', 1).replace('.', ',') + '\t';
    // A text item after the last value, which must not be read as a fortieth point.
    return line + "end\r\n";
}

QByteArray minolta_header()
{
    QByteArray header = "Name\tIlluminant\tObserver";
    // 360 to 740 in steps of 10 makes 39 columns, one for each value of minolta_line.
    for (int nm = 360; nm <= 740; nm += 10)
        header += "\t" + QByteArray::number(nm) + "nm";
    return header + "\r\n";
}

std::vector<float> rising_from(float first, int count)
{
    // The expected values of a line: from 20.5 with a count of 39 they end at 58.5.
    std::vector<float> values;
    for (int k = 0; k < count; ++k)
        values.push_back(first + static_cast<float>(k));
    return values;
}

// Chooses the entry of the spectrum dialog, then closes it with the button.
void choose_entry(scripted_modal_runner& runner, int entry, bool ok, QStringList& entries)
{
    // The function runs later, when the import shows its dialog. entries is therefore captured by
    // reference and must outlive the import, while entry and ok are copied.
    runner.queue([entry, ok, &entries](QDialog& shown) {
        // A cast to a reference throws when some other dialog is shown, so a wrong dialog cannot
        // pass unnoticed.
        auto& dialog = dynamic_cast<Tultra_scan_dialog&>(shown);
        entries.clear();
        for (int i = 0; i < dialog.the_spectra->count(); ++i)
            entries << dialog.the_spectra->itemText(i);
        EXPECT_EQ(dialog.the_spectra->currentIndex(), 0);
        EXPECT_EQ(dialog.prompt->text(),
                  QStringLiteral("Select the spectrum to be imported from the list below and press OK:"));
        // The choice comes before the click, because the click closes the dialog.
        dialog.the_spectra->setCurrentIndex(entry);
        click(ok ? dialog.OKBtn : dialog.CancelBtn);
    });
}

TEST_F(text_readers, minolta_spectrum_lines_by_number_or_by_choice)
{
    const QString path =
        write("colour.txt", minolta_header() + minolta_line("first", 10.5f) + minolta_line("second", 20.5f));
    for_both_models([&](auto& spectrum) {
        // Asked: the second entry, chosen and cancelled, is taken.
        scripted_modal_runner runner;
        QStringList entries;
        choose_entry(runner, 1, false, entries);
        // Format 20 leads to the Minolta reader, and the 0 after it names no spectrum, so the user
        // is asked.
        EXPECT_TRUE(import_data_from_file(spectrum, path, 20, 0));
        EXPECT_EQ(runner.shown, QStringList{"Select Minolta spectrum"});
        // An entry is made of the first five columns as they stand in the file, decimal commas
        // included, joined by two blanks.
        EXPECT_EQ(entries, (QStringList{"first  D65  10  10,5  11,5", "second  D65  10  20,5  21,5"}));
        EXPECT_EQ(spectrum.y_data, rising_from(20.5f, 39));
        EXPECT_EQ(spectrum.min, 360.0f);
        EXPECT_EQ(spectrum.max, 740.0f);
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);

        // By number, without dialog.
        import_minolta(spectrum, path, 1);
        EXPECT_EQ(spectrum.y_data, rising_from(10.5f, 39));
        // Still the one dialog of the import above.
        EXPECT_EQ(runner.shown.size(), 1);
        EXPECT_TRUE(scripted_dialogs().log.empty());
    });
}

TEST_F(text_readers, minolta_files_with_problems)
{
    const QString one = write("one.txt", minolta_header() + minolta_line("only", 1));
    for_both_models([&](auto& spectrum) {
        // One spectrum: no dialog (none is scripted, and a shown one would be refused).
        scripted_modal_runner runner;
        import_minolta(spectrum, one, 0);
        EXPECT_TRUE(runner.shown.isEmpty());
        EXPECT_EQ(spectrum.y_data, rising_from(1, 39));
    });
    QByteArray bad_value = minolta_line("bad", 1);
    // The fifth value, 1 + 4, becomes text. The tabs in the pattern keep 15,0 and 25,0 from
    // matching.
    bad_value.replace("\t5,0\t", "\tfive\t");
    const QString bad = write("bad.txt", minolta_header() + bad_value);
    for_both_models([&](auto& spectrum) {
        import_minolta(spectrum, bad, 1);
        // The unreadable field counts as 0 and reading goes on: the next point has its own value,
        // 6.
        EXPECT_EQ(spectrum.y_data[4], 0.0f);
        EXPECT_EQ(spectrum.y_data[5], 6.0f);
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{"Error reading Minolta file - the following string could not be converted to a "
                              "number:\n\rfive"});
    });
    // The only wavelength column named is 350nm, which is not accepted as the start of the data,
    // although the line below has values.
    const QString no_column = write("no-column.txt", "Name\t350nm\r\n" + minolta_line("x", 1));
    for_both_models([&](auto& spectrum) {
        import_minolta(spectrum, no_column, 1);
        expect_untouched(spectrum);
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{"Error reading Minolta data: Could not identify data column"});
    });
    for_both_models([&](auto& spectrum) {
        // The file has one spectrum line, so number 2 finds no points and the spectrum keeps its
        // former state.
        import_minolta(spectrum, one, 2);
        expect_untouched(spectrum);
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{not_enough_points_message});
        // Emptied so that the next check sees the report on the missing file alone.
        scripted_dialogs().clear();
        import_minolta(spectrum, missing(), 1);
        expect_untouched(spectrum);
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{"File could not be opened: " + missing()});
    });
}

TEST_F(text_readers, ultrascan_without_header_has_the_fixed_grid)
{
    QByteArray file;
    for (int line = 1; line <= 3; ++line) {
        file += "\"sample " + QByteArray::number(line) + "\"";
        for (int k = 0; k < 40; ++k)
            file += "," + QByteArray::number(line * 100 + k);
        file += "\r\n";
    }
    const QString path = write("scan.csv", file);
    for_both_models([&](auto& spectrum) {
        scripted_modal_runner runner;
        QStringList entries;
        choose_entry(runner, 1, true, entries);
        EXPECT_TRUE(import_data_from_file(spectrum, path, 14, 0));
        EXPECT_EQ(runner.shown, QStringList{"HunterLab UltraScan data import"});
        // An entry is the name without its quotes and the first three values, joined by bars.
        EXPECT_EQ(entries, (QStringList{"sample 1 | 100 | 101 | 102", "sample 2 | 200 | 201 | 202",
                                        "sample 3 | 300 | 301 | 302"}));
        EXPECT_EQ(spectrum.y_data, rising_from(200, 40));
        // Without a header the 40 values are placed from 360 nm in steps of 10, so the last is at
        // 360 + 39 * 10 = 750.
        EXPECT_EQ(spectrum.min, 360.0f);
        EXPECT_EQ(spectrum.max, 750.0f);
        // No dialog is queued here: a given number picks the line directly, and 3 is the third.
        import_ultrascan(spectrum, path, 3);
        EXPECT_EQ(spectrum.y_data, rising_from(300, 40));
    });
}

TEST_F(text_readers, ultrascan_wavelength_header_from_700_down_to_400)
{
    // Two text columns stand before the wavelengths, which fall from left to right. The second
    // line mixes a quoted number, an unreadable x and plain numbers.
    const QString path = write("header.csv", "\"Name\",\"Date\",\"700 nm\",\"600 nm\",\"500 nm\",\"400 nm\"\r\n"
                                             "\"a\",\"today\",7,6,5,4\r\n"
                                             "\"b\",\"today\",\"0.7\",x,0.5,0.4\r\n");
    for_both_models([&](auto& spectrum) {
        // Set to another unit first, so that the nanometer found below must come from the import.
        spectrum.spectral_unit = spec_unit_type::micron;
        // The header line is not counted, so 2 is the line named b.
        import_ultrascan(spectrum, path, 2);
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 700.0f);
        // The values are turned round to rise from 400 nm: 0.4, 0.5, then 0 for the x at 600 nm,
        // and 0.7 from the quoted field.
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{0.4f, 0.5f, 0, 0.7f}));
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
        // A number past the spectrum lines reads nothing.
        import_ultrascan(spectrum, path, 3);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{0.4f, 0.5f, 0, 0.7f}));
        // The list covers both imports, so the x of the first one was taken as 0 without any
        // message.
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{not_enough_points_message});
    });
}

TEST_F(text_readers, nanospec_and_nanocalc_pairs_onto_their_own_grid)
{
    // Two header lines, then a running number, the wavelength, a further item and the value. The
    // wavelengths fall, and the blanks before the first number must not shift the columns.
    const QString nanospec = write("film.dat", "NanoSpec\r\nheader\r\n"
                                               "   1 420.0 x 0.3\r\n"
                                               "2 410.0 x 0.2\r\n"
                                               "3 400.0 x 0.1\r\n");
    // Pairs count only after the [data] line. They are in no order and have stray blanks around
    // the comma.
    const QString nanocalc = write("film.nan", "[info]\r\nname=film\r\n[data]\r\n420, 0.3\r\n 400 ,0.1\r\n410,0.2\r\n");
    // Both files hold the same three points, so one set of checks serves format 10 and format 13.
    for (const auto& [path, format] : {std::pair{nanospec, 10}, std::pair{nanocalc, 13}}) {
        for_both_models([&](auto& spectrum) {
            spectrum.spectral_unit = spec_unit_type::electronvolt;
            EXPECT_TRUE(import_data_from_file(spectrum, path, format, 0));
            EXPECT_EQ(spectrum.min, 400.0f);
            EXPECT_EQ(spectrum.max, 420.0f);
            // Sorted by wavelength: 0.1 at 400, 0.2 at 410 and 0.3 at 420 nm.
            EXPECT_EQ(spectrum.y_data, (std::vector<float>{0.1f, 0.2f, 0.3f}));
            EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
            EXPECT_TRUE(scripted_dialogs().log.empty());
        });
    }
}

TEST_F(text_readers, nanospec_and_nanocalc_bad_lines)
{
    const QString report = QStringLiteral("The file format is different from the expected one. Please report the "
                                          "problem to Halvik Hard- and Software!");
    // The blank line after the data counts as a point and is reported.
    const QString nanocalc = write("gap.nan", "[data]\r\n400,1\r\n500,2\r\n\r\n");
    for_both_models([&](auto& spectrum) {
        import_nanocalc(spectrum, nanocalc);
        // Data points are counted from 0: 400 is point 0, 500 is point 1 and the blank line is
        // point 2. Its text is empty, so nothing follows the colon.
        EXPECT_EQ(scripted_dialogs().messages(),
                  (QStringList{report, "The following string caused the problem: ", "Data point 2"}));
        // The reported line's pair 0, 0 is part of the grid.
        EXPECT_EQ(spectrum.min, 0.0f);
        EXPECT_EQ(spectrum.max, 500.0f);
        // The two good pairs and the pair 0, 0 make three points.
        EXPECT_EQ(spectrum.no_points, 3);
    });
    // The second data line lacks its value. It is reported as point 1, and the text shown is 410
    // because the running number has already been taken off.
    const QString nanospec = write("odd.dat", "h1\r\nh2\r\n1 400 x 1\r\n2 410\r\n3 420 x 3\r\n");
    for_both_models([&](auto& spectrum) {
        import_nanospec(spectrum, nanospec);
        EXPECT_EQ(scripted_dialogs().messages(),
                  (QStringList{report, "The following string caused the problem: 410", "Data point 1"}));
    });
    // Two data lines after the header are too few for NanoSpec, and so is the single pair of the
    // NanoCalc file below.
    const QString four_lines = write("four.dat", "h1\r\nh2\r\n1 400 x 1\r\n2 410 x 2\r\n");
    const QString no_data = write("none.nan", "[info]\r\n[data]\r\n400,1\r\n");
    for (const QString& path : {four_lines, no_data}) {
        for_both_models([&](auto& spectrum) {
            // The ending picks the reader: 13 for the .nan file, 10 for the .dat file.
            import_data_from_file(spectrum, path, path.endsWith(".nan") ? 13 : 10, 0);
            expect_untouched(spectrum);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{not_enough_points_message});
        });
    }
}

}  // namespace colour_and_thickness_formats_test
