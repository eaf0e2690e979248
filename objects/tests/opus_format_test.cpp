// OPUS files: the choice of blocks, the sample texts, falling axes, the x window, the factor, and
// files that give no spectrum.
#include "objects/formats/opus_format.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/tests/instrument_file_builders.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace opus_format_test {

using namespace spectrum_file_test_support;
using namespace instrument_file_builders;

using opus_format = scratch_folder_test;

// The directory lists the pair of kind 1 first, yet the pair of kind 3 has to win, so taking the
// first data block found would fail here. The unit starts as nanometer and must end as wavenumber,
// which shows that the import sets it.
TEST_F(opus_format, ratio_blocks_before_single_channels)
{
    // The record XYZ has to be skipped to reach the texts behind it. SNM carries blanks at both
    // ends to tell the stored text, which keeps them, from its trimmed copy in the joined comment.
    const QByteArray sample = record("XYZ", "abcd") + text_record("SNM", " A ") + text_record("SFM", "B") + end_record +
                              text_record("CNM", "after the end");
    const QString path = file_with(opus_file({
        {data_block(1), values({1, 2, 3})},
        {status_block(1), status(3, 400, 402)},
        {data_block(3), values({0.5f, 0.25f, 0.125f})},
        {status_block(3), status(3, 1000, 1002, 2.0)},
        {sample_block, sample},
    }));
    nv_generic_y_field spectrum(QStringLiteral("s"));
    spectrum.spectral_unit = spec_unit_type::nanometer;
    import_data_from_file(spectrum, path, 7, 0);
    EXPECT_EQ(spectrum.min, 1000);
    EXPECT_EQ(spectrum.max, 1002);
    // The factor 2.0 given to status turns the stored 0.5, 0.25 and 0.125 into 1, 0.5 and 0.25.
    // These are exact as floats, so they can be compared for equality.
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 0.5f, 0.25f}));
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::wavenumber);
    EXPECT_EQ(spectrum.SNM_comment, QStringLiteral(" A "));
    EXPECT_EQ(spectrum.SFM_comment, QStringLiteral("B"));
    EXPECT_EQ(spectrum.CNM_comment, QString());
    EXPECT_EQ(spectrum.comment, QStringLiteral("A  B  "));
    EXPECT_TRUE(scripted_dialogs().log.empty());

    // Single channels alone are taken by the second search, without CSF at the factor 1.
    Tgeneric_y_field form;
    // Kind 2 comes first and is complete, but kind 1 is taken: min is 500, not 400. The two pairs
    // also differ in whether status or data comes first, so pairing must not depend on the
    // directory order.
    form.import_opus(file_with(opus_file({
        {status_block(2), status(3, 400, 402)},
        {data_block(2), values({1, 2, 3})},
        {data_block(1), values({4, 5, 6})},
        {status_block(1), status(3, 500, 502)},
    })));
    EXPECT_EQ(form.min, 500);
    EXPECT_EQ(form.y_data, (std::vector<float>{4, 5, 6}));
    // Without a sample block the three texts are empty, and the two separators of two blanks
    // between them remain.
    EXPECT_EQ(form.comment, QStringLiteral("    "));
}

TEST_F(opus_format, falling_axes_and_windows)
{
    // 6601 points from 400 to 7000 give a step of exactly 1, so a point at x has the index x - 400
    // in a rising spectrum.
    const std::vector<float> data = counting(6601);
    const QString falling =
        file_with(opus_file({{status_block(3), status(6601, 7000, 400)}, {data_block(3), values(data)}}));
    nv_generic_y_field spectrum(QStringLiteral("s"));
    spectrum.import_opus(falling);
    EXPECT_EQ(spectrum.min, 400);
    EXPECT_EQ(spectrum.max, 7000);
    ASSERT_EQ(spectrum.no_points, 6601);
    // The first stored value, 0, belongs to x = 7000. The spectrum is held with rising x, so the
    // import has to reverse the values as well as swap the ends.
    EXPECT_EQ(spectrum.y_data[6600], 0);
    EXPECT_EQ(spectrum.y_data[0], 6600);

    // Index 3590 is x = 3990 and index 3611 is x = 4011: the window takes one grid point beyond
    // the upper bound 4010, 22 values in all.
    std::vector<float> window_values;
    for (int i = 3590; i <= 3611; ++i)
        window_values.push_back(static_cast<float>(i));
    // A name of its own keeps this file beside the falling one, which is read again below.
    const QString rising = file_with(
        opus_file({{status_block(3), status(6601, 400, 7000)}, {data_block(3), values(data)}}), QStringLiteral("up.0"));
    spectrum.import_opus_partial(rising, 3990, 4010);
    EXPECT_EQ(spectrum.min, 3990);
    EXPECT_EQ(spectrum.max, 4011);
    EXPECT_EQ(spectrum.y_data, window_values);

    // The same window of the falling file: the same grid, its values counted from the other end.
    std::vector<float> falling_window;
    for (int i = 3590; i <= 3611; ++i)
        falling_window.push_back(static_cast<float>(6600 - i));
    spectrum.import_opus_partial(falling, 3990, 4010);
    EXPECT_EQ(spectrum.min, 3990);
    EXPECT_EQ(spectrum.max, 4011);
    EXPECT_EQ(spectrum.y_data, falling_window);

    // Bounds beyond the ends stop at the ends; a negative upper bound reaches the end.
    spectrum.import_opus_partial(rising, 6990, 9000);
    EXPECT_EQ(spectrum.min, 6990);
    EXPECT_EQ(spectrum.max, 7000);
    EXPECT_EQ(spectrum.no_points, 11);
    spectrum.import_opus_partial(rising, 6995, -1);
    EXPECT_EQ(spectrum.no_points, 6);
}

TEST_F(opus_format, files_that_give_no_spectrum)
{
    const QString no_data = QStringLiteral("This OPUS-File contains no valid data!");
    const QString old_structure = QStringLiteral("This OPUS-File has an old structure - at the moment not readable !");
    const QString cut = QStringLiteral("OPUS import: the file ends before its data is complete!\n\r<file>");
    const QString empty = QStringLiteral("OPUS import: the file is empty!\n\r<file>");
    QByteArray past_the_end = opus_file({{status_block(3), status(3, 1, 3)}, {data_block(3), values({1, 2, 3})}});
    // Three floats take 12 bytes, so 13 cuts off more than the length of the values. This is
    // reported as an old structure, unlike a block whose values merely run out: 4 points need 16
    // bytes where 12 are stored.
    past_the_end.chop(13);
    QByteArray without_end = status(3, 1, 3);
    without_end.chop(end_record.size());
    QByteArray directory_beyond = opus_file({{status_block(3), status(3, 1, 3)}, {data_block(3), values({1, 2, 3})}});
    directory_beyond.truncate(30);
    struct failed_case {
        const char* what;
        QByteArray file;
        QStringList messages;
    };
    const std::vector<failed_case> cases = {
        {"no data block", opus_file({{status_block(3), status(3, 1, 3)}, {sample_block, end_record}}), {no_data}},
        {"no status block", opus_file({{data_block(3), values({1, 2, 3})}}), {no_data}},
        {"status block without END",
         opus_file({{data_block(3), values({1, 2, 3})}, {status_block(3), without_end}}),
         {no_data}},
        {"no points", opus_file({{status_block(3), status(0, 1, 3)}, {data_block(3), values({})}}), {no_data}},
        {"block beyond the file", past_the_end, {old_structure}},
        {"values beyond the file",
         opus_file({{status_block(3), status(4, 1, 3)}, {data_block(3), values({1, 2, 3})}}),
         {cut}},
        {"directory beyond the file", directory_beyond, {cut}},
        {"empty file", "", {empty}},
    };
    for (const failed_case& c : cases) {
        scripted_dialogs().clear();
        Tgeneric_y_field spectrum;
        // Known contents from before the import reveal a reader that changes the spectrum first
        // and fails afterwards.
        fill(spectrum, 1, 2, {7, 8});
        spectrum.comment = QStringLiteral("kept");
        const QString path = file_with(c.file);
        EXPECT_FALSE(spectrum.import_opus(path)) << c.what;
        EXPECT_EQ(scripted_dialogs().messages(), QStringList(c.messages).replaceInStrings("<file>", path)) << c.what;
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8})) << c.what;
        // A successful import would have left wavenumber here.
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer) << c.what;
        EXPECT_EQ(spectrum.comment, QStringLiteral("kept")) << c.what;
    }

    scripted_dialogs().clear();
    nv_generic_y_field spectrum(QStringLiteral("s"));
    fill(spectrum, 1, 2, {7, 8});
    // A window outside the spectrum.
    spectrum.import_opus_partial(
        file_with(opus_file({{status_block(3), status(3, 400, 402)}, {data_block(3), values({1, 2, 3})}})), 500, 600);
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
}

}  // namespace opus_format_test
