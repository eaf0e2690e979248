// Perkin-Elmer files: the SP bytes written, spectra that do not fit the SP fields, both binary
// layouts read, the ASCII export read, and SP files written here read back.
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
    // As a member it is made anew for each test, after the scratch folder of the base class, and
    // is destroyed before it.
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
    // x values and the step are stored times 100: 800 gives 80000, 400 gives 40000, and the step
    // (800 - 400) / 400 = 1 gives 100. The divisor 4194304 at offset 28 is 2^22, the number of
    // integer steps to one unit of y.
    header.at(9).u8(4).i32(401).i32(80000).i32(40000).i16(100).u8(0).u8(2).at(28).i32(4194304).i32(0).i32(100);
    header.i16(1).i32(1).u8(1).at(58).i16(19).u8(0).u8(1).i16(5).i16(1).i16(8200).u8(1).i16(1).u8(2).i16(1);
    // The comment field holds 70 bytes, so 100 characters are cut to fit and cannot run into the
    // fields from offset 250 on.
    header.i16(0).i32(1).i16(502).at(146).text("%T").at(150).text("NM").at(176).text(QByteArray(70, 'c'));
    header.at(250).i16(256).i32(10000).at(512);
    const QByteArray bytes = file_bytes(path);
    // The size is asserted first because the reads below index into these bytes.
    ASSERT_EQ(bytes.size(), 512 + 4 * 401);
    EXPECT_EQ(bytes.left(512), header.bytes());
    // 0.25 x 2^22 = 1048576, and below it -511.5 x 2^22 = -2145386496, close to the lower end of a
    // 32-bit integer.
    EXPECT_EQ(int32_at(bytes, 512), 1048576);
    EXPECT_EQ(int32_at(bytes, 516), -2145386496);
    // 2^-23 scales to 0.5 and is rounded to 0, while 3 x 2^-23 scales to 1.5 and is rounded to 2.
    // Rounding halves upwards would give 1 here.
    EXPECT_EQ(int32_at(bytes, 520), 0);
    EXPECT_EQ(int32_at(bytes, 524), 2);

    nv_generic_y_field plain(QStringLiteral("s"));
    fill(plain, 400, 800, values);
    plain.comment = QStringLiteral("a\u00e4b");
    export_data_to_file(plain, path, 4);
    // The umlaut is one Latin-1 byte, so 3 characters and 67 blanks fill the 70 bytes. The literal
    // is split because a hex escape takes in every hex digit that follows, and "b" is one.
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
    // 512 x 2^22 is 2^31, one more than a 32-bit integer holds, and NaN has no integer at all. The
    // step has 16 bits: 327.68 gives 32768, one too many, and 1000 over two intervals gives 50000.
    // For 3e7 even x times 100 is too large for 32 bits.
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
    // A refused export must not leave a half-written or temporary file beside the old one.
    EXPECT_EQ(entries(scratch.path()), QStringList{"kept.sp"});

    // The largest step and values that fit.
    fill(spectrum, 0, 327.67f, {511.99f, -511.99f});
    spectrum.export_sp(path);
    EXPECT_EQ(int16_at(file_bytes(path), 22), 32767);
}

// An old-layout file: count, max x 100, min x 100, divisor, multiplier and the integers.
QByteArray old_layout_file(int32_t points, int32_t max, int32_t min, int32_t divisor, int32_t multiplier,
                           const std::vector<int32_t>& stored)
{
    binary_file_builder file;
    // The count, max and min follow each other at offsets 10, 14 and 18, and the integers start at
    // 512, as in the files written by the export.
    file.at(10).i32(points).i32(max).i32(min).at(28).i32(divisor).at(252).i32(multiplier).at(512);
    for (const int32_t value : stored)
        file.i32(value);
    return file.bytes();
}

// A new-layout file: "PE ", other bytes, "#GR", two bytes, the eleven lines (each ended by CR LF)
// and the integers.
QByteArray new_layout_file(const QList<QByteArray>& lines, const std::vector<int32_t>& stored)
{
    binary_file_builder file;
    // The lone "#G " before "#GR" checks that the search for the marker goes on after a partial
    // match.
    file.text("PE IR       ABC#G #GR\x01\x02");
    for (const QByteArray& line : lines)
        file.text(line + "\r\n");
    for (const int32_t value : stored)
        file.i32(value);
    return file.bytes();
}

QList<QByteArray> header_lines(const QByteArray& factor, const QByteArray& offset, const QByteArray& first_x,
                               const QByteArray& step, const QByteArray& points, const QByteArray& marker = "#DATA")
{
    return {"title", "date", factor, offset, first_x, step, points, "", "", "", marker};
}

TEST_F(perkin_elmer_format, the_old_layout)
{
    nv_generic_y_field spectrum(QStringLiteral("s"));
    spectrum.spectral_unit = spec_unit_type::wavenumber;
    // A value is stored x multiplier / (10000 x divisor). With 20000 and 2 that is 1, so the
    // integers come back unchanged and in file order, the first one at min.
    import_data_from_file(spectrum, file_with(old_layout_file(3, 80000, 40000, 2, 20000, {5, -7, 100000})), 5, 0);
    EXPECT_EQ(spectrum.max, 800);
    EXPECT_EQ(spectrum.min, 400);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{5, -7, 100000}));
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::wavenumber);

    // Fewer than 2 points read nothing.
    spectrum.import_perkin_elmer(file_with(old_layout_file(1, 80000, 40000, 2, 20000, {5})));
    // The 3 points are those of the read before.
    EXPECT_EQ(spectrum.no_points, 3);
}

TEST_F(perkin_elmer_format, the_new_layout)
{
    std::vector<int32_t> stored(401);
    for (int32_t i = 0; i < 401; ++i)
        stored[static_cast<size_t>(i)] = 2 * i;
    Tgeneric_y_field spectrum;
    // A value is stored x factor + offset. The first integer, 0, gives 1 and belongs to x = 800;
    // the last, 800, gives 401 at x = 400. With the negative step the values have to be reversed
    // to rise in x.
    spectrum.import_perkin_elmer(file_with(new_layout_file(header_lines("0.5", "1", "800", "-1", "401"), stored)));
    EXPECT_EQ(spectrum.max, 800);
    EXPECT_EQ(spectrum.min, 400);
    ASSERT_EQ(spectrum.no_points, 401);
    EXPECT_EQ(spectrum.y_data[400], 1);
    EXPECT_EQ(spectrum.y_data[0], 401);

    // Without "#DATA" in line 11 no value is read: the spectrum stays as it was.
    fill(spectrum, 1, 2, {7, 8});
    EXPECT_FALSE(spectrum.import_perkin_elmer(
        file_with(new_layout_file(header_lines("0.5", "1", "800", "2", "3", "#DAT"), {1, 2, 3}))));
    EXPECT_EQ(spectrum.min, 1);
    EXPECT_EQ(spectrum.max, 2);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
    // The log was not cleared in between, so this also shows that the successful read above gave
    // no message.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Perkin-Elmer import: no line \"#DATA\" before the values!")});
}

TEST_F(perkin_elmer_format, new_layout_headers_that_do_not_convert)
{
    struct failed_case {
        QList<QByteArray> lines;
        QString message;
    };
    // One field is wrong in each case, so the message proves which field was refused. The code for
    // G4 is the position of the first bad character counted from 1: 4 for the "x" in "0.5x", 1 for
    // an empty text. Unlike the ASCII export, this header takes no decimal comma, and the count
    // must be written as an integer.
    const std::vector<failed_case> cases = {
        {header_lines("0.5x", "1", "800", "-1", "3"),
         QStringLiteral("Error converting string G4 to floating point number! Error code:4")},
        {header_lines("", "1", "800", "-1", "3"),
         QStringLiteral("Error converting string G4 to floating point number! Error code:1")},
        {header_lines("1", "1,5", "800", "-1", "3"),
         QStringLiteral("Error converting string G5 to floating point number!")},
        {header_lines("1", "1", "8OO", "-1", "3"),
         QStringLiteral("Error converting string G6 to floating point number!")},
        {header_lines("1", "1", "800", "step", "3"),
         QStringLiteral("Error converting string G7 to floating point number!")},
        {header_lines("1", "1", "800", "-1", "3.0"), QStringLiteral("Error converting string G8 to integer!")},
    };
    for (const failed_case& c : cases) {
        scripted_dialogs().clear();
        nv_generic_y_field spectrum(QStringLiteral("s"));
        fill(spectrum, 1, 2, {7, 8});
        spectrum.import_perkin_elmer(file_with(new_layout_file(c.lines, {1, 2, 3})));
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{c.message});
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
        EXPECT_EQ(spectrum.max, 2);
    }

    scripted_dialogs().clear();
    nv_generic_y_field spectrum(QStringLiteral("s"));
    fill(spectrum, 1, 2, {7, 8});
    // The file starts with "PE" but "#GR" does not occur, so the search runs to the end of the
    // file and has to stop there.
    spectrum.import_perkin_elmer(file_with("PE no marker #G R"));
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
}

TEST_F(perkin_elmer_format, short_files_are_failed_reads)
{
    QByteArray short_old = old_layout_file(3, 80000, 40000, 2, 20000, {1, 2, 3});
    short_old.chop(1);
    const QByteArray lines_cut = new_layout_file(header_lines("1", "0", "800", "1", "3"), {}).left(40);
    // The other inputs are an old layout short of one byte, a divisor of 0, a single byte, two
    // integers where three are announced, and a negative count. The "x" is wrapped because a
    // braced list in a range-for needs elements of one type.
    for (const QByteArray& bytes : {short_old, old_layout_file(3, 80000, 40000, 0, 20000, {1, 2, 3}), QByteArray("x"),
                                    lines_cut, new_layout_file(header_lines("1", "0", "800", "1", "3"), {1, 2}),
                                    new_layout_file(header_lines("1", "0", "800", "1", "-3"), {1, 2})}) {
        scripted_dialogs().clear();
        Tgeneric_y_field spectrum;
        fill(spectrum, 1, 2, {7, 8});
        object_file_dialog dialog = spectrum_import_dialog(false);
        dialog.file_name = file_with(bytes);
        dialog.filter_index = 5;
        EXPECT_FALSE(import_action(spectrum, dialog));
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
        EXPECT_EQ(spectrum.min, 1);
        // One entry means that a failure is reported once, not by the reader and again by
        // import_action.
        EXPECT_EQ(scripted_dialogs().log.size(), 1u);
    }
}

TEST_F(perkin_elmer_format, files_written_here_read_back)
{
    const std::vector<float> values = {0.0f, 12.5f, 99.99f, -100.0f, 0.001f, 511.9f};
    Tgeneric_y_field written;
    fill(written, 400, 900, values);
    const QString path = file(QStringLiteral("round.sp"));
    export_to_file_2(written, path, 5);

    nv_generic_y_field plain(QStringLiteral("s"));
    import_data_from_file(plain, path, 5, 0);
    EXPECT_EQ(plain.min, 400);
    EXPECT_EQ(plain.max, 900);
    ASSERT_EQ(plain.no_points, 6);
    // The tolerance is one integer step, 2^-22, while rounding loses at most half of one. Of these
    // values only 0.001 is changed: it scales to about 4194.3 and is stored as 4194.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(plain.y_data[i], values[i], std::ldexp(1.0, -22)) << i;
}

}  // namespace perkin_elmer_format_test
