// Perkin-Elmer files: the SP bytes written and spectra that do not fit the SP fields.
#include "objects/formats/perkin_elmer_format.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/tests/binary_file_builder.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace perkin_elmer_format_test {

using namespace spectrum_file_test_support;

class perkin_elmer_format : public scratch_folder_test {
protected:
    manual_ticks ticks;
};

TEST_F(perkin_elmer_format, the_sp_file_written)
{
    std::vector<float> values(401, 0.0f);
    values[0] = 0.25f;
    values[1] = -511.5f;
    values[2] = 1.0f / (1 << 23);  // half a step of the integers: to the even neighbour 2
    values[3] = 3.0f / (1 << 23);  // to 2
    Tgeneric_y_field spectrum;
    fill(spectrum, 400, 800, values);
    spectrum.comment = QString(100, u'c');
    const QString path = file(QStringLiteral("out.sp"));
    export_to_file_2(spectrum, path, 5);

    binary_file_builder header;
    header.at(9).u8(4).i32(401).i32(80000).i32(40000).i16(100).u8(0).u8(2).at(28).i32(4194304).i32(0).i32(100);
    header.i16(1).i32(1).u8(1).at(58).i16(19).u8(0).u8(1).i16(5).i16(1).i16(8200).u8(1).i16(1).u8(2).i16(1);
    header.i16(0).i32(1).i16(502).at(146).text("%T").at(150).text("NM").at(176).text(QByteArray(70, 'c'));
    header.at(250).i16(256).i32(10000).at(512);
    const QByteArray bytes = file_bytes(path);
    ASSERT_EQ(bytes.size(), 512 + 4 * 401);
    EXPECT_EQ(bytes.left(512), header.bytes());
    EXPECT_EQ(int32_at(bytes, 512), 1048576);
    EXPECT_EQ(int32_at(bytes, 516), -2145386496);
    EXPECT_EQ(int32_at(bytes, 520), 0);
    EXPECT_EQ(int32_at(bytes, 524), 2);

    nv_generic_y_field plain(QStringLiteral("s"));
    fill(plain, 400, 800, values);
    plain.comment = QStringLiteral("a\u00e4b");
    export_data_to_file(plain, path, 4);
    EXPECT_EQ(file_bytes(path).mid(176, 70), QByteArray("a\xe4"
                                                        "b") +
                                                 QByteArray(67, ' '));
}

TEST_F(perkin_elmer_format, spectra_that_do_not_fit_the_fields_are_refused)
{
    struct refused_case {
        float min;
        float max;
        std::vector<float> values;
    };
    const std::vector<refused_case> cases = {
        {400, 800, {0, 512, 1}}, {400, 800, {0, -512.5f, 1}}, {400, 800, {0, NAN, 1}},
        {0, 327.68f, {1, 2}},    {0, 1000, {1, 2, 3}},        {0, 3e7f, {1, 2}},
    };
    const QString path = file(QStringLiteral("kept.sp"));
    ASSERT_TRUE(write_file(path, "old"));
    nv_generic_y_field spectrum(QStringLiteral("s"));
    for (const refused_case& c : cases) {
        scripted_dialogs().clear();
        fill(spectrum, c.min, c.max, c.values);
        spectrum.export_sp(path);
        EXPECT_EQ(scripted_dialogs().messages().size(), 1) << c.max;
        EXPECT_EQ(file_bytes(path), QByteArray("old"));
    }
    EXPECT_EQ(entries(scratch.path()), QStringList{"kept.sp"});

    // The largest step and values that fit.
    fill(spectrum, 0, 327.67f, {511.99f, -511.99f});
    spectrum.export_sp(path);
    EXPECT_EQ(int16_at(file_bytes(path), 22), 32767);
}

}  // namespace perkin_elmer_format_test
