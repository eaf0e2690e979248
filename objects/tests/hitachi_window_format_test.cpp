// The Hitachi ASCII and WINDOW text readers, reached through the import dispatch.
#include "objects/formats/spectrum_import_export.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/tests/text_reader_test_support.h"

namespace hitachi_window_format_test {

using namespace text_reader_test_support;

const QString unexpected_unit = "Hitachi ASCII format: Unexpected file content.\n\rPlease send the file that "
                                "caused this error to " + support_address + ".";

QByteArray hitachi_file(const QByteArray& count, const QByteArray& unit, const QByteArray& values)
{
    return count + " points\r\n800\r\n300 nm\r\n" + unit + "\r\nunused\r\nunused\r\n" + values;
}

TEST_F(text_readers, hitachi_values_fill_the_grid_from_the_upper_end_down)
{
    const QString path = write("falling.asp", hitachi_file("4", "3", "1.5 rest\r\n2\r\n3e-1\r\n-4\r\n"));
    for_both_models([&](auto& spectrum) {
        spectrum.spectral_unit = spec_unit_type::micron;
        spectrum.data_changed = false;
        EXPECT_TRUE(import_data_from_file(spectrum, path, 18, 0));
        EXPECT_EQ(spectrum.min, 300.0f);
        EXPECT_EQ(spectrum.max, 800.0f);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{-4, 0.3f, 2, 1.5f}));
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
        EXPECT_TRUE(spectrum.data_changed);
        EXPECT_TRUE(scripted_dialogs().log.empty());
    });
    const QString rising = write("rising.asp", "2\n300\n800\n3\n\n\n5\n6\n");
    for_both_models([&](auto& spectrum) {
        import_data_from_file(spectrum, rising, 18, 0);
        EXPECT_EQ(spectrum.min, 300.0f);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{5, 6}));
    });
}

TEST_F(text_readers, hitachi_with_another_unit_says_so_and_keeps_the_unit)
{
    const QString path = write("ev.asp", hitachi_file("2", "2", "1\r\n2\r\n"));
    for_both_models([&](auto& spectrum) {
        spectrum.spectral_unit = spec_unit_type::electronvolt;
        import_data_from_file(spectrum, path, 18, 0);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{2, 1}));
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::electronvolt);
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{unexpected_unit});
    });
}

TEST_F(text_readers, hitachi_files_that_give_no_values)
{
    struct refused_file {
        QByteArray contents;
        QString message;
    };
    const std::vector<refused_file> files{
        {hitachi_file("1", "3", "1\r\n"), "Number of data points<1. No data imported!"},
        {hitachi_file("4", "3", "1\r\n2\r\n3\r\n"), not_enough_points_message},
        {hitachi_file("4", "3", "1\r\n2\r\n3,5\r\n4\r\n"), not_enough_points_message},
        {hitachi_file("2000000000", "3", "1\r\n2\r\n"), "Number of data points>100000. No data imported!"},
    };
    for (const refused_file& file : files) {
        SCOPED_TRACE(file.contents.constData());
        const QString path = write("refused.asp", file.contents);
        for_both_models([&](auto& spectrum) {
            import_data_from_file(spectrum, path, 18, 0);
            expect_untouched(spectrum);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{file.message});
        });
    }
    for_both_models([&](auto& spectrum) {
        import_data_from_file(spectrum, missing(), 18, 0);
        expect_untouched(spectrum);
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{"File could not be opened: " + missing()});
    });
}

TEST_F(text_readers, window_columns_from_long_to_short_wavelengths)
{
    const QString path = write("glazing.dat", "{ Optical data, comment line 0.1 0.2 0.3 0.4 }\r\n"
                                              "Wavelength  T  Rf  Rb\r\n"
                                              "\r\n"
                                              "0.500  0.90  0.07  0.08\r\n"
                                              " 0.400   0.80 0.06 0.07\r\n"
                                              "0.300 0.85 0.05 0.06\r\n");
    const std::vector<std::vector<float>> columns{{0.85f, 0.8f, 0.9f}, {0.05f, 0.06f, 0.07f}, {0.06f, 0.07f, 0.08f}};
    for (int32_t index = 1; index <= 3; ++index) {
        for_both_models([&](auto& spectrum) {
            spectrum.spectral_unit = spec_unit_type::wavenumber;
            import_data_from_file(spectrum, path, 20 + index, 0);
            EXPECT_EQ(spectrum.min, 300.0f);
            EXPECT_EQ(spectrum.max, 500.0f);
            EXPECT_EQ(spectrum.y_data, columns[static_cast<size_t>(index - 1)]);
            EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
            EXPECT_TRUE(scripted_dialogs().log.empty());
        });
    }
}

TEST_F(text_readers, window_files_without_three_usable_lines)
{
    const QString tabs = write("tabs.dat", "0.3\t0.85\t0.05\t0.06\r\n0.4\t0.8\t0.06\t0.07\r\n"
                                           "0.5\t0.9\t0.07\t0.08\r\n");
    const QString short_file = write("short.dat", "0.3 0.85 0.05 0.06\r\n0.4 0.8\r\n{0.5 0.9 0.07 0.08\r\n"
                                                  "0.6 0.9 0.07 0.08\r\n");
    for (const QString& path : {tabs, short_file}) {
        for_both_models([&](auto& spectrum) {
            import_data_from_file(spectrum, path, 22, 0);
            expect_untouched(spectrum);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{not_enough_points_message + "\n\r" + path});
        });
    }
}

}  // namespace hitachi_window_format_test
