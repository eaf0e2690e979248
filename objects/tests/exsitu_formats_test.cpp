// Optoplex P exports, Optoplex ex-situ result files and the ex-situ files of coating lines.
#include "objects/formats/exsitu_formats.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/tests/text_reader_test_support.h"

#include <stdexcept>

namespace exsitu_formats_test {

using namespace text_reader_test_support;

// Semicolon and comma separated measurement files are written to disk and read back in three
// layouts. Optoplex P files hold one row of wavelengths and one of values, which are put onto an
// even grid. Optoplex ex-situ files hold named blocks with a row per position, and the vonardenne
// files have a column per position below a repeated heading. The ex-situ readers return false when
// they find nothing, with a message only if the block exists but has too few values. The text
// below is the prefix of the Optoplex P messages.
const QString optoplex_error = QStringLiteral("Error reading Optoplex P file:\n\r");

// The result has nine lines, the least number the reader accepts, so removing one would turn the
// good files into refused ones.
QByteArray optoplex_p_file(const QByteArray& wavelengths, const QByteArray& values)
{
    return "Optoplex P\r\nDate;today\r\nSample;A\r\nwavelength;\r\n" + wavelengths +
           "\r\nspectrum;\r\n" + values + "\r\nend\r\nend\r\n";
}

TEST_F(text_readers, optoplex_p_onto_the_smallest_step)
{
    const QString even = write("even.csv", optoplex_p_file("400;410;420;", "1;2;3;"));
    // Sorted, this is 400, 410, 415 with 1, 2, 2.5. The smallest step is 5, so the grid has four
    // points, and 405 is interpolated to 1.5.
    const QString finer = write("finer.csv", optoplex_p_file("415;400;410;", "2.5;1;2;"));
    for_both_models([&](auto& spectrum) {
        // The reader leaves the unit alone, and a unit other than nanometers shows it.
        spectrum.spectral_unit = spec_unit_type::micron;
        EXPECT_TRUE(import_data_from_file(spectrum, even, 24, 0));
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 420.0f);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::micron);
        import_optoplex_p(spectrum, finer);
        EXPECT_EQ(spectrum.max, 415.0f);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 1.5f, 2, 2.5f}));
        EXPECT_TRUE(scripted_dialogs().log.empty());
    });
}

TEST_F(text_readers, optoplex_p_problems)
{
    // The headings and both rows are in order, but there are four lines instead of nine, and the
    // number of lines is what gets reported.
    const QString short_file = write("short.csv", "wavelength;\r\n400;410;\r\nspectrum;\r\n1;2;\r\n");
    const QString no_wavelengths = write("none.csv", optoplex_p_file("", "1;2;"));
    for (const auto& [path, message] :
         {std::pair{short_file, QStringLiteral("File must contain at least 9 rows")},
          std::pair{no_wavelengths, QStringLiteral("Number of spectral points must be larger than 1")}}) {
        for_both_models([&](auto& spectrum) {
            import_optoplex_p(spectrum, path);
            expect_untouched(spectrum);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{optoplex_error + message});
        });
    }
    // Equal wavelengths: the spectrum keeps its number of points and gets no Inf or NaN; the NaN
    // removal widens the empty range to one unit.
    const QString equal = write("equal.csv", optoplex_p_file("400;400;", ";2;"));
    for_both_models([&](auto& spectrum) {
        import_optoplex_p(spectrum, equal);
        EXPECT_EQ(scripted_dialogs().messages(),
                  (QStringList{optoplex_error + "Problem with wavelength data: interval is zero!"}));
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 401.0f);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{0, 0}));
    });
    for_both_models([&](auto& spectrum) {
        // A file that cannot be opened ends in an exception here, while the customer formats show
        // a message for it. Callers of this reader have to catch it.
        EXPECT_THROW(import_optoplex_p(spectrum, missing()), std::runtime_error);
    });
}

// 81 values of a position: base, base + 1, ...
QByteArray value_line(int base, int count)
{
    QByteArrayList items;
    for (int k = 0; k < count; ++k)
        items << QByteArray::number(base + k);
    return items.join(';') + ";;\r\n";
}

TEST_F(text_readers, optoplex_exsitu_blocks_by_name)
{
    // The name of a block is on the line above its spectrum line, so the first line of this file
    // has no name and must be passed over without looking in front of the file. The spectrum line
    // is found in any mix of capitals. The first named block has an empty line, wavelengths and
    // units before its values, while in the second the values follow at once.
    const QString path = write("exsitu.csv", "spectrum;first line, nothing above\r\n" + value_line(0, 3) +
                                                 "run;1;Transmittance\r\n"
                                                 "Spectrum\r\n"
                                                 "\r\n"
                                                 "400;405;410;\r\n"
                                                 "units\r\n" +
                                                 value_line(10, 3) + value_line(20, 3) +
                                                 "run;2;Reflection of the coating side\r\n"
                                                 "SPECTRUM;x\r\n" +
                                                 value_line(100, 81) + value_line(200, 81) + value_line(300, 81));
    Tgeneric_y_field spectrum;
    spectrum.spectral_unit = spec_unit_type::wavenumber;
    // Positions count from 0, so position 1 is the second row of values, 20 to 22, placed on the
    // wavelengths 400 to 410 of the block.
    EXPECT_TRUE(spectrum.optoplex_exsitu_import(path, QStringLiteral("Transmittance"), 1));
    EXPECT_EQ(spectrum.min, 400.0f);
    EXPECT_EQ(spectrum.max, 410.0f);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{20, 21, 22}));
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);

    // A longer name that contains the one asked for; no wavelength line: 380 nm in steps of 5 nm.
    spectrum.optoplex_exsitu_import(path, QStringLiteral("Reflection"), 1);
    EXPECT_EQ(spectrum.min, 380.0f);
    // 81 points in steps of 5 end at 380 + 80 * 5 = 780. The rows start at 100, 200 and 300, so
    // the first value tells which row was read.
    EXPECT_EQ(spectrum.max, 780.0f);
    ASSERT_EQ(spectrum.no_points, 81);
    EXPECT_EQ(spectrum.y_data.front(), 200.0f);
    // The IIC layout has its values one line further down.
    EXPECT_TRUE(spectrum.optoplex_IIC_exsitu_import(path, QStringLiteral("Reflection"), 1));
    EXPECT_EQ(spectrum.y_data.front(), 300.0f);
    EXPECT_TRUE(scripted_dialogs().log.empty());

    // No block of that name (a spectrum the file does not measure), and a position without values:
    // nothing read, nothing changes; only the missing values are said.
    EXPECT_FALSE(spectrum.optoplex_exsitu_import(path, QStringLiteral("Absorptance"), 0));
    EXPECT_TRUE(scripted_dialogs().log.empty());
    // The block exists here but has no row for position 20. The spectrum keeps the 300 read
    // before, and this call alone gives the message.
    EXPECT_FALSE(spectrum.optoplex_exsitu_import(path, QStringLiteral("Transmittance"), 20));
    EXPECT_EQ(spectrum.y_data.front(), 300.0f);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{not_enough_points_message});
}

QByteArray vonardenne_file(const QByteArray& data)
{
    return "Measurement\r\n  Transmittance \r\nnotes\r\ntransmittance\r\nnm,pos 1,pos 2,pos 3\r\n" + data +
           "\r\nReflectance coating\r\n";
}

TEST_F(text_readers, vonardenne_exsitu_positions)
{
    // The rows are not in order of wavelength, and the columns differ by a factor of ten, so 1, 2,
    // 3 shows both the sorting and the column. Position 1 is the column headed pos 2, since
    // positions count from 0. The name is found although its capitals differ from those in the
    // file.
    const QString path = write("line.csv", vonardenne_file("420,0.3,3,30\r\n400,0.1,1,10\r\n410,0.2,2,20\r\n"));
    Tgeneric_y_field form;
    EXPECT_TRUE(form.vonardenne_exsitu_import(path, QStringLiteral("TRANSMITTANCE"), 2, 1));
    EXPECT_EQ(form.min, 400.0f);
    EXPECT_EQ(form.max, 420.0f);
    EXPECT_EQ(form.y_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(form.spectral_unit, spec_unit_type::nanometer);

    // The newer model searches from line index 29 and takes the column of position + 4.
    QByteArray padded;
    // These 29 lines fill the indices 0 to 28 with the name itself. A search that starts too early
    // would stop at one of them, where no data follow.
    for (int line = 0; line < 29; ++line)
        padded += "Transmittance\r\n";
    const QString newer = write("newer.csv", padded + "x\r\ntransmittance\r\nnm,a,b,p0,p1,p2\r\n"
                                                     "400,0,0,0,5,50\r\n410,0,0,0,6,60\r\n420,0,0,0,7,70\r\n");
    nv_generic_y_field plain(QStringLiteral("Plain"));
    EXPECT_TRUE(plain.vonardenne_exsitu_import(newer, QStringLiteral("Transmittance"), 1));
    // Position 1 + 4 = 5 is the fifth column counted from one, headed p1, with the values 5, 6, 7.
    EXPECT_EQ(plain.y_data, (std::vector<float>{5, 6, 7}));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(text_readers, vonardenne_exsitu_without_data)
{
    // There are three good rows here, so it is not a lack of data that makes the import fail. The
    // name stands only once, and for the newer model it lies before line index 29. Nothing found
    // is no error, so there is no message.
    const QString once = write("once.csv", "Transmittance\r\nnm,a\r\n400,1\r\n410,2\r\n420,3\r\n");
    const QString two_lines = write("two.csv", vonardenne_file("400,1,1\r\n410,2,2\r\n"));
    for_both_models([&](auto& spectrum) {
        // The two classes take different numbers of arguments. With if constexpr in a generic
        // lambda the branch that does not fit the class is not compiled for it.
        if constexpr (std::is_same_v<std::decay_t<decltype(spectrum)>, Tgeneric_y_field>) {
            EXPECT_FALSE(spectrum.vonardenne_exsitu_import(once, QStringLiteral("Transmittance"), 2, 0));
            expect_untouched(spectrum);
            EXPECT_TRUE(scripted_dialogs().log.empty());
            // The heading is found this time but only two rows follow, which are too few for this
            // format, so the message appears.
            EXPECT_FALSE(spectrum.vonardenne_exsitu_import(two_lines, QStringLiteral("Transmittance"), 2, 0));
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{not_enough_points_message});
        } else {
            EXPECT_FALSE(spectrum.vonardenne_exsitu_import(once, QStringLiteral("Transmittance"), 0));
            EXPECT_TRUE(scripted_dialogs().log.empty());
        }
        expect_untouched(spectrum);
    });
}

}  // namespace exsitu_formats_test
