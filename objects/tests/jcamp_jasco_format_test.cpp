// JCAMP-DX and JASCO text files: header keys, the two data forms of JCAMP-DX and the direction of
// JASCO grids.
#include "objects/formats/jcamp_jasco_format.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/tests/text_reader_test_support.h"

namespace jcamp_jasco_format_test {

using namespace text_reader_test_support;

QByteArray jcamp_file(const QByteArray& version_line, const QByteArray& range, const QByteArray& data)
{
    return "##TITLE=test\r\n" + version_line + "\r\n##XUNITS=NANOMETERS \r\n##YUNITS= TRANSMITTANCE\r\n" + range +
           "##YFACTOR=0.5\r\n##XYDATA=(X++(Y..Y))\r\n" + data + "##END=\r\n";
}

TEST(jcamp_424_line, values_after_the_x_value)
{
    const std::vector<std::pair<QString, QStringList>> lines{
        {"400 +12+34", {"+12", "+34"}},
        {"400+12-34 56", {"+12", "-34", "56"}},
        {" 400\t1.5\t-2 ", {"1.5", "-2"}},
        {"-400-1", {"-1"}},
        {"400", {"400"}},
        {"", {""}},
    };
    for (const auto& [line, values] : lines)
        EXPECT_EQ(jcamp_424_values(line), values) << line.toStdString();
}

TEST_F(text_readers, jcamp_data_forms_by_version)
{
    struct version_case {
        QByteArray version_line;
        std::vector<float> values;
    };
    const QByteArray data = "400 +24+68\r\n402+24-68 112\r\n404 x+12\r\n";
    // Values times the Y factor 0.5. The form other than 4.24 cuts at "+" after the first blank
    // only; "x" does not convert and leaves point 3 as it was.
    const std::vector<float> other_form{12, 34, 56, 34, 6};
    const std::vector<version_case> cases{
        {"##JCAMP-DX=4.24 $$ comment", {12, 34, 12, -34, 56}},
        {"##JCAMP-DX=4.24\t$$ tab", {12, 34, 12, -34, 56}},
        {"##JCAMP-DX= 4.24", other_form},
        {"##JCAMP-DX=5.01", other_form},
    };
    const QByteArray range = "##FIRSTX=400\r\n##LASTX=404\r\n##NPOINTS=5\r\n";
    for (const version_case& c : cases) {
        SCOPED_TRACE(c.version_line.constData());
        const QString path = write("spectrum.dx", jcamp_file(c.version_line, range, data));
        for_both_models([&](auto& spectrum) {
            spectrum.change_no_points(5);
            spectrum.y_data[3] = 34;
            spectrum.spectral_unit = spec_unit_type::wavenumber;
            EXPECT_TRUE(import_data_from_file(spectrum, path, 3, 0));
            EXPECT_EQ(spectrum.y_data, c.values);
            EXPECT_EQ(spectrum.min, 400.0f);
            EXPECT_EQ(spectrum.max, 404.0f);
            EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::wavenumber);
            EXPECT_EQ(spectrum.plotpara.x_axis.unit_str, QStringLiteral("NANOMETERS "));
            EXPECT_EQ(spectrum.plotpara.y_axis.text, QStringLiteral(" TRANSMITTANCE"));
            EXPECT_TRUE(scripted_dialogs().log.empty());
        });
    }
}

TEST_F(text_readers, jcamp_falling_grid_and_short_424_data)
{
    const QString path = write("falling.dx", jcamp_file("##JCAMP-DX=4.24", "##FIRSTX=800\r\n##LASTX=400\r\n"
                                                                             "##NPOINTS=4\r\n",
                                                        "800 2 4\r\n"));
    for_both_models([&](auto& spectrum) {
        import_data_from_file(spectrum, path, 3, 0);
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 800.0f);
        // 1 and 2, then the "##END=" line and the end of the file give 0 each; turned round.
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{0, 0, 2, 1}));
    });
}

TEST_F(text_readers, jcamp_and_jasco_files_that_are_refused)
{
    struct refused_file {
        QString name;
        int32_t format;
        QByteArray contents;
        QString message;
    };
    const std::vector<refused_file> files{
        {"no-data.dx", 3, "##TITLE=x\r\n##NPOINTS=3\r\n400 1 2 3\r\n", not_enough_points_message},
        {"short.dx", 3, jcamp_file("##JCAMP-DX=5.01", "##NPOINTS=4\r\n", "400 1+2\r\n"), not_enough_points_message},
        {"huge.dx", 3, jcamp_file("##JCAMP-DX=4.24", "##NPOINTS=200000\r\n", "400 1\r\n"),
         "Number of data points>100000. No data imported!"},
        {"no-data.txt", 16, "DELTAX\t1\r\nFIRSTX\t400\r\nLASTX\t402\r\nNPOINTS\t3\r\n400 1\r\n",
         not_enough_points_message},
        {"short.txt", 16, "DELTAX\t1\r\nFIRSTX\t400\r\nLASTX\t402\r\nNPOINTS\t3\r\nXYDATA\r\n400 1\r\n401\r\n",
         not_enough_points_message},
        {"huge.txt", 16, "NPOINTS\t2000000\r\nXYDATA\r\n400 1\r\n", "Number of data points>100000. No data imported!"},
    };
    for (const refused_file& file : files) {
        SCOPED_TRACE(file.name.toStdString());
        const QString path = write(file.name, file.contents);
        for_both_models([&](auto& spectrum) {
            import_data_from_file(spectrum, path, file.format, 0);
            expect_untouched(spectrum);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{file.message});
        });
    }
    for (const int32_t format : {3, 16}) {
        for_both_models([&](auto& spectrum) {
            import_data_from_file(spectrum, missing(), format, 0);
            expect_untouched(spectrum);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{"File could not be opened: " + missing()});
        });
    }
}

TEST_F(text_readers, jasco_grids_in_both_directions)
{
    const QByteArray header = "TITLE\tsample\r\nXUNITS\tNANOMETERS\r\nFIRSTX\t800\r\nLASTX\t200\r\n"
                              "NPOINTS\t3\r\nXYDATA\r\n";
    const QString falling = write("falling.txt", "DELTAX\t-300\r\n" + header + "800\t1\r\n500 2 rest\r\n200\r\n3\r\n");
    for_both_models([&](auto& spectrum) {
        spectrum.spectral_unit = spec_unit_type::wavenumber;
        EXPECT_TRUE(import_data_from_file(spectrum, falling, 16, 0));
        EXPECT_EQ(spectrum.min, 200.0f);
        EXPECT_EQ(spectrum.max, 800.0f);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{3, 2, 1}));
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
        EXPECT_TRUE(scripted_dialogs().log.empty());
    });
    const QString rising =
        write("rising.txt", "DELTAX 300\r\nXUNITS\tWAVENUMBERS\r\nFIRSTX\t200\r\nLASTX\t800\r\nNPOINTS 3\r\n"
                            "XYDATA\r\n200 1\r\n500 2\r\n800 3\r\n");
    for_both_models([&](auto& spectrum) {
        spectrum.spectral_unit = spec_unit_type::electronvolt;
        import_data_from_file(spectrum, rising, 16, 0);
        EXPECT_EQ(spectrum.min, 200.0f);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::electronvolt);
    });
}

TEST_F(text_readers, jasco_header_values_that_do_not_convert)
{
    const QString help = QStringLiteral("\n\u0013Please ask Halvik Hard- and Software for help.");
    const QString path = write("bad.txt", "DELTAX\tone\r\nFIRSTX\tx\r\nLASTX\t?\r\nNPOINTS\tmany\r\nXYDATA\r\n");
    for_both_models([&](auto& spectrum) {
        import_data_from_file(spectrum, path, 16, 0);
        // DELTAX 0: no values are read and the grid stays.
        expect_untouched(spectrum);
        EXPECT_EQ(scripted_dialogs().messages(),
                  (QStringList{"Error: DELTA not recognized!" + help, "Error: FIRSTX not recognized!" + help,
                               "Error: NPOINTS not recognized!" + help}));
    });
}

}  // namespace jcamp_jasco_format_test
