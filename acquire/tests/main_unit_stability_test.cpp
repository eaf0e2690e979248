/*
 * Tests the stability check, which collects raw spectra in a ring buffer and lets a cycle finish
 * with data only when they agree. A stable spectrum is classed as sample, background or dark, and
 * learning or scanning updates the stored dark and ref levels from it. The tests feed flat spectra
 * one at a time through measure, so their order matters: each result depends on the spectra and
 * levels that came before. The button tests cover the timer and the texts that go with these
 * modes.
 */
#include "acquire/tests/main_unit_fixture.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

// A driver on 22 points whose stability check starts empty.
class stability_test : public main_unit_test {
protected:
    stability_test()
    {
        // The number of points is set before the ring buffer is initialized, because the buffer
        // refuses spectra of another length.
        window.dev_nop = points;
        window.counts.assign(points, 0.0f);
        window.initialize_ring_buffer();
        window.stability_check = true;
    }

    static constexpr int32_t points = 22;
    scripted_driver window;

    // Runs one full reflectance cycle on a flat spectrum, so that one number describes the whole
    // spectrum and its average.
    void measure(float level)
    {
        window.counts.assign(points, level);
        window.typ = measurement_kind::reflectance;
        window.record_data();
    }
};

// The buffer initially needs a single spectrum, which cannot deviate from itself: the difference
// is 0 and the result is ready at once. Without learned levels there is nothing to compare with,
// so the class is sample.
TEST_F(stability_test, with_one_required_spectrum_every_spectrum_is_stable_and_is_a_sample_until_levels_are_saved)
{
    measure(1000);
    EXPECT_TRUE(window.data_ready);
    EXPECT_EQ(window.stability_check_classification, stability_class::sample);
    EXPECT_EQ(window.stability_check_difference, 0.0f);
    // Dark 0 and background 1 from creation: the sample is evaluated against them.
    EXPECT_EQ(window.y_data, window.counts);
    EXPECT_EQ(Tmain::stability_check_status(window.stability_check_classification), QStringLiteral("Sample spectrum"));
}

TEST_F(stability_test, spectra_count_as_stable_only_once_the_buffer_holds_agreeing_ones)
{
    window.ring_buffer->set_buffer_size(3);
    // The buffer is initialized again after the change of size, so that it starts empty with three
    // places.
    window.initialize_ring_buffer();
    measure(1000);
    EXPECT_FALSE(window.data_ready);
    EXPECT_EQ(window.stability_check_classification, stability_class::instable);
    EXPECT_EQ(Tmain::stability_check_status(-1), QStringLiteral("... instable ..."));
    measure(1010);
    EXPECT_FALSE(window.data_ready);
    measure(1020);
    // The three agree within 5 %: their mean replaces raw.
    EXPECT_TRUE(window.data_ready);
    EXPECT_EQ(window.raw->y_data, std::vector<float>(points, 1010.0f));
    // The difference is the deviation from the mean in percent: 1000 and 1020 both lie 10 away
    // from 1010, about 0.99 %.
    EXPECT_NEAR(window.stability_check_difference, 10 * 100 / 1010.0, 1e-3);

    // A tolerance of 0 accepts nothing. By the third round the buffer holds three equal spectra
    // with deviation 0, and even these do not count as stable, so the deviation must lie below the
    // tolerance.
    window.ring_buffer->tolerated_deviation_in_percent = 0;
    for (float level : {1000.0f, 1000.0f, 1000.0f}) {
        measure(level);
        EXPECT_FALSE(window.data_ready);
    }
}

TEST_F(stability_test, learning_takes_the_first_stable_spectrum_as_dark_and_background_then_darker_and_brighter_ones)
{
    window.start_external_learn();
    EXPECT_EQ(window.learn_button->text(), QStringLiteral("Stop"));
    EXPECT_EQ(window.scan_button->text(), QStringLiteral("Scan"));
    EXPECT_EQ(window.stability_check_label->text(), QStringLiteral("Stability check on"));
    // The external start leaves the timer off; the caller triggers each cycle, as measure does
    // here.
    EXPECT_FALSE(window.Timer2->isActive());

    measure(500);
    EXPECT_EQ(window.stability_check_classification, stability_class::background);
    EXPECT_EQ(window.dark->y_data, std::vector<float>(points, 500.0f));
    // ref holds the background minus the dark. The first spectrum serves as both, hence 500 - 500
    // = 0.
    EXPECT_EQ(window.ref->y_data, std::vector<float>(points, 0.0f));
    // Learning shows the averaged raw spectrum itself.
    EXPECT_EQ(window.y_data, std::vector<float>(points, 500.0f));

    // 100 is darker than the dark of 500 and replaces it. 3000 is then brighter than the
    // background, and ref becomes 3000 - 100 = 2900. 2000 lies between the two levels and changes
    // neither.
    measure(100);
    EXPECT_EQ(window.stability_check_classification, stability_class::dark);
    EXPECT_EQ(window.dark->y_data, std::vector<float>(points, 100.0f));
    measure(3000);
    EXPECT_EQ(window.stability_check_classification, stability_class::background);
    EXPECT_EQ(window.ref->y_data, std::vector<float>(points, 2900.0f));
    measure(2000);
    EXPECT_EQ(window.stability_check_classification, stability_class::sample);

    // Scanning against the learned levels.
    window.stop_learn();
    EXPECT_FALSE(window.stability_check);
    window.start_external_scan();
    EXPECT_FALSE(window.learn_button->isEnabled());
    // 102 and 2950 lie within 2 % of the learned 100 and 3000, so they are recognized as dark and
    // background. They also replace the stored levels, which is why the last line calculates with
    // 102 and 2950.
    measure(102);
    EXPECT_EQ(window.stability_check_classification, stability_class::dark);
    measure(2950);
    EXPECT_EQ(window.stability_check_classification, stability_class::background);
    measure(1500);
    EXPECT_EQ(window.stability_check_classification, stability_class::sample);
    EXPECT_FLOAT_EQ(window.y_data[0], (1500.0f - 102.0f) / (2950.0f - 102.0f));
}

// With this correction the dark is left alone in learning: 10 would otherwise become the new dark.
// The background is stored without subtracting the dark, so ref is 900 and not 893.
TEST_F(stability_test, learning_with_the_dynamic_dark_correction_learns_only_the_background)
{
    window.dynamic_dark_correction = true;
    window.dark->y_data.assign(window.dark->y_data.size(), 7.0f);
    const std::vector<float> dark_before = window.dark->y_data;
    window.start_external_learn();
    measure(800);
    measure(10);
    measure(900);
    EXPECT_EQ(window.dark->y_data, dark_before);
    EXPECT_EQ(window.ring_buffer->dark_spectrum, std::vector<float>(points, 0.0f));
    EXPECT_EQ(window.ref->y_data, std::vector<float>(points, 900.0f));
}

TEST_F(stability_test, a_floating_background_of_three_is_filled_at_once_and_then_replaced_in_turn)
{
    window.ring_buffer->floating_background_no_spectra = 3;
    window.initialize_ring_buffer();
    window.start_external_learn();
    measure(600);
    // The first stable spectrum fills the three places, so the mean is usable from the start. A
    // subtracted dark would have given 0 here.
    EXPECT_EQ(window.ref->y_data, std::vector<float>(points, 600.0f));
    measure(900);
    // (600 + 600 + 900) / 3: the dark is not subtracted.
    EXPECT_FLOAT_EQ(window.ref->y_data[3], 700.0f);
    // The oldest entry goes first: 600, 900 and 1200 are left, with a mean of 900.
    measure(1200);
    EXPECT_FLOAT_EQ(window.ref->y_data[3], 900.0f);
}

// Each button works as a switch: the first click starts the timer and turns its text to Stop, the
// second ends recording together with the stability check.
TEST_F(stability_test, the_buttons_start_and_stop_continuous_recording)
{
    window.scan_buttonClick();
    EXPECT_TRUE(window.Timer2->isActive());
    EXPECT_EQ(window.scan_button->text(), QStringLiteral("Stop"));
    EXPECT_EQ(window.learn_button->text(), QStringLiteral("Learn"));
    EXPECT_FALSE(window.learning);
    window.scan_buttonClick();
    EXPECT_FALSE(window.Timer2->isActive());
    EXPECT_FALSE(window.stability_check);
    EXPECT_TRUE(window.learn_button->isEnabled());

    window.learn_buttonClick();
    EXPECT_TRUE(window.Timer2->isActive());
    // No spectrum has been measured since the click, so the first round is still pending.
    EXPECT_TRUE(window.learning && window.learning_first_round);
    window.learn_buttonClick();
    EXPECT_FALSE(window.Timer2->isActive());
    EXPECT_EQ(window.learn_button->text(), QStringLiteral("Learn"));
    EXPECT_EQ(window.stability_check_label->text(), QStringLiteral("Stability check off"));

    window.toggle_stability_check();
    EXPECT_TRUE(window.stability_active_item->isChecked());
}

// 25 points meet a buffer made for 22. The error ends up in a message instead of leaving
// record_data, and busy is released so that later cycles can run. The raw kind passes through the
// stability check as well.
TEST_F(stability_test, a_raw_spectrum_of_another_length_is_refused_by_the_ring_buffer)
{
    window.counts.assign(points + 3, 10.0f);
    window.typ = measurement_kind::raw;
    window.record_data();
    EXPECT_TRUE(scripted_dialogs().messages().contains(
        QStringLiteral("Spectral ring buffer error: Unexpected size of data field")));
    EXPECT_FALSE(window.busy);
}

// The numbers are the values of the classification: -1 to 2 have their own text, and 3 stands for
// a value outside them.
TEST_F(stability_test, the_classification_texts)
{
    const std::pair<int32_t, QString> texts[] = {{0, QStringLiteral("Sample spectrum")},
                                                 {1, QStringLiteral("Background spectrum")},
                                                 {2, QStringLiteral("Dark spectrum")},
                                                 {-1, QStringLiteral("... instable ...")},
                                                 {3, QStringLiteral("---")}};
    for (const auto& [classification, text] : texts)
        EXPECT_EQ(Tmain::stability_check_status(classification), text);
}

}  // namespace
