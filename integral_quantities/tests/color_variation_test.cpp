/*
 * Checks two quantities that sweep a spectrum over the angle of incidence and reduce the results
 * to a mean weighted square deviation from target curves. The colour variation takes three colour
 * values per angle, and the angle variation built on it evaluates a formula instead. Both change
 * the spectrum while they work, so the angle must be put back and the spectrum recomputed at the
 * end, even after a failure. A spectrum that records its angles makes the path of the sweep
 * visible. Streams of several generations, exports and the edit dialogs are checked as well.
 */
#include "integral_quantities/angle_variation.h"

#include "foundation/basic_dialog.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/string_list_file.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/angle_variation_dialog.h"
#include "integral_quantities/color_angle_variation_dialog.h"
#include "integral_quantities/tests/colour_fixture.h"
#include "integral_quantities/tests/recording_workbook.h"
#include "test_support/scripted_user_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <map>
#include <stdexcept>

namespace color_variation_test {

// A spectrum whose computation records its angles and gives a colour that depends on the angle:
// grey (neutral) when tint is 0, else bluer with the angle. It fails at fail_at when set.
class swept_spectrum : public TSpectrum_simulation {
public:
    // One entry per computation, including the last one, which puts the spectrum back to its own
    // angle.
    std::vector<float> angles;
    float tint = 0;
    // No sweep here reaches -1, so the default never triggers the failure.
    float fail_at = -1;

    void recalc() override
    {
        // Must come first: the angle recorded and used below is the one this call leaves in
        // incidence_angle.
        controls_to_parameters();
        // Recorded before the failure check, so the failing angle appears in the list too.
        angles.push_back(incidence_angle);
        if (incidence_angle == fail_at)
            throw std::runtime_error("stack failed");
        // The short-wave third rises and the rest falls by half as much. With tint 0.3 at 80° that
        // is 0.4 + 0.267 and 0.4 - 0.133.
        for (int32_t i = 0; i < no_points; ++i)
            y_data[static_cast<size_t>(i)] =
                0.4f + tint * incidence_angle / 90 * (i < no_points / 3 ? 1.0f : -0.5f);
    }
};

class ColorVariationTest : public colour_quantity_test {
protected:
    void SetUp() override
    {
        colour_quantity_test::SetUp();
        swept.set_range(380, 780, 81, spec_unit_type::nanometer);
        // An angle that is not among the default sweep points, so a restored 25 cannot be mistaken
        // for a leftover of the sweep.
        swept.incidence_angle = 25;
        // The angle has to be in the controls as well, since recalc() starts by reading them.
        swept.parameters_to_controls();
        swept.angles.clear();
        // Both pointers need the same type for the braced list, hence the cast of the derived
        // object.
        for (color_variation* q : {&cv, static_cast<color_variation*>(&av)}) {
            q->the_spectrum_object = &swept;
            q->spectrum_internal = integral_quantity::spectrum_simulation;
        }
    }
    void expect_restored()
    {
        // An assertion, because back() on an empty vector is undefined.
        ASSERT_FALSE(swept.angles.empty());
        // The last computation ran at 25°, so the spectrum's data belong to its own angle again,
        // as do the number and the text.
        EXPECT_EQ(swept.angles.back(), 25);
        EXPECT_EQ(swept.incidence_angle, 25);
        EXPECT_EQ(swept.angle_text, QStringLiteral(" 25.00"));
    }

    swept_spectrum swept;
    color_variation cv;
    angle_variation av;
};

TEST_F(ColorVariationTest, DefaultsSweepNinePointsAndANeutralCoatingGivesZero)
{
    EXPECT_EQ(cv.no_points, 9);
    // Nine points have eight steps: 80 / 8 = 10°, so the last index, 8, lies exactly at the upper
    // end.
    EXPECT_EQ(cv.angle_of_point(8), 80);
    EXPECT_EQ(cv.type_spec.text(), QStringLiteral("Color angle variation"));
    EXPECT_EQ(cv.plotpara.x_axis.text, QStringLiteral("Angle"));
    EXPECT_EQ(cv.plotpara_mode_3.y_axis.text, QStringLiteral("b*"));
    cv.compute();
    ASSERT_TRUE(cv.valid_result);
    // The grey of 0.4 has L* of about 69.5 against a target of 100. The zero shows that L* does
    // not count by default.
    EXPECT_NEAR(cv.thevalue, 0, 1e-5);
    // Nine sweep angles in rising order, then the restoring computation at 25°.
    EXPECT_EQ(swept.angles, (std::vector<float>{0, 10, 20, 30, 40, 50, 60, 70, 80, 25}));
    EXPECT_EQ(cv.l_star_wanted, std::vector<float>(9, 100));
    EXPECT_EQ(cv.a_star_wanted, std::vector<float>(9, 0));
    EXPECT_EQ(cv.weight, std::vector<float>(9, 1));
    expect_restored();

    // Tinted, the deviation is the mean of the weighted a* and b* squares.
    swept.tint = 0.3f;
    // In the formula x is the angle, so point 3 at 30° gets weight 3 and point 0 gets none.
    cv.weight_formula = QStringLiteral("x/10");
    cv.compute();
    ASSERT_TRUE(cv.valid_result);
    float sum = 0;
    for (size_t i = 0; i < 9; ++i)
        sum += (cv.a_star_field[i] * cv.a_star_field[i] + cv.b_star_field[i] * cv.b_star_field[i]) * cv.weight[i];
    // Guards the comparison below, which would also hold if both sides were 0.
    EXPECT_GT(sum, 1);
    // The sum is divided by the number of points, 9, and not by the sum of the weights, which is
    // 36.
    EXPECT_FLOAT_EQ(cv.thevalue, sum / 9);
    EXPECT_FLOAT_EQ(cv.weight[3], 3);
}

TEST_F(ColorVariationTest, ReversedAnglesReachTheSpectrumWhileTheExportShowsTheRange)
{
    // The spectrum receives 180 minus the angle: 0 becomes 180 and 80 becomes 100. Exported rows
    // keep the unreversed angle.
    cv.reverse_plot = true;
    const QString path = dir.filePath(QStringLiteral("variation.csv"));
    scripted_dialogs().queue_file(path);
    // The export computes first; the recorded angles below come from this call.
    cv.export_data_to_csv_file();
    EXPECT_EQ(cv.last_export_filename, path);
    EXPECT_EQ(swept.angles, (std::vector<float>{180, 170, 160, 150, 140, 130, 120, 110, 100, 25}));
    QStringList lines;
    ASSERT_TRUE(load_string_list(path, lines));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QStringLiteral("Angle;L* simulated;a* simulated;b* simulated;L* target;a* target;b* target"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("    0.00;"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("   80.00;"))) << lines[9].toStdString();
    // The targets close the row. Their defaults are 100, 0 and 0, the colour of a perfect white.
    EXPECT_TRUE(lines[9].endsWith(QStringLiteral(";  100.00;    0.00;    0.00"))) << lines[9].toStdString();
}

TEST_F(ColorVariationTest, WhatMakesTheResultInvalid)
{
    swept.tint = 0.3f;
    cv.compute();
    // The last good results, against which the invalid runs are compared.
    const float value = cv.thevalue;
    const std::vector<float> a_star = cv.a_star_field;

    // A colour set outside 1 ... 5: invalid, arrays untouched, nothing swept.
    for (int32_t set : {0, 6}) {
        // Emptied before each attempt, so an empty list afterwards proves that the set is checked
        // before the sweep begins.
        swept.angles.clear();
        cv.color_set = set;
        cv.compute();
        EXPECT_FALSE(cv.valid_result);
        EXPECT_EQ(cv.a_star_field, a_star);
        EXPECT_TRUE(swept.angles.empty());
    }
    cv.color_set = 1;
    // An illuminant outside the list, an observer other than 0 or 1.
    for (auto [illu, observer] : {std::pair{18, 0}, std::pair{1, 2}}) {
        cv.illu = illu;
        cv.observation_angle = observer;
        cv.compute();
        EXPECT_FALSE(cv.valid_result);
    }
    cv.illu = 1;
    cv.observation_angle = 0;
    // A failing spectrum computation: value unchanged, angle restored.
    swept.fail_at = 40;
    cv.compute();
    // The exception does not leave compute(); it ends as an invalid result. The angle list then
    // closes with 25 after the failed 40.
    EXPECT_FALSE(cv.valid_result);
    EXPECT_EQ(cv.thevalue, value);
    expect_restored();
    swept.fail_at = -1;
    // Measured data: 0 and invalid.
    cv.spectrum_internal = integral_quantity::spectrum_experiment;
    // Measured data cannot be recomputed for another angle. Unlike a failed computation, this sets
    // the value to 0.
    cv.compute();
    EXPECT_FALSE(cv.valid_result);
    EXPECT_EQ(cv.thevalue, 0);
    // A weight formula that does not parse: every weight 0, value 0.
    cv.spectrum_internal = integral_quantity::spectrum_simulation;
    cv.weight_formula = QStringLiteral("1+");
    cv.compute();
    // Weights of 0 are a proper result, so the flag stays true although the formula could not be
    // read.
    EXPECT_TRUE(cv.valid_result);
    EXPECT_EQ(cv.thevalue, 0);
}

TEST_F(ColorVariationTest, OtherColourSetsFillTheirThreeValues)
{
    swept.tint = 0.2f;
    // The arrays keep their names whatever the set. After the loop they hold set 5, so
    // l_star_field is L*, a_star_field is C* and b_star_field is h.
    for (int32_t set = 1; set <= 5; ++set) {
        cv.color_set = set;
        cv.compute();
        ASSERT_TRUE(cv.valid_result) << set;
    }
    // Set 5 is L*, C*, h: C* of the last angle from a* and b* of set 1.
    const float l_star = cv.l_star_field[8];
    const float c_star = cv.a_star_field[8];
    cv.color_set = 1;
    cv.compute();
    EXPECT_EQ(cv.l_star_field[8], l_star);
    // C* is the length of the vector (a*, b*), so both sets must agree on the same spectrum.
    EXPECT_NEAR(c_star, std::hypot(cv.a_star_field[8], cv.b_star_field[8]), 1e-3);
    cv.color_set = 3;
    cv.compute();
    // Three chromaticity coordinates add up to 1 by definition, which the values of set 3 must
    // satisfy.
    EXPECT_NEAR(cv.l_star_field[8] + cv.a_star_field[8] + cv.b_star_field[8], 1, 1e-5);
}

TEST_F(ColorVariationTest, StreamGatesAndPointCounts)
{
    // The values differ from the defaults, so a field lost on the way through the stream would
    // show.
    cv.angle_min = 10;
    cv.angle_max = 60;
    cv.no_points = 6;
    cv.reverse_plot = true;
    cv.illu = 2;
    cv.pen_bstar = 7;
    cv.color_set = 5;
    cv.b_star_formula = QStringLiteral("2*X");
    cv.plotpara.x_axis.data_max = 70;
    cv.plotpara_mode_3.title = QStringLiteral("b vs a");
    color_variation current;
    ASSERT_TRUE(read_at(current, stored_at(cv, program_object_version), program_object_version));
    EXPECT_EQ(current.no_points, 6);
    EXPECT_EQ(current.weight.size(), 6u);
    // Six points from 10 to 60 have a step of 50 / 5 = 10, so index 5 gives 60.
    EXPECT_EQ(current.angle_of_point(5), 60);
    EXPECT_TRUE(current.reverse_plot);
    EXPECT_EQ(current.illu, 2);
    EXPECT_EQ(current.pen_bstar, 7);
    EXPECT_EQ(current.color_set, 5);
    EXPECT_EQ(current.b_star_formula, QStringLiteral("2*X"));
    EXPECT_EQ(current.plotpara_mode_3.title, QStringLiteral("b vs a"));

    // At 3.0 and older: no reverse flag, the b*-a* plot a copy of the other; at 3.49 and older
    // the colour settings, at 3.78 and older the colour set take their defaults.
    const struct {
        float generation;
        bool reverse;
        int32_t illu, pen_bstar, color_set;
    } gates[] = {{2.9f, false, 1, 4, 1}, {3.4f, true, 1, 4, 1}, {3.7f, true, 2, 7, 1}, {3.8f, true, 2, 7, 5}};
    // Storing and reading use the same generation. At 3.4, for example, the reverse flag survives,
    // but the illuminant falls back to 1 and the pen to 4.
    for (const auto& g : gates) {
        SCOPED_TRACE(g.generation);
        color_variation loaded;
        ASSERT_TRUE(read_at(loaded, stored_at(cv, g.generation), g.generation));
        EXPECT_EQ(loaded.reverse_plot, g.reverse);
        EXPECT_EQ(loaded.illu, g.illu);
        EXPECT_EQ(loaded.pen_bstar, g.pen_bstar);
        EXPECT_EQ(loaded.color_set, g.color_set);
        if (!g.reverse) {
            // The 70 was set in the first plot alone, so finding it here shows the copy.
            EXPECT_EQ(loaded.plotpara_mode_3.x_axis.data_max, 70);
        }
    }

    // One point from a stream loads but computes invalid; its arrays hold that one entry.
    cv.no_points = 1;
    color_variation single;
    ASSERT_TRUE(read_at(single, stored_at(cv, program_object_version), program_object_version));
    // The arrays must follow the stored count, or they would keep the nine entries of a default
    // object.
    EXPECT_EQ(single.weight.size(), 1u);
    single.the_spectrum_object = &swept;
    single.spectrum_internal = 0;
    single.compute();
    // With one point there is no step between the two ends of the range, so no sweep is possible.
    EXPECT_FALSE(single.valid_result);

    // The angle variation appends its formula.
    av.the_formula = QStringLiteral("IQ(3)");
    angle_variation loaded_av;
    ASSERT_TRUE(read_at(loaded_av, stored_at(av, program_object_version), program_object_version));
    EXPECT_EQ(loaded_av.the_formula, QStringLiteral("IQ(3)"));
    // Storing through a reference to the base still writes the derived part, so a list that knows
    // only the base type loses no formula.
    EXPECT_EQ(stored_at(av, program_object_version).size(),
              stored_at(static_cast<color_variation&>(av), program_object_version).size());
}

// A main window that counts the updates of what depends on a spectrum.
class counting_main_window : public main_window_double {
public:
    using main_window_double::main_window_double;
    // Counts how often objects that depend on the spectrum are brought up to date, which a formula
    // needs before it is evaluated at a new angle.
    int updates = 0;
    void update_objects_depending_on_spectrum(generic_keldo_object*, generic_keldo_object*) override { ++updates; }
};

TEST_F(ColorVariationTest, AngleVariationEvaluatesItsFormulaAgainstTheFirstCourse)
{
    stand_in_spectra spectra{{QStringLiteral("Sim A")}};
    counting_main_window window(&spectra.list);
    av.spec_list = &spectra.list;
    // The formula gives 5 at each angle while the target x is the angle itself, so the deviations
    // are 5, -5, -15 and so on down to -75.
    av.the_formula = QStringLiteral("2+3");
    av.l_star_formula = QStringLiteral("x");
    // The first course is compared even with this flag off; it does not govern the angle
    // variation.
    av.use_l_star = false;
    av.compute();
    ASSERT_TRUE(av.valid_result);
    // One update per sweep angle. The restoring computation at 25° adds none.
    EXPECT_EQ(window.updates, 9);
    float sum = 0;
    for (int32_t i = 0; i < 9; ++i)
        sum += (5 - 10.0f * static_cast<float>(i)) * (5 - 10.0f * static_cast<float>(i));
    // The squares add up to 17025, and a ninth of that is about 1891.67.
    EXPECT_FLOAT_EQ(av.thevalue, sum / 9);
    // The results of the formula are kept in the array that holds L* in the colour variation.
    EXPECT_EQ(av.l_star_field, std::vector<float>(9, 5));
    expect_restored();

    // A formula that does not parse gives 0 at every angle: the mean of weight x wanted squared.
    // Nothing reads the dependent objects then: they are not recomputed at each angle.
    for (const char* unread : {"2+", ""}) {
        SCOPED_TRACE(unread);
        window.updates = 0;
        av.the_formula = QString::fromLatin1(unread);
        av.l_star_formula = QStringLiteral("3");
        av.compute();
        EXPECT_TRUE(av.valid_result);
        // The target is 3 and the result 0, so each point adds (0 - 3)² * 1 and the mean is 9.
        EXPECT_FLOAT_EQ(av.thevalue, 9);
        EXPECT_EQ(window.updates, 0);
    }
    EXPECT_EQ(av.type_spec.text(), QStringLiteral("Angle variation"));
    EXPECT_EQ(av.required_object_generation, 3.96f);
}

TEST_F(ColorVariationTest, WorkbookExportWritesTheSheetWithoutComputing)
{
    recording_workbook book;
    report_window_service* former = report_window;
    report_window = &book;
    cv.compute();
    // Emptied after the computation, so an angle found later could only come from the export.
    swept.angles.clear();
    cv.export_data_to_workbook();
    // The second export must reuse the sheet: a single name is expected below.
    cv.export_data_to_workbook();
    report_window = former;
    EXPECT_TRUE(swept.angles.empty());
    EXPECT_EQ(book.sheets, QStringList{QStringLiteral("Color variation with angle")});
    // A heading and nine points make ten rows of seven columns. Point 8 therefore stands in row
    // 10.
    EXPECT_EQ(book.cells.size(), 70u);
    EXPECT_EQ((book.cells[{1, 1}]), QStringLiteral("Angle"));
    EXPECT_EQ((book.cells[{1, 7}]), QStringLiteral("b* target"));
    EXPECT_EQ((book.cells[{10, 1}]), QStringLiteral("80"));
    EXPECT_EQ((book.cells[{10, 5}]), QStringLiteral("100"));
}

class ColorVariationEditTest : public ColorVariationTest {
protected:
    // The step functions press OK and change nothing, for dialogs whose contents do not matter to
    // a test.
    static void ok_base(QDialog& dialog) { click(static_cast<TBasic_dialog&>(dialog).OK_button); }
    static void ok_plot(QDialog& dialog) { click(dynamic_cast<Tplotparameter_dialog&>(dialog).OK_button); }
    scripted_modal_runner runner;
};

TEST_F(ColorVariationEditTest, DialogsInTurnAndTheCheckOfTheValues)
{
    QString shown_minimum;
    // The steps must be queued in the order the dialogs open: base dialog, two plot dialogs, then
    // the dialog of the sweep.
    runner.queue(ok_base);
    runner.queue(ok_plot);
    runner.queue(ok_plot);
    runner.queue([&](QDialog& dialog) {
        auto& d = dynamic_cast<Tcolor_angle_variation_dialog&>(dialog);
        shown_minimum = d.angle_min_editor->text();
        // The selector counts from 0 and the colour sets from 1, so index 4 is set 5.
        d.color_set_selector->setCurrentIndex(4);
        type_into(d.np_editor, QStringLiteral("1"));
        click(d.OKBtn);
    });
    cv.edit();
    EXPECT_EQ(runner.shown,
              (QStringList{QStringLiteral("Change integral quantity parameters"),
                           QStringLiteral("Parameters for color vs. angle plot"),
                           QStringLiteral("Parameters for b* vs. a* plot"), QStringLiteral("Color: Angle variation")}));
    EXPECT_EQ(shown_minimum, QStringLiteral("      0.00"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Error in dialog parameters")});
    EXPECT_EQ(cv.color_set, 5);
    // The refusal concerns the point count alone: the old 9 remains, while the colour set chosen
    // in the same dialog was taken over.
    EXPECT_EQ(cv.no_points, 9);

    // A count that would ask for gigabytes is refused as well.
    scripted_dialogs().clear();
    runner.queue(ok_base);
    runner.queue(ok_plot);
    runner.queue(ok_plot);
    runner.queue([](QDialog& dialog) {
        // At four bytes per value, one array of this length would need 8 GB, and the quantity
        // keeps several.
        type_into(dynamic_cast<Tcolor_angle_variation_dialog&>(dialog).np_editor, QStringLiteral("2000000000"));
        click(dynamic_cast<Tcolor_angle_variation_dialog&>(dialog).OKBtn);
    });
    cv.edit();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Error in dialog parameters")});
    EXPECT_EQ(cv.no_points, 9);

    scripted_dialogs().clear();
    runner.queue(ok_base);
    runner.queue(ok_plot);
    runner.queue(ok_plot);
    runner.queue([](QDialog& dialog) {
        auto& d = dynamic_cast<Tcolor_angle_variation_dialog&>(dialog);
        type_into(d.np_editor, QStringLiteral("5"));
        type_into(d.angle_max_editor, QStringLiteral("40"));
        type_into(d.a_star_formula_editor, QStringLiteral("x/20"));
        d.select_observation_angle->setCurrentIndex(1);
        d.fit_l_star->setChecked(true);
        click(d.OKBtn);
    });
    cv.edit();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(cv.no_points, 5);
    // The arrays are resized with the count, before any new computation.
    EXPECT_EQ(cv.weight.size(), 5u);
    EXPECT_EQ(cv.angle_max, 40);
    EXPECT_EQ(cv.a_star_formula, QStringLiteral("x/20"));
    EXPECT_EQ(cv.observation_angle, 1);
    EXPECT_TRUE(cv.use_l_star);

    // Cancel in a plot dialog ends the edit.
    runner.queue(ok_base);
    // No further step is queued, since the second plot dialog and the sweep dialog must not open
    // after this.
    runner.queue([](QDialog& dialog) { click(dynamic_cast<Tplotparameter_dialog&>(dialog).Cancel_button); });
    cv.edit();
    EXPECT_TRUE(cv.edit_cancelled);
    EXPECT_TRUE(runner.all_steps_taken());
}

TEST_F(ColorVariationEditTest, AngleVariationTakesItsFormulaAndRange)
{
    // The angle variation shows no base dialog and has one plot, so a single step comes before its
    // own dialog.
    runner.queue(ok_plot);
    runner.queue([](QDialog& dialog) {
        auto& d = dynamic_cast<Tangle_variation_dialog&>(dialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Angle variation"));
        type_into(d.formula_editor, QStringLiteral("IQ(2)"));
        type_into(d.np_editor, QStringLiteral("3"));
        // This does not parse. It is replaced by "0" without a message, while the other entries of
        // the dialog are accepted.
        type_into(d.a_star_formula_editor, QStringLiteral("((("));
        click(d.OKBtn);
    });
    av.edit();
    EXPECT_EQ(runner.shown,
              (QStringList{QStringLiteral("Parameters for angle plot"), QStringLiteral("Angle variation")}));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(av.the_formula, QStringLiteral("IQ(2)"));
    EXPECT_EQ(av.no_points, 3);
    EXPECT_EQ(av.a_star_formula, QStringLiteral("0"));
}

}  // namespace color_variation_test
