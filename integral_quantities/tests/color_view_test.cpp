/*
 * Computes a colour view from a simulated spectrum and checks its coordinates, the colours and
 * texts in its window, the stored stream and the edit sequence. The fixture installs the colour
 * tables and connects the view to one spectrum, so a test fills the spectrum first, then calls
 * compute, then reads both the view and its window. Settings also flow the other way: compute
 * takes illuminant, observer and second lightness from the window, and moving the lightness bar
 * recomputes by itself. Modal dialogs are answered by scripts that must be queued before edit is
 * called.
 */
#include "integral_quantities/color_view.h"

#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/color_window.h"
#include "integral_quantities/tests/colour_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <QLabel>
#include <QScrollBar>

#include <cstdlib>

namespace color_view_test {

class ColorViewTest : public colour_quantity_test {
protected:
    void SetUp() override
    {
        // Must run first: it installs the tables and gives the spectrum its 81 points from 380 to
        // 780 nm, the values that the tests then overwrite.
        colour_quantity_test::SetUp();
        spectrum.change_name(QStringLiteral("Sim A"));
        view.the_spectrum_object = &spectrum;
        view.spectrum_internal = integral_quantity::spectrum_simulation;
    }

    color_view view;
};

TEST_F(ColorViewTest, NeutralSpectrumGivesTheWhitePointAndANeutralSecondColour)
{
    // A value of 1 at every wavelength leaves the illuminant unchanged, so X, Y and Z must equal
    // the white point for illuminant 1 and observer 0, the window's starting choice.
    set_constant(spectrum, 1.0f);
    view.compute();
    ASSERT_TRUE(view.valid_result);
    EXPECT_NEAR(view.X, tables.xn_at(1, 0), 1e-3);
    EXPECT_NEAR(view.Y, 100, 1e-3);
    EXPECT_NEAR(view.Z, tables.zn_at(1, 0), 1e-3);
    EXPECT_NEAR(view.l_star, 100, 1e-3);
    EXPECT_NEAR(view.a_star, 0, 2e-3);
    EXPECT_NEAR(view.b_star, 0, 2e-3);
    EXPECT_EQ(view.l2_star, 70);
    Tcolor_window& w = *view.the_window;
    EXPECT_EQ(w.l_star_label->text(), QStringLiteral("100.00"));
    EXPECT_EQ(w.y_value->text(), QStringLiteral("100.00"));
    EXPECT_EQ(w.r_normal, 255);
    // With a* and b* near 0 the three channels may differ only by rounding, hence the tolerance of
    // 1.
    EXPECT_LE(std::abs(w.r_bright - w.g_bright), 1);
    EXPECT_LE(std::abs(w.g_bright - w.b_bright), 1);
    EXPECT_GT(w.r_bright, 100);
    EXPECT_LT(w.r_bright, 255);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sim A"));
    // The title showed the spectrum's name while the nickname was empty; a nickname takes
    // precedence from the next compute on.
    view.nickname = QStringLiteral("Film side");
    view.compute();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Film side"));
}

TEST_F(ColorViewTest, LightnessBarChangesOnlyTheSecondColour)
{
    // The step lies at index 30, which is 380 + 30 * 5 = 530 nm, so the spectrum is clearly
    // coloured.
    for (int32_t i = 0; i < spectrum.no_points; ++i)
        spectrum.y_data[static_cast<size_t>(i)] = i < 30 ? 0.6f : 0.2f;
    view.compute();
    Tcolor_window& w = *view.the_window;
    // Copied by value because moving the bar rewrites these same window fields.
    const int first[3] = {w.r_normal, w.g_normal, w.b_normal};
    const int second[3] = {w.r_bright, w.g_bright, w.b_bright};
    const float l_star = view.l_star;
    // No compute call follows: the bar's change signal alone has to update the second colour.
    w.new_lstar->setValue(30);
    EXPECT_EQ(view.l2_star, 30);
    EXPECT_EQ(view.l_star, l_star);
    EXPECT_EQ((std::array{w.r_normal, w.g_normal, w.b_normal}), (std::array{first[0], first[1], first[2]}));
    EXPECT_NE((std::array{w.r_bright, w.g_bright, w.b_bright}), (std::array{second[0], second[1], second[2]}));
    EXPECT_EQ(w.LStar_User_label->text(), QStringLiteral("L*: 30"));
}

TEST_F(ColorViewTest, InvalidCasesKeepTheWindowsColours)
{
    set_constant(spectrum, 0.5f);
    view.compute();
    Tcolor_window& w = *view.the_window;
    const int kept = w.r_normal;
    // Each row breaks one condition and keeps the others valid. Illuminant 18 is the first index
    // past the 18 shipped ones, and the observer index may be only 0 or 1.
    const struct {
        const char* what;
        float level;
        int32_t illu;
        int32_t angle;
        bool spectrum;
    } cases[] = {{"black spectrum", 0.0f, 1, 0, true},
                 {"illuminant outside the list", 0.5f, 18, 0, true},
                 {"observer 2", 0.5f, 1, 2, true},
                 {"no spectrum", 0.5f, 1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_constant(spectrum, c.level);
        w.illu = c.illu;
        w.angle = c.angle;
        view.the_spectrum_object = c.spectrum ? &spectrum : nullptr;
        // Preset to true so that the false checked below can only come from this compute.
        view.valid_result = true;
        view.compute();
        EXPECT_FALSE(view.valid_result);
        EXPECT_EQ(w.r_normal, kept);
        // Y is still 50 from the first computation at level 0.5; a black spectrum that got through
        // would have given 0.
        EXPECT_NEAR(view.Y, 50, 1e-2);
    }
}

TEST_F(ColorViewTest, StreamHoldsTheWindowSettingsAbove347)
{
    view.the_window->illu = 2;
    view.the_window->angle = 1;
    view.the_window->new_lstar->setValue(55);
    // 3.47 held as a single lies above 3.47; 3.46 is below.
    const QByteArray bytes = stored_at(view, 3.47f);
    const QByteArray old_bytes = stored_at(view, 3.46f);
    integral_quantity base;
    // The 12 extra bytes are room for three four-byte settings: illuminant, observer and
    // lightness.
    EXPECT_EQ(bytes.size(), stored_at(base, 3.47f).size() + 12);
    EXPECT_EQ(old_bytes.size(), stored_at(base, 3.46f).size());

    color_view loaded;
    loaded.the_spectrum_object = &spectrum;
    ASSERT_TRUE(read_at(loaded, bytes, 3.47f));
    EXPECT_EQ(loaded.the_window->illu, 2);
    EXPECT_EQ(loaded.the_window->angle, 1);
    EXPECT_EQ(loaded.the_window->new_lstar->value(), 55);
    EXPECT_EQ(loaded.the_window->spectrum_selector->currentIndex(), 2);
    EXPECT_EQ(loaded.the_window->observation_angle_selector->currentIndex(), 1);
    // Reading restores the settings but no usable result, even with a spectrum connected.
    EXPECT_FALSE(loaded.valid_result);

    color_view older;
    ASSERT_TRUE(read_at(older, old_bytes, 3.46f));
    // The older stream carries none of the settings, so the starting values 1, 0 and 70 remain
    // although the stored view had 2, 1 and 55.
    EXPECT_EQ(older.the_window->illu, 1);
    EXPECT_EQ(older.the_window->angle, 0);
    EXPECT_EQ(older.the_window->new_lstar->value(), 70);
}

TEST_F(ColorViewTest, NamesAndEdit)
{
    EXPECT_EQ(view.full_name(), QStringLiteral("Sim A, Simulation"));
    view.spectrum_internal = integral_quantity::spectrum_experiment;
    EXPECT_EQ(view.full_name(), QStringLiteral("Sim A, Experiment"));
    EXPECT_FALSE(view.gives_numerical_value());
    view.the_spectrum_object = nullptr;
    EXPECT_TRUE(view.full_name().isEmpty());
    view.the_spectrum_object = &spectrum;
    view.spectrum_internal = integral_quantity::spectrum_simulation;
    EXPECT_EQ(view.type_spec.text(), QStringLiteral("Color view"));

    set_constant(spectrum, 1.0f);
    ASSERT_TRUE(tables.import_illuminants(write_equal_energy_file()));
    scripted_modal_runner runner;
    int offered = 0;
    bool computed_before_showing = false;
    // Runs while edit has the window open, so the state at that moment is captured here and
    // checked after edit returns.
    runner.queue([&](QDialog& dialog) {
        auto& window = dynamic_cast<Tcolor_window&>(dialog);
        offered = window.spectrum_selector->count();
        computed_before_showing = view.valid_result;
        window.spectrum_selector->setCurrentIndex(18);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits
        // it itself.
        emit window.spectrum_selector->activated(18);
        dialog.accept();
    });
    scripted_dialogs().queue_text(QStringLiteral("Front"));
    view.edit();
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Sim A, Simulation"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter nickname:"));
    EXPECT_EQ(view.nickname, QStringLiteral("Front"));
    EXPECT_EQ(offered, 19);
    EXPECT_TRUE(computed_before_showing);
    // The title already carries the new nickname, so the name is asked for before the window
    // opens.
    EXPECT_EQ(runner.shown, QStringList{QStringLiteral("Front")});
    // Seen under equal energy, the perfect reflector lies at x = y = 1/3.
    EXPECT_NEAR(view.small_x, 1.0 / 3, 2e-3);

    // Cancelling the box keeps the nickname.
    scripted_dialogs().queue_cancel();
    view.edit();
    EXPECT_EQ(view.nickname, QStringLiteral("Front"));
}

}  // namespace color_view_test
