/*
 * Drives a colour quantity through its public fields and checks value, validity, name, stream and
 * dialogs. A test sets the spectrum, the coordinate number, the illuminant index and the observer
 * index, then calls compute() and reads thevalue and valid_result. The helper computed() wraps
 * that sequence for results that must be valid, while the tests of invalid settings call compute()
 * themselves. The weighting tables are shared with the quantity through the_color_factors, so
 * importing an illuminant or exchanging the tables affects later computations.
 */
#include "integral_quantities/color_coordinate.h"

#include "foundation/basic_dialog.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/color_coordinate_window.h"
#include "integral_quantities/tests/colour_fixture.h"

#include <QComboBox>

#include <cmath>

namespace color_coordinate_test {

using C = colour_coordinate_number;

// The spectrum and the weighting tables are inherited. GoogleTest builds a new fixture object for
// each test, so settings left in q do not reach the next one.
class ColorCoordinateTest : public colour_quantity_test {
protected:
    // The quantity on the spectrum for a coordinate.
    float computed(C coordinate, int32_t illu = 1, int32_t angle = 0)
    {
        // The field is a plain integer, which lets other tests store numbers outside the
        // enumeration, such as 19 or -1.
        q.colcord = static_cast<int32_t>(coordinate);
        q.illu = illu;
        q.angle = angle;
        // Cleared first, so that the expectation below shows this compute() set the flag and not
        // an earlier one.
        q.valid_result = false;
        q.compute();
        EXPECT_TRUE(q.valid_result);
        return q.thevalue;
    }

    color_coordinate q;
};

// With reflectance 1 everywhere X, Y and Z equal those of the white, so every ratio is 1: L* = 116
// * 1 - 16 = 100 and a* = 500 * (1 - 1) = 0.
TEST_F(ColorCoordinateTest, PerfectReflectorGivesTheWhitePoint)
{
    q.the_spectrum_object = &spectrum;
    q.spectrum_internal = integral_quantity::spectrum_simulation;
    set_constant(spectrum, 1.0f);
    const float xn = tables.xn_at(1, 0);
    const float yn = tables.yn_at(1, 0);
    const float zn = tables.zn_at(1, 0);
    EXPECT_NEAR(computed(C::y_tristimulus), 100, 1e-3);
    EXPECT_NEAR(computed(C::l_star), 100, 1e-3);
    EXPECT_NEAR(computed(C::a_star), 0, 2e-3);
    EXPECT_NEAR(computed(C::b_star), 0, 2e-3);
    EXPECT_NEAR(computed(C::hunter_l), 100, 1e-3);
    // C* is the root of a*² + b*², so two errors of 2e-3 may add up to about 2.8e-3; hence the
    // wider limit.
    EXPECT_NEAR(computed(C::c_star), 0, 3e-3);
    // The chromaticity of the white is its share of the sum of the three white values, taken here
    // from the same tables the quantity uses.
    EXPECT_NEAR(computed(C::x_chromaticity), xn / (xn + yn + zn), 1e-5);
    EXPECT_NEAR(computed(C::y_chromaticity), yn / (xn + yn + zn), 1e-5);
    EXPECT_EQ(computed(C::s_red), 255);
}

TEST_F(ColorCoordinateTest, GreyLevelsThroughBothBranchesOfLightness)
{
    q.the_spectrum_object = &spectrum;
    struct grey {
        float level;
        float y;
        float l_star;
    };
    for (const grey& g : {grey{0.5f, 50, 76.0693f}, grey{0.005f, 0.5f, 4.5165f}}) {
        SCOPED_TRACE(g.level);
        set_constant(spectrum, g.level);
        // The limit scales with the expected value: 0.005 at Y = 50, but 0.00005 at Y = 0.5, where
        // a fixed limit would say little.
        EXPECT_NEAR(computed(C::y_tristimulus), g.y, 1e-4 * g.y);
        EXPECT_NEAR(computed(C::l_star), g.l_star, 2e-3);
        EXPECT_NEAR(computed(C::a_star), 0, 2e-3);
        EXPECT_NEAR(computed(C::b_star), 0, 2e-3);
    }
}

TEST_F(ColorCoordinateTest, DataChosenBySimulationOrExperiment)
{
    // The two data sets get different levels, so Y alone tells which one was read: 50 for the
    // simulation, 25 for the experiment. With no choice made the simulation is used.
    q.the_spectrum_object = &spectrum;
    set_constant(spectrum, 0.5f);
    set_constant(*spectrum.experiment, 0.25f);
    for (const auto& [internal, y] : {std::pair{integral_quantity::spectrum_simulation, 50.0f},
                                      std::pair{integral_quantity::spectrum_experiment, 25.0f},
                                      std::pair{integral_quantity::spectrum_not_chosen, 50.0f}}) {
        q.spectrum_internal = internal;
        EXPECT_NEAR(computed(C::y_tristimulus), y, 1e-2) << internal;
    }
}

TEST_F(ColorCoordinateTest, ImportedIlluminantChangesWeightingWhitePointAndName)
{
    q.the_spectrum_object = &spectrum;
    // The imported illuminant is appended behind the 18 built-in ones and so gets index 18. These
    // are assertions because the computations below would be invalid without that entry.
    ASSERT_TRUE(tables.import_illuminants(write_equal_energy_file()));
    ASSERT_EQ(tables.no_illus(), 19);
    // A spectrum rising with the wavelength: its chromaticity moves with the illuminant.
    for (int32_t i = 0; i < spectrum.no_points; ++i)
        spectrum.y_data[static_cast<size_t>(i)] = 0.2f + 0.6f * static_cast<float>(i) / (spectrum.no_points - 1);
    const float x_d65 = computed(C::x_chromaticity, 1);
    const float x_e = computed(C::x_chromaticity, 18);
    EXPECT_GT(std::abs(x_e - x_d65), 1e-3);
    // The name is built from the settings the last computed() call left behind, here illuminant 18
    // and observer 0.
    EXPECT_EQ(q.quantity(), QStringLiteral("x / E / 2°"));
    // The white of equal energy lies at x = y = 1/3 and has L* 100 against its own white point.
    set_constant(spectrum, 1.0f);
    // One third is the ideal value and not taken from the tables, so the limit is far wider than
    // the 1e-5 used for the D65 white.
    EXPECT_NEAR(computed(C::x_chromaticity, 18), 1.0 / 3, 2e-3);
    EXPECT_NEAR(computed(C::l_star, 18, 1), 100, 1e-3);
    EXPECT_NEAR(computed(C::a_star, 18, 1), 0, 2e-3);
}

TEST_F(ColorCoordinateTest, WhatMakesTheResultInvalidLeavesTheValue)
{
    // At reflectance 0 the sums X + Y + Z and X + 15Y + 3Z and the root of Y are 0. These are the
    // divisors of x, v' and Hunter a, so those coordinates have no value.
    set_constant(spectrum, 0.0f);
    struct setting {
        const char* what;
        int32_t colcord;
        int32_t illu;
        int32_t angle;
        int32_t internal;
        bool plain_field;
    };
    // Each row breaks one condition and leaves the other settings usable. Index 18 is outside the
    // list here because this test imports no illuminant.
    const setting cases[] = {
        {"coordinate above 18", 19, 1, 0, 0, false},
        {"empty coordinate selection", -1, 1, 0, 0, false},
        {"illuminant outside the list", 0, 18, 0, 0, false},
        {"observer 2", 0, 1, 2, 0, false},
        {"black spectrum: x", static_cast<int32_t>(C::x_chromaticity), 1, 0, 0, false},
        {"black spectrum: v'", static_cast<int32_t>(C::v_prime), 1, 0, 0, false},
        {"black spectrum: Hunter a", static_cast<int32_t>(C::hunter_a), 1, 0, 0, false},
        {"measured data of a field that has none", 0, 1, 0, 1, true},
    };
    Tgeneric_y_field plain;
    for (const setting& c : cases) {
        SCOPED_TRACE(c.what);
        q.the_spectrum_object = c.plain_field ? static_cast<generic_keldo_object*>(&plain) : &spectrum;
        q.colcord = c.colcord;
        q.illu = c.illu;
        q.angle = c.angle;
        q.spectrum_internal = c.internal;
        // The value is one that no case would produce and the flag starts as true, so a compute()
        // that returned without clearing the flag would be noticed.
        q.thevalue = 7.5f;
        q.valid_result = true;
        q.compute();
        EXPECT_FALSE(q.valid_result);
        EXPECT_EQ(q.thevalue, 7.5f);
    }
    // A black spectrum still has L*, X, Y, Z and the screen components.
    q.the_spectrum_object = &spectrum;
    q.spectrum_internal = 0;
    // These coordinates do not divide by a sum taken from the spectrum, so zero is a proper result
    // and computed() may demand validity.
    EXPECT_NEAR(computed(C::l_star), 0, 1e-5);
    EXPECT_EQ(computed(C::y_tristimulus), 0);
    EXPECT_EQ(computed(C::s_green), 0);
    // Without a spectrum the value stays and counts as valid.
    q.the_spectrum_object = nullptr;
    q.thevalue = 7.5f;
    // The flag is still true from the computed() call above, so this checks that a missing
    // spectrum does not clear it.
    q.compute();
    EXPECT_TRUE(q.valid_result);
    EXPECT_EQ(q.thevalue, 7.5f);
}

TEST_F(ColorCoordinateTest, NamesByCoordinateIlluminantAndObserver)
{
    // An unknown coordinate is dropped together with its separator, as for 25 and -1. An unknown
    // observer leaves the separator standing, so observer 5 ends in "D65 / ".
    const struct {
        int32_t colcord, illu, angle;
        QString name;
    } cases[] = {
        {0, 1, 0, QStringLiteral("L* / D65 / 2°")},
        {18, 0, 1, QStringLiteral("sB / A / 10°")},
        {14, 17, 0, QStringLiteral("u' / F12 / 2°")},
        {25, 2, 0, QStringLiteral("C / 2°")},
        {-1, 1, 5, QStringLiteral("D65 / ")},
    };
    for (const auto& c : cases) {
        q.colcord = c.colcord;
        q.illu = c.illu;
        q.angle = c.angle;
        EXPECT_EQ(q.quantity(), c.name);
    }
    q.colcord = 13;
    q.illu = 1;
    q.angle = 1;
    // The illuminant names come from the tables. Without them that part is left out of the name,
    // while coordinate and observer remain.
    the_color_factors = nullptr;
    EXPECT_EQ(q.quantity(), QStringLiteral("h / 10°"));
}

TEST_F(ColorCoordinateTest, StreamIsTheBaseStreamAndThreeIntegers)
{
    q.colcord = 15;
    q.illu = 18;
    q.angle = 1;
    q.nickname = QStringLiteral("v'");
    // The base object gets the same nickname because the length of that text is part of the stream
    // size being compared.
    integral_quantity base;
    base.nickname = q.nickname;
    const QByteArray bytes = stored_at(q, program_object_version);
    const QByteArray base_bytes = stored_at(base, program_object_version);
    ASSERT_EQ(bytes.size(), base_bytes.size() + 12);
    // Three 32-bit integers, lowest byte first: 15 is 0f, 18 is 12 in hexadecimal, then 1. The
    // length must be given, since the text would otherwise end at its first zero byte.
    EXPECT_EQ(bytes.mid(base_bytes.size()), QByteArray("\x0f\0\0\0\x12\0\0\0\x01\0\0\0", 12));
    color_coordinate loaded;
    ASSERT_TRUE(read_at(loaded, bytes, program_object_version));
    EXPECT_EQ(loaded.colcord, 15);
    // Loading does not check the index against the tables: 18 survives although no illuminant was
    // imported in this test.
    EXPECT_EQ(loaded.illu, 18);
    EXPECT_EQ(loaded.angle, 1);
    EXPECT_EQ(loaded.nickname, QStringLiteral("v'"));
    EXPECT_EQ(loaded.type_spec.text(), QStringLiteral("Color coordinate"));
}

class ColorCoordinateEditTest : public ColorCoordinateTest {
protected:
    static void ok_base_dialog(QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).OK_button); }
    // The queued steps are used up in order, one for each modal dialog, and the titles of the
    // dialogs collect in shown.
    scripted_modal_runner runner;
};

TEST_F(ColorCoordinateEditTest, WindowPresetFromTheFieldsAndReadBack)
{
    ASSERT_TRUE(tables.import_illuminants(write_equal_energy_file()));
    q.colcord = 4;
    q.illu = 18;
    q.angle = 1;
    QStringList offered;
    // Filled while the window is open and compared after edit() has returned.
    int preset[3] = {};
    runner.queue(ok_base_dialog);
    runner.queue([&](QDialog& dialog) {
        auto& window = dynamic_cast<Tcolor_coordinate_window&>(dialog);
        for (int i = 0; i < window.select_spectrum->count(); ++i)
            offered << window.select_spectrum->itemText(i);
        preset[0] = window.select_type->currentIndex();
        preset[1] = window.select_spectrum->currentIndex();
        preset[2] = window.select_observation_angle->currentIndex();
        window.select_type->setCurrentIndex(13);
        window.select_spectrum->setCurrentIndex(2);
        window.select_observation_angle->setCurrentIndex(0);
        click(window.Button1);
    });
    q.edit();
    EXPECT_EQ(runner.shown, (QStringList{QStringLiteral("Change integral quantity parameters"),
                                         QStringLiteral("Color coordinate")}));
    EXPECT_EQ(offered.size(), 19);
    EXPECT_EQ(offered.front(), QStringLiteral("A"));
    EXPECT_EQ(offered.back(), QStringLiteral("E"));
    EXPECT_EQ(preset[0], 4);
    EXPECT_EQ(preset[1], 18);
    EXPECT_EQ(preset[2], 1);
    EXPECT_EQ(q.colcord, 13);
    EXPECT_EQ(q.illu, 2);
    EXPECT_EQ(q.angle, 0);
}

TEST_F(ColorCoordinateEditTest, EmptySelectionsAndCancel)
{
    // A coordinate, illuminant and observer outside the lists leave the selections empty: the
    // coordinate becomes -1 (and the result invalid), illuminant and observer stay.
    q.colcord = 30;
    q.illu = 40;
    q.angle = 3;
    runner.queue(ok_base_dialog);
    runner.queue([](QDialog& dialog) { dialog.close(); });
    q.edit();
    // An empty combo box reports index -1. Closing the window still takes over the coordinate, so
    // 30 is not kept.
    EXPECT_EQ(q.colcord, -1);
    EXPECT_EQ(q.illu, 40);
    EXPECT_EQ(q.angle, 3);
    q.the_spectrum_object = &spectrum;
    q.compute();
    EXPECT_FALSE(q.valid_result);

    // Cancelling the base dialog shows no coordinate window.
    runner.shown.clear();
    runner.queue([](QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).Cancel_button); });
    q.edit();
    EXPECT_TRUE(q.edit_cancelled);
    EXPECT_EQ(runner.shown, QStringList{QStringLiteral("Change integral quantity parameters")});
}

// The defaults 0, 1 and 0 stand for L*, D65 and 2°, as the name test shows.
TEST_F(ColorCoordinateTest, MadeByTheListFactory)
{
    Tint_quant_list list;
    list.new_item(QStringLiteral("Color coordinate"));
    ASSERT_EQ(list.count(), 1);
    auto* made = dynamic_cast<color_coordinate*>(list.quantity(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->colcord, 0);
    EXPECT_EQ(made->illu, 1);
    EXPECT_EQ(made->angle, 0);
}

// The sample positions a spectrum keeps follow its grid and the tables: after either changes the
// value is that of a spectrum computed afresh.
TEST_F(ColorCoordinateTest, KeptSamplePositionsFollowGridAndTables)
{
    // The level depends on the point's index and not on its wavelength, so it runs from 0.1 to 0.9
    // on any grid.
    const auto ramp = [](Tgeneric_y_field& field) {
        for (int32_t i = 0; i < field.no_points; ++i)
            field.y_data[static_cast<size_t>(i)] = 0.1f + 0.8f * static_cast<float>(i) / (field.no_points - 1);
    };
    q.the_spectrum_object = &spectrum;
    ramp(spectrum);
    const float on_colour_grid = computed(C::x_chromaticity);
    // The new grid has another start and end and 121 points in place of 81, with the step still 5
    // nm: 600 / 120. Positions kept from the old grid would not fit it.
    spectrum.set_range(300, 900, 121, spec_unit_type::nanometer);
    ramp(spectrum);
    const float on_wide_grid = computed(C::x_chromaticity);
    EXPECT_NE(on_wide_grid, on_colour_grid);

    TSpectrum_simulation fresh;
    fresh.set_range(300, 900, 121, spec_unit_type::nanometer);
    ramp(fresh);
    color_coordinate other;
    other.the_spectrum_object = &fresh;
    // Illuminant and observer keep their defaults 1 and 0, which are also what computed() uses
    // when they are not given.
    other.colcord = q.colcord;
    other.compute();
    EXPECT_EQ(other.thevalue, on_wide_grid);

    color_factors refilled;
    refilled.create();
    the_color_factors = &refilled;
    // The new tables hold the same numbers in another object. Exact equality is expected because
    // the same arithmetic runs on the same data.
    EXPECT_EQ(computed(C::x_chromaticity), on_wide_grid);
    spectrum.set_range(380, 780, 81, spec_unit_type::nanometer);
    ramp(spectrum);
    EXPECT_EQ(computed(C::x_chromaticity), on_colour_grid);
}

}  // namespace color_coordinate_test
