// The equidistant spectrum of both models: creation, the grid and the interpolation with its
// extrapolation and guards, the unit conversions, the range operations and the range dialog,
// handing values to other grids, the stream section with its generation gates, and drawing.
#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/plot/page_transform.h"
#include "foundation/tests/dialog_test_support.h"
#include "objects/fields/generic_y_field.h"
#include "objects/fields/range_dialog.h"
#include "objects/tests/field_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtEndian>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace generic_y_field_test {

using namespace field_test_support;

// NaN compares unequal to everything, itself included, so results that should stay NaN are checked
// with std::isnan and not with EXPECT_EQ.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Gives a spectrum of either model a known grid and known values. The point count comes from the
// number of values, so no_points and y_data agree afterwards. Limits are not checked here, which
// lets tests pass equal, reversed or NaN limits.
template <class spectrum>
void fill(spectrum& field, float min, float max, std::vector<float> values, spec_unit_type unit)
{
    // The size has to be read before the values are moved away. The assignment has to come after
    // set_range, which keeps old values by index and pads with zeros; the other way round would
    // work only by way of that resizing.
    field.set_range(min, max, static_cast<int32_t>(values.size()), unit);
    field.y_data = std::move(values);
}

// Runs the check on a spectrum of each model.
void for_both_models(const std::function<void(generic_y_field_impl<Tgeneric_field>*, const char*)>& check_form,
                     const std::function<void(generic_y_field_impl<nv_generic_field>*, const char*)>& check_plain)
{
    // The spectra live only for the duration of this call, so a check must not keep the pointer.
    // Two callbacks are needed because the two models are different instantiations of the
    // implementation template; a generic lambda converts to both.
    Tgeneric_y_field form;
    check_form(&form, "older model");
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    check_plain(&plain, "newer model");
}

// Pins the values a new spectrum starts with, and where the models differ: 10 points against 20,
// filter indexes 1 against 0, and a file angle of -1 against 0. The stream tests rely on some of
// these, since blocks absent from an old stream fall back to them.
TEST(generic_y_field, creation_defaults_of_both_models)
{
    const Tgeneric_y_field form;
    const nv_generic_y_field plain(QStringLiteral("Spectrum"));
    EXPECT_EQ(form.type_spec.text(), QStringLiteral("Single data column field"));
    EXPECT_EQ(plain.type_spec.text(), QStringLiteral("Single data column field"));
    EXPECT_EQ(form.no_points, 10);
    EXPECT_EQ(form.y_data, std::vector<float>(10, 0.0f));
    EXPECT_EQ(plain.no_points, 20);
    EXPECT_EQ(plain.y_data.size(), 20u);
    EXPECT_EQ(form.min, 1000.0f);
    EXPECT_EQ(plain.max, 5000.0f);
    EXPECT_EQ(form.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(form.last_importfilterindex, 1);
    EXPECT_EQ(form.last_exportfilterindex, 1);
    EXPECT_EQ(plain.last_import_filter_index, 0);
    EXPECT_EQ(plain.last_export_filter_index, 0);
    EXPECT_EQ(form.wvase32_search_angle, -1.0f);
    EXPECT_EQ(form.wvase32_file_angle, -1.0f);
    EXPECT_EQ(plain.wvase32_search_angle, -1.0f);
    EXPECT_EQ(plain.wvase32_file_angle, 0.0f);
    EXPECT_EQ(form.x_size, 10);
    EXPECT_EQ(form.y_decimals, 5);
    EXPECT_FALSE(form.skip_range_dialog_after_import);
    // The older model's two parameter sets and the newer model's plotpara must all start out with
    // the same values.
    for (const xy_plotparameter_object* p : {&form.plotpara, &form.plotpara_bu, &plain.plotpara}) {
        EXPECT_EQ(p->title, QStringLiteral("Title of test plot"));
        EXPECT_EQ(p->title_height, 7.0f);
        EXPECT_EQ(p->grid_line_mode, 3);
        EXPECT_EQ(p->pen_data, 4);
        EXPECT_EQ(p->x_axis.text, QStringLiteral("x-axis"));
        EXPECT_EQ(p->x_axis.tick_length, 0.1f);
        EXPECT_EQ(p->x_axis.len, 200.0f);
        EXPECT_EQ(p->y_axis.name, QStringLiteral("y-axis"));
        EXPECT_EQ(p->y_axis.data_max, 2.0f);
        EXPECT_EQ(p->y_axis.offset, 35.0f);
        EXPECT_EQ(p->y_axis.letter_height, 7.0f);
    }
}

// interpol takes a wavenumber whatever the unit of the grid, so on a nanometer grid the argument w
// stands for the wavelength 1e7 / w.
TEST(generic_y_field, interpol_on_a_wavelength_grid_with_extrapolation_below_the_first_point)
{
    struct interpol_case {
        float wavenumber;
        float expected;
    };
    // The step is 100 nm. For 1e7 / 450 the position is (450 - 400) / 100 = 0.5, half way between
    // 0 and 1. For 1e7 / 390 it is -0.1, and the line through the first two points gives 0 - 0.1 *
    // (1 - 0) = -0.1. 300 nm lies a whole step below the minimum, where extrapolation ends and the
    // first value is returned.
    const interpol_case cases[] = {
        {25000.0f, 0.0f},        // 400 nm, the first point
        {1e7f / 500, 1.0f},      // on a grid point
        {1e7f / 450, 0.5f},      // half way
        {1e7f / 1000, 4.0f},     // beyond max
        {1e7f / 800, 4.0f},      // the last point
        {1e7f / 390, -0.1f},     // less than one step below min: extrapolated
        {1e7f / 300, 0.0f},      // further below: the first value
        {0.0f, 4.0f},            // an infinite wavelength lies beyond max
    };
    const auto check = [&](auto* field, const char* model) {
        // Each value equals its index, so the result of interpol reads directly as the grid
        // position it worked out.
        fill(*field, 400, 800, {0, 1, 2, 3, 4}, spec_unit_type::nanometer);
        for (const interpol_case& c : cases)
            EXPECT_NEAR(field->interpol(c.wavenumber), c.expected, 1e-5) << model << " at " << c.wavenumber;
    };
    for_both_models(check, check);
}

// Covers grids where the position cannot be computed in the ordinary way: no step, a single point,
// no points, or NaN in a limit or in the argument. The result must still be a stored value, or 0
// when there is none.
TEST(generic_y_field, interpol_guards_grids_that_give_no_index)
{
    nv_generic_y_field field(QStringLiteral("Spectrum"));
    fill(field, 1000, 1000, {3, 7}, spec_unit_type::wavenumber);  // max = min
    for (const float w : {999.0f, 1000.0f, 1001.0f, nan}) {
        const float v = field.interpol(w);
        // With a zero step a position would come from dividing by zero, giving an infinity or NaN.
        // Which end is picked is left open; what counts is that one of the two stored values comes
        // back.
        EXPECT_TRUE(v == 3.0f || v == 7.0f) << w;
    }
    // A single value holds for every wavenumber, NaN included; a step of (max - min) / (points -
    // 1) would divide by zero here.
    fill(field, 1000, 2000, {5}, spec_unit_type::wavenumber);  // one point
    for (const float w : {0.0f, 1500.0f, 1e9f, nan})
        EXPECT_EQ(field.interpol(w), 5.0f);
    fill(field, 1000, 2000, {}, spec_unit_type::wavenumber);  // no points
    EXPECT_EQ(field.interpol(1500.0f), 0.0f);
    fill(field, nan, 2000, {1, 2, 3}, spec_unit_type::wavenumber);  // a limit that is not a number
    EXPECT_EQ(field.interpol(1500.0f), 1.0f);
    fill(field, 1000, 2000, {1, 2, 3}, spec_unit_type::wavenumber);
    EXPECT_EQ(field.interpol(nan), 1.0f);
    // Unlike NaN, which yields the first value, infinity counts as beyond max and yields the last.
    EXPECT_EQ(field.interpol(std::numeric_limits<float>::infinity()), 3.0f);
    // A grid running backwards is read in its own order.
    fill(field, 2000, 1000, {1, 2, 3}, spec_unit_type::wavenumber);
    // The step is (1000 - 2000) / 2 = -500, so 1750 lies at position (1750 - 2000) / -500 = 0.5,
    // between 1 and 2.
    EXPECT_EQ(field.interpol(1750.0f), 1.5f);
}

TEST(generic_y_field, grid_positions_and_closest_points)
{
    nv_generic_y_field field(QStringLiteral("Spectrum"));
    // With limits 0 and 4 and five points the step is 1, so x, index and value coincide.
    fill(field, 0, 4, {0, 1, 2, 3, 4}, spec_unit_type::none);
    EXPECT_EQ(field.xval(3), 3.0f);
    EXPECT_EQ(field.yval(3), 3.0f);
    struct closest_case {
        float x;
        int32_t closest;
        int32_t below;
    };
    // closest_point rounds a tie to the even index: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2
    // again. closest_point_below rounds down, so 1.9 gives 1. Both are held to the range 0 to 4,
    // and NaN gives 0. The entries of 1e30 matter because converting a float beyond the range of
    // int32_t is undefined in C++, so the limits must be applied before the conversion.
    const closest_case cases[] = {
        {0.5f, 0, 0}, {1.5f, 2, 1}, {2.5f, 2, 2}, {3.49f, 3, 3}, {1.9f, 2, 1},
        {-3.0f, 0, 0}, {99.0f, 4, 4}, {nan, 0, 0}, {-1e30f, 0, 0}, {1e30f, 4, 4},
    };
    for (const closest_case& c : cases) {
        EXPECT_EQ(field.closest_point(c.x), c.closest) << c.x;
        EXPECT_EQ(field.closest_point_below(c.x), c.below) << c.x;
    }
    // A grid of one point and one with max = min have only point 0 to offer.
    fill(field, 5, 5, {1, 2}, spec_unit_type::none);
    // Both points lie at x = 5 here; the lower index is the one returned.
    EXPECT_EQ(field.closest_point(5.0f), 0);
    EXPECT_EQ(field.xval(1), 5.0f);
    fill(field, 5, 9, {1}, spec_unit_type::none);
    EXPECT_EQ(field.xval(0), 5.0f);
    EXPECT_EQ(field.closest_point(8.0f), 0);
}

TEST(generic_y_field, unit_conversions_use_their_own_constants_each_way)
{
    Tgeneric_y_field field;
    // Point 1 lies at 2 eV. The way to wavenumbers multiplies by 8065, giving 16130, while the way
    // back divides by 8065.452.
    fill(field, 1, 3, {0, 1, 2}, spec_unit_type::electronvolt);
    EXPECT_EQ(field.wavenumber_from_point(1), 16130.0f);
    EXPECT_EQ(field.wavenumber_from_x(2.0f), 16130.0f);
    // Back with 8065.452: the position comes out a little below point 1.
    const float back = field.x_from_wavenumber(field.wavenumber_from_point(1));
    EXPECT_FLOAT_EQ(back, 2.0f * 8065.0f / 8065.452f);
    // 16130 / 8065.452 is about 1.99989 eV, which is position 0.99989 on this grid. Using one
    // constant for both directions would give exactly 1 and fail here.
    EXPECT_LT(field.interpol(16130.0f), 1.0f);
    EXPECT_GT(field.interpol(16130.0f), 0.999f);

    fill(field, 100, 300, {0, 1, 2}, spec_unit_type::terahertz);
    EXPECT_FLOAT_EQ(field.wavenumber_from_point(1), 200.0f / 0.02998f);
    fill(field, 400, 800, {0, 1, 2}, spec_unit_type::nanometer);
    // Nanometers convert by 1e7 / x and microns by 1e4 / x: 1e7 / 400 = 25000 and 1e4 / 4 = 2500.
    // Wavenumbers pass through unchanged.
    EXPECT_EQ(field.wavenumber_from_point(0), 25000.0f);
    fill(field, 2, 4, {0, 1, 2}, spec_unit_type::micron);
    EXPECT_EQ(field.wavenumber_from_point(2), 2500.0f);
    fill(field, 400, 800, {0, 1, 2}, spec_unit_type::wavenumber);
    EXPECT_EQ(field.wavenumber_from_point(1), 600.0f);
}

// set_range changes limits, count and unit but never moves values to new positions: a value keeps
// its index and so takes on a new x. Callers that want resampled values need fill_field instead.
TEST(generic_y_field, set_range_relabels_without_resampling)
{
    const generation_guard guard;
    nv_generic_y_field field(QStringLiteral("Spectrum"));
    fill(field, 400, 800, {1, 2, 3}, spec_unit_type::nanometer);
    field.set_range(1000, 3000, 5, spec_unit_type::wavenumber);
    // Growing from 3 to 5 points keeps the old values at their indexes and appends zeros.
    EXPECT_EQ(field.y_data, (std::vector<float>{1, 2, 3, 0, 0}));
    EXPECT_EQ(field.no_points, 5);
    EXPECT_EQ(field.min, 1000.0f);
    EXPECT_EQ(field.plotpara.x_axis.name, QStringLiteral("Wavenumber"));
    EXPECT_EQ(field.plotpara.x_axis.text, QStringLiteral("Wavenumber"));
    EXPECT_EQ(field.plotpara.x_axis.unit_str, QStringLiteral("1/cm"));
    // Shrinking drops values from the end. Unit none leaves the axis labels alone, so the axis
    // still shows the wavenumber texts set before.
    field.set_range(1, 2, 2, spec_unit_type::none);
    EXPECT_EQ(field.y_data, (std::vector<float>{1, 2}));
    EXPECT_EQ(field.plotpara.x_axis.unit_str, QStringLiteral("1/cm"));
    // While this global flag is set, a change of unit leaves the axis texts as they are. It has to
    // be cleared again because it would otherwise carry over into later tests.
    skip_automatic_graphics_title_generation = true;
    field.set_range(1, 2, 2, spec_unit_type::micron);
    skip_automatic_graphics_title_generation = false;
    EXPECT_EQ(field.plotpara.x_axis.name, QStringLiteral("Wavenumber"));
    // A negative count is taken as zero, which also empties y_data.
    field.change_no_points(-4);
    EXPECT_EQ(field.no_points, 0);
    EXPECT_TRUE(field.y_data.empty());
}

// fill_field resamples: it lays out the requested grid in the requested unit and interpolates this
// spectrum at each of its points. It answers only to its own name, compared without regard to case
// or surrounding blanks, and returns false for any other.
TEST(generic_y_field, fill_field_hands_values_to_another_grid)
{
    nv_generic_y_field field(QStringLiteral("Reflectance"));
    fill(field, 400, 800, {0, 1, 2, 3, 4}, spec_unit_type::nanometer);
    // These values show that a refused request leaves the caller's vector as it was.
    std::vector<float> values{9, 9};
    EXPECT_FALSE(field.fill_field(QStringLiteral("Transmittance"), 3, 0.4f, 0.8f, spec_unit_type::micron, values));
    EXPECT_EQ(values, (std::vector<float>{9, 9}));

    // The three points 0.4, 0.6 and 0.8 micron are 400, 600 and 800 nm, which are positions 0, 2
    // and 4 on the 100 nm grid. The tolerance below absorbs the float rounding on the way through
    // wavenumbers.
    ASSERT_TRUE(field.fill_field(QStringLiteral("  reflectANCE "), 3, 0.4f, 0.8f, spec_unit_type::micron, values));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 0.0f, 1e-5);
    EXPECT_NEAR(values[1], 2.0f, 1e-5);
    EXPECT_NEAR(values[2], 4.0f, 1e-5);

    // The unit number counts modulo 128: 129 is nm.
    ASSERT_TRUE(field.fill_field(QStringLiteral("Reflectance"), 2, 450, 500, static_cast<spec_unit_type>(129), values));
    // 129 modulo 128 is 1, and 450 nm and 500 nm lie at positions 0.5 and 1.
    EXPECT_NEAR(values[0], 0.5f, 1e-5);
    EXPECT_NEAR(values[1], 1.0f, 1e-5);

    // One point lies at the minimum; no points give no values.
    ASSERT_TRUE(field.fill_field(QStringLiteral("Reflectance"), 1, 600, 700, spec_unit_type::nanometer, values));
    EXPECT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 2.0f, 1e-5);
    ASSERT_TRUE(field.fill_field(QStringLiteral("Reflectance"), 0, 600, 700, spec_unit_type::nanometer, values));
    EXPECT_TRUE(values.empty());

    Tgeneric_y_field form;
    form.change_name(QStringLiteral("Measured"));
    // The three requested points are 1000, 1500 and 2000; the middle one lies half way between the
    // values 1 and 3. The vector, empty from the call before, is resized to fit.
    fill(form, 1000, 2000, {1, 3}, spec_unit_type::wavenumber);
    ASSERT_TRUE(form.fill_field(QStringLiteral("MEASURED"), 3, 1000, 2000, spec_unit_type::wavenumber, values));
    EXPECT_EQ(values, (std::vector<float>{1, 2, 3}));
}

// ---- Range dialog ----

struct dialog_seen {
    QString caption;
    // The three flags start as true so that a later check for false can only succeed if the dialog
    // was shown and its state was recorded.
    bool unit_visible = true;
    bool maximum_visible = true;
    bool minimum_enabled = true;
    QString minimum;
    QString points;
    QString unit;
};

// Answers the next range dialog: fills its entries and presses OK (or Cancel), and notes what it
// showed.
void answer_range_dialog(scripted_modal_runner& runner, dialog_seen& seen, const QString& minimum,
                         const QString& maximum, const QString& points, const QString& unit, bool press_ok = true)
{
    // The answer runs later, when the dialog is up. The texts are captured by value, but seen is
    // captured by reference and must outlive the dialog call.
    runner.queue([&seen, minimum, maximum, points, unit, press_ok](QDialog& shown) {
        auto* dialog = qobject_cast<Trange_dialog*>(&shown);
        if (!dialog) {
            ADD_FAILURE() << "no range dialog shown";
            return;
        }
        // The state is noted before anything is typed, so seen holds what the program put into the
        // dialog and not this answer's own entries.
        seen.caption = dialog->windowTitle();
        seen.unit_visible = dialog->Unit_editor->isVisible();
        seen.maximum_visible = dialog->maximum_editor->isVisible();
        seen.minimum_enabled = dialog->Minimum_editor->isEnabled();
        seen.minimum = dialog->Minimum_editor->text();
        seen.points = dialog->no_points_editor->text();
        seen.unit = dialog->Unit_editor->currentText();
        // A null string leaves the entry untouched. It differs from an empty string, which would
        // clear the editor.
        if (!minimum.isNull())
            dialog->Minimum_editor->setText(minimum);
        if (!maximum.isNull())
            dialog->maximum_editor->setText(maximum);
        if (!points.isNull())
            dialog->no_points_editor->setText(points);
        if (!unit.isNull())
            dialog->Unit_editor->setCurrentText(unit);
        // A real click sends the entries through the dialog's own button handling, so its
        // validation takes part.
        QTest::mouseClick(press_ok ? dialog->OK_button : dialog->Cancel_button, Qt::LeftButton);
    });
}

TEST(generic_y_field, range_dialog_applies_valid_entries)
{
    scripted_modal_runner runner;
    nv_generic_y_field field(QStringLiteral("Spectrum"));
    fill(field, 400, 800, {1, 2, 3}, spec_unit_type::nanometer);
    dialog_seen seen;
    // The blanks around 4000 are deliberate: numbers are accepted with surrounding spaces.
    answer_range_dialog(runner, seen, QStringLiteral("1000"), QStringLiteral(" 4000 "), QStringLiteral("5"),
                        QStringLiteral("1/cm"));
    EXPECT_TRUE(field.do_range_dialog(0));
    EXPECT_EQ(seen.caption, QStringLiteral("Spectral range"));
    EXPECT_EQ(seen.minimum, QStringLiteral("   400.000"));  // width 10, x axis decimals 1 + 2
    EXPECT_EQ(seen.points, QStringLiteral("3"));
    EXPECT_EQ(seen.unit, QStringLiteral("nm"));
    EXPECT_EQ(field.min, 1000.0f);
    EXPECT_EQ(field.max, 4000.0f);
    EXPECT_EQ(field.y_data, (std::vector<float>{1, 2, 3, 0, 0}));
    EXPECT_EQ(field.spectral_unit, spec_unit_type::wavenumber);
    EXPECT_EQ(field.plotpara.x_axis.unit_str, QStringLiteral("1/cm"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

// Each case has one wrong entry. The dialog must name it in a message, come back with the entries
// kept, and leave the spectrum as it was, even for the entries that were valid.
TEST(generic_y_field, range_dialog_refuses_wrong_entries_and_changes_nothing)
{
    scripted_modal_runner runner;
    struct wrong_case {
        QString minimum, maximum, points;
        const char* refusal;
    };
    // Equal limits are refused here although set_range itself accepts them, so the strict order of
    // minimum and maximum is a rule of the dialog alone.
    const wrong_case cases[] = {
        {QStringLiteral("800"), QStringLiteral("400"), QStringLiteral("5"), "Minimum: it must lie below Maximum."},
        {QStringLiteral("400"), QStringLiteral("800"), QStringLiteral("0"),
         "Number of points: \"0\" is no whole number from 1 to 1000000."},
        {QStringLiteral("abc"), QStringLiteral("800"), QStringLiteral("5"), "Minimum: \"abc\" is no number."},
        {QStringLiteral("400"), QStringLiteral("8 0"), QStringLiteral("5"), "Maximum: \"8 0\" is no number."},
        {QStringLiteral("400"), QStringLiteral("800"), QStringLiteral("2.5"),
         "Number of points: \"2.5\" is no whole number from 1 to 1000000."},
        {QStringLiteral("400"), QStringLiteral("400"), QStringLiteral("5"), "Minimum: it must lie below Maximum."},
        {QStringLiteral("400"), QStringLiteral("800"), QStringLiteral("2000000000"),
         "Number of points: \"2000000000\" is no whole number from 1 to 1000000."},
    };
    Tgeneric_y_field field;
    fill(field, 500, 600, {1, 2}, spec_unit_type::nanometer);
    for (const wrong_case& c : cases) {
        SCOPED_TRACE(c.refusal);
        scripted_dialogs().clear();
        // The list of shown dialogs grows across cases, so it is cleared for the count of 2 below
        // to hold for each case by itself.
        runner.shown.clear();
        dialog_seen seen;
        // The refused entries, then Cancel on the dialog that comes back.
        answer_range_dialog(runner, seen, c.minimum, c.maximum, c.points, QStringLiteral("eV"));
        EXPECT_FALSE(field.do_range_dialog(0));
        EXPECT_EQ(runner.shown.size(), 2);
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Error in dialog parameters\r\n\r\n") + QString::fromLatin1(c.refusal)});
        EXPECT_EQ(field.min, 500.0f);
        EXPECT_EQ(field.max, 600.0f);
        EXPECT_EQ(field.no_points, 2);
        // eV was chosen in the refused dialog, so an unchanged nanometer shows that the unit is
        // not applied ahead of the other entries.
        EXPECT_EQ(field.spectral_unit, spec_unit_type::nanometer);
    }
    scripted_dialogs().clear();
    dialog_seen seen;
    // Valid entries followed by Cancel: they are neither applied nor commented on by a message.
    answer_range_dialog(runner, seen, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                        QStringLiteral("eV"), false);
    EXPECT_FALSE(field.do_range_dialog(0));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(field.min, 500.0f);

    // The dialog that comes back holds what was typed; corrected, it is taken.
    scripted_dialogs().clear();
    runner.shown.clear();
    // Both answers write to the same seen. The second overwrites the first, so the minimum checked
    // below is the text found in the dialog on its return, before 700 is typed.
    answer_range_dialog(runner, seen, QStringLiteral("abc"), QStringLiteral("800"), QStringLiteral("4"),
                        QStringLiteral("eV"));
    answer_range_dialog(runner, seen, QStringLiteral("700"), QStringLiteral("800"), QStringLiteral("4"),
                        QStringLiteral("nm"));
    EXPECT_TRUE(field.do_range_dialog(0));
    EXPECT_EQ(seen.minimum, QStringLiteral("abc"));
    EXPECT_EQ(runner.shown.size(), 2);
    EXPECT_EQ(field.min, 700.0f);
    EXPECT_EQ(field.no_points, 4);
}

// The modes run one after another on the same spectrum, so what a mode leaves alone still shows
// the result of the one before it.
TEST(generic_y_field, range_dialog_modes)
{
    scripted_modal_runner runner;
    nv_generic_y_field field(QStringLiteral("Spectrum"));
    fill(field, 400, 800, {1, 2, 3}, spec_unit_type::nanometer);

    // Mode 1: the unit only; the other entries are disabled and not read.
    dialog_seen seen;
    // setText also works on a disabled editor, so the text does get in. Were it read, it would be
    // refused as no number and the call would not return true.
    answer_range_dialog(runner, seen, QStringLiteral("garbage"), QString(), QString(), QStringLiteral("micron"));
    EXPECT_TRUE(field.do_range_dialog(1));
    EXPECT_FALSE(seen.minimum_enabled);
    EXPECT_EQ(field.spectral_unit, spec_unit_type::micron);
    // Changing the unit does not convert the limits: 400 nm becomes 400 micron.
    EXPECT_EQ(field.min, 400.0f);
    EXPECT_EQ(field.plotpara.x_axis.unit_str, QStringLiteral("micron"));

    // Mode 2: an angle range without unit box; the unit becomes none.
    answer_range_dialog(runner, seen, QStringLiteral("10"), QStringLiteral("80"), QStringLiteral("8"), QString());
    EXPECT_TRUE(field.do_range_dialog(2));
    EXPECT_EQ(seen.caption, QStringLiteral("Angle range"));
    EXPECT_FALSE(seen.unit_visible);
    EXPECT_EQ(field.spectral_unit, spec_unit_type::none);
    EXPECT_EQ(field.min, 10.0f);
    EXPECT_EQ(field.max, 80.0f);
    EXPECT_EQ(field.no_points, 8);

    // Mode 3: one spectral point, only the minimum is read.
    answer_range_dialog(runner, seen, QStringLiteral("55"), QStringLiteral("not read"), QStringLiteral("x"),
                        QStringLiteral("nm"));
    EXPECT_TRUE(field.do_range_dialog(3));
    EXPECT_EQ(seen.caption, QStringLiteral("Spectral point"));
    EXPECT_FALSE(seen.maximum_visible);
    EXPECT_EQ(field.min, 55.0f);
    // The maximum of 80 and the 8 points are left over from mode 2. The texts typed for them are
    // no numbers and would have been refused if read.
    EXPECT_EQ(field.max, 80.0f);
    EXPECT_EQ(field.no_points, 8);
    EXPECT_EQ(field.spectral_unit, spec_unit_type::nanometer);
}

// A spectrum that counts its recalculations.
class counting_spectrum final : public nv_generic_y_field {
public:
    using nv_generic_y_field::nv_generic_y_field;
    int recalculations = 0;
    // Counts without calling the base version. The count of 1 after the first command also shows
    // that neither set_range, used by fill, nor the dialog recalculates by itself.
    void recalc() override { ++recalculations; }
};

TEST(generic_y_field, range_command_recalculates_whatever_the_dialog_answers)
{
    scripted_modal_runner runner;
    counting_spectrum field(QStringLiteral("Spectrum"));
    fill(field, 400, 800, {1, 2, 3}, spec_unit_type::nanometer);
    dialog_seen seen;
    answer_range_dialog(runner, seen, QStringLiteral("500"), QStringLiteral("900"), QStringLiteral("3"),
                        QStringLiteral("nm"));
    field.Range1Click();
    EXPECT_EQ(field.min, 500.0f);
    EXPECT_EQ(field.recalculations, 1);
    // Cancel with untouched entries: the limits stay, yet the count still rises from 1 to 2, since
    // the command does not look at the dialog's answer.
    answer_range_dialog(runner, seen, QString(), QString(), QString(), QString(), false);
    field.Range1Click();
    EXPECT_EQ(field.min, 500.0f);
    EXPECT_EQ(field.recalculations, 2);
}

// ---- Stream ----

template <class spectrum>
void set_every_stored_field(spectrum& field)
{
    // The values checked after reading differ from the creation defaults, for example x_size 12
    // against 10, so a field that is skipped by the writer or the reader shows up.
    fill(field, 400, 800, {0.5f, -1, 3, 1e-20f}, spec_unit_type::nanometer);
    field.comment = QStringLiteral("not stored");
    field.plotpara.title = QStringLiteral("Reflectance");
    field.plotpara.y_axis.data_max = 1.5f;
    field.x_size = 12;
    field.x_decimals = 2;
    field.y_size = 8;
    field.y_decimals = 4;
    field.last_import_file = QStringLiteral("C:\\data\\in.std");
    field.last_export_file = QStringLiteral("/data/out.std");
    field.skip_range_dialog_after_import = true;
    field.wvase32_spectrum_type = QStringLiteral("pR");
    field.wvase32_search_angle = 65;
}

// Fills the optional fields of a spectrum about to be read with values that are neither stored nor
// defaults. Afterwards a field read from the stream, one reset to its default and one left
// untouched can be told apart; for the flag, only a reset to false is visible.
template <class spectrum>
void set_sentinels(spectrum& field)
{
    field.last_import_file = QStringLiteral("sentinel");
    field.last_export_file = QStringLiteral("sentinel");
    field.skip_range_dialog_after_import = true;
    field.wvase32_spectrum_type = QStringLiteral("sentinel");
    field.wvase32_search_angle = 99;
    field.wvase32_file_angle = 99;
}

TEST(generic_y_field, stream_round_trip_of_both_models)
{
    const generation_guard guard;
    Tgeneric_y_field form;
    // Both models must carry the same name and the same values, because the stored sizes are
    // compared at the end and a longer name would shift the difference of 8 bytes.
    form.change_name(QStringLiteral("Spectrum"));
    set_every_stored_field(form);
    form.last_importfilterindex = 4;
    form.last_exportfilterindex = 7;
    Tgeneric_y_field form_read;
    EXPECT_EQ(load(form_read, stored(form, current_program_object_version), current_program_object_version), 0);
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    set_every_stored_field(plain);
    // Starts with another name so that the check on name() shows it was taken from the stream.
    nv_generic_y_field plain_read(QStringLiteral("Other"));
    const QByteArray plain_bytes = stored(plain, current_program_object_version);
    EXPECT_EQ(load(plain_read, plain_bytes, current_program_object_version), 0);

    const auto check = [](const auto& read, const char* model) {
        SCOPED_TRACE(model);
        EXPECT_EQ(read.no_points, 4);
        EXPECT_EQ(read.min, 400.0f);
        EXPECT_EQ(read.max, 800.0f);
        EXPECT_EQ(read.y_data, (std::vector<float>{0.5f, -1, 3, 1e-20f}));
        EXPECT_EQ(read.spectral_unit, spec_unit_type::nanometer);
        EXPECT_EQ(read.plotpara.title, QStringLiteral("Reflectance"));
        // plotpara_bu was never set on the source, so finding the new title in it means that
        // loading copies the plot parameters into it as well.
        EXPECT_EQ(read.plotpara_bu.title, QStringLiteral("Reflectance"));
        EXPECT_EQ(read.plotpara_bu.y_axis.data_max, 1.5f);
        EXPECT_EQ(read.x_size, 12);
        EXPECT_EQ(read.x_decimals, 2);
        EXPECT_EQ(read.y_size, 8);
        EXPECT_EQ(read.y_decimals, 4);
        EXPECT_EQ(read.last_import_file, QStringLiteral("C:\\data\\in.std"));
        EXPECT_EQ(read.last_export_file, QStringLiteral("/data/out.std"));
        EXPECT_TRUE(read.skip_range_dialog_after_import);
        EXPECT_EQ(read.wvase32_spectrum_type, QStringLiteral("pR"));
        EXPECT_EQ(read.wvase32_search_angle, 65.0f);
    };
    check(form_read, "older model");
    check(plain_read, "newer model");
    EXPECT_EQ(form_read.last_importfilterindex, 4);
    EXPECT_EQ(form_read.last_exportfilterindex, 7);
    EXPECT_EQ(plain_read.name(), QStringLiteral("Spectrum"));
    // Only the older model stores the two filter indexes.
    EXPECT_EQ(stored(form, current_program_object_version).size(), plain_bytes.size() + 8);
}

// Three optional blocks entered the stream one after another: the file names, the skip flag and
// the WVASE32 fields. Each generation is both written and read, so writer and reader must switch
// at the same point, or all that follows would be read from the wrong place.
TEST(generic_y_field, generation_gates_of_the_optional_blocks)
{
    const generation_guard guard;
    struct gate_case {
        // The generation is a float while the gates behave like double constants. The float
        // nearest 3.55 is about 3.54999995 and that nearest 3.84 about 3.83999991, both just
        // below; the one nearest 3.9 is about 3.9000001, just above.
        float generation;
        bool file_names;
        bool skip_flag;
        bool wvase32;
    };
    // A generation stored as exactly 3.55 or 3.84 lies below its gate, one of exactly 3.9 at it.
    const gate_case cases[] = {
        {3.5f, false, false, false},  {3.55f, false, false, false}, {3.56f, true, false, false},
        {3.84f, true, false, false},  {3.85f, true, true, false},   {3.9f, true, true, true},
        {5.24f, true, true, true},
    };
    for (const gate_case& c : cases) {
        SCOPED_TRACE(c.generation);
        Tgeneric_y_field form;
        set_every_stored_field(form);
        form.last_importfilterindex = 4;
        Tgeneric_y_field form_read;
        set_sentinels(form_read);
        form_read.last_importfilterindex = 99;
        EXPECT_EQ(load(form_read, stored(form, c.generation), c.generation), 0);
        nv_generic_y_field plain(QStringLiteral("Spectrum"));
        set_every_stored_field(plain);
        nv_generic_y_field plain_read(QStringLiteral("Spectrum"));
        set_sentinels(plain_read);
        EXPECT_EQ(load(plain_read, stored(plain, c.generation), c.generation), 0);

        EXPECT_EQ(form_read.y_data, form.y_data);
        // An absent block must clear the field: an empty string replaces the sentinel, so nothing
        // is left over from before the load.
        EXPECT_EQ(form_read.last_import_file, c.file_names ? form.last_import_file : QString());
        EXPECT_EQ(plain_read.last_export_file, c.file_names ? plain.last_export_file : QString());
        // Three outcomes are told apart: 4 was read, 1 is the older model's default, and 99 would
        // be the untouched sentinel.
        EXPECT_EQ(form_read.last_importfilterindex, c.file_names ? 4 : 1);
        EXPECT_EQ(form_read.skip_range_dialog_after_import, c.skip_flag);
        EXPECT_EQ(plain_read.skip_range_dialog_after_import, c.skip_flag);
        EXPECT_EQ(form_read.wvase32_spectrum_type, c.wvase32 ? QStringLiteral("pR") : QString());
        EXPECT_EQ(plain_read.wvase32_search_angle, c.wvase32 ? 65.0f : -1.0f);
        // Absent WVASE32 fields take each model's defaults.
        EXPECT_EQ(form_read.wvase32_file_angle, c.wvase32 ? 99.0f : -1.0f);
        // The sentinel survives in the newer model with and without the block, so loading never
        // touches its file angle. The older model resets its own to -1 only when the block is
        // absent, and the stream does not carry the value in either case.
        EXPECT_EQ(plain_read.wvase32_file_angle, 99.0f);
    }
}

// The duty to replace NaN passes from reader to writer at 5.09. A minimum becomes 0, a maximum
// becomes minimum + 1, and a value becomes 0.
TEST(generic_y_field, values_that_are_not_numbers_are_repaired_by_writers_above_and_readers_below_5_09)
{
    const generation_guard guard;
    nv_generic_y_field field(QStringLiteral("Spectrum"));
    fill(field, nan, nan, {1, nan, 3}, spec_unit_type::wavenumber);
    nv_generic_y_field read(QStringLiteral("Spectrum"));
    load(read, stored(field, 5.24f), 5.24f);
    EXPECT_EQ(field.min, 0.0f);  // the writer repaired the field itself
    EXPECT_EQ(read.min, 0.0f);
    // The minimum is repaired first, to 0, and the maximum follows from it as 0 + 1.
    EXPECT_EQ(read.max, 1.0f);
    EXPECT_EQ(read.y_data, (std::vector<float>{1, 0, 3}));

    fill(field, 5, nan, {nan}, spec_unit_type::wavenumber);
    const QByteArray old = stored(field, 5.0f);
    // Writing for 5.0 leaves the field and the bytes unrepaired, which gives a stream that still
    // contains NaN for the two loads below.
    EXPECT_TRUE(std::isnan(field.max));
    // The same bytes are read under two generations. At 5.09 the reader trusts the writer and NaN
    // comes through; at 5.0 it repairs, and the maximum becomes 5 + 1 = 6.
    load(read, old, 5.09f);
    EXPECT_TRUE(std::isnan(read.max));
    EXPECT_TRUE(std::isnan(read.y_data[0]));
    load(read, old, 5.0f);
    EXPECT_EQ(read.max, 6.0f);
    EXPECT_EQ(read.y_data[0], 0.0f);
}

TEST(generic_y_field, damaged_counts_in_the_stream)
{
    const generation_guard guard;
    nv_generic_y_field field(QStringLiteral("Spectrum"));
    fill(field, 400, 800, {1, 2, 3}, spec_unit_type::nanometer);
    QByteArray bytes = stored(field, current_program_object_version);
    nv_generic_field base(QStringLiteral("Spectrum"));
    // Locates the point count from the size of a base field's section. The base needs the same
    // name as the spectrum, since the name's length shifts everything behind it.
    const qsizetype count_at = stored(base, current_program_object_version).size() - 15;
    // Confirms the offset before bytes are patched there. It is fatal because a wrong offset would
    // damage some other field and make the checks below meaningless.
    ASSERT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + count_at), 3);

    // A count far beyond the stream is refused before anything is allocated for it.
    QByteArray huge = bytes;
    qToLittleEndian<int32_t>(1'000'000'000, huge.data() + count_at);
    nv_generic_y_field read(QStringLiteral("Spectrum"));
    EXPECT_THROW(load(read, huge, current_program_object_version), stream_read_error);
    // The count is still the creation default of 20, so the refused number was not taken over
    // before the check.
    EXPECT_EQ(read.no_points, 20);

    // A negative count reads as no points, and the section holds no values.
    nv_generic_y_field no_values(QStringLiteral("Spectrum"));
    // The source must have no points: a negative count makes the reader expect no values, and any
    // left in the stream would be taken for the fields that follow.
    no_values.change_no_points(0);
    QByteArray negative = stored(no_values, current_program_object_version);
    qToLittleEndian<int32_t>(-7, negative.data() + count_at);
    EXPECT_EQ(load(read, negative, current_program_object_version), 0);
    EXPECT_EQ(read.no_points, 0);
    EXPECT_TRUE(read.y_data.empty());

    // A stream that is one byte short must end in an exception, not in a partly read field that
    // passes as complete.
    EXPECT_THROW(load(read, bytes.left(bytes.size() - 1), current_program_object_version), stream_read_error);
}

int non_white_pixels(const QImage& picture)
{
    int count = 0;
    // The mask leaves out the alpha byte, so only color decides. A null image has width and height
    // 0 and counts as 0, which lets the callers' thresholds catch a picture that was never made.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++count;
    return count;
}

TEST(generic_y_field, drawing_the_values_into_the_window_and_the_view)
{
    initialize_drawing_globals();
    Tgeneric_y_field form;
    fill(form, 400, 800, {0, 1, 2, 1, 0}, spec_unit_type::nanometer);
    form.plotpara.frame_mode = 99;
    form.resize(500, 350);
    form.show();
    // Showing a window is asynchronous, so the plot is updated only after the window is really
    // there.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.update_plot();
    ASSERT_EQ(form.drawing_image->picture.size(), form.drawing_image->size());
    // A blank white picture would count 0. Only a lower bound is checked, because the exact number
    // depends on fonts and rendering.
    EXPECT_GT(non_white_pixels(form.drawing_image->picture), 200);
    form.hide();

    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    fill(plain, 400, 800, {0, 1, 2, 1, 0}, spec_unit_type::nanometer);
    plain.width = 400;
    plain.height = 300;
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plain.v_object.data()));
    plain.update_plot();
    // The view is held through a more general type, so the cast is checked before its image is
    // used.
    auto* view = dynamic_cast<Tv_generic_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    // The global drawing target must be released once update_plot returns, or later drawing could
    // go to a stale one.
    EXPECT_EQ(current_dc, nullptr);
    EXPECT_GT(non_white_pixels(view->Image1->picture), 200);
    plain.hide();
    initialize_drawing_globals();
}

}  // namespace generic_y_field_test
