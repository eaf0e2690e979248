// Zeiss files: the header counted line by line, the x block of type 4, the spectrum question,
// falling and unordered x, files of other types, and short or incomplete files.
#include "foundation/byte_stream.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/formats/zeiss_format.h"
#include "objects/tests/instrument_file_builders.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace zeiss_format_test {

using namespace spectrum_file_test_support;
using namespace instrument_file_builders;

using zeiss_format = scratch_folder_test;

// Announces two spectra of five points, so a file built on it is complete only with five x values
// and two blocks of five. The incomplete files at the end of these tests reuse it and leave blocks
// out.
const QByteArray type_4_header =
    "TITLE=sample 1\r\n"
    "TYP=4\r\n"
    "NCYCL=2\r\n"
    "NPOINTS=5\r\n"
    "XUNITS=Wavelength [nm]\r\n"
    "YUNITS=R [%]\r\n"
    "XYDATA=(X++(Y..Y))\r\n";

TEST_F(zeiss_format, the_chosen_spectrum_in_rising_x)
{
    const QString path =
        file_with(zeiss_file(type_4_header, {800, 700, 600, 500, 400}, {{1, 2, 3, 4, 5}, {10, 20, 30, 40, 50}}));
    // With two spectra in the file, 3 and 0 are out of range and the question comes back; 2 is
    // accepted. That is why the log must hold three entries. The second spectrum then arrives
    // reversed, because x falls from 800 to 400 and the field keeps min below max.
    for (const char* answer : {"3", "0", "2"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    Tgeneric_y_field spectrum;
    spectrum.spectral_unit = spec_unit_type::nanometer;
    import_data_from_file(spectrum, path, 6, 0);
    EXPECT_EQ(spectrum.min, 400);
    EXPECT_EQ(spectrum.max, 800);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{50, 40, 30, 20, 10}));
    EXPECT_EQ(spectrum.plotpara.x_axis.text, QStringLiteral("Wavelength [nm]"));
    EXPECT_EQ(spectrum.plotpara.y_axis.text, QStringLiteral("R [%]"));
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Zeiss import"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("The file has 2 spectra. Import spectrum #:"));

    // A cancelled question takes the last spectrum.
    scripted_dialogs().clear();
    // The three queued answers are used up by now, so this question gets none.
    nv_generic_y_field plain(QStringLiteral("s"));
    plain.import_zeiss(path);
    EXPECT_EQ(plain.y_data, (std::vector<float>{50, 40, 30, 20, 10}));
}

TEST_F(zeiss_format, unordered_x_and_other_types)
{
    struct read_case {
        const char* what;
        QByteArray file;
        float min;
        float max;
        std::vector<float> values;
    };
    // Values are resampled onto an even grid from the lowest to the highest x. In the uneven case
    // the grid is 400, 402, 404, and 402 lies a third of the way from 401 (10) to 404 (40), which
    // gives 20. Type 3 takes its x from the header alone, hence the empty x list; the blank in
    // "FIRSTX =" must not hide the key.
    const std::vector<read_case> cases = {
        {"unordered x, grid of NPOINT points",
         zeiss_file("TYP=4\r\nNPOINT=4\r\nXDATA=\r\n", {400, 403, 401, 402}, {{0, 30, 10, 20}}),
         400,
         403,
         {0, 10, 20, 30}},
        {"uneven x",
         zeiss_file("TYP=4\r\nNPOINT=3\r\nXDATA=\r\n", {400, 401, 404}, {{0, 10, 40}}),
         400,
         404,
         {0, 20, 40}},
        {"type 3 on FIRSTX to LASTX",
         zeiss_file("TYP=3\r\nFIRSTX =900\r\nLASTX=600\r\nNPOINT=4\r\nXYDATA\r\n", {}, {{9, 8, 7, 6}}),
         600,
         900,
         {6, 7, 8, 9}},
    };
    for (const read_case& c : cases) {
        nv_generic_y_field spectrum(QStringLiteral("s"));
        spectrum.import_zeiss(file_with(c.file));
        EXPECT_EQ(spectrum.min, c.min) << c.what;
        EXPECT_EQ(spectrum.max, c.max) << c.what;
        EXPECT_EQ(spectrum.y_data, c.values) << c.what;
    }
}

TEST_F(zeiss_format, files_that_give_no_spectrum)
{
    struct kept_case {
        const char* what;
        QByteArray file;
        int messages;
    };
    // Each file lacks something a grid needs: a second point, the data line, any content at all,
    // or the end of the x range.
    const std::vector<kept_case> cases = {
        {"one point", zeiss_file("TYP=4\r\nNPOINT=1\r\nXYDATA\r\n", {400}, {{1}}), 1},
        {"no data line", "TYP=4\r\nNPOINT=3\r\n", 1},
        {"empty file", "", 1},
        {"type 3 without LASTX", zeiss_file("TYP=3\r\nFIRSTX=9\r\nNPOINT=2\r\nXYDATA\r\n", {}, {{1, 2}}), 1},
    };
    for (const kept_case& c : cases) {
        scripted_dialogs().clear();
        Tgeneric_y_field spectrum;
        // Earlier content, which a failed import must leave as it was; the checks below look for
        // these values.
        fill(spectrum, 1, 2, {7, 8});
        EXPECT_FALSE(spectrum.import_zeiss(file_with(c.file))) << c.what;
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8})) << c.what;
        EXPECT_EQ(spectrum.max, 2) << c.what;
        EXPECT_EQ(scripted_dialogs().messages().size(), c.messages) << c.what;
    }

    // One spectrum where the header announces two.
    QByteArray short_spectra = zeiss_file(type_4_header, {800, 700, 600, 500, 400}, {{1, 2, 3, 4, 5}});
    QByteArray short_x = zeiss_file(type_4_header, {800, 700, 600, 500, 400}, {});
    // No spectra follow the x values here, so the cut shortens the x block itself.
    short_x.chop(12);
    // Two billion points would need about 8 GB as floats; the count has to be checked against the
    // bytes present and reported like any other short file.
    QByteArray huge_count = zeiss_file("TYP=4\r\nNPOINT=2000000000\r\nXYDATA\r\n", {1, 2}, {{1, 2}});
    for (const QByteArray& bytes : {short_spectra, short_x, huge_count}) {
        scripted_dialogs().clear();
        nv_generic_y_field spectrum(QStringLiteral("s"));
        fill(spectrum, 1, 2, {7, 8});
        const QString path = file_with(bytes);
        EXPECT_FALSE(import_data_from_file(spectrum, path, 6, 0));
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{"Zeiss import: the file ends before its data is complete!\n\r" + path});
    }
}

}  // namespace zeiss_format_test
