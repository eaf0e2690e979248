/*
 * Checks how Tmain weights and combines spectra taken at several integration times, and how its
 * parameter dialog hands values back. hdr_adjust_arrays sizes the arrays for each range, so it
 * comes before they are filled. The dark and reference runs have to precede the sample run, which
 * ends by computing the combined spectrum into y_data. The dialog is never shown: an installed
 * runner edits its fields and returns the result.
 */
#include "acquire/tests/main_unit_fixture.h"

#include "acquire/hdr_dialog.h"
#include "foundation/modal_dialog.h"

#include <QLineEdit>
#include <QSlider>

#include <cmath>

namespace {

using hdr_test = main_unit_test;

TEST_F(hdr_test, weights_favour_the_upper_middle_and_drop_counts_near_saturation)
{
    Tmain window;
    EXPECT_EQ(window.hdr_max_counts, 32767);
    EXPECT_NEAR(window.hdr_weight(int32_t(std::lround(0.8 * 0.9 * 32767))), 0.04f, 1e-4);
    // 0.9 x 32767 = 29490.3, so 29490 is the last count with a weight and 29491 the first without.
    EXPECT_GT(window.hdr_weight(29490), 0.0f);
    EXPECT_EQ(window.hdr_weight(29491), 0.0f);
    window.hdr_max_counts = 1000;
    EXPECT_FLOAT_EQ(window.hdr_weight(720), 0.04f);
    // The limit itself is already excluded: 0.9 x 1000 = 900 weighs nothing.
    EXPECT_EQ(window.hdr_weight(900), 0.0f);
    EXPECT_EQ(window.hdr_weight(901), 0.0f);
    // A count of zero still has a small weight, about 0.0003; only the upper end is cut off.
    EXPECT_FLOAT_EQ(window.hdr_weight(0), std::exp(-(0.8f / 0.28f) * (0.8f / 0.28f)));
}

TEST_F(hdr_test, measuring_all_ranges_sets_each_range_and_combines_them)
{
    scripted_driver window;
    window.dev_nop = 4;
    window.hdr_max_counts = 1000;
    window.hdr_no_dynamic_ranges = 2;
    window.hdr_adjust_arrays();
    window.hdr_integration_time = {10, 40};
    window.hdr_averaging = {8, 2};

    window.counts = {100, 100, 100, 100};
    window.hdr_dark_all();
    window.counts = {820, 820, 100, 990};
    window.hdr_reference_all();
    window.counts = {460, 460, 100, 545};
    window.hdr_sample_all();
    // Each of the three runs goes through both ranges in order, setting time and averaging anew,
    // hence 10, 40 three times.
    EXPECT_EQ(window.integration_times, (std::vector<int32_t>{10, 40, 10, 40, 10, 40}));
    EXPECT_EQ(window.averagings, (std::vector<int32_t>{8, 2, 8, 2, 8, 2}));
    EXPECT_EQ(window.hdr_reference[1], (std::vector<int32_t>{820, 820, 100, 990}));

    // Both ranges alike: v = 360 / 720 = 0.5 where the reference is weighted; a reference equal to
    // the dark takes no part, a reference above 0.9 x the maximum weighs nothing.
    ASSERT_EQ(window.y_data.size(), 4u);
    EXPECT_FLOAT_EQ(window.y_data[0], 0.5f);
    EXPECT_FLOAT_EQ(window.y_data[1], 0.5f);
    EXPECT_EQ(window.y_data[2], 0.0f);
    EXPECT_EQ(window.y_data[3], 0.0f);
    // Only points that received a value are counted, here the first two of four.
    EXPECT_EQ(board_lines().filter(QStringLiteral("HDR spectrum: 2 points")).size(), 1);

    // A range whose arrays are shorter than raw takes no part.
    window.hdr_reference[1].resize(2);
    // If range 1 still took part, its sample of 0 would give (0 - 100) / 720, about -0.14, and
    // pull the first point below 0.5.
    window.hdr_sample[1] = {0, 0, 0, 0};
    window.compute_hdr_spectrum();
    EXPECT_FLOAT_EQ(window.y_data[0], 0.5f);
}

TEST_F(hdr_test, the_dialog_takes_over_its_values_on_ok_and_discards_them_on_cancel)
{
    Tmain window;
    window.hdr_no_dynamic_ranges = 2;
    window.hdr_adjust_arrays();
    window.hdr_integration_time = {100, 200};
    window.hdr_averaging = {1, 2};

    std::function<int(Thdr_dialog&)> fill;
    // The runner holds fill by reference, so each opening can get a new function. It has to be
    // removed before fill goes out of scope.
    install_modal_runner([&fill](QDialog& dialog) {
        auto& hdr = dynamic_cast<Thdr_dialog&>(dialog);
        EXPECT_EQ(hdr.windowTitle(), QStringLiteral("HDR parameters"));
        return fill(hdr);
    });

    fill = [](Thdr_dialog& dialog) {
        EXPECT_EQ(dialog.TrackBar1->value(), 2);
        EXPECT_EQ(dialog.integration_time_edits[1]->text(), QStringLiteral("200"));
        EXPECT_TRUE(dialog.integration_time_edits[2]->text().isEmpty());
        EXPECT_FALSE(dialog.integration_time_edits[1]->isHidden());
        EXPECT_TRUE(dialog.integration_time_edits[2]->isHidden());
        // Moving the slider shows the third range's fields at once, before the dialog closes.
        dialog.TrackBar1->setValue(3);
        EXPECT_FALSE(dialog.averaging_edits[2]->isHidden());
        dialog.max_counts_edit->setText(QStringLiteral("1000"));
        return int(QDialog::Rejected);
    };
    window.edit_hdr_parameters();
    EXPECT_EQ(window.hdr_no_dynamic_ranges, 2);
    EXPECT_EQ(window.hdr_max_counts, 32767);

    fill = [](Thdr_dialog& dialog) {
        dialog.TrackBar1->setValue(4);
        dialog.max_counts_edit->setText(QStringLiteral("many"));
        dialog.integration_time_edits[0]->setText(QStringLiteral("150"));
        dialog.averaging_edits[1]->setText(QStringLiteral("x"));
        dialog.integration_time_edits[2]->setText(QStringLiteral("300"));
        dialog.averaging_edits[2]->setText(QStringLiteral("3"));
        return int(QDialog::Accepted);
    };
    window.edit_hdr_parameters();
    install_modal_runner(nullptr);
    EXPECT_EQ(window.hdr_no_dynamic_ranges, 4);
    EXPECT_EQ(window.hdr_max_counts, 32767);
    // Unreadable text keeps the old value, so the second averaging stays 2. The new fourth range
    // has blank fields and no old value, so it gets 0.
    EXPECT_EQ(window.hdr_integration_time, (std::vector<int32_t>{150, 200, 300, 0}));
    EXPECT_EQ(window.hdr_averaging, (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_EQ(window.hdr_dark.size(), 4u);
    // One message per unreadable field: the maximum, the second averaging and the two blank fields
    // of range four.
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("many could not be converted to a number. Try again!"),
                           QStringLiteral("x could not be converted to a number. Try again!"),
                           QStringLiteral(" could not be converted to a number."),
                           QStringLiteral(" could not be converted to a number.")}));
}

}  // namespace
