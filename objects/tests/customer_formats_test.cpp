// The five customer text formats.
#include "objects/formats/customer_formats.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/tests/text_reader_test_support.h"

namespace customer_formats_test {

using namespace text_reader_test_support;

// Small text files are built in memory, written to disk and read through the general import with a
// format number: 8, 11, 12, 15 and 19 lead to customer formats 1 to 5. The checks run for both
// spectrum classes and cover the resulting range, values and unit as well as the messages. A
// refused file must leave the spectrum as it was and give one message. Formats 4 and 5 hold
// several spectra, so they take a number, and 0 makes them ask the user through the scripted
// dialogs.
QByteArray lines_of(const QByteArray& line, int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += line + "\r\n";
    return lines;
}

// The data begin on the sixteenth line. One data line is too few and two are enough, so the files
// of 16 and 17 lines sit on either side of the limit.
TEST_F(text_readers, customer_format_1_after_fifteen_header_lines)
{
    const QByteArray header = lines_of("header", 15);
    const QString sixteen = write("sixteen.txt", header + "400,0.5\r\n");
    // The rows are in falling order and use different runs of blanks, so the expected 0.5, 0.7
    // needs both sorting by x and splitting at repeated blanks.
    const QString seventeen = write("seventeen.txt", header + "  500 0.7\r\n400,  0.5\r\n");
    for_both_models([&](auto& spectrum) {
        import_data_from_file(spectrum, sixteen, 8, 0);
        expect_untouched(spectrum);
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{not_enough_points_message});
        // This format leaves the unit of the spectrum alone, unlike formats 2 and 4, which set
        // nanometers. A unit other than nanometers makes the difference visible.
        spectrum.spectral_unit = spec_unit_type::micron;
        import_data_from_file(spectrum, seventeen, 8, 0);
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 500.0f);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{0.5f, 0.7f}));
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::micron);
    });
    // Equal x after sorting and a one-point range give neither Inf nor NaN; the NaN removal widens
    // the empty range to one unit.
    const QString equal = write("equal.txt", header + "400\t1\r\n400\t2\r\n");
    for_both_models([&](auto& spectrum) {
        import_special_1(spectrum, equal);
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 401.0f);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 1}));
    });
}

TEST_F(text_readers, customer_format_2_grid_from_its_header)
{
    QByteArray values;
    for (int i = 0; i < 401; ++i)
        values += QByteArray::number(i) + " counts\r\n";
    // The four numbers after the File line may be spread over several lines and separated by
    // blanks or tabs. The first two are the range and the fourth is the number of points, here
    // 380, 780 and 401. The noise line before Intensity is passed over, and so is the text behind
    // a value.
    const QString path =
        write("sample.spe", "$SPEC_ID:\r\nFile: sample\r\n380 780\r\n0\t401\r\nnoise\r\nIntensity:\r\n" + values);
    for_both_models([&](auto& spectrum) {
        spectrum.spectral_unit = spec_unit_type::wavenumber;
        import_data_from_file(spectrum, path, 11, 0);
        EXPECT_EQ(spectrum.min, 380.0f);
        EXPECT_EQ(spectrum.max, 780.0f);
        ASSERT_EQ(spectrum.no_points, 401);
        // The values count up from 0, so the last of 401 points must be 400. A reader that starts
        // one line too early or too late would miss it.
        EXPECT_EQ(spectrum.y_data.back(), 400.0f);
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
        EXPECT_TRUE(scripted_dialogs().log.empty());
    });
}

TEST_F(text_readers, customer_formats_2_and_3_that_are_refused)
{
    const QString structure = unexpected_structure_message();
    EXPECT_EQ(structure, "Unexpected file structure - please report problem to " + support_address + "!");
    // The fields of a case are the file name, the format number, the contents and the one message
    // expected. The names differ because the files share a folder.
    const std::vector<std::tuple<QString, int32_t, QByteArray, QString>> files{
        {"no-intensity.spe", 11, "FILE\r\n380 780 0 3\r\n1\r\n2\r\n3\r\n", structure},
        {"no-file.spe", 11, "INTENSITY\r\n1\r\n2\r\n", structure},
        {"huge.spe", 11, "FILE\r\n380 780 0 1000000\r\nINTENSITY\r\n1\r\n",
         "Number of data points>100000. No data imported!"},
        {"vast.spe", 11, "FILE\r\n380 780 0 1e30\r\nINTENSITY\r\n1\r\n",
         "Number of data points>100000. No data imported!"},
        {"short.spe", 11, "FILE\r\n380 780 0 3\r\nINTENSITY\r\n1\r\n2\r\n", not_enough_points_message},
        {"no-lambda.txt", 12, "lambda\r\n1 2 3 4 5 6\r\n", structure},
        {"short.txt", 12, "Lambda T R\r\nunits\r\n400 0 0 0 0 1\r\n410 0 0 0 0\r\n", not_enough_points_message},
    };
    for (const auto& [name, format, contents, message] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = write(name, contents);
        for_both_models([&](auto& spectrum) {
            import_data_from_file(spectrum, path, format, 0);
            expect_untouched(spectrum);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{message});
        });
    }
    // A missing file gives the same message in all five formats. The number 1 is passed so that
    // formats 4 and 5 have a spectrum selected and need no answer.
    for (const int32_t format : {8, 11, 12, 15, 19}) {
        for_both_models([&](auto& spectrum) {
            import_data_from_file(spectrum, missing(), format, 1);
            expect_untouched(spectrum);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{"File could not be opened: " + missing()});
        });
    }
}

TEST_F(text_readers, customer_format_3_six_numbers_a_line)
{
    // The line after the Lambda heading holds units and is skipped. x is the first number of a row
    // and y the sixth, and text behind the sixth is ignored.
    const QString path = write("lambda.txt", "header\r\nLambda T R A\r\nnm\r\n400 1 1 1 1 0.1 rest\r\n"
                                             "410\t1 1 1 1 0.2\r\n430 1 1 1 1 0.4\r\n");
    for_both_models([&](auto& spectrum) {
        import_data_from_file(spectrum, path, 12, 0);
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 430.0f);
        // Three points on the grid 400, 415, 430.
        ASSERT_EQ(spectrum.no_points, 3);
        EXPECT_EQ(spectrum.y_data[0], 0.1f);
        // 415 lies a quarter of the way from 410 to 430, so the value is 0.2 + 0.25 * (0.4 - 0.2)
        // = 0.25.
        EXPECT_FLOAT_EQ(spectrum.y_data[1], 0.25f);
        EXPECT_EQ(spectrum.y_data[2], 0.4f);
    });
}

// A block starts at a line beginning with NM in either case and ends at a line that is no data
// row. x is the second item of a row and y the fourth. The second block mixes tabs, single and
// double blanks, and its three points tell it from the others, which have two.
const QByteArray three_blocks = "NM Sample 1\r\n1 400 x 1\r\n1 410 x 2\r\nUnit\r\n"
                                "nm Sample 2\r\n2 400\tx\t10\r\n2 405 x 15\r\n2  410  x  20\r\nU\r\n"
                                "NM Sample 3\r\n3 400 x 100\r\n3 410 x 200\r\n";

TEST_F(text_readers, customer_format_4_blocks)
{
    const QString path = write("blocks.dat", three_blocks);
    for_both_models([&](auto& spectrum) {
        spectrum.spectral_unit = spec_unit_type::wavenumber;
        // Number 3 picks the last block, which is ended by the end of the file and not by a unit
        // line. With a number given, no question is asked.
        import_data_from_file(spectrum, path, 15, 3);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{100, 200}));
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);

        // Asked until the answer is a block.
        scripted_dialogs().clear();
        // x is no number and 4 is beyond the three blocks, so both lead to another question; 2
        // ends the loop. That makes three entries in the log, and the upper limit in the text is
        // the number of blocks found.
        scripted_dialogs().queue_text(QStringLiteral("x"));
        scripted_dialogs().queue_text(QStringLiteral("4"));
        scripted_dialogs().queue_text(QStringLiteral("2"));
        import_special_4(spectrum, path, 0);
        ASSERT_EQ(scripted_dialogs().log.size(), 3u);
        EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Select input spectrum"));
        EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Select from the range 1 ... 3: "));
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 410.0f);
        // The step is 5 in this block, so 400 to 410 gives three points.
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{10, 15, 20}));
    });
}

TEST_F(text_readers, customer_format_4_that_is_refused)
{
    const QString path = write("blocks.dat", three_blocks);
    const QString no_blocks = write("none.dat", "Sample\r\n1 400 x 1\r\n");
    const QString bad_value = write("bad.dat", "NM\r\n1 400 x 1\r\n1 410 x one\r\n");
    // The cases are a number beyond the last block, a file without an NM line, and a block with a
    // word in place of a value. The last one has a good first row, which must not reach the
    // spectrum.
    const std::vector<std::pair<QString, int32_t>> cases{{path, 4}, {no_blocks, 0}, {bad_value, 1}};
    for (const auto& [file, number] : cases) {
        for_both_models([&](auto& spectrum) {
            import_special_4(spectrum, file, number);
            expect_untouched(spectrum);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{unexpected_structure_message()});
        });
    }
    // A cancelled question reads nothing.
    for_both_models([&](auto& spectrum) {
        import_special_4(spectrum, path, 0);
        expect_untouched(spectrum);
        ASSERT_EQ(scripted_dialogs().log.size(), 1u);
        EXPECT_EQ(scripted_dialogs().log[0].kind, QStringLiteral("input"));
    });
}

// Builds rows of seven tab separated items: x, then six spectra. The first spectrum equals x, the
// second is 2x + 0.5 written with a decimal comma (for x = 400 the item is 800,5), and the other
// four are 0. The names in the third line belong to the six spectra.
QByteArray channel_file(int lines)
{
    QByteArray file = "Messung\r\n\t\tKanal 1\tKanal 2\r\n\tgreen\tred\tblue\tA\tB\tC\r\n";
    for (int i = 0; i < lines; ++i) {
        const int x = 400 + 10 * i;
        file += QByteArray::number(x) + "\t" + QByteArray::number(x) + "\t" + QByteArray::number(2 * x) +
                ",5\t0\t0\t0\t0\r\n";
    }
    return file;
}

TEST_F(text_readers, customer_format_5_spline_onto_500_points)
{
    // 32 rows run from 400 to 400 + 10 * 31 = 710. The file of 31 rows further down is refused, so
    // 32 is the smallest number that is read.
    const QString path = write("channels.txt", channel_file(32));
    for_both_models([&](auto& spectrum) {
        import_data_from_file(spectrum, path, 19, 2);
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 710.0f);
        ASSERT_EQ(spectrum.no_points, 500);
        // Spectrum 2 is the third item, 2x + 0.5: the natural spline through it is the line.
        for (const int32_t i : {0, 1, 250, 498, 499})
            EXPECT_NEAR(spectrum.y_data[static_cast<size_t>(i)], 2 * spectrum.xval(i) + 0.5f, 1e-3f) << i;
        EXPECT_EQ(spectrum.y_data.front(), 800.5f);

        // Asked until the answer is 1 to 6.
        scripted_dialogs().clear();
        scripted_dialogs().queue_text(QStringLiteral("7"));
        scripted_dialogs().queue_text(QStringLiteral("1"));
        import_special_5(spectrum, path, 0);
        ASSERT_EQ(scripted_dialogs().log.size(), 2u);
        // The names are taken from the third line of the file with their tabs, so the user sees
        // them in the order of the numbers.
        EXPECT_EQ(scripted_dialogs().log[0].text,
                  QStringLiteral("Select spectrum (1 ... 6) from \n\rgreen\tred\tblue\tA\tB\tC:"));
        // Spectrum 1 equals x, so its value at a point is the position itself. That tells it from
        // spectrum 2 of the first import.
        EXPECT_NEAR(spectrum.y_data[250], spectrum.xval(250), 1e-3f);
    });
    const QString short_file = write("short.txt", channel_file(31));
    const QString no_channel = write("none.txt", "Kanal 2\r\n");
    for (const auto& [file, message] : {std::pair{short_file, not_enough_points_message},
                                        std::pair{no_channel, QStringLiteral("Unexpected file structure - no data "
                                                                             "imported!")}}) {
        for_both_models([&](auto& spectrum) {
            import_special_5(spectrum, file, 2);
            expect_untouched(spectrum);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{message});
        });
    }
}

}  // namespace customer_formats_test
