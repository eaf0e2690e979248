// SPC files: the bytes written and the exponent chosen, both layouts read with their value
// conversions, the subfile question, separate x values, damaged files, and files written here
// read back by both models.
#include "objects/formats/spc_format.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/tests/binary_file_builder.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace spc_format_test {

using namespace spectrum_file_test_support;

class spc_format : public scratch_folder_test {
protected:
    // As a member it is in place before the body of each test starts and goes before the scratch
    // folder of the base class does.
    manual_ticks ticks;
};

// A new-layout file: header, optional x values, then per subfile its header (with the
// parameter) and the 4-byte values.
QByteArray new_layout_file(uint8_t flags, uint8_t exponent, double first_x, double last_x,
                           const std::vector<std::vector<int32_t>>& subfiles, const std::vector<float>& x = {},
                           const std::vector<float>& parameters = {})
{
    // The count comes from the first subfile, so the subfiles must not be empty as a list and
    // should all have the same length.
    const auto points = static_cast<int32_t>(subfiles.front().size());
    binary_file_builder file;
    // Puts the flags at byte 0, the layout letter at 1, the exponent at 3, the number of points at
    // 4 and the two x limits at 8 and 16. The subfile count follows at 24, and the header is
    // filled up to 512.
    file.u8(flags).u8('K').u8(0).u8(exponent).i32(points).f64(first_x).f64(last_x);
    file.i32(static_cast<int32_t>(subfiles.size())).at(512);
    for (const float value : x)
        file.f32(value);
    for (size_t s = 0; s < subfiles.size(); ++s) {
        // Each subfile header takes 32 bytes: four of zeros, four for the parameter and 24 of
        // filling. The size has to be taken after the first eight bytes are written, which the
        // evaluation order of C++17 guarantees for such a chain.
        file.i32(0).f32(s < parameters.size() ? parameters[s] : 0.0f).at(file.size() + 24);
        for (const int32_t value : subfiles[s])
            file.i32(value);
    }
    return file.bytes();
}

// Gives the bit pattern of a float, so that files of floats can go through the same integer lists.
// Copying the bytes avoids reading a float through an int pointer, which the language does not
// allow.
int32_t float_bits(float value)
{
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST_F(spc_format, the_exponent_and_the_stored_integers)
{
    struct written_case {
        std::vector<float> values;
        uint8_t exponent;
        std::vector<int32_t> stored;
    };
    const std::vector<written_case> cases = {
        {{0, 0.5f}, 1, {0, 1073741824}},
        {{0, 1}, 2, {0, 1073741824}},
        {{0, 50, 100}, 8, {0, 838860800, 1677721600}},
        {{0, 0, 0}, 0, {0, 0, 0}},
        {{-300, 10}, 10, {-1258291200, 41943040}},
        {{-1, -0.25f}, 2, {-1073741824, -268435456}},
    };
    // A value is stored as value times 2 to the power of (32 - exponent), with the smallest
    // exponent that keeps the largest magnitude below 2 to the power of 31. For 100, exponent 7
    // would give 3355443200, too much, and 8 gives 1677721600. The magnitude decides, so -1 gets
    // exponent 2 just as 1 does, although -2147483648 would still fit.
    for (const written_case& c : cases) {
        const std::optional<QByteArray> bytes = spc_file_contents(400, 800, c.values);
        ASSERT_TRUE(bytes);
        // The values start at 544, after the file header of 512 bytes and the one subfile header
        // of 32.
        ASSERT_EQ(bytes->size(), 544 + 4 * qsizetype(c.values.size()));
        EXPECT_EQ(uint8_t(bytes->at(3)), c.exponent);
        for (size_t i = 0; i < c.stored.size(); ++i)
            EXPECT_EQ(int32_at(*bytes, 544 + 4 * qsizetype(i)), c.stored[i]) << i;
    }
}

TEST_F(spc_format, the_file_written_through_the_dispatch)
{
    nv_generic_y_field spectrum(QStringLiteral("s"));
    fill(spectrum, 400.5f, 800.25f, {1, 2, 3});
    // The format number differs between the two entry points: 3 here and 4 for export_to_file_2
    // below, with the same bytes expected from both.
    export_data_to_file(spectrum, file(QStringLiteral("out.spc")), 3);
    binary_file_builder expected;
    expected.u8(0).u8('K').u8(0).u8(3).i32(3).f64(400.5).f64(800.25).i32(1).at(544);
    // The largest value 3 needs exponent 3, so the factor is 2 to the power of 29 and 1 is stored
    // as 536870912.
    expected.i32(536870912).i32(1073741824).i32(1610612736);
    EXPECT_EQ(file_bytes(file(QStringLiteral("out.spc"))), expected.bytes());

    Tgeneric_y_field form;
    fill(form, 400.5f, 800.25f, {1, 2, 3});
    export_to_file_2(form, file(QStringLiteral("form.spc")), 4);
    EXPECT_EQ(file_bytes(file(QStringLiteral("form.spc"))), expected.bytes());
}

TEST_F(spc_format, values_that_fit_no_exponent_are_refused)
{
    nv_generic_y_field spectrum(QStringLiteral("s"));
    const QString path = file(QStringLiteral("kept.spc"));
    ASSERT_TRUE(write_file(path, "old"));
    // The value 1e38 is finite but is refused like the other two.
    for (const float bad : {NAN, INFINITY, 1e38f}) {
        scripted_dialogs().clear();
        fill(spectrum, 400, 402, {1, bad, 2});
        spectrum.export_spc(path);
        EXPECT_EQ(scripted_dialogs().messages().size(), 1) << bad;
        // The refusal has to come before the old file is touched, and the listing after the loop
        // shows that no partial file stays behind.
        EXPECT_EQ(file_bytes(path), QByteArray("old"));
    }
    EXPECT_EQ(entries(scratch.path()), QStringList{"kept.spc"});
}

TEST_F(spc_format, value_conversions_of_both_layouts)
{
    struct read_case {
        const char* what;
        QByteArray file;
        std::vector<float> values;
    };
    binary_file_builder old_layout;
    // The old layout has the letter M, a 16-bit exponent, the number of points as a float and a
    // header of 256 bytes.
    old_layout.u8(0).u8('M').i16(32).f32(2).f32(400).f32(401).at(256);
    // Each value is two 16-bit words, the high one first: FFFF FFFE is -2 and 0001 0000 is 65536.
    // Exponent 32 makes the factor 1. Read as plain 32-bit integers, the words would come out
    // swapped.
    old_layout.u16(0xFFFF).u16(0xFFFE).u16(0x0001).u16(0x0000);
    const std::vector<read_case> cases = {
        {"floats",
         new_layout_file(0, 128, 400, 402, {{float_bits(0.1f), float_bits(-7.5f), float_bits(1e30f)}}),
         {0.1f, -7.5f, 1e30f}},
        {"exponent 16", new_layout_file(0, 16, 400, 402, {{65536, -32768, 3}}), {1, -0.5f, 3.0f / 65536}},
        {"exponent byte 240",
         new_layout_file(0, 240, 400, 402, {{1 << 30, -(1 << 28), 0}}),
         {1.0f / (1 << 18), -1.0f / (1 << 20), 0}},
        {"old layout, high word first", old_layout.bytes(), {-2, 65536}},
    };
    // Exponent byte 128 marks values stored as floats. Otherwise the byte is signed, so 240 means
    // -16 and the factor is 2 to the power of -48, which turns 2 to the power of 30 into 2 to the
    // power of -18.
    for (const read_case& c : cases) {
        nv_generic_y_field spectrum(QStringLiteral("s"));
        // Set before the import to show that reading a file leaves the unit alone.
        spectrum.spectral_unit = spec_unit_type::micron;
        spectrum.import_spc(file_with(c.file));
        EXPECT_EQ(spectrum.y_data, c.values) << c.what;
        EXPECT_EQ(spectrum.no_points, int32_t(c.values.size())) << c.what;
        EXPECT_EQ(spectrum.min, 400) << c.what;
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::micron) << c.what;
        EXPECT_EQ(spectracalc_no_subfiles, 1) << c.what;
    }
}

TEST_F(spc_format, a_falling_axis_comes_out_rising)
{
    Tgeneric_y_field spectrum;
    spectrum.import_spc(file_with(new_layout_file(0, 32, 800, 600, {{1, 2, 3}})));
    EXPECT_EQ(spectrum.min, 600);
    EXPECT_EQ(spectrum.max, 800);
    // The values must turn round together with the limits: 1 belongs to 800 and so ends up last.
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{3, 2, 1}));
}

TEST_F(spc_format, the_subfile_question)
{
    const QString path =
        file_with(new_layout_file(0, 32, 400, 401, {{1, 2}, {3, 4}, {5, 6}}, {}, {10.5f, 20.5f, 30.5f}));
    Tgeneric_y_field spectrum;
    // Each of these replies makes the question come again: 0 and 4 lie outside 1 to 3, and the
    // others are no numbers. With the accepted 2 that makes the five entries expected in the log.
    for (const char* refused : {"0", "4", "two", ""})
        scripted_dialogs().queue_text(QString::fromLatin1(refused));
    scripted_dialogs().queue_text(QStringLiteral("2"));
    spectrum.import_spc(path);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{3, 4}));
    EXPECT_EQ(spectracalc_subfile_parameter, 20.5f);
    EXPECT_EQ(spectracalc_no_subfiles, 3);
    ASSERT_EQ(scripted_dialogs().log.size(), 5u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Select subfile"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("There are   3 subfiles. Read from "));

    // A cancelled question takes the last subfile.
    scripted_dialogs().clear();
    // No reply is queued, which counts as a cancelled question.
    spectrum.import_spc(path);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{5, 6}));
    EXPECT_EQ(spectracalc_subfile_parameter, 30.5f);

    // The subfile given, without a question; one outside the file is refused.
    scripted_dialogs().clear();
    nv_generic_y_field plain(QStringLiteral("s"));
    // The subfile number counts from 1, as in the question.
    plain.import_multi_spc(path, 1);
    EXPECT_EQ(plain.y_data, (std::vector<float>{1, 2}));
    EXPECT_EQ(spectracalc_subfile_parameter, 10.5f);
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_THROW(plain.import_multi_spc(path, 4), std::out_of_range);
    EXPECT_EQ(plain.y_data, (std::vector<float>{1, 2}));
}

TEST_F(spc_format, separate_x_values_in_both_models)
{
    // Flag 0x80 announces x values between the header and the first subfile. They skip 402, so the
    // spectrum needs a fifth point on an even grid from 400 to 404. It lies midway between 20 at
    // 401 and 40 at 403 and becomes 30.
    const QByteArray bytes = new_layout_file(0x80, 32, 0, 0, {{10, 20, 40, 50}}, {400, 401, 403, 404});
    Tgeneric_y_field form;
    nv_generic_y_field plain(QStringLiteral("s"));
    form.import_spc(file_with(bytes));
    plain.import_spc(file_with(bytes));
    EXPECT_EQ(form.min, 400);
    EXPECT_EQ(form.max, 404);
    EXPECT_EQ(form.y_data, (std::vector<float>{10, 20, 30, 40, 50}));
    EXPECT_EQ(plain.min, 400);
    EXPECT_EQ(plain.max, 404);
    EXPECT_EQ(plain.y_data, (std::vector<float>{10, 20, 30, 40, 50}));

    // The subfile reader leaves the x values aside.
    plain.import_multi_spc(file_with(bytes), 1);
    // Four points as stored, not the five of the even grid.
    EXPECT_EQ(plain.no_points, 4);

    // Falling x values give the same grid; equal ones cannot form one.
    plain.import_spc(file_with(new_layout_file(0x80, 32, 0, 0, {{50, 40, 20, 10}}, {404, 403, 401, 400})));
    EXPECT_EQ(plain.min, 400);
    EXPECT_EQ(plain.y_data, (std::vector<float>{10, 20, 30, 40, 50}));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    plain.import_spc(file_with(new_layout_file(0x80, 32, 0, 0, {{1, 2}}, {400, 400})));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Problem with xy-import: data interval is zero!")});
}

TEST_F(spc_format, damaged_files_leave_the_spectrum_as_it_was)
{
    // The old layout keeps its count as a float, which can hold NaN or a number beyond any
    // integer. Both have to be caught before the conversion, as C++ leaves its result undefined.
    binary_file_builder nan_count;
    nan_count.u8(0).u8('M').i16(32).f32(NAN).f32(400).f32(401).at(256).i32(0);
    binary_file_builder huge_count;
    huge_count.u8(0).u8('M').i16(32).f32(1e20f).f32(400).f32(401).at(256);
    binary_file_builder negative_count;
    negative_count.u8(0).u8('K').u8(0).u8(32).i32(-5).at(512);
    for (const QByteArray& bytes : {nan_count.bytes(), huge_count.bytes(), negative_count.bytes()}) {
        nv_generic_y_field spectrum(QStringLiteral("s"));
        fill(spectrum, 1, 2, {7, 8});
        scripted_dialogs().clear();
        spectrum.import_spc(file_with(bytes));
        EXPECT_EQ(scripted_dialogs().messages().size(), 1);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
    }

    QByteArray short_values = new_layout_file(0, 32, 400, 402, {{1, 2, 3}});
    short_values.chop(1);
    QByteArray short_subfiles = new_layout_file(0, 32, 400, 402, {{1, 2, 3}, {4, 5, 6}});
    // Takes away the three values of the second subfile but leaves its header, so the first
    // subfile alone is complete.
    short_subfiles.chop(12);
    QByteArray short_x = new_layout_file(0x80, 32, 400, 402, {{1, 2, 3}}, {400, 401, 402});
    // 520 bytes are the header and two of the three x values.
    short_x.truncate(520);
    binary_file_builder short_old;
    short_old.u8(0).u8('M').i16(32).f32(3).f32(400).f32(401).at(256).i32(1);
    for (const QByteArray& bytes : {short_values, short_subfiles, short_x, short_old.bytes(), QByteArray("K")}) {
        Tgeneric_y_field spectrum;
        fill(spectrum, 1, 2, {7, 8});
        scripted_dialogs().clear();
        object_file_dialog dialog = spectrum_import_dialog(false);
        dialog.file_name = file_with(bytes);
        dialog.filter_index = 4;
        EXPECT_FALSE(import_action(spectrum, dialog));
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{"SPC import: the file ends before its data is complete!\n\r" + dialog.file_name});
        // Only the error message is shown. The file with two subfiles must be refused before the
        // subfile question is asked.
        EXPECT_EQ(scripted_dialogs().log.size(), 1u);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
        EXPECT_EQ(spectrum.min, 1);
    }
    // A file that does not open is refused before the reader runs.
    scripted_dialogs().clear();
    Tgeneric_y_field spectrum;
    EXPECT_FALSE(import_data_from_file(spectrum, file(QStringLiteral("missing.spc")), 4, 0));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"File could not be opened: " + file(QStringLiteral("missing.spc"))});
}

TEST_F(spc_format, files_written_here_read_back)
{
    const std::vector<float> values = {0.0f, 12.5f, 99.99f, 100.0f, 0.001f, 55.55f};
    nv_generic_y_field written(QStringLiteral("s"));
    fill(written, 400, 900, values);
    const QString path = file(QStringLiteral("round.spc"));
    written.export_spc(path);

    nv_generic_y_field plain(QStringLiteral("s"));
    Tgeneric_y_field form;
    import_data_from_file(plain, path, 4, 0);
    import_data_from_file(form, path, 4, 0);
    for (const std::vector<float>* read : {&plain.y_data, &form.y_data}) {
        ASSERT_EQ(read->size(), values.size());
        // The largest value 100 gives exponent 8, so stored steps are 2 to the power of -24 apart.
        // A value may differ by one such step after the round trip.
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR((*read)[i], values[i], std::ldexp(1.0, 8 - 32)) << i;
    }
    EXPECT_EQ(plain.min, 400);
    EXPECT_EQ(form.max, 900);
    EXPECT_EQ(form.no_points, 6);
}

}  // namespace spc_format_test
