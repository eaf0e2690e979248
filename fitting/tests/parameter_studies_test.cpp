// The parameter studies on the small engine model: the colour box's two schemes, the fluctuations,
// the one- and two-parameter variations and the polynomial fit, with their streams, requests,
// exports and drawing geometry. The master parameters A (2) and B (5) are the model's fluctuating
// quantities and the parameters varied.

#include "fitting/color_box.h"
#include "fitting/fit_parameter_selector.h"
#include "fitting/function_fluctuations.h"
#include "fitting/parameter_variation.h"
#include "fitting/polynomial_fit.h"
#include "fitting/special_computation_dialogs.h"
#include "fitting/special_computations_list.h"
#include "fitting/tests/fitting_fixture.h"
#include "fitting/tests/recording_sheet.h"
#include "fitting/two_parameter_variation.h"
#include "foundation/modal_dialog.h"
#include "foundation/running_work.h"
#include "foundation/string_list_file.h"
#include "materials/material_drop_targets.h"
#include "objects/fields/color_factors.h"
#include "objects/fields/colour_conversions.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/model_flags.h"
#include "objects/y_field.h"
#include "test_support/recording_drawing_target.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cmath>
#include <limits>

namespace parameter_studies_test {

using namespace fitting_test_support;

// The colorimetric tables installed while it lives.
class colour_tables_scope {
public:
    // The former pointer is remembered before it is replaced, and the tables are created before
    // they are installed, so no unfilled table can be seen through the global pointer.
    colour_tables_scope() : former_(the_color_factors)
    {
        tables_.create();
        the_color_factors = &tables_;
    }
    // Runs before the members are destroyed, so the global pointer has left tables_ by the time
    // tables_ goes. A copy would put the pointer back a second time, which is why copying is
    // deleted.
    ~colour_tables_scope() { the_color_factors = former_; }
    colour_tables_scope(const colour_tables_scope&) = delete;
    colour_tables_scope& operator=(const colour_tables_scope&) = delete;

private:
    color_factors tables_;
    color_factors* former_;
};

// Adds to the fitting fixture a list of studies, linked with the boss in both directions, and a
// sheet that records what is exported. Tests create a study with make, give the master parameters
// a range or bind one of them, run re_compute and then look at the results and at the boss's
// counters of recomputations, labels and broadcasts.
class ParameterStudiesTest : public fitting_test {
protected:
    void SetUp() override
    {
        fitting_test::SetUp();
        studies.the_boss = &boss;
        boss.studies = &studies;
        former_window_ = report_window;
        report_window = &sheet;
        // Ranges count as absolute amounts: a range of 1 lets A run from 1 to 3, where 1 % would
        // allow just 1.98 to 2.02. The ranges themselves stay at 0 here, so nothing fluctuates
        // until a test sets one.
        master(0).fl_range_type = 1;
        master(1).fl_range_type = 1;
    }
    void TearDown() override
    {
        // The window pointer leaves sheet before the fixture and its sheet are destroyed, and the
        // runner is dropped because it may hold references to the locals of the finished test. The
        // studies go before the base class tears down the model they were attached to.
        report_window = former_window_;
        install_modal_runner({});
        studies.clear();
        fitting_test::TearDown();
    }

    master_parameter& master(int index) { return *masters.items[size_t(index)]; }
    // Kind has to be the class that the list creates for this type text, since the cast gives null
    // for another one. The list holds its items by pointer, so a reference returned here stays
    // valid when further studies are added. The name "Study" is what the expected messages, cells
    // and commands start with.
    template <class Kind>
    Kind& make(const QString& type)
    {
        studies.new_item(type);
        auto* made = dynamic_cast<Kind*>(studies.items.back().get());
        made->name.assign(QStringLiteral("Study"));
        return *made;
    }
    // The colour of spectrum "S" is L* 50, a* = A, b* = B.
    void colour_from_masters()
    {
        // Any spectrum's colour: the study reads the colour of the spectrum it names.
        boss.evaluate_function = [this](const QString& text, float& value) {
            // Only the end of the text is compared, so the name of the spectrum does not matter.
            // For other texts the function reports failure and leaves value alone.
            if (text.endsWith(QStringLiteral("(L* D65 2°)")))
                value = 50.0f;
            else if (text.endsWith(QStringLiteral("(a* D65 2°)")))
                value = master(0).the_value;
            else if (text.endsWith(QStringLiteral("(b* D65 2°)")))
                value = master(1).the_value;
            else
                return false;
            return true;
        };
    }
    // Ties a study's parameter to a master parameter, counted from 0: 0 is A and 1 is B. The same
    // reference is handed back.
    fit_parameter& bind(fit_parameter& fp, int32_t master_index)
    {
        fits.set_dialog_fit_parameter(fp, target_master, master_index, -1, -1, 1);
        return fp;
    }

    field_test_support::generation_guard generations;
    nv_special_computations_list studies{QStringLiteral("Special computations")};
    recording_sheet sheet;

private:
    report_window_service* former_window_ = nullptr;
};

// ---- Colour box ----

TEST_F(ParameterStudiesTest, the_systematic_scheme_runs_through_every_combination)
{
    colour_from_masters();
    // Two quantities with three levels each give 3^2 = 9 combinations, which replace the number of
    // fluctuations set in the box.
    master(0).fl_variation_range = 1.0f;
    master(1).fl_variation_range = 1.0f;
    color_box& box = make<color_box>(QStringLiteral("Color box"));
    box.the_spectrum = QStringLiteral("S");
    box.systematic_variation = true;
    box.re_compute();
    ASSERT_EQ(box.number_of_fluctuations, 9);
    ASSERT_EQ(box.a_star.size(), 9u);
    // Digits most significant first: 0 high, 1 unvaried, 2 low.
    const std::pair<int, std::pair<float, float>> expected[] = {
        {0, {3, 6}}, {4, {2, 5}}, {8, {1, 4}}, {5, {2, 4}}, {1, {3, 5}}};
    // The index is read as a number to base 3 with A as the leading digit. Index 5 is 1 * 3 + 2,
    // so A is unvaried at 2 and B is low at 5 - 1 = 4; index 1 is 0 * 3 + 1, so A is high at 3 and
    // B stays 5.
    for (const auto& [i, ab] : expected) {
        EXPECT_EQ(box.a_star[size_t(i)], ab.first) << i;
        EXPECT_EQ(box.b_star[size_t(i)], ab.second) << i;
    }
    // Four corners at sqrt(2), four edges at 1, the centre at 0.
    EXPECT_NEAR(box.delta_e, (4 * std::sqrt(2.0) + 4) / 9, 1e-6);
    // The last combination leaves A at 1 and B at 4; both have to be back at their backed-up
    // values when the study returns.
    EXPECT_EQ(master(0).the_value, 2.0f);
    EXPECT_EQ(master(1).the_value, 5.0f);
    // Nine variations and the one after restoring; no extra recomputation at the progress points.
    EXPECT_EQ(boss.recomputations_without_quantities, 10);
    EXPECT_EQ(boss.recomputations, 0);
    // Progress is shown at the first and the last variation; with nine of them no hundredth lies
    // between.
    EXPECT_EQ(boss.view_labels, (QStringList{"status=Study: 1 / 9", "status=Study: 9 / 9"}));
    float number = 0.0f;
    // Requests ignore upper and lower case. The averages are those of the nine points, (3 + 2 + 1)
    // / 3 = 2 for a* and 5 for b*. There is no such request for L*.
    EXPECT_TRUE(box.evaluate_request(QStringLiteral("A* Average"), number));
    EXPECT_EQ(number, 2.0f);
    EXPECT_TRUE(box.evaluate_request(QStringLiteral("b* average"), number));
    EXPECT_EQ(number, 5.0f);
    EXPECT_FALSE(box.evaluate_request(QStringLiteral("L* average"), number));
    EXPECT_TRUE(study_running == false);
}

TEST_F(ParameterStudiesTest, nothing_varies_without_quantities_or_draws)
{
    colour_from_masters();
    color_box& box = make<color_box>(QStringLiteral("Color box"));
    box.the_spectrum = QStringLiteral("S");
    // Starts at 7 so that the 0 expected below must have been written by the request.
    float number = 7.0f;
    // Before any computation the averages are 0.
    EXPECT_TRUE(box.evaluate_request(QStringLiteral("a* average"), number));
    EXPECT_EQ(number, 0.0f);
    // Without a fluctuating quantity a systematic run ends before it replaces the count, which
    // keeps its initial 20.
    box.systematic_variation = true;
    box.re_compute();
    EXPECT_EQ(box.number_of_fluctuations, 20);
    EXPECT_TRUE(box.a_star.empty());
    // 3^20 variations do not fit a 32-bit count: refused, nothing varied.
    for (int k = 0; k < 20; ++k)
        masters.create_master_parameter(QStringLiteral("F") + QString::number(k), 1.0f, 2).fl_variation_range = 0.1f;
    // 3^20 is 3486784401 and exceeds 2^31 = 2147483648; 19 quantities with 1162261467 combinations
    // would still fit. The count must be checked before it is stored in 32 bits.
    box.re_compute();
    EXPECT_EQ(box.number_of_fluctuations, 20);
    // The 20 in this message counts the new parameters F0 to F19, as A and B still have range 0.
    // It has nothing to do with the 20 in number_of_fluctuations, which is merely unchanged.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Study: a systematic variation of 20 fluctuating quantities needs more than 2^31 "
                          "variations; nothing was varied."});
    // Emptied so that the check at the end sees only what the run with 0 draws reports, which is
    // nothing.
    scripted_dialogs().clear();
    box.systematic_variation = false;
    box.number_of_fluctuations = 0;
    box.re_compute();
    // The counter was not reset in between, so it covers all three attempts: none of them varied
    // anything, and none did a recomputation for restoring either.
    EXPECT_EQ(boss.recomputations_without_quantities, 0);
    EXPECT_TRUE(boss.functions_evaluated.isEmpty());
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(ParameterStudiesTest, stochastic_progress_only_at_the_first_every_hundredth_and_the_last)
{
    colour_from_masters();
    master(0).fl_variation_range = 1.0f;
    color_box& box = make<color_box>(QStringLiteral("Color box"));
    box.the_spectrum = QStringLiteral("S");
    box.number_of_fluctuations = 250;
    box.re_compute();
    // The first, each full hundred and the last variation are reported, four in all; the views and
    // plots are updated at the same points. That also makes the recomputations 250 + 4 + 1 = 255.
    const QStringList steps{"Study: 1 / 250", "Study: 100 / 250", "Study: 200 / 250", "Study: 250 / 250"};
    EXPECT_EQ(boss.fit_labels, steps);
    EXPECT_EQ(boss.view_labels.size(), 4);
    EXPECT_EQ(boss.plot_updates, 4);
    // 250 draws, one more at each progress point, one after restoring.
    EXPECT_EQ(boss.recomputations_without_quantities, 255);
    for (float a : box.a_star)
        EXPECT_TRUE(a >= 1.0f && a <= 3.0f) << a;
    EXPECT_EQ(master(0).the_value, 2.0f);
    // Only A fluctuates, so the colour differences lie along a* alone. With draws spread evenly
    // over 1 to 3 their mean distance from the middle is about 0.5, and it cannot come near 1.
    EXPECT_GT(box.delta_e, 0.0f);
    EXPECT_LT(box.delta_e, 1.0f);
}

TEST_F(ParameterStudiesTest, a_second_start_and_model_edits_wait_for_a_running_study)
{
    colour_from_masters();
    master(0).fl_variation_range = 1.0f;
    color_box& box = make<color_box>(QStringLiteral("Color box"));
    box.the_spectrum = QStringLiteral("S");
    box.number_of_fluctuations = 3;
    color_box& other = make<color_box>(QStringLiteral("Color box"));
    other.name.assign(QStringLiteral("Other"));
    other.the_spectrum = QStringLiteral("S");
    // At the first progress point (where the colour box yields) the other box is started and the
    // list is asked to delete an item; both are refused. Then the user asks the study to stop.
    boss.on_recompute = [&] {
        // The second recomputation is the additional one at the first progress point, when one
        // label has been written. The condition holds just this once, so the other study is
        // started and the deletion tried a single time.
        if (boss.fit_labels.size() == 1 && boss.recomputations_without_quantities == 2) {
            other.re_compute();
            // Row 1 is the running box itself, so a deletion that went through would destroy the
            // object whose re_compute is still on the stack.
            studies.grid_row = 1;
            studies.delete_item();
            study_stop_requested = true;
        }
    };
    box.re_compute();
    EXPECT_EQ(studies.no_items(), 2);
    EXPECT_TRUE(other.a_star.empty());
    // The order of the messages follows the calls: first the refused start of the other box, then
    // the refused deletion, which names the study that is running.
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Other: another parameter study is running; this one waits until it has ended.",
                           refused_while_running_text(QStringLiteral("Delete"),
                                                      QStringLiteral("the parameter study ") + box.name.text())}));
    // Stopped after the first variation: no results, the model as it was.
    EXPECT_TRUE(box.a_star.empty());
    // Stopping takes the same way back as a normal end: A is 2 again. Both flags are cleared too;
    // a stop request left standing would end the next study at once.
    EXPECT_EQ(master(0).the_value, 2.0f);
    EXPECT_FALSE(study_running);
    EXPECT_FALSE(study_stop_requested);
    EXPECT_TRUE(
        message_board->lines().join(u'\n').contains("Study: stopped before the last variation; no results kept."));
}

TEST_F(ParameterStudiesTest, the_average_spectrum_goes_into_the_export_spectrum)
{
    colour_from_masters();
    master(0).fl_variation_range = 1.0f;
    // The test fills the simulated data itself at every recomputation, so with A at 3, 2 and 1 the
    // spectrum takes these three values in turn and the average can be told beforehand.
    TSpectrum_simulation& spectrum = *dynamic_cast<TSpectrum_simulation*>(spectra.item(0));
    // The simulated spectrum holds A at every point.
    boss.on_recompute = [&] { std::fill(spectrum.y_data.begin(), spectrum.y_data.end(), master(0).the_value); };
    color_box& box = make<color_box>(QStringLiteral("Color box"));
    box.the_spectrum = QStringLiteral("S");
    box.systematic_variation = true;
    box.compute_average_spectrum = true;
    // Given in upper case to show that the export spectrum is found regardless of case.
    box.the_export_spectrum = spectrum.name().toUpper();
    box.re_compute();
    ASSERT_NE(box.average_spectrum, nullptr);
    // B has no range, so a single quantity varies and 3^1 = 3 runs are made, even though the named
    // spectrum is not there.
    ASSERT_EQ(box.number_of_fluctuations, 3);
    // The studied spectrum "S" does not exist: no average is built.
    EXPECT_TRUE(box.average_spectrum->y_data.empty() ||
                std::all_of(box.average_spectrum->y_data.begin(), box.average_spectrum->y_data.end(),
                            [](float v) { return v == 0.0f; }));
    // Now the studied and the export spectrum are the same object: its simulated points are
    // averaged and the result goes into its measured data, so the two do not disturb each other.
    box.the_spectrum = spectrum.name();
    box.re_compute();
    // The average takes over the number of points and the limits of the spectrum it is made from,
    // and hands them on to the measured data together with the values.
    ASSERT_EQ(box.average_spectrum->no_points, spectrum.no_points);
    EXPECT_EQ(box.average_spectrum->min, spectrum.min);
    // (3 + 2 + 1) / 3 at every point, and so in the measured data of the export spectrum.
    for (float v : box.average_spectrum->y_data)
        EXPECT_FLOAT_EQ(v, 2.0f);
    ASSERT_NE(spectrum.experiment, nullptr);
    EXPECT_EQ(spectrum.experiment->y_data, box.average_spectrum->y_data);
    EXPECT_EQ(spectrum.experiment->max, spectrum.max);
}

TEST_F(ParameterStudiesTest, the_average_spectrum_keeps_its_tree_node_under_the_box)
{
    const bool saved_tree = use_treeview;
    use_treeview = true;
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{"root"});
    studies.create_treeview_item(root);
    ASSERT_NE(studies.my_tree_node, nullptr);
    color_box& box = make<color_box>(QStringLiteral("Color box"));
    box.compute_average_spectrum = true;
    // Called directly, as no computation runs here that would create the average spectrum.
    box.generate_average_spectrum_object_if_necessary();
    // A second item rebuilds the list's nodes: the box's node comes anew, the average's under it.
    make<color_box>(QStringLiteral("Color box"));
    // The nodes are read again from the objects after the rebuild, since pointers taken earlier
    // would lead to deleted nodes. A single child shows that the average's node was not added
    // twice.
    ASSERT_NE(box.my_tree_node, nullptr);
    ASSERT_EQ(box.my_tree_node->childCount(), 1);
    EXPECT_EQ(box.average_spectrum->my_tree_node, box.my_tree_node->child(0));
    EXPECT_EQ(box.my_tree_node->child(0)->text(0), "Study: Average spectrum");
    box.average_spectrum->change_name(QStringLiteral("Average"));
    EXPECT_EQ(box.my_tree_node->child(0)->text(0), "Average");
    // Clearing comes before the pointer is set to null, while the list's node still exists and the
    // nodes of the items can be removed from it.
    studies.clear();
    // The tree goes with the test; the list outlives it.
    studies.my_tree_node = nullptr;
    use_treeview = saved_tree;
}

TEST_F(ParameterStudiesTest, target_box_and_background_geometry)
{
    // The conversion from L*a*b* to RGB in the background colour needs the colorimetric tables,
    // which have to be in place before it is called.
    const colour_tables_scope colour_tables;
    color_box box;
    // Axes -20 ... 20; x from 50 mm, 200 mm long; y from 35 mm, 150 mm long.
    box.targetbox_astar_min = -30.0f;
    // From -30 to -25 the box lies wholly left of the axis, which starts at -20, so there is no
    // rectangle at all.
    box.targetbox_astar_max = -25.0f;
    EXPECT_FALSE(box.target_box_rectangle().has_value());
    box.targetbox_astar_max = 0.0f;
    // The left side is cut at the axis start, -20, which is 50 mm. The right side at a* = 0 is
    // half way along: 50 + 20 / 40 * 200 = 150. Vertically 102.5 and 117.5 mm stand for b* from -2
    // to 2, as 35 + 18 / 40 * 150 = 102.5.
    const std::optional<QRectF> clipped = box.target_box_rectangle();
    ASSERT_TRUE(clipped.has_value());
    EXPECT_FLOAT_EQ(float(clipped->left()), 50.0f);
    EXPECT_FLOAT_EQ(float(clipped->right()), 150.0f);
    EXPECT_FLOAT_EQ(float(clipped->top()), 102.5f);
    EXPECT_FLOAT_EQ(float(clipped->bottom()), 117.5f);

    int32_t r = 0, g = 0, b = 0;
    box.background_cell_color(0, 0, r, g, b);
    // The first cell is evaluated at a* = b* = -20 + 40 / 30 = -18.67. Its distance from the
    // neutral point is 26.4, and the lightness falls by 0.3 for each unit: 100 - 0.3 * 26.4 =
    // 92.08.
    const float corner = -20.0f + 40.0f / 30.0f;
    int32_t er = 0, eg = 0, eb = 0;
    convert_lstar_astar_bstar_to_rgb(100.0f - 0.3f * std::sqrt(2 * corner * corner), corner, corner, 1, 0, er, eg, eb);
    EXPECT_EQ(QList<int32_t>({r, g, b}), QList<int32_t>({er, eg, eb}));
    // Two black results would also be equal, so the sum has to show that a colour was really
    // computed.
    EXPECT_GT(r + g + b, 0);
}

TEST_F(ParameterStudiesTest, drawing_fills_background_cells_and_the_target_box)
{
    const colour_tables_scope colour_tables;
    color_box box;
    box.show_color_background = true;
    // Unequal numbers of intervals, 3 along a* and 2 along b*, so that exchanged indices would ask
    // for cells that were not drawn.
    box.colorbackground_astar_intervals = 3;
    box.colorbackground_bstar_intervals = 2;
    box.show_targetbox = true;
    box.targetbox_r = 10;
    box.targetbox_g = 20;
    box.targetbox_b = 30;
    // The points are put in directly and the count is set to match them, as drawing works on
    // stored results without computing.
    box.number_of_fluctuations = 2;
    box.a_star = {1.0f, 2.0f};
    box.b_star = {1.0f, 2.0f};
    recording_drawing_target canvas;
    box.draw_it(canvas);
    // Counts the filled rectangles of one colour. Hollow ones are left out, since a frame also
    // carries a brush colour that might agree.
    const auto filled_with = [&](color_ref colour) {
        int count = 0;
        for (const recorded_primitive& p : canvas.entries(recorded_primitive::kind::rectangle))
            count += !p.brush.hollow && p.brush.color == colour;
        return count;
    };
    EXPECT_EQ(filled_with(rgb_color(10, 20, 30)), 1);
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 2; ++j) {
            int32_t r = 0, g = 0, b = 0;
            box.background_cell_color(i, j, r, g, b);
            // At least one and not exactly one, because neighbouring cells may come out in the
            // same RGB colour.
            EXPECT_GE(filled_with(rgb_color(uint8_t(r), uint8_t(g), uint8_t(b))), 1) << i << ' ' << j;
        }
    // A target box left of the axis is not drawn.
    box.targetbox_astar_min = -40.0f;
    // Both limits lie left of -20. The recording is emptied before the second drawing, otherwise
    // the target box of the first one would still be counted.
    box.targetbox_astar_max = -30.0f;
    canvas.clear();
    box.draw_it(canvas);
    EXPECT_EQ(filled_with(rgb_color(10, 20, 30)), 0);
}

TEST_F(ParameterStudiesTest, exports_leave_missing_colours_empty)
{
    color_box& box = make<color_box>(QStringLiteral("Color box"));
    box.number_of_fluctuations = 2;
    box.a_star = {1.5f, std::numeric_limits<float>::quiet_NaN()};
    box.b_star = {-2.25f, 4.0f};
    box.export_to_workbook();
    // Row 1 holds the title, row 2 the headings, and the values start in row 3. For the value that
    // is not a number, cell 4,1 is not written at all, while its neighbour 4,2 keeps its place.
    EXPECT_EQ(sheet.cells, (QStringList{"Study!1,1=Colorbox data", "Study!2,1=a*", "Study!2,2=b*", "Study!3,1=1.5",
                                        "Study!3,2=-2.25", "Study!4,2=4"}));
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("cloud.txt"));
    // Queued beforehand, as the export asks for a file name and the scripted dialogs answer with
    // this one.
    scripted_dialogs().queue_file(file);
    box.export_to_file();
    QStringList lines;
    ASSERT_TRUE(load_string_list(file, lines));
    // In the text file the columns are separated by a space, so a gap would move 4.000 into the
    // first column; the word Nan keeps the place. Numbers are written with 3 decimals.
    EXPECT_EQ(lines, (QStringList{"1.500 -2.250", "Nan 4.000"}));
}

TEST_F(ParameterStudiesTest, colour_box_stream_by_generation)
{
    color_box& box = make<color_box>(QStringLiteral("Color box"));
    // The values differ from the initial ones, such as 20 fluctuations and 255 for red, so a field
    // that was not read would be noticed.
    box.number_of_fluctuations = 7;
    box.the_spectrum = QStringLiteral("R 8°");
    box.show_targetbox = true;
    box.targetbox_r = 12;
    box.colorbackground_bstar_intervals = 9;
    box.compute_average_spectrum = true;
    box.the_export_spectrum = QStringLiteral("T");
    box.systematic_variation = true;
    const QByteArray bytes = stored(box, 5.24f);
    color_box read;
    EXPECT_EQ(load(read, bytes, 5.24f), 0);
    EXPECT_EQ(read.number_of_fluctuations, 7);
    EXPECT_EQ(read.the_spectrum, "R 8°");
    EXPECT_TRUE(read.show_targetbox);
    EXPECT_EQ(read.targetbox_r, 12);
    EXPECT_EQ(read.colorbackground_bstar_intervals, 9);
    // Reading the switch for the average also creates the spectrum object, named after the study,
    // although nothing has been computed yet.
    ASSERT_NE(read.average_spectrum, nullptr);
    EXPECT_EQ(read.average_spectrum->name(), "Study: Average spectrum");
    EXPECT_EQ(read.the_export_spectrum, "T");
    EXPECT_TRUE(read.systematic_variation);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // Generation 2.5 holds neither the display block nor the later switches.
    const QByteArray old = stored(box, 2.5f);
    color_box older;
    // Both are set before loading to show that reading an old generation puts fields it does not
    // hold back to their initial state and does not leave what the object had before.
    older.systematic_variation = true;
    older.the_export_spectrum = QStringLiteral("x");
    EXPECT_EQ(load(older, old, 2.5f), 0);
    EXPECT_FALSE(older.show_targetbox);
    EXPECT_EQ(older.targetbox_r, 255);
    EXPECT_FALSE(older.compute_average_spectrum);
    EXPECT_TRUE(older.the_export_spectrum.isEmpty());
    EXPECT_FALSE(older.systematic_variation);
}

TEST_F(ParameterStudiesTest, the_dialog_keeps_fields_that_do_not_convert)
{
    color_box& box = make<color_box>(QStringLiteral("Color box"));
    box.automatic_update = false;
    int dialogs_shown = 0;
    install_modal_runner([&](QDialog& dialog) {
        ++dialogs_shown;
        // The same runner answers each dialog that opens, so it goes by the class. The plot
        // parameters that follow are none of its concern and are cancelled.
        if (auto* colour = dynamic_cast<Tcolor_box_dial*>(&dialog)) {
            colour->no_fluctuations_editor->setText(QStringLiteral("many"));
            colour->amin_editor->setText(QStringLiteral("-3.5"));
            colour->r_editor->setText(QStringLiteral("12"));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    box.edit();
    // The text "many" leaves the former 20 in place and is reported, while the other two fields of
    // the same dialog are still taken over.
    EXPECT_EQ(box.number_of_fluctuations, 20);
    EXPECT_EQ(box.targetbox_astar_min, -3.5f);
    EXPECT_EQ(box.targetbox_r, 12);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error! many could not be converted to a number! Try again."});
    // The colour box dialog once, then the plot parameters (cancelled).
    EXPECT_EQ(dialogs_shown, 2);
}

// ---- Fluctuations ----

TEST_F(ParameterStudiesTest, fluctuations_check_their_functions_before_varying)
{
    optical_function_fluctuation& optical =
        make<optical_function_fluctuation>(QStringLiteral("Optical function fluctuation"));
    // The boss knows a value for this one function alone, and function_y is not set. The check
    // therefore fails before anything is varied and no recomputation is made.
    boss.function_values[QStringLiteral("S(x)")] = 1.0f;
    optical.function_x = QStringLiteral("S(x)");
    optical.re_compute();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error in function evaluation!\n\r"});
    EXPECT_EQ(boss.recomputations, 0);

    boss.update_data_without_special_computations();
    // Set to 0 after the update so that the counts below belong to the study alone.
    boss.recomputations = 0;
    function_fluctuation& formulas = make<function_fluctuation>(QStringLiteral("Function fluctuation"));
    master(0).fl_variation_range = 1.0f;
    formulas.function_x = QStringLiteral("A");
    formulas.function_y = QStringLiteral("2*B");
    // Unlike the colour box, this study does recompute once for 0 draws, because it saves and
    // restores the quantities all the same.
    formulas.number_of_fluctuations = 0;
    formulas.re_compute();
    // Saved, restored, one recomputation, no results.
    EXPECT_EQ(boss.recomputations, 1);
    EXPECT_TRUE(formulas.a_star.empty());
    formulas.number_of_fluctuations = 5;
    formulas.re_compute();
    ASSERT_EQ(formulas.a_star.size(), 5u);
    // A runs between 2 - 1 and 2 + 1, and B has no range, so 2*B is 10 in all five points.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(formulas.a_star[i] >= 1.0f && formulas.a_star[i] <= 3.0f);
        EXPECT_EQ(formulas.b_star[i], 10.0f);
    }
    EXPECT_EQ(master(0).the_value, 2.0f);
    formulas.export_to_workbook();
    // Title and headings come from the study: its kind in row 1, the two formula texts in row 2.
    EXPECT_EQ(sheet.cells.mid(0, 3), (QStringList{"Study!1,1=Function fluctuation", "Study!2,1=A", "Study!2,2=2*B"}));
    formulas.function_y = QStringLiteral("2*");
    formulas.re_compute();
    // The text that could not be evaluated is added to the message, here the unfinished product.
    EXPECT_EQ(scripted_dialogs().messages().last(), "Error in function evaluation!\n\r2*");
}

// ---- Parameter variation ----

TEST_F(ParameterStudiesTest, variation_steps_by_range_mode_and_sets_the_parameter_back)
{
    boss.update_data_without_special_computations();
    special_computation_parameter_variation& variation =
        make<special_computation_parameter_variation>(QStringLiteral("Parameter variation"));
    bind(variation.sc_parameter_variation_the_parameter, 0);
    variation.function_y = QStringLiteral("A");
    std::vector<float> sent;
    // Notes the value of A at each recomputation. The list grows beyond the 11 steps, since
    // setting the parameter back recomputes as well, which is why only the first 11 entries are
    // compared.
    boss.on_recompute = [&] { sent.push_back(master(0).the_value); };

    // The defaults: 0 ... 1 in 11 values; A is 2 again afterwards.
    variation.re_compute();
    const std::vector<float> tenths{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    EXPECT_EQ(std::vector<float>(sent.begin(), sent.begin() + 11), tenths);
    // Compared exactly with the literals, which works as long as a value is computed from its
    // index. Adding 0.1f ten times would end at 1.0000001. Without an x formula the x data are the
    // values sent, and y is A itself.
    EXPECT_EQ(variation.a_star, tenths);
    EXPECT_EQ(variation.b_star, tenths);
    EXPECT_EQ(master(0).the_value, 2.0f);

    struct mode_case {
        int32_t mode;
        float minimum, maximum;
    };
    // Mode 1 adds the range to the current value, mode 2 takes it as a percentage of it. With a
    // current value of 100 both run from 90 to 110 in steps of 20 / 10 = 2, so one expectation
    // serves the two.
    for (const mode_case& c : {mode_case{1, -10.0f, 10.0f}, mode_case{2, -10.0f, 10.0f}}) {
        // The relative modes start from the value found at the beginning, so it has to be set
        // before the run, and the study must put it back to 100 afterwards.
        master(0).the_value = 100.0f;
        sent.clear();
        variation.range_mode = c.mode;
        variation.sc_parameter_variation_min = c.minimum;
        variation.sc_parameter_variation_max = c.maximum;
        variation.re_compute();
        ASSERT_GE(sent.size(), 11u);
        for (size_t i = 0; i < 11; ++i)
            EXPECT_FLOAT_EQ(sent[i], 90.0f + 2.0f * float(i)) << c.mode << ' ' << i;
        // Without an x formula x is the value sent; the workbook's first column the range value.
        EXPECT_FLOAT_EQ(variation.a_star[0], 90.0f);
        EXPECT_EQ(master(0).the_value, 100.0f) << c.mode;
    }
    variation.export_to_workbook();
    // The results are those of the last case, mode 2: -10 is the percentage in the first column
    // and 90 the value sent in the second.
    EXPECT_EQ(sheet.cells.value(6), "Study!3,1=-10");
    EXPECT_EQ(sheet.cells.value(7), "Study!3,2=90");
}

TEST_F(ParameterStudiesTest, variation_extremes_keep_the_earlier_point)
{
    boss.update_data_without_special_computations();
    special_computation_parameter_variation& variation =
        make<special_computation_parameter_variation>(QStringLiteral("Parameter variation"));
    bind(variation.sc_parameter_variation_the_parameter, 0);
    variation.sc_parameter_variation_np = 5;
    variation.function_y = QStringLiteral("B");
    // Five values from 0 to 1 lie 0.25 apart. The 1 appears at 0.25 and 0.5, the 5 at 0.75 and 1;
    // a later equal value does not replace the earlier one, so the extremes are at 0.25 and 0.75.
    const float ys[] = {3, 1, 1, 5, 5};
    size_t step = 0;
    // Feeds one y per step through B. Once the five are used up it gives B its original 5, which
    // serves the recomputation after the parameter is set back.
    boss.on_recompute = [&] { master(1).the_value = step < 5 ? ys[step++] : 5.0f; };
    variation.re_compute();
    float number = 0.0f;
    EXPECT_TRUE(variation.evaluate_request(QStringLiteral("MINIMUM_Y"), number));
    EXPECT_EQ(number, 1.0f);
    EXPECT_EQ(variation.minimum_x, 0.25f);
    EXPECT_EQ(variation.maximum_y, 5.0f);
    EXPECT_EQ(variation.maximum_x, 0.75f);
    // A request that belongs to the colour box is not answered by a variation.
    EXPECT_FALSE(variation.evaluate_request(QStringLiteral("a* average"), number));

    // Fewer than 2 values vary nothing.
    variation.sc_parameter_variation_np = 1;
    // Set back to 0 so that a single recomputation would show as a step above 0 in the two refused
    // runs.
    step = 0;
    variation.re_compute();
    EXPECT_EQ(step, 0u);
    // Nor do more values than a study holds (a count read from a damaged file, say).
    variation.sc_parameter_variation_np = 2000000000;
    variation.re_compute();
    EXPECT_EQ(step, 0u);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Study: a variation needs at least 2 parameter values; nothing was varied.",
                           "Study: 2000000000 results are more than a study can hold; nothing was varied."}));
}

TEST_F(ParameterStudiesTest, variation_stream_binds_its_parameter_and_warns_for_old_generations)
{
    special_computation_parameter_variation& variation =
        make<special_computation_parameter_variation>(QStringLiteral("Parameter variation"));
    bind(variation.sc_parameter_variation_the_parameter, 1);
    variation.range_mode = 1;
    variation.synchronize_graph_index = 2;
    variation.offset_function_y = QStringLiteral("A");
    variation.function_y = QStringLiteral("B");
    variation.sc_parameter_variation_np = 4;
    const QByteArray bytes = stored(variation, 5.24f);
    studies.new_item(QStringLiteral("Parameter variation"));
    auto& read = dynamic_cast<special_computation_parameter_variation&>(*studies.items.back());
    EXPECT_EQ(load(read, bytes, 5.24f), 0);
    // The parameter read is tied to the very object in the list, B, and not to a copy of it, so
    // varying it moves the model.
    EXPECT_EQ(read.sc_parameter_variation_the_parameter.master, masters.items[1].get());
    EXPECT_EQ(read.range_mode, 1);
    EXPECT_EQ(read.synchronize_graph_index, 2);
    EXPECT_EQ(read.offset_function_y, "A");
    EXPECT_EQ(read.sc_parameter_variation_np, 4);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // Into 3.93 both extra settings are refused with their messages, and the object is written
    // (3.94 held as a single lies above 3.94 and keeps them).
    const QByteArray old = stored(variation, 3.93f);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Study reports problem writing a consistent configuration.\n\rThe parameter range must be "
                           "absolute",
                           "Study reports problem writing a consistent configuration.\n\rThe option to synchronize "
                           "the graph must be switched off."}));
    // The object still holds mode 1, graph 2 and an offset formula from the first load. Reading
    // the older generation sets all three back, because that stream does not contain them.
    EXPECT_EQ(load(read, old, 3.93f), 0);
    EXPECT_EQ(read.range_mode, 0);
    EXPECT_EQ(read.synchronize_graph_index, 0);
    EXPECT_TRUE(read.offset_function_y.isEmpty());

    // With automatic update a variation read outside a configuration load recomputes at once; inside
    // one it waits for the engine's recomputation after the load.
    variation.automatic_update = true;
    variation.range_mode = 0;
    const QByteArray automatic = stored(variation, 5.24f);
    boss.update_data_without_special_computations();
    // While a configuration is being loaded the rest of the model may not have been read yet, so a
    // recomputation at this point would work on an unfinished state. The second load, with the
    // flag off, computes the 4 values at once.
    loading_configuration = true;
    load(read, automatic, 5.24f);
    loading_configuration = false;
    EXPECT_TRUE(read.a_star.empty());
    load(read, automatic, 5.24f);
    EXPECT_EQ(read.a_star.size(), 4u);
}

TEST_F(ParameterStudiesTest, variation_dialog_selects_the_parameter_and_reads_its_settings)
{
    special_computation_parameter_variation& variation =
        make<special_computation_parameter_variation>(QStringLiteral("Parameter variation"));
    make<color_box>(QStringLiteral("Color box")).name.assign(QStringLiteral("Box"));
    QString parameter_shown;
    QStringList synchronisation;
    install_modal_runner([&](QDialog& dialog) {
        // The runner is entered a second time from within itself: the click on the selection
        // button opens the selector while the variation dialog is still being answered. The two
        // are told apart by their class.
        if (auto* selector = dynamic_cast<Tfit_parameter_selector*>(&dialog)) {
            EXPECT_TRUE(selector->variation_flag);
            for (int i = 0; i < selector->list_box->count(); ++i)
                selector->list_box->item(i)->setSelected(selector->list_box->item(i)->text() == ">       B");
            return int(QDialog::Accepted);
        }
        auto* pv = dynamic_cast<Tparameter_variation_dialog*>(&dialog);
        if (!pv)
            return int(QDialog::Rejected);
        for (int i = 0; i < pv->synchronize_selection->count(); ++i)
            synchronisation << pv->synchronize_selection->itemText(i);
        // The click returns after the selector was accepted, and only then does the label show the
        // new parameter.
        pv->parameter_selection_button->click();
        parameter_shown = pv->parameter_label->text();
        pv->RB_relative_percent->setChecked(true);
        pv->parameter_min_editor->setText(QStringLiteral("-5"));
        // Not a number, so the maximum keeps its initial 1 and the message is shown, while the
        // minimum beside it becomes -5.
        pv->parameter_max_editor->setText(QStringLiteral("five"));
        pv->synchronize_selection->setCurrentIndex(2);
        pv->optical_function_y_editor->setText(QStringLiteral("B"));
        return int(QDialog::Accepted);
    });
    variation.edit();
    // Entry 0 means no synchronization, and the studies follow in the order of the list, including
    // the one being edited. The chosen index 2 is thus the second study, "Box".
    EXPECT_EQ(synchronisation, (QStringList{"- no synchronization -", "Study", "Box"}));
    EXPECT_EQ(variation.sc_parameter_variation_the_parameter.master, masters.items[1].get());
    EXPECT_EQ(parameter_shown, variation.sc_parameter_variation_the_parameter.name());
    EXPECT_EQ(variation.range_mode, 2);
    EXPECT_EQ(variation.sc_parameter_variation_min, -5.0f);
    EXPECT_EQ(variation.sc_parameter_variation_max, 1.0f);
    EXPECT_EQ(variation.synchronize_graph_index, 2);
    EXPECT_EQ(variation.function_y, "B");
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error! five could not be converted to a number! Try again."});
}

TEST_F(ParameterStudiesTest, synchronised_variations_draw_into_the_other_graph)
{
    special_computation_parameter_variation& first =
        make<special_computation_parameter_variation>(QStringLiteral("Parameter variation"));
    special_computation_parameter_variation& second =
        make<special_computation_parameter_variation>(QStringLiteral("Parameter variation"));
    first.graphics_parameters.title = QStringLiteral("Shared");
    first.graphics_parameters.x_axis.data_max = 7.0f;
    second.graphics_parameters.pen_data = 9;
    // Studies are counted from 1 here, as 0 stands for no synchronization; 1 is the variation
    // called first.
    second.synchronize_graph_index = 1;
    recording_drawing_target canvas;
    second.draw_it(canvas);
    // Title and axes are taken from the other graph so that both curves share one scale, but the
    // data pen stays its own, which keeps the curves distinguishable. Frame mode 0 applies to the
    // drawing that is laid over the other.
    EXPECT_EQ(second.graphics_parameters.title, "Shared");
    EXPECT_EQ(second.graphics_parameters.x_axis.data_max, 7.0f);
    EXPECT_EQ(second.graphics_parameters.pen_data, 9);
    EXPECT_EQ(second.graphics_parameters.frame_mode, 0);
    EXPECT_EQ(second.synchronized_view_object(), nullptr);
    // Synchronised to a kind that is no variation: nothing copied, no frame all the same.
    make<color_box>(QStringLiteral("Color box"));
    // Number 3 is the colour box just added. The frame mode is set to 3 beforehand so that the
    // change to 0 can be seen.
    first.synchronize_graph_index = 3;
    first.graphics_parameters.frame_mode = 3;
    first.draw_it(canvas);
    EXPECT_EQ(first.graphics_parameters.title, "Shared");
    EXPECT_EQ(first.graphics_parameters.frame_mode, 0);
}

// ---- Two-parameter variation ----

TEST_F(ParameterStudiesTest, two_parameter_map_with_extremes_and_export)
{
    boss.update_data_without_special_computations();
    special_computation_2_parameter_variation& map =
        make<special_computation_2_parameter_variation>(QStringLiteral("2 parameter variation"));
    bind(map.sc_parameter_variation_the_parameter_1, 0);
    bind(map.sc_parameter_variation_the_parameter_2, 1);
    // Both parameters run from 0 to 1 in 11 values, so the sum A+B goes from 0 at the indices (0,
    // 0) to 2 at (10, 10).
    map.z_function = QStringLiteral("A+B");
    map.automatic_export_to_workbook = true;
    map.re_compute();
    EXPECT_EQ(map.min, 0.0f);
    EXPECT_EQ(map.max, 2.0f);
    EXPECT_EQ(QList<int32_t>({map.min_i, map.min_j, map.max_i, map.max_j}), QList<int32_t>({0, 0, 10, 10}));
    EXPECT_EQ(master(0).the_value, 2.0f);
    EXPECT_EQ(master(1).the_value, 5.0f);
    EXPECT_EQ(boss.broadcasts, QStringList{"parameter variation finished"});
    // The table first, the two summary lines last.
    ASSERT_GE(sheet.cells.size(), 12);
    EXPECT_EQ(sheet.cells.first(), "Study!5,2=0/4");
    // The last six cells are the line of the maximum: its value 2, followed by the name and the
    // place of each parameter, which is 1 for both.
    const QStringList maximum = sheet.cells.mid(sheet.cells.size() - 6);
    EXPECT_EQ(maximum, (QStringList{"Study!2,1=Maximum: ", "Study!2,2=2/4", "Study!2,4=" + master(0).name,
                                    "Study!2,5=1/4", "Study!2,7=" + master(1).name, "Study!2,8=1/4"}));

    // Relative to the current value 5: parameter 1 runs from 4 to 6, and is 5 again afterwards.
    master(0).the_value = 5.0f;
    map.range_mode_1 = 1;
    map.sc_parameter_variation_1_min = -1.0f;
    map.sc_parameter_variation_1_max = 1.0f;
    // Five values between -1 and 1 are 0.5 apart, and added to the current 5 they give 4, 4.5, 5,
    // 5.5 and 6.
    map.sc_parameter_variation_1_np = 5;
    map.re_compute();
    EXPECT_EQ(map.the_x_data, (std::vector<float>{4.0f, 4.5f, 5.0f, 5.5f, 6.0f}));
    EXPECT_EQ(master(0).the_value, 5.0f);

    // A formula that does not parse: nothing, silently.
    map.z_function = QStringLiteral("A+");
    // Counted from 0 again to show that the formula is checked before the first step. The function
    // fluctuation reports such a text in a message; the map does not.
    boss.recomputations = 0;
    map.re_compute();
    EXPECT_EQ(boss.recomputations, 0);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(ParameterStudiesTest, two_parameter_dialog_takes_an_empty_function_as_zero)
{
    special_computation_2_parameter_variation& map =
        make<special_computation_2_parameter_variation>(QStringLiteral("2 parameter variation"));
    // Set before the dialog so that the cleared field must be seen to replace it. The stored "0"
    // is a formula that can be evaluated, which an empty text would not be.
    map.z_function = QStringLiteral("A");
    install_modal_runner([](QDialog& dialog) {
        auto& two = dynamic_cast<Ttwo_parameter_variation_dialog&>(dialog);
        two.optical_function_x_editor->clear();
        two.no_fluctuations_editor_2->setText(QStringLiteral("3"));
        return int(QDialog::Accepted);
    });
    map.edit();
    EXPECT_EQ(map.z_function, "0");
    EXPECT_EQ(map.sc_parameter_variation_2_np, 3);
    const QByteArray bytes = stored(map, 5.24f);
    special_computation_2_parameter_variation read;
    EXPECT_EQ(load(read, bytes, 5.24f), 0);
    EXPECT_EQ(read.z_function, "0");
    EXPECT_EQ(read.sc_parameter_variation_2_np, 3);
}

// ---- Polynomial fit ----

TEST_F(ParameterStudiesTest, polynomial_fit_of_a_parabola_by_commands)
{
    polynomial_fit& fit = make<polynomial_fit>(QStringLiteral("Polynomial fit"));
    EXPECT_TRUE(fit.automatic_update);
    // The points lie on y = 1 + x^2, and three points determine the three coefficients of degree
    // 2, so the fit passes through all of them. The commands address the study as "STUDY", which
    // shows that case does not matter.
    for (const char* point : {"add point 0;1", "add point 1;2", "add point 2;5"})
        EXPECT_TRUE(studies.object_command(QStringLiteral("STUDY"), QString::fromLatin1(point)));
    float number = 0.0f;
    EXPECT_TRUE(fit.evaluate_request(QStringLiteral("c0"), number));
    ASSERT_EQ(fit.coefficient.size(), 3u);
    EXPECT_NEAR(fit.coefficient[0], 1.0, 1e-6);
    EXPECT_NEAR(fit.coefficient[1], 0.0, 1e-6);
    EXPECT_NEAR(fit.coefficient[2], 1.0, 1e-6);
    // The extremum of c0 + c1 x + c2 x^2 lies at x = -c1 / (2 c2), here 0, where the parabola has
    // the value 1.
    EXPECT_TRUE(fit.evaluate_request(QStringLiteral("Parabola extremum x"), number));
    EXPECT_NEAR(number, 0.0, 1e-6);
    EXPECT_TRUE(fit.evaluate_request(QStringLiteral("parabola extremum y"), number));
    EXPECT_NEAR(number, 1.0, 1e-6);
    // The coefficients are c0 to c2. An index beyond them is refused, and so is a request without
    // a number.
    EXPECT_FALSE(fit.evaluate_request(QStringLiteral("c3"), number));
    EXPECT_FALSE(fit.evaluate_request(QStringLiteral("c"), number));

    // A point without y is refused with the rest of the command.
    fit.object_command(QStringLiteral("Study"), QStringLiteral("add point 1.5"));
    // Nothing of the command is applied: the x that could be read is not stored without its y, so
    // x and y data keep the same length.
    EXPECT_EQ(fit.the_points->no_points, 3);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{" 1.5 could not be converted to a floating point number"});
    fit.object_command(QStringLiteral("Study"), QStringLiteral("add point 1.5;2.25"));
    EXPECT_EQ(fit.the_points->no_points, 4);
    EXPECT_EQ(fit.the_points->x_data[3], 1.5f);
    // Every command addressed to it is accepted.
    EXPECT_TRUE(fit.object_command(QStringLiteral("Study"), QStringLiteral("something else")));
    // The return value tells whether the command was meant for this study, not whether it was
    // understood. Another name gives false and nothing is cleared.
    EXPECT_FALSE(fit.object_command(QStringLiteral("Other"), QStringLiteral("clear points")));

    fit.object_command(QStringLiteral("Study"), QStringLiteral("clear points"));
    EXPECT_EQ(fit.the_points->no_points, 0);
    // With no points left there is nothing to fit, and the curve goes back to the constant formula
    // 1.
    EXPECT_EQ(fit.the_polynome->formula(), "1");
    // The points are given out of order, so the automatic range has to search for the smallest and
    // largest x, 1 and 3, and cannot take the first and last point.
    for (const char* point : {"add point 3;1", "add point 1;1", "add point 2;1"})
        fit.object_command(QStringLiteral("Study"), QString::fromLatin1(point));
    fit.object_command(QStringLiteral("Study"), QStringLiteral("automatic range"));
    EXPECT_EQ(fit.the_polynome->min, 1.0f);
    EXPECT_EQ(fit.the_polynome->max, 3.0f);
    EXPECT_EQ(fit.the_polynome->no_points, 200);
}

TEST_F(ParameterStudiesTest, polynomial_fit_against_a_hand_computed_line)
{
    polynomial_fit& fit = make<polynomial_fit>(QStringLiteral("Polynomial fit"));
    fit.polynome_degree = 1;
    // Sums over (0, 0), (1, 1), (2, 1), (3, 3): n 4, x 6, x^2 14, y 5, xy 12; slope 18 / 20 = 0.9,
    // intercept (5 - 0.9 * 6) / 4 = -0.1.
    for (const char* point : {"add point 0;0", "add point 1;1", "add point 2;1", "add point 3;3"})
        fit.object_command(QStringLiteral("Study"), QString::fromLatin1(point));
    fit.re_compute();
    ASSERT_EQ(fit.coefficient.size(), 2u);
    // Compared exactly: the coefficients are expected to be the floats nearest to -0.1 and 0.9.
    // The formula below shows these floats written out with 15 digits, which is why it does not
    // read 0.9.
    EXPECT_EQ(fit.coefficient[0], -0.1f);
    EXPECT_EQ(fit.coefficient[1], 0.9f);
    EXPECT_EQ(fit.the_polynome->formula(), "(-0.100000001490116)*X^0+(0.899999976158142)*X^1");
    // The curve starts at the lower limit of its range, so its first point is the line evaluated
    // at min.
    EXPECT_FLOAT_EQ(fit.the_polynome->y_data[0], -0.1f + 0.9f * fit.the_polynome->min);
    const QByteArray bytes = stored(fit, 5.24f);
    polynomial_fit read;
    EXPECT_EQ(load(read, bytes, 5.24f), 0);
    EXPECT_EQ(read.polynome_degree, 1);
    EXPECT_EQ(read.the_points->no_points, 4);
    // The stream holds the points and the degree but no coefficients; these come back with the
    // next computation.
    EXPECT_TRUE(read.coefficient.empty());

    // Fewer points than degree + 1, or an x that is not a number: no fit, a line on the board.
    fit.polynome_degree = 4;
    // Degree 4 has 5 coefficients, one more than there are points. The fit is refused before
    // anything is overwritten, so the 2 coefficients of the line remain.
    fit.re_compute();
    EXPECT_EQ(fit.coefficient.size(), 2u);
    EXPECT_TRUE(
        message_board->lines().join(u'\n').contains("Study: 4 points cannot determine a polynomial of degree 4"));
    // Degree 1 is allowed again with 4 points, which leaves the x that is not a number as the sole
    // reason for the second refusal.
    fit.polynome_degree = 1;
    fit.the_points->x_data[2] = std::numeric_limits<float>::quiet_NaN();
    fit.re_compute();
    // Still the slope of the earlier fit: a refused computation keeps the last good result and
    // does not spread the NaN into it.
    EXPECT_EQ(fit.coefficient[1], 0.9f);
    EXPECT_TRUE(message_board->lines().join(u'\n').contains("Study: a data point's x is not a number"));
}

}  // namespace parameter_studies_test
