#include "engine/tests/engine_window_fixture.h"

#include "views/clock_window.h"
#include "engine/fit_routine.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set.h"
#include "fitting/fp_set_list.h"
#include "foundation/number_text.h"
#include "test_support/manual_ticks.h"
#include "views/report_w.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

// An engine main window whose model is a function of its fit parameters' values. Every model
// access records whether it ran off the GUI thread; each evaluation moves the manual clock on.
class function_window : public TKELDO_98_main {
public:
    using function = std::function<float(const std::vector<float>&)>;

    explicit function_window(function f) : model(std::move(f)) { FormCreate(); }
    ~function_window() override { stop_fit_and_wait(); }

    // A fit parameter without target, in list order.
    fit_parameter& add(float value, float low = 0.0f, float high = 0.0f, int32_t mode = var_downhill)
    {
        auto made = std::make_unique<fit_parameter>();
        made->best_value = value;
        made->range_min = low;
        made->range_max = high;
        made->var_mode = mode;
        fit_parameters->items.push_back(std::move(made));
        return *fit_parameters->items.back();
    }
    std::vector<float> values() const
    {
        std::vector<float> result;
        for (const auto& fp : fit_parameters->items)
            result.push_back(fp->best_value);
        return result;
    }
    void touch()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            touched_off_gui_thread = true;
    }
    void update_data() override
    {
        touch();
        ++updates;
        evaluated.push_back(values());
        if (on_update)
            on_update(updates);
    }
    void update_plot() override { touch(); }
    float fit_deviation() override
    {
        touch();
        return model(values());
    }
    void fit_stop_reason(const QString& reason) override
    {
        touch();
        stop_reason = reason;
        initialisations = my_fit ? my_fit->initialisations : 0;
    }
    // Starts one fit and serves events until it has ended.
    void run_fit()
    {
        start();
        while (my_fit && !my_fit->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    function model;
    std::function<void(int32_t)> on_update;
    bool touched_off_gui_thread = false;
    int32_t updates = 0;
    std::vector<std::vector<float>> evaluated;
    QString stop_reason = QStringLiteral("(none)");
    int32_t initialisations = 0;
};

// 1 + (x - 1)^2 + (y - 2)^2: least 1 at (1, 2).
float bowl(const std::vector<float>& v)
{
    return 1.0f + (v[0] - 1.0f) * (v[0] - 1.0f) + (v[1] - 2.0f) * (v[1] - 2.0f);
}

float rosenbrock(const std::vector<float>& v)
{
    const double x = v[0], y = v[1];
    return float(100.0 * (y - x * x) * (y - x * x) + (1.0 - x) * (1.0 - x));
}

class fit_routine_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        honey_mode_use_global_mobility = false;
    }
    void TearDown() override
    {
        reset_honey_mode_settings();
        engine_window_test::TearDown();
    }

    std::unique_ptr<function_window> bowl_window()
    {
        auto window = std::make_unique<function_window>(bowl);
        window->add(0.5f);
        window->add(0.5f);
        return window;
    }
    manual_ticks ticks;
};

TEST_F(fit_routine_test, a_bowl_is_fitted_to_its_minimum_on_the_gui_thread_and_ends_converged)
{
    auto window = bowl_window();
    window->tolerance = 1e-6f;
    window->run_fit();
    EXPECT_FALSE(window->touched_off_gui_thread);
    EXPECT_EQ(window->stop_reason, QStringLiteral("KELDO"));
    EXPECT_NEAR(window->values()[0], 1.0f, 0.01f);
    EXPECT_NEAR(window->values()[1], 2.0f, 0.01f);
    EXPECT_FALSE(window->fitting_flag);
    EXPECT_EQ(window->initialisations, 1);
    EXPECT_GT(window->fit_iterations, 3);
    EXPECT_TRUE(window->fit_label->text().startsWith(QStringLiteral("Fit done! Updates: ")));
    EXPECT_EQ(window->fit_label->text().mid(19, 5), integer_to_string(window->fit_iterations, 5));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(fit_routine_test, rosenbrock_from_its_classic_start_ends_at_one_one)
{
    function_window window(rosenbrock);
    window.add(-1.2f, -5.0f, 5.0f);
    window.add(1.0f, -5.0f, 5.0f);
    window.run_fit();
    EXPECT_FALSE(window.touched_off_gui_thread);
    EXPECT_NEAR(window.values()[0], 1.0f, 1e-3f);
    EXPECT_NEAR(window.values()[1], 1.0f, 1e-3f);
}

TEST_F(fit_routine_test, stop_reasons)
{
    struct row {
        const char* reason;
        std::function<void(function_window&)> set;
    };
    const row rows[] = {
        // Tolerance 0 runs until Stop, also past the point where the simplex has collapsed to
        // single precision (which ends a fit with a tolerance within 2000 evaluations).
        {"User",
         [](function_window& w) {
             w.tolerance = 0.0f;
             w.on_update = [&w](int32_t n) {
                 if (n == 4000)
                     w.stop();
             };
         }},
        {"Timeout",
         [this](function_window& w) {
             w.tolerance = 0.0f;
             w.time_threshold = 0.5f;
             w.on_update = [this](int32_t) { ticks.source().now += 10; };
         }},
        {"KELDO",
         [this](function_window& w) {
             w.time_threshold = 0.001f;
             w.on_update = [this](int32_t) { ticks.source().now += 1000; };
         }},
        {"Deviation", [](function_window& w) { w.deviation_threshold = 1.5f; }},
        {"",
         [](function_window& w) {
             w.tolerance = 0.0f;
             w.max_fit_iterations = 100;
             w.add(0.0f, -1.0f, 1.0f, 4);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.reason);
        auto window = bowl_window();
        r.set(*window);
        window->run_fit();
        EXPECT_EQ(window->stop_reason, QString::fromLatin1(r.reason));
        EXPECT_FALSE(window->touched_off_gui_thread);
        EXPECT_FALSE(window->fitting_flag);
    }
}

TEST_F(fit_routine_test, the_iteration_limit_counts_the_grid_fit_evaluations)
{
    auto window = bowl_window();
    window->tolerance = 0.0f;
    window->max_fit_iterations = 100;
    window->add(0.0f, -1.0f, 1.0f, 4);
    window->run_fit();
    // 50 grid points, 4 start evaluations, then passes of at most 4 evaluations each.
    EXPECT_GE(window->fit_iterations, 100);
    EXPECT_LT(window->fit_iterations, 105);
    EXPECT_EQ(window->stop_reason, QString());
}

// The end's texts time the whole fit, every simplex of it: each evaluation takes 10 ms of the
// manual clock, and the fit's evaluations are all made after the stopwatch started.
TEST_F(fit_routine_test, restarts_rebuild_the_simplex_around_the_best_values_and_the_fit_is_timed_whole)
{
    auto window = bowl_window();
    window->no_fit_restarts = 2;
    window->on_update = [this](int32_t) { ticks.source().now += 10; };
    window->run_fit();
    EXPECT_EQ(window->initialisations, 3);
    EXPECT_EQ(window->stop_reason, QStringLiteral("KELDO"));

    const QRegularExpression done(
        QStringLiteral(R"(^Fit done! Updates: +(\d+) +(\d+\.\d\d) s  Time/update: +(\d+\.\d) ms$)"));
    const QRegularExpressionMatch match = done.match(window->fit_label->text());
    ASSERT_TRUE(match.hasMatch()) << window->fit_label->text().toStdString();
    const int32_t updates = match.captured(1).toInt();
    const double milliseconds = 1000.0 * match.captured(2).toDouble();
    const double per_update = match.captured(3).toDouble();
    EXPECT_EQ(updates, window->fit_iterations);
    EXPECT_GE(milliseconds, 10.0 * updates);
    EXPECT_LE(milliseconds, 10.0 * window->updates);
    EXPECT_NEAR(per_update, milliseconds / updates, 0.051);
    EXPECT_GE(per_update, 10.0);
}

// A fit whose parameters are all frozen, or frozen and computed by formulas, has nothing to vary:
// Start says so in one message and the fit does not start.
TEST_F(fit_routine_test, a_fit_with_nothing_to_vary_is_refused_in_words_before_it_starts)
{
    struct row {
        std::vector<int32_t> modes;
        const char* message;
    };
    const row rows[] = {
        {{var_frozen, var_frozen}, "The fit cannot start: every fit parameter is frozen."},
        {{var_frozen, var_formula}, "The fit cannot start: every fit parameter is frozen or computed by a formula."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.message);
        scripted_dialogs().clear();
        function_window window(bowl);
        for (const int32_t mode : r.modes)
            window.add(0.5f, 0.0f, 0.0f, mode);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.start_button, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QString::fromLatin1(r.message)});
        EXPECT_TRUE(window.my_fit.isNull());
        EXPECT_FALSE(window.fitting_flag);
        EXPECT_FALSE(window.global_fitting);
        EXPECT_EQ(window.start_button->text(), QStringLiteral("Start"));
        EXPECT_EQ(window.stop_reason, QStringLiteral("(none)"));
    }
}

TEST_F(fit_routine_test, start_vertices_by_range_and_honey_mode)
{
    struct row {
        float best, low, high;
        int32_t mode;
        float varied, band_low, band_high;
    };
    const row rows[] = {
        {2.99f, 1.0f, 3.0f, var_downhill, 2.97f, 0.0f, 0.0f},
        {2.0f, 1.0f, 3.0f, var_downhill, 2.02f, 0.0f, 0.0f},
        {10.0f, 0.0f, 0.0f, var_downhill, 10.1f, 0.0f, 0.0f},
        {10.0f, 3.0f, 2.0f, var_downhill, 2.0f, 0.0f, 0.0f},
        {5.0f, 0.0f, 0.0f, var_honey, 5.1f, 4.0f, 6.0f},
        {-5.0f, 0.0f, 0.0f, var_honey, -5.1f, -6.0f, -4.0f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.best);
        function_window window([](const std::vector<float>& v) { return 1.0f + std::fabs(v[0]); });
        fit_parameter& fp = window.add(r.best, r.low, r.high, r.mode);
        fp.honey_mode_mobility = 0.2f;
        window.max_fit_iterations = 1;
        window.run_fit();
        // The first evaluation of the fit is at vertex 1, the second at vertex 2.
        ASSERT_GE(window.evaluated.size(), 3u);
        EXPECT_FLOAT_EQ(window.evaluated[2][0], r.varied);
        if (r.mode == var_honey) {
            EXPECT_FLOAT_EQ(fp.honey_mode_min, r.band_low);
            EXPECT_FLOAT_EQ(fp.honey_mode_max, r.band_high);
        }
    }
}

TEST_F(fit_routine_test, without_range_a_negative_proposal_is_ignored_and_ranges_hold)
{
    function_window window([](const std::vector<float>& v) { return 1.0f + (v[0] + 1.0f) * (v[0] + 1.0f) + (v[1] - 9.0f) * (v[1] - 9.0f); });
    window.add(10.0f);
    window.add(1.5f, 1.0f, 3.0f);
    window.run_fit();
    for (const auto& values : window.evaluated) {
        EXPECT_GE(values[0], 0.0f);
        EXPECT_GE(values[1], 1.0f);
        EXPECT_LE(values[1], 3.0f);
    }
    EXPECT_NEAR(window.values()[1], 3.0f, 1e-4f);
}

TEST_F(fit_routine_test, at_most_499_parameters_are_optimised)
{
    const auto sum = [](const std::vector<float>& v) {
        float s = 1.0f;
        for (float x : v)
            s += (x - 1.0f) * (x - 1.0f);
        return s;
    };
    function_window runs(sum);
    for (int i = 0; i < 499; ++i)
        runs.add(0.5f);
    runs.max_fit_iterations = 1;
    runs.run_fit();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(runs.stop_reason, QString());
    EXPECT_GE(runs.fit_iterations, 500);

    // Started by its button, a fit whose preparation failed puts the button back.
    function_window refused(sum);
    for (int i = 0; i < 500; ++i)
        refused.add(0.5f);
    refused.start_buttonClick();
    while (refused.my_fit && !refused.my_fit->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(refused.start_button->text(), QStringLiteral("Start"));
    EXPECT_FALSE(refused.global_fitting);
    const QStringList messages = scripted_dialogs().messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("Error preparing parameter fit!\n\r\n\rThe number of parameters to be fitted "
                                          "is 500.\n\rThis is larger than the allowed maximum of 500."));
    EXPECT_EQ(messages[1], QStringLiteral("Preparation of fitting routine failed!"));
    EXPECT_FALSE(refused.fitting_flag);
    EXPECT_EQ(refused.stop_reason, QStringLiteral("(none)"));
}

TEST_F(fit_routine_test, a_grid_test_keeps_the_best_of_its_points_and_the_first_on_ties)
{
    function_window slope([](const std::vector<float>& v) { return std::fabs(v[0] - 0.6f); });
    slope.add(0.9f);
    slope.grid_test(0.0f, 1.0f, 1, 3);
    ASSERT_EQ(slope.evaluated.size(), 3u);
    EXPECT_FLOAT_EQ(slope.evaluated[0][0], 0.0f);
    EXPECT_FLOAT_EQ(slope.evaluated[1][0], 0.5f);
    EXPECT_FLOAT_EQ(slope.evaluated[2][0], 1.0f);
    EXPECT_FLOAT_EQ(slope.values()[0], 0.5f);
    EXPECT_FLOAT_EQ(slope.fit_parameters->items[0]->range_max, 1.0f);

    function_window flat([](const std::vector<float>&) { return 1.0f; });
    flat.add(0.9f);
    flat.grid_test(0.0f, 1.0f, 1, 3);
    EXPECT_FLOAT_EQ(flat.values()[0], 0.0f);
    for (const int32_t para : {0, 2}) {
        flat.grid_test(0.0f, 1.0f, para, 3);
        EXPECT_EQ(flat.evaluated.size(), 3u);
    }
}

TEST_F(fit_routine_test, the_grid_test_writes_its_sheet_when_exporting)
{
    function_window slope([](const std::vector<float>& v) { return std::fabs(v[0] - 0.6f); });
    slope.add(0.9f).short_name = QStringLiteral("x");
    slope.fit_parameters->gridfit_export_to_file = true;
    slope.grid_test(0.0f, 1.0f, 1, 3);
    const QString sheet = QStringLiteral("Grid fit results");
    EXPECT_EQ(slope.the_book->read_cell_text(sheet, 1, 1), QStringLiteral("Fit deviation"));
    EXPECT_EQ(slope.the_book->read_cell_text(sheet, 1, 2), QStringLiteral("x"));
    EXPECT_NEAR(double(slope.the_book->read_cell_number(sheet, 3, 1)), 0.1, 1e-6);
    EXPECT_NEAR(double(slope.the_book->read_cell_number(sheet, 4, 2)), 1.0, 1e-6);
}

TEST_F(fit_routine_test, global_start_and_stop_drive_the_start_button)
{
    function_window none(bowl);
    none.global_start();
    EXPECT_FALSE(none.global_fitting);
    EXPECT_EQ(none.start_button->text(), QStringLiteral("Start"));

    auto window = bowl_window();
    window->tolerance = 0.0f;
    window->on_update = [&window](int32_t n) {
        if (n == 20) {
            EXPECT_EQ(window->start_button->text(), QStringLiteral("Stop"));
            EXPECT_TRUE(window->global_fitting);
            window->start_buttonClick();
        }
    };
    window->global_start();
    while (window->my_fit && !window->my_fit->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(window->stop_reason, QStringLiteral("User"));
    EXPECT_EQ(window->start_button->text(), QStringLiteral("Start"));
    EXPECT_FALSE(window->global_fitting);
    EXPECT_FALSE(window->touched_off_gui_thread);
}

// Automation steps would change the model between a fit's evaluations: a single fit stops the
// timer as a global one does, and the timer is not started while a fit runs.
TEST_F(fit_routine_test, the_automation_timer_stays_off_while_a_fit_runs)
{
    auto window = bowl_window();
    window->tolerance = 0.0f;
    window->automation_time_interval = 60000;
    window->start_automation_timer();
    ASSERT_TRUE(window->automation_timer_is_on());
    bool refused = false;
    window->on_update = [&](int32_t n) {
        if (n != 20)
            return;
        EXPECT_FALSE(window->automation_timer_is_on());
        scripted_dialogs().clear();
        window->toggle_automation_timer();
        refused = !window->automation_timer_is_on();
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("This is not possible while a fit runs: stop the fit first.")});
        window->stop();
    };
    window->run_fit();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(window->automation_timer_is_on());
}

TEST_F(fit_routine_test, closing_the_window_during_a_fit_ends_the_fit)
{
    auto window = bowl_window();
    window->tolerance = 0.0f;
    window->start();
    const QPointer<fit_routine> fit = window->my_fit;
    ASSERT_NE(fit, nullptr);
    std::atomic<bool> finished = false;
    QObject::connect(fit, &fit_routine::finished, fit, [&finished] { finished = true; }, Qt::DirectConnection);
    // Running after the connection, its end is seen.
    const bool running = fit->isRunning();
    window.reset();
    EXPECT_TRUE(!running || finished) << "the fit ran to its end before the window went";
    EXPECT_TRUE(fit.isNull()) << "the window deleted its fit";
}

// The window's flag says the fit is over a second before its last step has returned: the sequence
// waits for the fit, so every step gets its own.
TEST_F(fit_routine_test, a_sequence_step_waits_for_the_fit_of_the_step_before)
{
    class slow_ending : public function_window {
    public:
        using function_window::function_window;
        void fit_stop_reason(const QString& reason) override
        {
            TKELDO_98_main::fit_stop_reason(reason);
            ++fits_ended;
            fitting_flag = false;
            QTest::qWait(1000);
        }
        int32_t fits_ended = 0;
    };
    slow_ending window(bowl);
    window.add(0.5f);
    window.add(0.5f);
    for (int32_t k = 0; k < 3; ++k) {
        auto step = std::make_unique<fp_set>();
        step->filename = QStringLiteral("pool(none)");
        step->tolerance = 1e-3f;
        window.fp_sets->append(std::move(step));
    }
    window.fp_set_interval_ms = 50;
    window.global_start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&window] { return !window.global_fitting && (!window.my_fit || window.my_fit->isFinished()); }, 120000));
    EXPECT_EQ(window.fits_ended, 3);
    for (int32_t row = 1; row <= 3; ++row)
        EXPECT_EQ(window.reason_to_stop_fp_set(row), QStringLiteral("KELDO")) << row;
    EXPECT_FALSE(window.fp_set_timer.isActive());
}

TEST_F(fit_routine_test, deviations_that_are_not_finite_rank_worst_and_end_the_fit_when_everywhere)
{
    // Not a number above x = 1.5: the search keeps to the finite side and finds the minimum there.
    function_window partly([](const std::vector<float>& v) { return v[0] > 1.5f ? NAN : bowl(v); });
    partly.add(1.4f);
    partly.add(0.5f);
    partly.tolerance = 1e-6f;
    partly.run_fit();
    EXPECT_EQ(partly.stop_reason, QStringLiteral("KELDO"));
    EXPECT_NEAR(partly.values()[0], 1.0f, 0.01f);
    EXPECT_NEAR(partly.values()[1], 2.0f, 0.01f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    for (const float everywhere : {NAN, INFINITY}) {
        SCOPED_TRACE(everywhere);
        scripted_dialogs().clear();
        function_window none([everywhere](const std::vector<float>&) { return everywhere; });
        none.add(0.5f);
        none.add(0.5f);
        none.tolerance = 0.0f;
        none.run_fit();
        EXPECT_LE(none.fit_iterations, 200);
        EXPECT_EQ(none.stop_reason, QString());
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Fit stopped: the fit deviation is not a finite number.")});
        EXPECT_FALSE(none.fitting_flag);
    }
}

// Searches whose vertices' deviations do not come within the tolerance of each other by themselves:
// a model that can match the measurement exactly (deviations falling towards 0, differing only in
// their last digits), and a minimum between two single-precision values (once the vertices sit on
// neighbouring values around it, their deviations still differ by their whole size and no step can
// move them further).
TEST_F(fit_routine_test, exact_matches_and_simplices_collapsed_to_single_precision_end_converged)
{
    struct search {
        const char* name;
        function_window::function model;
        float x, y, within;
    };
    const search searches[] = {
        {"exact match",
         [](const std::vector<float>& v) {
             return 1e-12f * ((v[0] - 1.0f) * (v[0] - 1.0f) + (v[1] - 2.0f) * (v[1] - 2.0f));
         },
         1.0f, 2.0f, 1e-4f},
        {"minimum between single-precision values",
         [](const std::vector<float>& v) {
             const double dx = double(v[0]) - 0.1, dy = double(v[1]) - 0.2;
             return float(dx * dx + dy * dy);
         },
         0.1f, 0.2f, 1e-6f},
        // Every deviation exactly 0: the relative spread is 0 rather than 0/0, and the first
        // iteration ends the search where it started.
        {"deviations exactly 0", [](const std::vector<float>&) { return 0.0f; }, 0.5f, 0.5f, 0.0f},
    };
    for (const search& s : searches) {
        SCOPED_TRACE(s.name);
        function_window window(s.model);
        window.add(0.5f);
        window.add(0.5f);
        window.max_fit_iterations = 20000;
        window.run_fit();
        EXPECT_EQ(window.stop_reason, QStringLiteral("KELDO"));
        EXPECT_LT(window.fit_iterations, 2000);
        EXPECT_NEAR(window.values()[0], s.x, s.within);
        EXPECT_NEAR(window.values()[1], s.y, s.within);
    }
}

TEST_F(fit_routine_test, closing_the_window_from_events_served_inside_an_evaluation_ends_the_fit)
{
    auto window = bowl_window();
    window->tolerance = 0.0f;
    window->on_update = [&window](int32_t n) {
        if (n == 20)
            window->stop_fit_and_wait();
    };
    window->run_fit();
    EXPECT_EQ(window->stop_reason, QStringLiteral("User"));
    EXPECT_LT(window->updates, 40);
}

// The fit's search run at once, where nothing returns to the event loop between its slices.
class search_on_this_thread : public fit_routine {
public:
    using fit_routine::fit_routine;

    void run_here()
    {
        keldo.fitting_flag = true;
        set_start_values(*keldo.fit_parameters);
        keldo.update_data();
        keldo.smallest_deviation = keldo.fit_deviation();
        keldo.the_clock->start();
        Execute();
    }
};

TEST_F(fit_routine_test, events_are_served_after_each_evaluation_unless_window_updates_are_skipped)
{
    for (const bool skipped : {false, true}) {
        SCOPED_TRACE(skipped ? "window updates skipped" : "window updates on");
        auto window = bowl_window();
        window->tolerance = 1e-4f;
        window->skip_window_update_during_fit = skipped;
        int32_t posted = 0;
        int32_t served = 0;
        window->on_update = [&posted, &served](int32_t) {
            ++posted;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [&served] { ++served; }, Qt::QueuedConnection);
        };
        search_on_this_thread search(*window);
        search.run_here();
        EXPECT_EQ(window->stop_reason, QStringLiteral("KELDO"));
        EXPECT_GT(posted, 10);
        // Served after each evaluation but the last ones (the final update's after the fit); or none
        // during the evaluations, at most one served as the fit ends.
        if (skipped) {
            EXPECT_LE(served, 1);
        } else {
            EXPECT_GE(served, posted - 2);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(served, posted);
    }
}

// Resumed by the event loop a slice at a time, the fit evaluates the points of the search run at
// once, in the same order, and the same pass ends it, by convergence or by the iteration limit. Its
// evaluations take long enough for several slices, and without window updates the event loop turns
// only between slices: events posted by the evaluations are served while the fit runs.
TEST_F(fit_routine_test, the_fit_resumed_slice_by_slice_evaluates_the_points_of_the_search_run_at_once_in_order)
{
    for (const int32_t limit : {0, 25}) {
        SCOPED_TRACE(limit);
        const auto prepared = [this, limit] {
            auto window = bowl_window();
            window->tolerance = 1e-6f;
            window->max_fit_iterations = limit;
            window->skip_window_update_during_fit = true;
            return window;
        };
        auto sliced = prepared();
        int32_t served_while_running = 0;
        sliced->on_update = [&sliced, &served_while_running](int32_t) {
            std::this_thread::sleep_for(fit_routine::slice / 4);
            QMetaObject::invokeMethod(
                sliced.get(),
                [&sliced, &served_while_running] {
                    served_while_running += sliced->my_fit && sliced->my_fit->isRunning() ? 1 : 0;
                },
                Qt::QueuedConnection);
        };
        sliced->run_fit();
        auto here = prepared();
        search_on_this_thread search(*here);
        search.run_here();
        EXPECT_GT(served_while_running, 0);
        EXPECT_EQ(sliced->stop_reason, limit > 0 ? QString() : QStringLiteral("KELDO"));
        EXPECT_EQ(sliced->stop_reason, here->stop_reason);
        EXPECT_EQ(sliced->fit_iterations, here->fit_iterations);
        EXPECT_GT(sliced->evaluated.size(), 20u);
        EXPECT_EQ(sliced->evaluated, here->evaluated);
    }
}

// Between slices the event loop serves timers and posted events (a timer of 1 ms, then an event it
// posts); a Stop from there ends the fit after the pass that follows (with two parameters one to
// four evaluations), then the final evaluation and the two updates of the end.
TEST_F(fit_routine_test, timers_and_posted_events_are_served_between_slices_and_stop_ends_after_the_next_pass)
{
    auto window = bowl_window();
    window->tolerance = 0.0f;
    window->skip_window_update_during_fit = true;
    struct served {
        int32_t updates = -1;
        bool fit_running = false;
        bool inside_a_step = true;
    };
    served by_timer, posted;
    const auto note = [&window](served& at) {
        at.updates = window->updates;
        at.fit_running = window->my_fit && window->my_fit->isRunning();
        at.inside_a_step = window->my_fit && window->my_fit->in_step();
    };
    window->on_update = [&](int32_t n) {
        if (n != 20)
            return;
        QTimer::singleShot(1, window.get(), [&] {
            note(by_timer);
            QMetaObject::invokeMethod(
                window.get(),
                [&] {
                    note(posted);
                    window->stop();
                },
                Qt::QueuedConnection);
        });
    };
    window->run_fit();
    for (const served& at : {by_timer, posted}) {
        EXPECT_GE(at.updates, 20);
        EXPECT_TRUE(at.fit_running);
        EXPECT_FALSE(at.inside_a_step);
    }
    EXPECT_EQ(window->stop_reason, QStringLiteral("User"));
    EXPECT_GE(window->updates - posted.updates, 1 + 3);
    EXPECT_LE(window->updates - posted.updates, 4 + 3);
}

// The search on the GUI thread, comparing at each improvement the texts on show with those the
// improvement before is to show (the manual clock stands still: no time passes, none per update).
class status_checking_search : public search_on_this_thread {
public:
    using search_on_this_thread::search_on_this_thread;

    void show_status() override
    {
        if (improvements > 0) {
            mismatches += keldo.fit_label->text() != expected_label;
            mismatches += keldo.deviation_string->text() != expected_deviation;
        }
        if (!keldo.skip_window_update_during_fit) {
            expected_label = QStringLiteral("Updates: ") + integer_to_string(no_of_trials, 5) +
                             QStringLiteral("       0.00 s  Time/update: ") + single_to_string(0.0f, 6, 1) +
                             QStringLiteral(" ms   Tol.: ") + single_to_string(rtol, 10, 5);
            expected_deviation = single_to_string(keldo.fit_deviation(), 10, 7);
        }
        ++improvements;
        search_on_this_thread::show_status();
    }

    // Without window updates nothing serves events during the search: the texts of its start stay.
    QString expected_label = QStringLiteral("Fitting ...");
    QString expected_deviation;
    int32_t improvements = 0;
    int32_t mismatches = 0;
};

TEST_F(fit_routine_test, status_texts_show_the_last_improvement_when_events_are_served_and_never_after_the_end)
{
    for (const bool skipped : {false, true}) {
        SCOPED_TRACE(skipped ? "window updates skipped" : "window updates on");
        auto window = bowl_window();
        window->tolerance = 1e-4f;
        window->skip_window_update_during_fit = skipped;
        status_checking_search search(*window);
        search.expected_deviation = window->deviation_string->text();
        search.run_here();
        EXPECT_EQ(window->stop_reason, QStringLiteral("KELDO"));
        EXPECT_GT(search.improvements, 5);
        EXPECT_EQ(search.mismatches, 0);
        // A status still waiting as the fit ends does not cover the end's texts.
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->fit_label->text().startsWith(QStringLiteral("Fit done! Updates: ")))
            << window->fit_label->text().toStdString();
    }
}

// The engine main window as it is, recording the stop reason.
class recording_window : public TKELDO_98_main {
public:
    recording_window() { FormCreate(); }
    ~recording_window() override { stop_fit_and_wait(); }
    void fit_stop_reason(const QString& reason) override { stop_reason = reason; }
    QString stop_reason;
};

// The demonstration in a shown window, set to fit without window updates until it is stopped.
std::unique_ptr<recording_window> shown_demo_fitting_until_stopped_without_window_updates()
{
    auto window = std::make_unique<recording_window>();
    build_demo_configuration(*window);
    fit_until_stopped(*window);
    window->skip_window_update_during_fit = true;
    window->show();
    return window;
}

TEST_F(fit_routine_test, the_demo_fit_ends_converged_at_the_measured_thickness)
{
    auto window = std::make_unique<recording_window>();
    build_demo_configuration(*window);
    window->update_data();
    window->global_start();
    while (window->my_fit && !window->my_fit->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(window->stop_reason, QStringLiteral("KELDO"));
    EXPECT_FALSE(window->global_fitting);
    const fit_parameter& thickness = *window->fit_parameters->items[0];
    EXPECT_NEAR(thickness.best_value, demo_measured_ito_thickness_nm, 0.1f);
    EXPECT_TRUE(window->fit_label->text().startsWith(QStringLiteral("Fit done!")));
    // Both parameters where the search ends, to 6 significant digits: the measured thickness and
    // the plasma frequency the measured data were simulated with.
    ASSERT_EQ(window->fit_parameters->items.size(), 2u);
    const float expected[] = {85.0f, 16000.0f};
    for (size_t k = 0; k < 2; ++k)
        EXPECT_NEAR(window->fit_parameters->items[k]->best_value, expected[k], 5e-6f * expected[k]) << k;
}

// Without window updates no evaluation serves events: the window's own (a timer, the Stop click)
// are served between the slices of the search, so Stop reaches a fit that would not end by itself.
TEST_F(fit_routine_test, stop_reaches_a_fit_without_window_updates)
{
    auto window = shown_demo_fitting_until_stopped_without_window_updates();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    int32_t evaluations_at_click = -1;
    QTimer::singleShot(300, window.get(), [&window, &evaluations_at_click] {
        evaluations_at_click = window->my_fit ? window->my_fit->no_of_trials : -1;
        QTest::mouseClick(window->start_button, Qt::LeftButton);
    });
    QTest::mouseClick(window->start_button, Qt::LeftButton);
    ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window->my_fit || window->my_fit->isFinished(); }, 120000));
    EXPECT_GT(evaluations_at_click, 0) << "the click came while the fit ran";
    EXPECT_EQ(window->stop_reason, QStringLiteral("User"));
    EXPECT_EQ(window->start_button->text(), QStringLiteral("Start"));
    EXPECT_FALSE(window->global_fitting);
}

// Without window updates the status of the search shows while the fit runs: its texts are set
// between the slices of the search.
TEST_F(fit_routine_test, a_fit_without_window_updates_shows_its_status_while_it_runs)
{
    auto window = shown_demo_fitting_until_stopped_without_window_updates();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->global_start();
    ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());
    const bool shown = QTest::qWaitFor(
        [&window] { return window->fit_label->text().startsWith(QStringLiteral("Updates: ")); }, 120000);
    const QString label = window->fit_label->text();
    const QString deviation = window->deviation_string->text();
    QTest::mouseClick(window->start_button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window->my_fit || window->my_fit->isFinished(); }, 120000));
    ASSERT_TRUE(shown);
    const QRegularExpression status(QStringLiteral(
        R"(^Updates: [ \d]{4}\d [ \d]{6}\d\.\d\d s  Time/update: [ \d]{3}\d\.\d ms   Tol\.: [ \d]{3}\d\.\d{5}$)"));
    EXPECT_TRUE(status.match(label).hasMatch()) << label.toStdString();
    bool is_number = false;
    EXPECT_EQ(deviation.size(), 10);
    deviation.trimmed().toFloat(&is_number);
    EXPECT_TRUE(is_number) << deviation.toStdString();
    EXPECT_EQ(window->stop_reason, QStringLiteral("User"));
    EXPECT_TRUE(window->fit_label->text().startsWith(QStringLiteral("Fit done! Updates: ")));
}

}  // namespace
