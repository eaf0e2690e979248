// Pre-fit sets, grid fits and the confidence search of the fit-parameter list, on a test main
// window whose deviation and violation are functions of the fit parameters' values.

#include "fitting/fit_parameter_list.h"

#include "fitting/tests/fitting_fixture.h"
#include "foundation/foundation_startup.h"
#include "foundation/string_list_file.h"
#include "test_support/manual_ticks.h"
#include "test_support/temporary_home.h"

#include <QTemporaryDir>
#include <QToolButton>

namespace fit_searches_test {

using namespace fitting_test_support;

class FitSearchesTest : public fitting_test {
protected:
    void SetUp() override
    {
        fitting_test::SetUp();
        saved_progress_ = show_grid_fit_progress;
    }
    void TearDown() override
    {
        show_grid_fit_progress = saved_progress_;
        fitting_test::TearDown();
    }
    // An unbound fit parameter: its value stays where it is written.
    fit_parameter& parameter(const QString& name, float value, int32_t var_mode = var_downhill)
    {
        fit_parameter& fp = add(target_unbound, -1, -1, 0);
        fp.short_name = name;
        fp.best_value = value;
        fp.var_mode = var_mode;
        return fp;
    }
    float value(int32_t index) const { return fits.items[size_t(index)]->best_value; }
    // Counts the deviations read and answers from the function.
    void deviation_by(std::function<float()> deviation)
    {
        boss.model_deviation = [this, deviation] {
            ++deviations_read;
            return deviation();
        };
    }
    QStringList board() const { return message_board->lines(); }
    std::vector<float> prefit_set(int32_t set)
    {
        const std::span<const float> values = fits.prefit_set(set);
        return {values.begin(), values.end()};
    }

    int32_t deviations_read = 0;

private:
    bool saved_progress_ = false;
};

TEST_F(FitSearchesTest, prefit_sets_are_made_browsed_and_loaded)
{
    fit_parameter& a = parameter(QStringLiteral("a"), 1.0f);
    // The caption is a button of the list's window.
    fits.object_form::ensure_window_built();
    EXPECT_EQ(fits.prefit_caption->text(), "Pre-fit set (0/0)");
    fits.prefit_set_new();
    EXPECT_EQ(fits.prefit_caption->text(), "Pre-fit set (1/1)");
    // With one set, Next and Previous neither move nor load.
    a.best_value = 7.0f;
    fits.prefit_set_next();
    fits.prefit_set_previous();
    EXPECT_EQ(fits.prefit_set_index, 1);
    EXPECT_EQ(a.best_value, 7.0f);

    // A set made after adding a parameter pads the older sets with 0; all stay loadable.
    fit_parameter& b = parameter(QStringLiteral("b"), 3.0f);
    a.factor = 2.0f;
    fits.prefit_set_new();
    EXPECT_EQ(prefit_set(1), (std::vector<float>{1.0f, 0.0f}));
    // Sets hold displayed values (factor x value) ...
    EXPECT_EQ(prefit_set(2), (std::vector<float>{14.0f, 3.0f}));
    EXPECT_EQ(fits.prefit_set_parameter_name, (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(fits.prefit_caption->text(), "Pre-fit set (2/2)");
    // ... and load the value they were stored from.
    a.best_value = 0.0f;
    b.best_value = 0.0f;
    fits.prefit_set_next();
    EXPECT_EQ(fits.prefit_caption->text(), "Pre-fit set (1/2)");
    EXPECT_EQ(a.best_value, 0.5f);
    EXPECT_EQ(b.best_value, 0.0f);
    fits.prefit_set_previous();
    EXPECT_EQ(a.best_value, 7.0f);
    EXPECT_EQ(b.best_value, 3.0f);
    EXPECT_GT(boss.data_updates, 0);

    // Update set, then deleting the current set.
    b.best_value = 4.0f;
    fits.prefit_set_update();
    EXPECT_EQ(prefit_set(2)[1], 4.0f);
    fits.prefit_set_delete();
    EXPECT_EQ(fits.no_prefit_sets, 1);
    EXPECT_EQ(fits.prefit_caption->text(), "Pre-fit set (1/1)");
    EXPECT_EQ(fits.prefit_set_parameter_value, (std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f}));

    // A renamed parameter keeps the set from loading, silently; another count says so.
    b.short_name = QStringLiteral("c");
    a.best_value = 9.0f;
    fits.get_prefit_values();
    EXPECT_EQ(a.best_value, 9.0f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    parameter(QStringLiteral("d"), 0.0f);
    EXPECT_FALSE(fits.check_prefit_names());
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"wrong number of parameters"});

    // Without fit parameters no set is made.
    fits.delete_all_fit_parameters();
    fits.prefit_set_new();
    EXPECT_EQ(fits.no_prefit_sets, 1);
    EXPECT_EQ(scripted_dialogs().messages().last(), "A pre-fit set needs at least one fit parameter.");
}

TEST_F(FitSearchesTest, prefit_starts_from_the_strictly_best_set)
{
    fit_parameter& a = parameter(QStringLiteral("a"), 5.0f);
    for (const float start : {3.0f, 1.0f, 1.0f, 4.0f}) {
        a.best_value = start;
        fits.prefit_set_new();
    }
    a.best_value = 2.0f;
    deviation_by([&a] { return std::abs(a.best_value - 1.0f); });
    fits.prefit_use_in_fit = true;

    struct case_row {
        bool include_current;
        float current;
        int32_t best;
        int32_t deviations;
    };
    // Ties keep the earlier set; set 1 (or set 0 with the current values) is evaluated twice.
    for (const case_row& row : {case_row{false, 2.0f, 2, 5}, case_row{true, 1.0f, 0, 6}, case_row{true, 2.0f, 2, 6}}) {
        SCOPED_TRACE(row.current);
        fits.prefit_include_current_parameters = row.include_current;
        a.best_value = row.current;
        deviations_read = 0;
        boss.fit_labels.clear();
        fits.prefit();
        EXPECT_EQ(fits.best_prefit_set_index, row.best);
        EXPECT_EQ(fits.prefit_set_index, row.best);
        EXPECT_EQ(a.best_value, 1.0f);
        EXPECT_EQ(deviations_read, row.deviations);
        EXPECT_EQ(boss.fit_labels, QStringList{"Doing pre-fit ..."});
    }
    // Sets of another parameter count: one message for all of them, nothing loaded or evaluated.
    parameter(QStringLiteral("b"), 0.0f);
    a.best_value = 6.0f;
    deviations_read = 0;
    fits.prefit();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"wrong number of parameters"});
    EXPECT_EQ(a.best_value, 6.0f);
    EXPECT_EQ(deviations_read, 0);
    // Switched off: nothing happens.
    fits.prefit_use_in_fit = false;
    fits.prefit();
    EXPECT_EQ(a.best_value, 6.0f);
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
}

TEST_F(FitSearchesTest, grid_points_follow_the_variation_mode)
{
    fit_parameter& fp = parameter(QStringLiteral("p"), 0.0f);
    // mode: points (-1 for none)
    const std::pair<int32_t, int32_t> modes[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 10}, {3, 20}, {4, 50},
                                                 {5, 100}, {6, 0}, {9, 200}, {10, 0}};
    for (const auto& [mode, points] : modes) {
        fp.var_mode = mode;
        EXPECT_EQ(grid_points(fp, fits.user_defined_number_of_grid_points), points) << mode;
    }
    EXPECT_EQ(grid_step(1.0f, 10.0f, 10), 1.0f);
    EXPECT_EQ(grid_step(4.0f, 4.0f, 20), 0.0f);
    EXPECT_EQ(grid_step(1.0f, 10.0f, 1), 0.0f);
}

TEST_F(FitSearchesTest, sequential_grid_fits_use_the_main_windows_grid_test)
{
    EXPECT_EQ(fits.do_all_grid_fits(), 0);
    parameter(QStringLiteral("free"), 1.0f);
    fit_parameter& first = parameter(QStringLiteral("first"), 1.0f, 2);
    first.range_min = 1.0f;
    first.range_max = 2.0f;
    fit_parameter& user = parameter(QStringLiteral("user"), 1.0f, var_user_grid);
    user.range_min = -3.0f;
    user.range_max = 3.0f;
    fits.user_defined_number_of_grid_points = 7;
    EXPECT_EQ(fits.do_all_grid_fits(), 17);
    EXPECT_EQ(boss.grid_tests, (QStringList{"1 2 2 10", "-3 3 3 7"}));
    EXPECT_EQ(boss.data_updates, 2);

    boss.grid_tests.clear();
    fits.grid_row = 3;
    fits.fit_the_grid(50);
    EXPECT_EQ(boss.grid_tests, QStringList{"-3 3 3 50"});
}

TEST_F(FitSearchesTest, multidimensional_grid_scans_every_combination)
{
    QTemporaryDir folder;
    fit_parameter& a = parameter(QStringLiteral("a"), 0.0f, 2);
    a.range_min = 0.0f;
    a.range_max = 9.0f;
    parameter(QStringLiteral("free"), 0.5f);
    fit_parameter& b = parameter(QStringLiteral("b"), 0.0f, 3);
    b.range_min = 5.0f;
    b.range_max = 5.0f;  // equal limits: every point the same value
    std::vector<std::pair<float, float>> seen;
    deviation_by([&] {
        seen.emplace_back(a.best_value, b.best_value);
        return 1.0f;
    });
    fits.gridfit_multidimensional = true;
    fits.gridfit_export_to_file = true;
    show_grid_fit_progress = true;
    const QString file = folder.filePath(QStringLiteral("grid.txt"));
    scripted_dialogs().queue_file(file);

    EXPECT_EQ(fits.do_all_grid_fits(), 200);
    // The all-zero combination first, then k = 0 ... 199 with a running fastest.
    ASSERT_EQ(seen.size(), 201u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[2], (std::pair{1.0f, 5.0f}));
    EXPECT_EQ(seen[11], (std::pair{0.0f, 5.0f}));
    EXPECT_EQ(fits.gridfit_divisor, (std::vector<int32_t>{1, 10}));
    // Equal deviations: the last combination wins.
    EXPECT_EQ(fits.winner, (std::vector<int32_t>{9, 19}));
    EXPECT_EQ(a.best_value, 9.0f);
    EXPECT_EQ(b.best_value, 5.0f);
    EXPECT_EQ(boss.fit_labels, (QStringList{"Grid fit:   0.00%", "Grid fit:  50.00%"}));

    QStringList lines;
    ASSERT_TRUE(load_string_list(file, lines));
    ASSERT_EQ(lines.size(), 202);
    EXPECT_EQ(lines[0], "a\tb\tFit deviation");
    EXPECT_EQ(lines[3], "1\t5\t1");
    EXPECT_EQ(fits.gridfit_filename, file);

    // The smallest deviation wins; a cancelled file dialog exports nothing.
    deviation_by([&] { return std::abs(a.best_value - 3.0f); });
    EXPECT_EQ(fits.do_all_grid_fits(), 200);
    EXPECT_EQ(fits.winner, (std::vector<int32_t>{3, 19}));
    EXPECT_EQ(a.best_value, 3.0f);
}

TEST_F(FitSearchesTest, a_grid_beyond_32_bit_combinations_is_refused)
{
    fits.user_defined_number_of_grid_points = 100000;
    for (const char* name : {"a", "b"})
        parameter(QString::fromLatin1(name), 0.0f, var_user_grid);
    fits.gridfit_multidimensional = true;
    deviation_by([] { return 0.0f; });
    EXPECT_EQ(fits.do_all_grid_fits(), 0);
    EXPECT_EQ(deviations_read, 0);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Grid fit refused: the grid holds more than 2147483647 combinations of fit parameter "
                          "values."});
}

class ConfidenceTest : public FitSearchesTest {
protected:
    manual_ticks ticks;
};

TEST_F(ConfidenceTest, limits_are_found_within_twice_the_smallest_step)
{
    fit_parameter& p = parameter(QStringLiteral("thickness"), 10.0f, 3);
    fit_parameter& other = parameter(QStringLiteral("other"), 1.0f, var_frozen);
    boss.model_violation = [&p] { return p.best_value >= 8.0f && p.best_value <= 12.0f ? 0.0f : 1.0f; };
    boss.fit_duration = 1200;
    const int64_t start = my_gettickcount();
    fits.find_confidence_interval(1);

    const QStringList lines = board();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"Computing fit parameter confidence interval", "", "Parameter: thickness",
                                            "Finding upper limit ..."}));
    EXPECT_EQ(lines[4], "Maximun number of iterations: 20");
    // One line shows the way out, each trial replacing the one before.
    EXPECT_EQ(lines[5], "Test confidence range going upwards. Value: 13.1");
    EXPECT_EQ(lines[6], "Iteration 1");
    float upper = 0.0f;
    float lower = 0.0f;
    for (const QString& line : lines) {
        if (line.startsWith("Upper limit of confidence interval: "))
            upper = line.section(": ", 1).toFloat();
        if (line.startsWith("Lower limit of confidence interval found: "))
            lower = line.section(": ", 1).toFloat();
    }
    EXPECT_NEAR(upper, 12.0f, 0.002f);
    EXPECT_NEAR(lower, 8.0f, 0.002f);
    EXPECT_EQ(boss.model_error_settings, 1);
    // Each trial ran a fit of the other parameters and waited for it in 500 ms steps.
    EXPECT_GT(boss.fits_started, 10);
    EXPECT_EQ(my_gettickcount() - start, int64_t(boss.fits_started) * 1500);
    // Everything as before.
    EXPECT_EQ(p.best_value, 10.0f);
    EXPECT_EQ(p.var_mode, 3);
    EXPECT_EQ(other.var_mode, var_frozen);
}

// The user's Stop of a trial's fit (a fit that would otherwise run on) ends the whole search: no
// further trial, no lower side, every value as before.
TEST_F(ConfidenceTest, a_stopped_trial_fit_ends_the_search)
{
    fit_parameter& p = parameter(QStringLiteral("thickness"), 10.0f, 3);
    fit_parameter& other = parameter(QStringLiteral("other"), 1.0f, var_frozen);
    boss.model_violation = [&p] { return p.best_value >= 8.0f && p.best_value <= 12.0f ? 0.0f : 1.0f; };
    boss.fit_duration = 1200;
    boss.fit_the_user_stops = 3;
    fits.find_confidence_interval(1);

    EXPECT_EQ(boss.fits_started, 3);
    const QStringList lines = board();
    EXPECT_EQ(lines.filter("Fit stopped by the user.").size(), 1);
    EXPECT_TRUE(lines.filter("Finding lower limit").isEmpty());
    EXPECT_TRUE(lines.filter("limit of confidence interval").isEmpty());
    EXPECT_EQ(p.best_value, 10.0f);
    EXPECT_EQ(p.var_mode, 3);
    EXPECT_EQ(other.var_mode, var_frozen);
}

TEST_F(ConfidenceTest, searches_that_never_leave_end_without_result)
{
    fit_parameter& p = parameter(QStringLiteral("p"), 10.0f);
    boss.model_violation = [] { return 0.0f; };
    fits.find_confidence_interval(1);
    EXPECT_TRUE(board().contains("Model stays within experimental limits even for twice the original value."));
    EXPECT_TRUE(board().contains("Model stays within experimental limits even for half the fit parameter value."));
    EXPECT_EQ(boss.fits_started, 0);  // the only fit parameter is frozen
    EXPECT_EQ(p.best_value, 10.0f);

    // A value of 0 gives no step: both sides end at once.
    message_board->clear();
    p.best_value = 0.0f;
    const int32_t updates = boss.data_updates;
    fits.find_confidence_interval(1);
    EXPECT_EQ(board().filter("Computation stopped - no result!").size(), 2);
    EXPECT_EQ(board().filter("confidence range going").size(), 0);
    EXPECT_EQ(boss.data_updates - updates, 2);  // the restores only
}

}  // namespace fit_searches_test
