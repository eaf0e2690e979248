// The Perkin-Elmer ASCII export: the data lines after "#DATA" with decimal commas, tabs or
// blanks, falling x, texts that do not convert, and files with too few points.
#include "objects/formats/pe_ascii_format.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace pe_ascii_format_test {

using namespace spectrum_file_test_support;

using pe_ascii_format = scratch_folder_test;

// The marker line comes last, so data appended to this header starts right behind it.
const QByteArray header =
    "PE UV       SUBTECH     SPECTRUM    ASCII       PEDS        4.00\r\n"
    "sample\r\n"
    "#HDR\r\n"
    "#DATA\r\n";

TEST_F(pe_ascii_format, data_lines)
{
    struct read_case {
        const char* what;
        QByteArray data;
        float min;
        float max;
        std::vector<float> values;
    };
    // The result is an even grid with as many points as were read. In the unordered case that is
    // 400, 415 and 430; 415 lies between 410 with 10 and 430 with 30, which gives 15 by linear
    // interpolation.
    const std::vector<read_case> cases = {
        {"decimal commas and tabs", "400,5\t0,25\r\n401,5\t0,5\r\n402,5\t1,5\r\n", 400.5f, 402.5f, {0.25f, 0.5f, 1.5f}},
        {"blanks, empty lines", "  400  1\r\n\r\n401 2 \r\n402 3\r\n", 400, 402, {1, 2, 3}},
        {"falling x", "800.0\t8\r\n600.0\t6\r\n400.0\t4\r\n", 400, 800, {4, 6, 8}},
        {"unordered x, grid of as many points", "400\t0\r\n430\t30\r\n410\t10\r\n", 400, 430, {0, 15, 30}},
    };
    for (const read_case& c : cases) {
        nv_generic_y_field spectrum(QStringLiteral("s"));
        spectrum.spectral_unit = spec_unit_type::micron;
        import_data_from_file(spectrum, file_with(header + c.data), 9, 0);
        EXPECT_EQ(spectrum.min, c.min) << c.what;
        EXPECT_EQ(spectrum.max, c.max) << c.what;
        EXPECT_EQ(spectrum.y_data, c.values) << c.what;
        // The unit set before the import survives, since this format does not set one.
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::micron) << c.what;
    }
}

TEST_F(pe_ascii_format, lines_that_do_not_convert_go_to_the_board)
{
    const fresh_message_board board;
    Tgeneric_y_field spectrum;
    // A comma is a decimal sign and does not part x from y, so "402,0,1" is one text that fails as
    // a whole. The board quotes it with its commas. The three lines left are enough for a
    // spectrum, with the grid 400, 402 and 404.
    spectrum.import_pe_ascii(file_with(header + "400\t1\r\n401\tx1\r\n402,0,1\r\n402\t2\r\n404\t4\r\n"));
    EXPECT_EQ(board.lines(),
              (QStringList{"x1 could not be converted to a number.", "402,0,1 could not be converted to a number."}));
    EXPECT_EQ(spectrum.min, 400);
    EXPECT_EQ(spectrum.max, 404);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 2, 4}));
}

TEST_F(pe_ascii_format, files_that_change_nothing)
{
    struct kept_case {
        const char* what;
        QByteArray file;
        QStringList messages;
    };
    const QString warning = QStringLiteral("Warning: not enough data points!");
    // The path can be built before a file exists because file_with writes to the name "in" when it
    // is given no other.
    const QString no_marker =
        QStringLiteral("Perkin-Elmer ASCII import: the file has no line \"#DATA\":\n\r") + file(QStringLiteral("in"));
    // Two points are too few, and the empty line after them does not count as a third. The marker
    // has to be the whole line: one blank behind "#DATA" makes it unknown, although three good
    // data lines follow.
    const std::vector<kept_case> cases = {
        {"two data lines", header + "400\t1\r\n401\t2\r\n\r\n", {warning}},
        {"no marker", "400\t1\r\n401\t2\r\n402\t3\r\n", {no_marker}},
        {"marker with a blank", "#DATA \r\n400\t1\r\n401\t2\r\n402\t3\r\n", {no_marker}},
    };
    for (const kept_case& c : cases) {
        scripted_dialogs().clear();
        nv_generic_y_field spectrum(QStringLiteral("s"));
        fill(spectrum, 1, 2, {7, 8});
        EXPECT_FALSE(spectrum.import_pe_ascii(file_with(c.file))) << c.what;
        EXPECT_EQ(scripted_dialogs().messages(), c.messages) << c.what;
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8})) << c.what;
        EXPECT_EQ(spectrum.min, 1) << c.what;
    }
    nv_generic_y_field spectrum(QStringLiteral("s"));
    fill(spectrum, 1, 2, {7, 8});
    // A path that cannot be opened must leave the old values in place too.
    spectrum.import_pe_ascii(scratch.path() + QStringLiteral("/missing.asc"));
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
}

}  // namespace pe_ascii_format_test
