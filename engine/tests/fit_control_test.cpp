/*
 * Tests what the engine main window allows around a fit: setting ranges, starting with and without
 * a pre-fit script, and the commands it refuses while a fit or a parameter study runs. Each test
 * gets a fresh window from the fixture, calls it or clicks its controls, and then checks its
 * state, often with the exact list of messages the scripted dialogs collected. A test that removes
 * the fit's end conditions with fit_until_stopped must stop the fit itself and serve events until
 * the thread is gone. Two tests only set a running flag by hand, and must set it back before they
 * end.
 */
#include "engine/tests/engine_window_fixture.h"

#include "fitting/fit_parameter_list.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computations_list.h"
#include "foundation/running_work.h"
#include "materials/df_list.h"
#include "objects/model_flags.h"
#include "objects/fields/generic_complex_field.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/generic_view.h"
#include "views/view_element_factory.h"
#include "views/view_element_roles.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QAction>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <utility>

namespace {

TEST_F(engine_window_test, range_operations_need_a_spectrum)
{
    window->the_spectra->clear();
    ASSERT_EQ(window->the_spectra->count(), 0);
    window->set_global_range();
    window->set_global_range_minimum(QStringLiteral("400"));
    window->set_global_range_maximum(QStringLiteral("2000"));
    // The list holds the same text three times, one refusal for each of the three calls, so a call
    // that passed silently or complained twice fails here.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList(3, QStringLiteral("No spectrum defined!")));
}

TEST_F(engine_window_test, materials_and_spectra_take_the_first_spectrum_s_range)
{
    build_demo_configuration(*window);
    window->set_global_range_minimum(QStringLiteral("400"));
    window->set_global_range_maximum(QStringLiteral("2000"));
    window->set_all_no_points(QStringLiteral("101"));
    for (int32_t i = 0; i < window->the_spectra->count(); ++i) {
        const TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(i);
        EXPECT_FLOAT_EQ(spectrum.min, 400.0f);
        EXPECT_FLOAT_EQ(spectrum.max, 2000.0f);
        EXPECT_EQ(spectrum.no_points, 101);
    }
    // Materials that keep a range of their own (constants) are passed over by the list.
    int32_t materials_taking_it = 0;
    // The cast gives null for items of another class, which are skipped. The comparison adds 1
    // only when minimum, maximum and number of points all match.
    for (int32_t i = 0; i < window->the_df_list->count(); ++i)
        if (const auto* material = dynamic_cast<const nv_generic_complex_field*>(window->the_df_list->item(i)))
            materials_taking_it += material->min == 400.0f && material->max == 2000.0f && material->no_points == 101;
    // At least one match is asked for, not all of them, because materials with a range of their
    // own rightly keep it.
    EXPECT_GT(materials_taking_it, 0);
    // Text that is no number gives one warning. Since the whole list is compared, this also shows
    // that the three valid settings above gave no message.
    window->set_global_range_minimum(QStringLiteral("low"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: low could not be converted to a number.")});
}

// The pre-fit script element: what it does stands for what comes while the script waits.
class pre_fit_script : public generic_view, public view_script_element {
public:
    // Must be set before the script runs: calling an empty std::function throws.
    std::function<void()> meanwhile;
    // Runs while global_start is still on the stack, so whatever it calls enters the window a
    // second time before the fit has begun.
    void do_it() override { meanwhile(); }
    void export_content_to_stringlist(QStringList& lines) override { lines << name(); }
    QStringList script_lines() const override { return {name()}; }
};

// A start whose pre-fit script lets a second start in (the batch control's, an outside instance's)
// refuses it; a Stop meanwhile leaves the fit unstarted.
TEST_F(engine_window_test, a_start_inside_the_pre_fit_script_is_refused_and_a_stop_there_holds)
{
    build_demo_configuration(*window);
    fit_until_stopped(*window);
    register_view_element_class(QStringLiteral("script_view"), [] { return std::make_unique<pre_fit_script>(); });
    // Registers the standard elements again when the test ends, also when an ASSERT leaves it
    // early; later tests in the same process would otherwise find the test's class under
    // "script_view".
    const auto restore = qScopeGuard([] { register_view_elements(); });
    window->views->new_item(QString());
    TView_list& page = *window->views->page(window->views->count() - 1);
    // The cast gives null if the factory still makes another class under this caption, so the next
    // check also proves that the registration above took effect.
    auto* script = dynamic_cast<pre_fit_script*>(page.create_element(QStringLiteral("Script")));
    ASSERT_NE(script, nullptr);
    rename_object(*script, QStringLiteral("prepare"));
    window->pre_fit_script = QStringLiteral("prepare");

    // First case: the script asks for a second start. The inner one is refused with a single
    // message, while the outer one goes on and starts the thread.
    script->meanwhile = [this] { window->batch_global_start(); };
    window->global_start();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{refused_while_running_text(QStringLiteral("Start"), QStringLiteral("the start of the fit"))});
    ASSERT_TRUE(window->my_fit && window->fit_running());
    window->global_stop();
    // The thread may outlast the call to global_stop, so events are served until it has ended; the
    // second case needs a window with no fit running.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->fit_running(); }, 120000));

    // Second case: during a global start the button means Stop. The outer start must notice this
    // when the script returns, and not begin the fit.
    script->meanwhile = [this] { window->start_buttonClick(); };
    window->global_start();
    EXPECT_FALSE(window->global_fitting);
    EXPECT_FALSE(window->fit_running()) << "stopped before it began";
    EXPECT_EQ(window->start_button->text(), QStringLiteral("Start"));
}

TEST_F(engine_window_test, a_global_start_with_only_a_pre_fit_script_stops_at_once)
{
    window->pre_fit_script = QStringLiteral("prepare");
    window->global_start();
    // No events are served between the call and these checks, so global_start itself must have put
    // back both flags and the button before it returned.
    EXPECT_FALSE(window->global_fitting);
    EXPECT_FALSE(window->fitting_flag);
    EXPECT_EQ(window->start_button->text(), QStringLiteral("Start"));
}

// The fit thread reads the fit parameters by their place in the list: while it runs, every way of
// deleting or replacing them is refused; once Stop has ended it, they go.
TEST_F(engine_window_test, deleting_fit_parameters_is_refused_while_a_fit_runs)
{
    build_demo_configuration(*window);
    // A list file with one row fewer.
    Tfit_parameter_list& parameters = *window->fit_parameters;
    const QString both = path(QStringLiteral("both.q98"));
    const QString first_only = path(QStringLiteral("first_only.q98"));
    ASSERT_TRUE(parameters.savetofile(both));
    // Row 2 is the second of the two parameters, so the file saved next holds the first one alone.
    parameters.grid_row = 2;
    parameters.delete_item();
    ASSERT_TRUE(parameters.savetofile(first_only));
    // With both rows back, any deletion and any loading of the shorter file shows as a count other
    // than 2.
    ASSERT_TRUE(parameters.loadfromfile(both));
    ASSERT_EQ(parameters.no_items(), 2);
    // The fit must not end by itself during the attempts below, or the deletions would rightly be
    // allowed.
    fit_until_stopped(*window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->start_button, Qt::LeftButton);
    ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());

    Tfit_parameter_list& list = *window->fit_parameters;
    list.show();
    // A row is selected so that the delete commands have something to act on, and an unchanged
    // count comes from the refusal.
    list.grid_row = 1;
    QAction* level_1 = nullptr;
    for (QAction* action : list.findChildren<QAction*>())
        if (action->text() == QStringLiteral("Get level 1 parameters"))
            level_1 = action;
    QToolButton* all = nullptr;
    for (QToolButton* button : list.findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("All"))
            all = button;
    ASSERT_NE(level_1, nullptr);
    ASSERT_NE(all, nullptr);
    // Each entry pairs a name for the failure output with one way to remove or replace the
    // parameters. The functions hold references to locals, which live until the test ends.
    const std::pair<const char*, std::function<void()>> paths[] = {
        {"delete button", [&] { QTest::mouseClick(list.delete_button, Qt::LeftButton); }},
        {"Delete", [&] { list.Delete1->trigger(); }},
        {"Delete all", [&] { list.delete_all_item->trigger(); }},
        {"All", [&] { QTest::mouseClick(all, Qt::LeftButton); }},
        {"Get level 1 parameters", [&] { level_1->trigger(); }},
        {"script", [&] { window->process_script_line(QStringLiteral("delete all fit parameters")); }},
        {"object command",
         [&] { window->object_command(QStringLiteral("fit parameter list"), QStringLiteral("delete all")); }},
        {"File > Open",
         [&] {
             // If the command were not refused, this answer would load the shorter list and the
             // count would drop to 1.
             scripted_dialogs().queue_file(first_only);
             list.Open1->trigger();
         }},
    };
    for (const auto& [name, path] : paths) {
        // Cleared for each way, so that exactly one message must come from the command just tried.
        scripted_dialogs().clear();
        path();
        EXPECT_EQ(list.no_items(), 2) << name;
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("This is not possible while a fit runs: stop the fit first.")})
            << name;
    }
    // The refusals must leave the fit running too; had it ended in between, the attempts after
    // that would prove nothing.
    ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());

    // The same button now acts as Stop.
    QTest::mouseClick(window->start_button, Qt::LeftButton);
    // Until the ended thread is gone, the fit still holds its objects.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->my_fit; }, 120000));
    EXPECT_EQ(window->start_button->text(), QStringLiteral("Start"));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(first_only);
    // The command refused above now works: the count goes from 2 to 1 by loading, then to 0 by
    // deleting.
    list.Open1->trigger();
    EXPECT_EQ(list.no_items(), 1);
    list.delete_all_item->trigger();
    EXPECT_EQ(list.no_items(), 0);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

// A step of the automation timer changes the spectra and the model: the global start switches the
// timer off, and no step runs until the fit has ended.
TEST_F(engine_window_test, a_global_start_switches_the_automation_timer_off)
{
    build_demo_configuration(*window);
    window->tolerance = 0.0f;
    // The fit gets a limit here instead of fit_until_stopped, since the test waits for it to end
    // by itself.
    window->max_fit_iterations = 300;
    window->automation_time_interval = 100;
    window->start_automation_timer();
    ASSERT_TRUE(window->automation_timer_is_on());
    // Two steps show that the timer really works before the start has to switch it off.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->automation_step >= 2; }, 60000));
    window->global_start();
    EXPECT_FALSE(window->automation_timer_is_on());
    // Taken before any further events are served, so a step made during the fit would show as a
    // higher number at the end.
    const int32_t step_at_start = window->automation_step;
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->global_fitting && !window->fit_running(); }, 300000));
    EXPECT_EQ(window->automation_step, step_at_start);
}

// The tablet's "Single fit" starts the fit alone: no global fit, so no pre-fit script.
TEST_F(engine_window_test, the_tablet_s_single_fit_starts_a_fit_without_the_global_start)
{
    build_demo_configuration(*window);
    fit_until_stopped(*window);
    window->pre_fit_script = QStringLiteral("prepare");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The panel is switched on before its buttons are searched, as the button must be visible to
    // be clicked.
    window->flip_tablet_panel_state();
    QPushButton* single = nullptr;
    for (QPushButton* button : window->tablet_panel->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Single fit"))
            single = button;
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(single->isVisible());
    QTest::mouseClick(single, Qt::LeftButton);
    ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());
    EXPECT_FALSE(window->global_fitting);
    // The caption stays "Start" although a fit runs, because the button follows the global fit;
    // the fit is therefore ended with stop.
    EXPECT_EQ(window->start_button->text(), QStringLiteral("Start"));
    window->stop();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->fit_running(); }, 120000));
}

TEST_F(engine_window_test, loading_a_configuration_is_refused_while_a_fit_runs)
{
    build_demo_configuration(*window);
    // The flag alone is enough for the refusal, so no thread is needed. It is set back below,
    // before the fixture destroys the window.
    window->fitting_flag = true;
    EXPECT_FALSE(window->load_old_configuration(shipped_demo_path()));
    window->clean_up();
    window->fitting_flag = false;
    EXPECT_EQ(window->fit_parameters->no_items(), 2);
    // One message for the refused loading and one for the refused clean_up, which must leave both
    // parameters in place.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList(2, QStringLiteral("This is not possible while a fit runs: stop the fit first.")));
}

TEST_F(engine_window_test, a_running_study_keeps_the_model_and_is_stopped_by_the_stop)
{
    build_demo_configuration(*window);
    // The engine owns its studies: a two-parameter map over two master parameters runs on the real
    // recomputation and leaves both values as they were.
    auto& map = add_map_over_two_masters(*window);
    // Counted after the map has added its two masters at the end of the list: "P" is at masters -
    // 2 and "Q" at masters - 1.
    const int32_t masters = window->masters->no_items();
    map.z_function = QStringLiteral("P*Q");
    map.sc_parameter_variation_1_np = 3;
    map.sc_parameter_variation_2_np = 2;
    window->update_data();
    map.re_compute();
    // The indices 2 and 1 are the last of 3 and 2 points counted from 0. The maximum of 1 differs
    // from the product of the stored values, 2 * 3 = 6, so the map used values of its own.
    EXPECT_EQ(map.max, 1.0f);
    EXPECT_EQ(map.max_i, 2);
    EXPECT_EQ(map.max_j, 1);
    EXPECT_EQ(window->masters->items[size_t(masters - 2)]->the_value, 2.0f);
    EXPECT_EQ(window->masters->items[size_t(masters - 1)]->the_value, 3.0f);

    // While a study runs the model is not replaced, and the engine's stop asks the study to end.
    study_running = true;
    // The loading and the start give one message each, while stop gives none and only sets the
    // request.
    EXPECT_FALSE(window->load_old_configuration(shipped_demo_path()));
    window->start();
    EXPECT_FALSE(window->fitting_flag);
    window->stop();
    EXPECT_TRUE(study_stop_requested);
    // Both flags live outside the window and would outlast it, so they are set back by hand.
    study_running = false;
    study_stop_requested = false;
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList(2, QStringLiteral("This is not possible while a parameter study runs: stop the study first.")));
}

}  // namespace
