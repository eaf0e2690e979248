// Reading and writing spectra by format number and through the window commands: the resampling of
// x-y pairs onto the grid, the filters of both dialogs, the retrying import, the safe replacement
// of written files, the text forms of numbers and the reading of numbers from text files.
#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/plot/page_transform.h"
#include "foundation/tests/dialog_test_support.h"
#include "foundation/timing.h"
#include "objects/fields/range_dialog.h"
#include "objects/formats/io_paras.h"
#include "objects/formats/safe_file_replacement.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/formats/spectrum_text.h"
#include "objects/formats/standard_format.h"
#include "objects/formats/xy_text_format.h"
#include "objects/formats/xy_resampling.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace spectrum_import_export_test {

using namespace spectrum_file_test_support;

// Shown once when import_with_retries has used up its attempts.
const QString gave_up = QStringLiteral("Importing data failed 5 times - I have given up!");
// Shown by the resampling when the pairs yield no usable step; the grid then gets one point per
// pair.
const QString zero_interval = QStringLiteral("Problem with xy-import: data interval is zero!");

// Gives a test a folder of its own, removed with the fixture, and a clock under the test's
// control. That is why pauses can be compared as exact numbers of milliseconds.
class spectrum_files : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    QString file(const QString& name) const { return scratch.path() + u'/' + name; }

    manual_ticks ticks;
    QTemporaryDir scratch{QDir::homePath() + QStringLiteral("/spectrum-files-XXXXXX")};
};

// ---- Resampling ----

struct resampled {
    std::vector<float> values;
    std::vector<float> x;
};

// Takes the pairs by value because resample_xy_pairs puts them in order in place; the order it
// leaves is returned in x beside the resampled values.
resampled resample(std::vector<float> x, std::vector<float> y, pair_ordering ordering,
                   int32_t limit = resampling_limit)
{
    // The range comes from the smallest and largest x, not from the first and last, so descending
    // and shuffled pairs work too. Both are copied before the call, because the iterators would
    // point to other values once the pairs have moved.
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    const float min = *low;
    const float max = *high;
    resampled result;
    result.values = resample_xy_pairs(x, y, min, max, ordering, limit);
    result.x = x;
    return result;
}

// The smallest distance, 1 between 402 and 403, becomes the step: four points from 400 to 403.
// Position 401 has no pair of its own and gets the mean of its neighbours.
TEST(xy_resampling, pairs_onto_the_finest_grid_in_either_order)
{
    const float a = 1.0f;
    const float b = 2.0f;
    const float c = 7.5f;
    const std::vector<float> expected{a, (a + b) / 2, b, c};
    for (const pair_ordering ordering : {pair_ordering::reversal, pair_ordering::reversal_and_sorting}) {
        EXPECT_EQ(resample({400, 402, 403}, {a, b, c}, ordering).values, expected);
        const resampled reversed = resample({403, 402, 400}, {c, b, a}, ordering);
        EXPECT_EQ(reversed.values, expected);
        // The pairs themselves have been turned round, not just the result.
        EXPECT_EQ(reversed.x, (std::vector<float>{400, 402, 403}));
    }
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST(xy_resampling, values_are_interpolated_in_extended_precision)
{
    // 400 ... 410 in steps of 2.5 onto steps of 2.5: the pairs come back as they were.
    const resampled same = resample({400, 402.5f, 405, 407.5f, 410}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f},
                                    pair_ordering::reversal);
    EXPECT_EQ(same.values, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    // A third of the way between 0.1 and 0.4.
    const resampled third = resample({0, 1, 3}, {0.1f, 0.1f, 0.4f}, pair_ordering::reversal);
    ASSERT_EQ(third.values.size(), 4u);
    // The smallest distance of 1 gives the grid 0, 1, 2, 3. Index 2 is x = 2, halfway between the
    // pairs at 1 and 3, hence 0.1 plus half the difference, rounded to float once at the end.
    EXPECT_EQ(third.values[2], static_cast<float>(0.1L + (0.4L - 0.1f) / 2));
}

TEST(xy_resampling, the_number_of_points_stops_at_the_limit)
{
    // Steps that shrink to 0.001 over a range of 1000.
    const std::vector<float> x{0, 500, 999.999f, 1000};
    const std::vector<float> y{0, 1, 2, 3};
    // A step of about 0.001 over 1000 would need around a million points. The count is cut to the
    // limit, 10000 by default and 100000 with the large one.
    EXPECT_EQ(resample(x, y, pair_ordering::reversal).values.size(), 10000u);
    const resampled large = resample(x, y, pair_ordering::reversal, large_resampling_limit);
    ASSERT_EQ(large.values.size(), 100000u);
    // Even with the count cut, the grid still begins and ends on the outermost pairs.
    EXPECT_EQ(large.values.front(), 0.0f);
    EXPECT_EQ(large.values.back(), 3.0f);
    // The step that fits the range best below the limit is taken as it is.
    EXPECT_EQ(resample({0, 0.5f, 1000}, y, pair_ordering::reversal, large_resampling_limit).values.size(), 2001u);
}

TEST(xy_resampling, pairs_out_of_order)
{
    // The first x is below the last one, so reversal finds nothing to do and the step from 403
    // back to 401 remains.
    const std::vector<float> x{400, 403, 401, 404};
    const std::vector<float> y{0, 3, 1, 4};
    // Reversal alone leaves them: the step is negative, the grid gets one point per pair.
    const resampled kept = resample(x, y, pair_ordering::reversal);
    EXPECT_EQ(kept.x, x);
    EXPECT_EQ(kept.values.size(), 4u);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{zero_interval});
    // Sorted, they give five points from 400 to 404.
    scripted_dialogs().clear();
    const resampled sorted = resample(x, y, pair_ordering::reversal_and_sorting);
    // Sorted positions 400, 401, 403, 404 have the smallest distance 1. Position 402 lies between
    // the values 1 and 3 and gets 2.
    EXPECT_EQ(sorted.values, (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST(xy_resampling, many_pairs_sort_by_x_and_keep_the_order_of_equal_x)
{
    // 20000 pairs over 1000 positions: y counts the pairs in file order.
    std::vector<float> x;
    std::vector<float> y;
    for (int i = 0; i < 20000; ++i) {
        // 7919 shares no factor with 1000, so any 1000 successive pairs visit each position once.
        // Every position thus occurs 20 times, with y rising in file order.
        x.push_back(static_cast<float>(i * 7919 % 1000));
        y.push_back(static_cast<float>(i));
    }
    // Calls the ordering alone, without resampling; the mode also leaves out the reversal that the
    // other modes start with.
    order_pairs(x, y, pair_ordering::sorting);
    for (size_t i = 0; i + 1 < x.size(); ++i) {
        ASSERT_LE(x[i], x[i + 1]) << i;
        if (x[i] == x[i + 1]) {
            // Among equal x, y must keep rising: the sort has to be stable.
            ASSERT_LT(y[i], y[i + 1]) << i;
        }
    }
    EXPECT_EQ(y.front(), 0.0f);
}

// Passes of neighbour exchanges, the order the sorting must give: pairs of equal x keep their order
// and an x that is not a number compares false both ways, so nothing passes it.
void exchange_sort(std::vector<float>& x, std::vector<float>& y)
{
    // Ends with the first pass that exchanges nothing. The strict comparison leaves equal x in
    // place, and a NaN splits the list into runs sorted separately: 400, 5, NaN, 3, 2, 410 becomes
    // 5, 400, NaN, 2, 3, 410. The time grows with the square of the length, so this serves as a
    // reference for short lists.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < x.size(); ++i) {
            if (x[i] > x[i + 1]) {
                std::swap(x[i], x[i + 1]);
                std::swap(y[i], y[i + 1]);
                swapped = true;
            }
        }
    }
}

TEST(xy_resampling, sorting_gives_the_order_of_neighbour_exchanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Many equal positions (told apart by y) and a few walls that are not numbers.
    std::vector<float> scattered_x;
    std::vector<float> scattered_y;
    // A fixed start value and a simple generator give the same scattered list in each run.
    uint32_t state = 12345;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        // Puts NaN at the indexes 350, 1051, 1752 and 2453; the other x take whole values from 0
        // to 49, so many are equal.
        scattered_x.push_back(i % 701 == 350 ? nan : float((state >> 16) % 50));
        scattered_y.push_back(float(i));
    }
    // The lists cover repeated positions, NaN in the middle and at the front, and 0 beside -0,
    // which compare equal and so must keep their order.
    const std::vector<std::pair<std::vector<float>, std::vector<float>>> cases = {
        {{3, 1, 2, 1, 3, 0}, {0, 1, 2, 3, 4, 5}},
        {{400, 5, nan, 3, 2, 410}, {0, 1, 2, 3, 4, 5}},
        {{9, nan, 4, 1, nan, 8, 0, -0.0f, 2}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {{nan, 2, 1, 1}, {0, 1, 2, 3}},
        {scattered_x, scattered_y},
    };
    for (const auto& [x, y] : cases) {
        std::vector<float> expected_x = x;
        std::vector<float> expected_y = y;
        // Repeats the reversal that comes before the sorting, because it decides the order of
        // equal x. In the first case 3 > 0 turns the list round, and the sorted pairs then carry y
        // = 5, 3, 1, 2, 4, 0; without the reversal the two pairs at x = 1 would come as 1, 3.
        if (expected_x.front() > expected_x.back()) {
            std::reverse(expected_x.begin(), expected_x.end());
            std::reverse(expected_y.begin(), expected_y.end());
        }
        exchange_sort(expected_x, expected_y);
        std::vector<float> sorted_x = x;
        std::vector<float> sorted_y = y;
        // The range 0 to 1 has no meaning here and the resampled values are dropped; what counts
        // is the order left in the two vectors.
        resample_xy_pairs(sorted_x, sorted_y, 0, 1, pair_ordering::reversal_and_sorting, resampling_limit);
        ASSERT_EQ(sorted_x.size(), expected_x.size());
        for (size_t i = 0; i < sorted_x.size(); ++i) {
            // NaN is unequal even to itself, so its places are compared first and the values just
            // where there is a number.
            EXPECT_EQ(std::isnan(sorted_x[i]), std::isnan(expected_x[i])) << i;
            if (!std::isnan(expected_x[i])) {
                EXPECT_EQ(sorted_x[i], expected_x[i]) << i;
            }
        }
        EXPECT_EQ(sorted_y, expected_y);
    }

    // The largest files the readers take come in order at once, however they are shuffled.
    std::vector<float> x(static_cast<size_t>(large_resampling_limit));
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        // 7919 and 100000 share no factor, so this is a permutation of 0 to 99999. Setting y to
        // half of x shows afterwards whether the pairs stayed together.
        x[i] = float((i * 7919) % x.size());
        y[i] = x[i] / 2;
    }
    // The neighbour exchanges would take far too long for a list of this length, so the result is
    // checked by its properties instead.
    resample_xy_pairs(x, y, 0, float(x.size() - 1), pair_ordering::reversal_and_sorting, large_resampling_limit);
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(y[i], x[i] / 2) << i;
}

TEST(xy_resampling, equal_positions_give_no_infinite_values)
{
    const resampled same = resample({400, 400, 400}, {1, 2, 3}, pair_ordering::reversal_and_sorting);
    // Range and step are both 0, and interpolating between equal positions would divide by 0. All
    // three points get the first value instead.
    EXPECT_EQ(same.values, (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{zero_interval});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    scripted_dialogs().clear();
    // A distance to NaN gives no usable step either: the message appears and the grid has one
    // point per pair.
    EXPECT_EQ(resample({400, nan, 402}, {1, 2, 3}, pair_ordering::reversal).values.size(), 3u);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{zero_interval});
}

// ---- Filters and dialogs ----

TEST(spectrum_import_export, filters_of_both_windows)
{
    const QString form = spectrum_import_filter(false);
    const QStringList parts = form.split(u'|');
    // 27 formats, each a name followed by its pattern. Format n has its name at piece 2 * (n - 1),
    // so format 9 stands at piece 16 and format 25 at piece 48.
    ASSERT_EQ(parts.size(), 54);
    EXPECT_EQ(parts.mid(0, 6), (QStringList{"KELDO standard format", "*.std", "xy-format (spreadsheet)", "*.*",
                                            "JCAMP format", "*.dx"}));
    EXPECT_EQ(parts[16], QStringLiteral("Perkin-Elmer ASCII format"));
    EXPECT_EQ(parts[17], QStringLiteral("*.asc;*.sp"));
    EXPECT_EQ(parts.mid(40, 14),
              (QStringList{"WINDOW text file, transmission", "*.*", "WINDOW text file, reflectance front", "*.*",
                           "WINDOW text file, reflectance back", "*.*", "Optoplex P (Zeiss)", "*.csv",
                           "Te5 text file", "*.txt", "TohoSpec3100 import file", "*.dat", "Excel 2007", "*.xlsx"}));
    const QStringList view = spectrum_import_filter(true).split(u'|');
    ASSERT_EQ(view.size(), 54);
    QStringList differences;
    for (int i = 0; i < 54; ++i)
        if (view[i] != parts[i])
            differences << view[i];
    // Five names differ between the two windows while the patterns and the order agree, so a
    // format number means the same in both.
    EXPECT_EQ(differences,
              (QStringList{"Window text file, transmission", "Window text file, reflectance front",
                           "Window text file, reflectance back", "Tec5 textfile", "Excel file"}));
    // The export list has seven entries and its own numbering: 3 is SpectraCalc here but JCAMP in
    // the import list.
    EXPECT_EQ(spectrum_export_filter(),
              QStringLiteral("KELDO standard format|*.std|xy-format (spreadsheet)|*.xy|SpectraCalc format|*.spc|"
                             "Perkin-Elmer format|*.sp|Comma separated text file|*.csv|Woollam text file|*.dat|"
                             "Excel file|*.xlsx"));

    const object_file_dialog form_import = spectrum_import_dialog(false);
    // Filter indexes count from 1; 26 is the TohoSpec3100 entry, at pieces 50 and 51.
    EXPECT_EQ(form_import.filter_index, 26);
    EXPECT_EQ(form_import.file_name, QStringLiteral("*.std"));
    EXPECT_EQ(form_import.default_extension, QStringLiteral("std"));
    EXPECT_EQ(spectrum_import_dialog(true).filter, spectrum_import_filter(true));
    EXPECT_EQ(spectrum_export_dialog().filter_index, 1);
}

TEST_F(spectrum_files, format_numbers_outside_the_table_are_refused_and_change_nothing)
{
    const QString path = file(QStringLiteral("s.std"));
    nv_generic_y_field source(QStringLiteral("Source"));
    fill(source, 400, 500, {1, 2, 3});
    export_standard_2(source, path);
    const QByteArray written = file_bytes(path);
    QStringList refusals;
    // 0 and -1 lie below the table and 28 is one past its last import format.
    for (const int32_t format : {0, 28, -1}) {
        Tgeneric_y_field target;
        EXPECT_FALSE(import_data_from_file(target, path, format, 0));
        // 10 points starting at 1000 are the state of a newly made spectrum, so the refused import
        // has not touched it.
        EXPECT_EQ(target.no_points, 10);
        EXPECT_EQ(target.min, 1000.0f);
        EXPECT_FALSE(export_data_to_file(target, path, format));
        EXPECT_FALSE(export_to_file_2(target, path, format));
        const QString number = QString::number(format);
        // One refusal for each of the three calls above, in the order of the calls.
        refusals << "Import format not available: " + number << "Export format not available: " + number
                 << "Export format not available: " + number;
    }
    EXPECT_EQ(scripted_dialogs().messages(), refusals);
    scripted_dialogs().clear();
    // Format 1 reads the standard file.
    Tgeneric_y_field target;
    import_data_from_file(target, path, 1, 0);
    EXPECT_EQ(target.y_data, (std::vector<float>{1, 2, 3}));
    // The refused exports were given the path of an existing file, which must still hold the same
    // bytes.
    EXPECT_EQ(file_bytes(path), written);
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

// The dialogs' formats that have no reader or writer yet.
// Every filter of the dialogs has its reader and writer; numbers beyond them come only from stored settings.
const std::vector<int32_t> formats_without_reader{0, 28};
// 0 and the first number behind the list: 28 follows the 27 import formats, 8 the seven export
// formats.
const std::vector<int32_t> formats_without_writer{0, 8};

TEST_F(spectrum_files, formats_without_reader_or_writer_are_refused_and_change_nothing)
{
    const QString path = file(QStringLiteral("in.dat"));
    ASSERT_TRUE(write_file(path, "1\n400\n500\n3\n0\n0\n1\n2\n"));
    // Takes either model, since both have the members compared here.
    const auto unchanged = [](const auto& spectrum) {
        EXPECT_EQ(spectrum.min, 400.0f);
        EXPECT_EQ(spectrum.max, 500.0f);
        EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
        EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
    };
    for (const int32_t format : formats_without_reader) {
        SCOPED_TRACE(format);
        Tgeneric_y_field form;
        fill(form, 400, 500, {7, 8});
        nv_generic_y_field plain(QStringLiteral("Plain"));
        fill(plain, 400, 500, {7, 8});
        scripted_dialogs().clear();
        EXPECT_FALSE(import_data_from_file(form, path, format, 0));
        EXPECT_FALSE(import_data_from_file(plain, path, format, 0));
        unchanged(form);
        unchanged(plain);
        // One message for the older and one for the newer model.
        EXPECT_EQ(scripted_dialogs().messages(),
                  (QStringList(2, "Import format not available: " + QString::number(format))));
    }
    EXPECT_EQ(spectrum_import_filter_text(25, true), QStringLiteral("Tec5 textfile"));

    // The exports write nothing.
    for (const int32_t format : formats_without_writer) {
        SCOPED_TRACE(format);
        nv_generic_y_field plain(QStringLiteral("Plain"));
        fill(plain, 400, 500, {7, 8});
        scripted_dialogs().clear();
        const QString target = file(QStringLiteral("out-%1").arg(format));
        EXPECT_FALSE(export_data_to_file(plain, target, format));
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{"Export format not available: " + QString::number(format)});
        EXPECT_FALSE(QFile::exists(target));
    }
    // The dialog-free export is numbered as the imports: 3 has no writer there.
    Tgeneric_y_field form;
    scripted_dialogs().clear();
    // In the import numbering used by this function 3 is the JCAMP format, whereas
    // export_data_to_file would take 3 as SpectraCalc.
    EXPECT_FALSE(export_to_file_2(form, file(QStringLiteral("direct.dat")), 3));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Export format not available: 3"});
    // Also shows that no temporary file was left behind by the refused exports.
    EXPECT_EQ(entries(scratch.path()), QStringList{"in.dat"});
}

TEST_F(spectrum_files, the_dialogs_refuse_a_format_without_reader_or_writer)
{
    const QString path = file(QStringLiteral("in.dat"));
    ASSERT_TRUE(write_file(path, "anything\n"));
    const int32_t format = formats_without_reader.back();
    // Collects the modal dialogs that open. The list has to stay empty, because a refused format
    // must not lead on to the range dialog.
    scripted_modal_runner runner;

    // The older model: a failure without retries or range dialog; the choice is remembered.
    Tgeneric_y_field form;
    fill(form, 400, 500, {7, 8});
    object_file_dialog form_dialog = spectrum_import_dialog(false);
    form_dialog.take(path);
    form_dialog.filter_index = format;
    const int64_t start = my_gettickcount();
    EXPECT_FALSE(import_action(form, form_dialog));
    // The clock has not moved, so there were no pauses and hence no retries.
    EXPECT_EQ(my_gettickcount(), start);
    // Scripts the answer of the next file dialog: this path with this filter chosen.
    scripted_dialogs().queue_file(path, format);
    Import1Click(form, form_dialog);
    EXPECT_TRUE(runner.shown.isEmpty());
    EXPECT_EQ(form.last_importfilterindex, format);
    EXPECT_EQ(form.y_data, (std::vector<float>{7, 8}));

    // The newer model forgets nothing it had remembered.
    nv_generic_y_field plain(QStringLiteral("Plain"));
    // Presets a remembered file and index, so that keeping them can be told from never having set
    // them.
    plain.last_import_file = QStringLiteral("earlier.std");
    plain.last_import_filter_index = 1;
    object_file_dialog plain_dialog = spectrum_import_dialog(true);
    scripted_dialogs().queue_file(path, format);
    Import1Click(plain, plain_dialog);
    EXPECT_TRUE(runner.shown.isEmpty());
    EXPECT_EQ(plain.last_import_file, QStringLiteral("earlier.std"));
    EXPECT_EQ(plain.last_import_filter_index, 1);
    const QString refused = "Import format not available: " + QString::number(format);
    // Three refusals: one from import_action and one from each model's Import1Click.
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{refused, refused, refused}));

    // The export dialog remembers the choice, though nothing was written.
    object_file_dialog export_dialog = spectrum_export_dialog();
    const QString target = file(QStringLiteral("out.dat"));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(target, formats_without_writer.back());
    Export1Click(plain, export_dialog);
    EXPECT_FALSE(QFile::exists(target));
    // The export command stores the filter index even when the format is refused, unlike the
    // import of the newer model above.
    EXPECT_EQ(plain.last_export_filter_index, formats_without_writer.back());
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Export format not available: " + QString::number(formats_without_writer.back())});
}

// ---- Retrying import ----

TEST_F(spectrum_files, a_reader_that_always_fails_costs_five_attempts_and_changes_nothing)
{
    Tgeneric_y_field form;
    fill(form, 400, 800, {1, 2, 3}, spec_unit_type::nanometer);
    form.comment = QStringLiteral("measured");
    form.data_changed = false;
    int attempts = 0;
    std::vector<int64_t> attempt_times;
    const int64_t start = my_gettickcount();
    // Plays a reader that changes range, unit, comments and the changed flag and then throws.
    // Throwing means that another attempt may help, for instance while the file is still being
    // written.
    const bool read = import_with_retries(form, [&]() -> bool {
        ++attempts;
        attempt_times.push_back(my_gettickcount() - start);
        // A reader that got half way through the file.
        form.set_range(1, 2, 7, spec_unit_type::wavenumber);
        form.comment = QStringLiteral("half read");
        form.SNM_comment = QStringLiteral("sample");
        form.data_changed = true;
        throw stream_read_error();
    });
    EXPECT_FALSE(read);
    EXPECT_EQ(attempts, 5);
    // The attempts start 500 ms apart.
    EXPECT_EQ(attempt_times, (std::vector<int64_t>{0, 500, 1000, 1500, 2000}));
    // Five pauses, not four: the last failed attempt is followed by one as well before the command
    // gives up.
    EXPECT_EQ(my_gettickcount() - start, 2500);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{gave_up});
    EXPECT_EQ(form.min, 400.0f);
    EXPECT_EQ(form.max, 800.0f);
    EXPECT_EQ(form.no_points, 3);
    EXPECT_EQ(form.y_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(form.comment, QStringLiteral("measured"));
    EXPECT_EQ(form.spectral_unit, spec_unit_type::nanometer);
    EXPECT_TRUE(form.SNM_comment.isEmpty());
    // The changed flag is put back along with the data, so a failed import does not leave the
    // spectrum marked as changed.
    EXPECT_FALSE(form.data_changed);

    // Any exception counts, in the newer model as well.
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    fill(plain, 1, 2, {5, 6});
    scripted_dialogs().clear();
    EXPECT_FALSE(import_with_retries(plain, [&]() -> bool {
        plain.y_data[0] = 99;
        // An int is no std::exception, so the retry loop must catch exceptions of any type.
        throw 42;
    }));
    EXPECT_EQ(plain.y_data, (std::vector<float>{5, 6}));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{gave_up});
}

TEST_F(spectrum_files, a_reader_that_fails_twice_is_read_at_the_third_attempt)
{
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    fill(plain, 1, 2, {5, 6});
    int attempts = 0;
    const int64_t start = my_gettickcount();
    EXPECT_TRUE(import_with_retries(plain, [&] {
        // Writes the number of the attempt into the data; the 3 found at the end proves that the
        // result of the third attempt was kept.
        plain.y_data[1] = static_cast<float>(++attempts);
        if (attempts < 3)
            throw std::runtime_error("still being written");
        return true;
    }));
    EXPECT_EQ(attempts, 3);
    // Two failures cost two pauses of 500 ms, and the attempt that succeeds adds none.
    EXPECT_EQ(my_gettickcount() - start, 1000);
    EXPECT_EQ(plain.y_data, (std::vector<float>{5, 3}));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(spectrum_files, a_reader_that_refuses_the_file_runs_once_and_changes_nothing)
{
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    fill(plain, 1, 2, {5, 6});
    plain.comment = QStringLiteral("kept");
    int attempts = 0;
    const int64_t start = my_gettickcount();
    // Returning false, in contrast to throwing, is a final answer: there is no second attempt, no
    // pause and no message about giving up, yet the spectrum is restored in the same way.
    EXPECT_FALSE(import_with_retries(plain, [&] {
        ++attempts;
        plain.set_range(3, 4, 3, spec_unit_type::wavenumber);
        plain.comment = QStringLiteral("half read");
        return false;
    }));
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(my_gettickcount(), start);
    EXPECT_EQ(plain.min, 1.0f);
    EXPECT_EQ(plain.no_points, 2);
    EXPECT_EQ(plain.y_data, (std::vector<float>{5, 6}));
    EXPECT_EQ(plain.comment, QStringLiteral("kept"));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

// ---- Window commands ----

// Answers the next range dialog with OK, unchanged; shown tells whether it was the range dialog
// in mode 1.
void confirm_range_dialog(scripted_modal_runner& runner, bool& shown)
{
    // The answer has to be queued before the command that opens the dialog, since that command
    // does not return until the dialog is closed. The flag is captured by reference and must live
    // until then.
    runner.queue([&shown](QDialog& answered) {
        auto* dialog = qobject_cast<Trange_dialog*>(&answered);
        // Any other dialog leaves the flag as it was, so the caller's check of it fails.
        if (!dialog)
            return;
        // Mode 1 is recognised by the minimum editor being disabled.
        shown = dialog->windowTitle() == QStringLiteral("Spectral range") && !dialog->Minimum_editor->isEnabled();
        QTest::mouseClick(dialog->OK_button, Qt::LeftButton);
    });
}

TEST_F(spectrum_files, dialog_import_of_the_older_model)
{
    const QString path = file(QStringLiteral("in.std"));
    nv_generic_y_field source(QStringLiteral("Source"));
    fill(source, 400, 500, {1, 2, 3});
    export_standard_2(source, path);

    Tgeneric_y_field form;
    // Keeps the range dialog away, so this test needs no scripted answer for it.
    form.skip_range_dialog_after_import = true;
    object_file_dialog import_dialog = spectrum_import_dialog(false);

    // Cancelled: a full redraw and nothing remembered.
    paint_mode = 0;
    // No file has been queued, so the scripted file dialog answers as if it had been cancelled.
    Import1Click(form, import_dialog);
    EXPECT_EQ(paint_mode, 10);
    EXPECT_TRUE(form.last_import_file.isEmpty());
    EXPECT_EQ(form.last_importfilterindex, 1);
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].kind, QStringLiteral("open"));

    scripted_dialogs().queue_file(path, 1);
    Import1Click(form, import_dialog);
    EXPECT_EQ(form.y_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(form.last_import_file, path);
    EXPECT_EQ(form.last_importfilterindex, 1);

    // The remembered file and filter index also after an import that read nothing.
    const QString empty = file(QStringLiteral("empty.xy"));
    // Opening for writing creates the file with no bytes in it.
    QFile(empty).open(QIODevice::WriteOnly);
    scripted_dialogs().queue_file(empty, 2);
    Import1Click(form, import_dialog);
    EXPECT_EQ(form.last_import_file, empty);
    EXPECT_EQ(form.last_importfilterindex, 2);
    EXPECT_EQ(form.y_data, (std::vector<float>{1, 2, 3}));
    // The empty file was opened and read, but it has no pairs: a warning and the old data kept.
    // The older model has still stored its name and filter index.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Warning: not enough data points!\n\r" + empty});
}

// A file that does not open fails at once, whatever the reader: one message, no retries, no
// range dialog, the spectrum as it was; only the older model remembers the choice.
TEST_F(spectrum_files, a_file_that_does_not_open_fails_at_once)
{
    const QString missing = file(QStringLiteral("missing.asp"));
    const QStringList one_message{"File could not be opened: " + missing};
    scripted_modal_runner runner;

    Tgeneric_y_field form;
    fill(form, 400, 500, {1, 2, 3});
    object_file_dialog form_dialog = spectrum_import_dialog(false);
    // A few numbers from across the table, the first and the last format among them, so the check
    // for a missing file is not tied to one reader.
    for (const int32_t format : {18, 1, 4, 27}) {
        SCOPED_TRACE(format);
        scripted_dialogs().clear();
        EXPECT_FALSE(import_data_from_file(form, missing, format, 0));
        EXPECT_EQ(scripted_dialogs().messages(), one_message);
        EXPECT_EQ(form.y_data, (std::vector<float>{1, 2, 3}));
    }
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(missing, 18);
    // The same failure through the window command, which must not add a second message to the one
    // from the import.
    EXPECT_FALSE(Import1Click(form, form_dialog));
    EXPECT_EQ(scripted_dialogs().messages(), one_message);
    EXPECT_EQ(form.y_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(form.last_import_file, missing);
    EXPECT_EQ(form.last_importfilterindex, 18);

    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    fill(plain, 400, 500, {4, 5, 6});
    object_file_dialog plain_dialog = spectrum_import_dialog(true);
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(missing, 18);
    // The newer model sees the same failure but keeps its remembered file name empty.
    Import1Click(plain, plain_dialog);
    EXPECT_EQ(scripted_dialogs().messages(), one_message);
    EXPECT_EQ(plain.y_data, (std::vector<float>{4, 5, 6}));
    EXPECT_TRUE(plain.last_import_file.isEmpty());
    EXPECT_TRUE(runner.shown.isEmpty()) << runner.shown.join('|').toStdString();
}

TEST_F(spectrum_files, dialog_import_of_the_newer_model_asks_for_the_unit)
{
    const QString path = file(QStringLiteral("in.std"));
    nv_generic_y_field source(QStringLiteral("Source"));
    fill(source, 400, 500, {1, 2, 3});
    export_standard_2(source, path);

    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    object_file_dialog import_dialog = spectrum_import_dialog(true);
    scripted_dialogs().queue_file(path, 1);
    bool range_dialog_shown = false;
    scripted_modal_runner runner;
    // Queued before the command runs, because the range dialog opens inside it.
    confirm_range_dialog(runner, range_dialog_shown);
    Import1Click(plain, import_dialog);
    EXPECT_TRUE(range_dialog_shown);
    EXPECT_EQ(plain.y_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(plain.last_import_file, path);
    EXPECT_EQ(plain.last_import_filter_index, 1);
}

TEST_F(spectrum_files, the_newer_model_remembers_only_a_file_it_read)
{
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    object_file_dialog import_dialog = spectrum_import_dialog(true);
    // Fills in the choice without a dialog being shown, so import_action can be tested by itself.
    // The file does not exist yet, which makes the first import fail; the same choice succeeds
    // once the file has been written.
    import_dialog.take(file(QStringLiteral("in.std")));
    import_dialog.filter_index = 1;
    EXPECT_FALSE(import_action(plain, import_dialog));
    EXPECT_TRUE(plain.last_import_file.isEmpty());

    nv_generic_y_field source(QStringLiteral("Source"));
    fill(source, 400, 500, {1, 2, 3});
    export_standard_2(source, file(QStringLiteral("in.std")));
    EXPECT_TRUE(import_action(plain, import_dialog));
    EXPECT_EQ(plain.last_import_file, file(QStringLiteral("in.std")));
    EXPECT_EQ(plain.last_import_filter_index, 1);
}

TEST_F(spectrum_files, dialog_export_writes_the_chosen_format_and_remembers_it)
{
    nv_generic_y_field plain(QStringLiteral("Spectrum A"));
    fill(plain, 400, 402, {0.5f, 0.25f, 0.125f});
    object_file_dialog export_dialog = spectrum_export_dialog();
    const QString path = file(QStringLiteral("out.xy"));
    scripted_dialogs().queue_file(path, 2);
    QStringList asked;
    // Takes the place of running the dialog: it types the column formats into the form and reports
    // OK. The title is noted so that the number of dialogs can be checked too.
    const modal_runner previous = install_modal_runner([&asked](QDialog& dialog) {
        asked << dialog.windowTitle();
        // The cast to a reference throws if a dialog of another kind turns up, so a wrong dialog
        // cannot pass unnoticed.
        auto& format = dynamic_cast<Tio_paras_2&>(dialog);
        format.x_columnsize->setText(QStringLiteral("6"));
        format.x_decimals->setText(QStringLiteral("1"));
        format.columnsize->setText(QStringLiteral("8"));
        format.decimals->setText(QStringLiteral("3"));
        return int(QDialog::Accepted);
    });
    Export1Click(plain, export_dialog);
    // Puts the previous runner back at once, because the installed one refers to a local variable
    // of this test.
    install_modal_runner(previous);
    EXPECT_EQ(asked, QStringList{"x-y format (spreadsheet)"});
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Spectrum A: Save spectrum"));
    // x takes 6 characters with one decimal and y 8 characters with three, with nothing between
    // them: " 400.0" followed by "   0.500". Lines end with CR LF.
    EXPECT_EQ(file_bytes(path), QByteArray(" 400.0   0.500\r\n 401.0   0.250\r\n 402.0   0.125\r\n"));
    EXPECT_EQ(plain.last_export_file, path);
    EXPECT_EQ(plain.last_export_filter_index, 2);

    // Cancelled: nothing is written or remembered.
    Tgeneric_y_field form;
    // No file is queued for this second export, so the dialog counts as cancelled.
    Export1Click(form, export_dialog);
    EXPECT_TRUE(form.last_export_file.isEmpty());
    EXPECT_EQ(form.last_exportfilterindex, 1);
}

// ---- Safe replacement ----

TEST_F(spectrum_files, a_written_file_replaces_the_old_one_in_one_step)
{
    const fresh_message_board board;
    const QString target = file(QStringLiteral("spectrum.std"));
    // The old file is much longer than the new contents, so overwriting it in place would leave a
    // visible tail.
    ASSERT_TRUE(write_file(target, QByteArray(5000, 'o')));
    const int64_t start = my_gettickcount();
    EXPECT_TRUE(replace_file_safely(target, "new contents"));
    EXPECT_EQ(file_bytes(target), QByteArray("new contents"));
    // Whatever file was used on the way is gone; the target stands alone in the folder.
    EXPECT_EQ(entries(scratch.path()), QStringList{"spectrum.std"});
    // The pause before an existing file is replaced.
    EXPECT_EQ(my_gettickcount() - start, 200);
    EXPECT_TRUE(replace_file_safely(file(QStringLiteral("new.std")), "fresh"));
    // The total has not grown: a name that does not exist yet is written without the pause.
    EXPECT_EQ(my_gettickcount() - start, 200);
    EXPECT_EQ(board.lines(), QStringList{});
}

TEST_F(spectrum_files, a_folder_that_takes_no_files_keeps_the_old_file)
{
    const fresh_message_board board;
    const QString target = file(QStringLiteral("kept.std"));
    ASSERT_TRUE(write_file(target, "old contents"));
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    fill(plain, 400, 402, {1, 2, 3});
    {
        // Locks the folder for this block. It has to be unlocked before the fixture removes it,
        // which the guard's destructor does even when the test is skipped.
        const immutable_folder locked(scratch.path());
        if (!locked.applied())
            GTEST_SKIP() << "the file system cannot make a folder immutable";
        export_standard_2(plain, target);
        EXPECT_EQ(board.lines(), QStringList{"Error - file not exported!"});
        // The newer model adds a line to the board without opening it, whereas the older model
        // below brings the board up.
        EXPECT_FALSE(board.shown());
        Tgeneric_y_field form;
        fill(form, 400, 402, {1, 2, 3});
        export_standard_2(form, target);
        EXPECT_TRUE(board.shown());
    }
    EXPECT_EQ(file_bytes(target), QByteArray("old contents"));
    EXPECT_EQ(entries(scratch.path()), QStringList{"kept.std"});
}

TEST_F(spectrum_files, a_write_that_fails_half_way_keeps_the_old_file)
{
    const fresh_message_board board;
    const QString target = file(QStringLiteral("kept.xy"));
    ASSERT_TRUE(write_file(target, "old contents"));
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    // 1000 lines, each with two numbers and CR LF, come to several times the 1000 bytes allowed
    // below, so the write breaks off in the middle.
    fill(plain, 400, 400 + 999, std::vector<float>(1000, 0.5f));
    {
        // Holds for the whole process, so it is kept to this block and lifted before the results
        // are checked.
        const file_size_limit limit(1000);
        export_xy_2(plain, target);
    }
    EXPECT_EQ(board.lines(), QStringList{"Error - file not exported!"});
    EXPECT_EQ(file_bytes(target), QByteArray("old contents"));
    // The partly written file must be removed as well.
    EXPECT_EQ(entries(scratch.path()), QStringList{"kept.xy"});
}

TEST_F(spectrum_files, a_destination_that_cannot_be_replaced_keeps_what_it_holds)
{
    const fresh_message_board board;
    // A folder holding a file stands where the spectrum should go.
    const QString target = file(QStringLiteral("occupied.std"));
    // A file cannot be renamed onto a folder, and the file inside keeps the folder from being
    // removed as an empty one.
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_TRUE(write_file(target + QStringLiteral("/inside"), "inside"));
    EXPECT_FALSE(replace_file_safely(target, "contents", failure_display::board_line_only));
    EXPECT_EQ(board.lines(), QStringList{"Error - file not exported!"});
    EXPECT_EQ(entries(scratch.path()), QStringList{"occupied.std"});
    EXPECT_EQ(file_bytes(target + QStringLiteral("/inside")), QByteArray("inside"));
}

// ---- Numbers as text ----

TEST(spectrum_text, number_forms_of_the_writers)
{
    // A sign or a blank, 15 significant digits and an exponent of four digits, always 23
    // characters for the values tested here.
    EXPECT_EQ(long_exponent_text(400), QStringLiteral(" 4.00000000000000E+0002"));
    // The value nearest to 0.1 in float is slightly larger, and 15 digits are enough to show it.
    EXPECT_EQ(long_exponent_text(0.1f), QStringLiteral(" 1.00000001490116E-0001"));
    EXPECT_EQ(long_exponent_text(-2.5e-7f).size(), 23);
    EXPECT_TRUE(long_exponent_text(-2.5e-7f).startsWith(u'-'));
    EXPECT_EQ(long_exponent_text(0), QStringLiteral(" 0.00000000000000E+0000"));

    struct fixed_case {
        float value;
        int32_t width;
        int32_t decimals;
        const char* text;
    };
    // Shorter numbers are padded on the left, longer ones are never cut. A negative number keeps
    // its sign even when it rounds to zero. Decimals of -1 select the exponent form, as in 1234.5
    // becoming 1.235E+0003.
    for (const fixed_case& c : std::initializer_list<fixed_case>{
             {0.5f, 10, 5, "   0.50000"},
             {12.34567f, 6, 5, "12.34567"},  // wider than its column: written whole
             {1000, 6, 1, "1000.0"},
             {-0.04f, 6, 1, "  -0.0"},
             {-0.004f, 0, 2, "-0.00"},
             {3, 4, 0, "   3"},
             {1234.5f, 12, -1, " 1.235E+0003"},
             {1.5f, 300, 1, nullptr},
         }) {
        const QString text = fixed_number_text(c.value, c.width, c.decimals);
        // The case without a text is the wide column: 297 blanks and the three characters of 1.5
        // make up its 300.
        const QString expected = c.text ? QString::fromLatin1(c.text) : QString(297, u' ') + QStringLiteral("1.5");
        EXPECT_EQ(text, expected) << c.value;
    }
}

TEST(spectrum_text, pieces_of_lines_as_numbers)
{
    struct piece_case {
        const char* piece;
        bool number;
        float value;
    };
    // Blanks are accepted before a number but not behind it; a decimal comma, an empty piece and
    // letters among the digits are refused.
    for (const piece_case& c : std::initializer_list<piece_case>{
             {"  400", true, 400},
             {"-1.5e3", true, -1500},
             {"0.5 ", false, 0},
             {"0,5", false, 0},
             {"", false, 0},
             {"4OO", false, 0},
         }) {
        float value = -1;
        EXPECT_EQ(number_from_piece(QString::fromLatin1(c.piece), value), c.number) << c.piece;
        if (c.number) {
            EXPECT_EQ(value, c.value) << c.piece;
        }
    }
    // Pieces are cut to 255 characters: a number that starts behind them is not read.
    float value = 0;
    // The digit is character 256 and is cut off, leaving nothing but blanks. With 254 blanks it is
    // character 255 and just fits.
    EXPECT_FALSE(number_from_piece(QString(255, u' ') + QStringLiteral("1"), value));
    EXPECT_TRUE(number_from_piece(QString(254, u' ') + QStringLiteral("1"), value));
}

TEST_F(spectrum_files, numbers_read_from_a_text_file)
{
    const QString path = file(QStringLiteral("numbers.txt"));
    // Mixes tabs and blanks with the three line ends CR LF, LF and a single CR, so each kind is
    // met by one of the reads below.
    ASSERT_TRUE(write_file(path, "  1.5\t-2e3 rest of line\r\n\r\n7 8\nlast line\r0,5 9"));
    text_number_reader in(path);
    float value = 0;
    int32_t whole = 0;
    EXPECT_TRUE(in.read_number(value));
    EXPECT_EQ(value, 1.5f);
    EXPECT_TRUE(in.read_number(value));
    EXPECT_EQ(value, -2000.0f);
    // Reading a number stops right behind its last digit, so the blank that follows belongs to the
    // rest of the line.
    EXPECT_EQ(in.read_line_rest(), QStringLiteral(" rest of line"));
    in.skip_line();
    // Line ends are passed over before a number.
    EXPECT_TRUE(in.read_integer(whole));
    EXPECT_EQ(whole, 7);
    // Drops the unread 8 together with the line end.
    in.skip_line();
    // The line is ended by a single CR, which must not become part of the text.
    EXPECT_EQ(in.read_line_rest(), QStringLiteral("last line"));
    in.skip_line();
    // A decimal comma is no number, and the error state stays.
    EXPECT_FALSE(in.read_number(value));
    EXPECT_EQ(value, 0.0f);
    // The 9 that follows would be readable, but after a failure further reads fail too, so a
    // caller can read several numbers and ask failed() once at the end.
    EXPECT_FALSE(in.read_integer(whole));
    EXPECT_TRUE(in.failed());

    // A number missing at the end of the file fails as well.
    const QString short_file = file(QStringLiteral("short.txt"));
    ASSERT_TRUE(write_file(short_file, "3 \r\n"));
    text_number_reader ended(short_file);
    // The blank and the line end behind the 3 do not count as an error; the reader fails when
    // another number is asked for.
    EXPECT_TRUE(ended.read_integer(whole));
    EXPECT_FALSE(ended.failed());
    EXPECT_FALSE(ended.read_number(value));
    EXPECT_TRUE(ended.failed());
    text_number_reader missing(file(QStringLiteral("missing.txt")));
    // A file that does not open puts the reader into the failed state from the start, and reads
    // then simply return false.
    EXPECT_TRUE(missing.failed());
    EXPECT_FALSE(missing.read_number(value));
}

}  // namespace spectrum_import_export_test
