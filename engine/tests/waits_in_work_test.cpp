// Work that lets the event loop run announces what it holds: what the user reaches meanwhile
// (a "Delete", File > New) is refused with one message and changes nothing, and the work goes on.

#include "engine/tests/engine_window_fixture.h"

#include "foundation/input_dialogs.h"
#include "foundation/running_work.h"
#include "test_support/manual_ticks.h"
#include "views/action_views.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// The item of the list's window with the caption, the window built as its first showing builds it.
QAction* list_action(Tfit_parameter_list& list, const QString& caption)
{
    list.object_form::ensure_window_built();
    for (QAction* action : list.findChildren<QAction*>())
        if (action->text() == caption)
            return action;
    return nullptr;
}

// The row as the user chooses it in the list's window.
template <class list_kind>
void choose_row(list_kind& list, int32_t row)
{
    list.grid_row = row;
    if (list.grid && list.grid->model())
        list.grid->setCurrentIndex(list.grid->model()->index(row - 1, 0));
}

class waits_in_work_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        new_configuration = menu_bar_item(*window, {QStringLiteral("&File"), QStringLiteral("&New"),
                                                    QStringLiteral("Empty configuration")});
        ASSERT_NE(new_configuration, nullptr);
    }
    void TearDown() override
    {
        view_dialog_temporary_string.clear();
        engine_window_test::TearDown();
    }

    // A new page holding a script element of that name and script; its row in the page is
    // script_row, the page's row in the views list page_row.
    script_view& add_script(const QString& name, const QStringList& script)
    {
        window->views->new_item(QString());
        page_row = window->views->count();
        page = window->views->page(page_row - 1);
        auto* made = dynamic_cast<script_view*>(page->create_element(QStringLiteral("Script")));
        EXPECT_NE(made, nullptr);
        rename_object(*made, name);
        made->the_script = script;
        for (int32_t i = 0; i < page->count(); ++i)
            if (page->item(i) == made)
                script_row = i + 1;
        return *made;
    }

    QAction* new_configuration = nullptr;
    TView_list* page = nullptr;
    int32_t page_row = 0;
    int32_t script_row = 0;
};

// All grid fits of the fit-parameter list over two parameters together: a "Delete" of a parameter
// and File > New while it runs are refused, and the grid fit ends on the parameters it began with.
TEST_F(waits_in_work_test, the_grid_fit_keeps_its_parameters_and_the_configuration)
{
    build_demo_configuration(*window);
    Tfit_parameter_list& list = *window->fit_parameters;
    ASSERT_GE(list.no_items(), 2);
    list.items[0]->var_mode = 2;
    list.items[1]->var_mode = 2;
    list.gridfit_multidimensional = true;
    const int32_t parameters = list.no_items();
    list.show();
    QAction* all_grid_fits = list_action(list, QStringLiteral("Do all grid fits"));
    ASSERT_NE(all_grid_fits, nullptr);

    int tries = 0;
    QTimer::singleShot(0, &list, [&] {
        ++tries;
        list.grid_row = 1;
        list.Delete1->trigger();
        new_configuration->trigger();
    });
    scripted_dialogs().clear();
    all_grid_fits->trigger();

    EXPECT_EQ(tries, 1);
    EXPECT_EQ(list.no_items(), parameters);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{refused_while_running_text(QStringLiteral("Delete"), QStringLiteral("the grid fit")),
                           refused_while_running_text(QStringLiteral("A new configuration"),
                                                      QStringLiteral("the grid fit"))}));
    EXPECT_TRUE(running_work_name().isEmpty());
    // Once it has ended, the parameter goes.
    scripted_dialogs().clear();
    list.grid_row = 1;
    list.Delete1->trigger();
    EXPECT_EQ(list.no_items(), parameters - 1);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

// Work that varies the fit parameters itself while it lets the event loop run: a fit started
// meanwhile, by Fit > Start or by an acquisition that starts one, is refused with one message each,
// and the work ends on the parameters it kept.
TEST_F(waits_in_work_test, no_fit_starts_while_work_varies_the_fit_parameters)
{
    build_demo_configuration(*window);
    Tfit_parameter_list& list = *window->fit_parameters;
    ASSERT_GE(list.no_items(), 1);
    list.items[0]->var_mode = 2;
    list.gridfit_multidimensional = true;
    QAction* all_grid_fits = list_action(list, QStringLiteral("Do all grid fits"));
    ASSERT_NE(all_grid_fits, nullptr);
    window->start_fit_after_acquire = true;
    const struct {
        QString work;
        std::function<void()> run;
    } works[] = {
        {QStringLiteral("the grid fit"), [all_grid_fits] { all_grid_fits->trigger(); }},
        {QStringLiteral("the parameter fluctuation"), [this] { window->Repeatparameterfluctuation1Click(); }},
    };
    for (const auto& work : works) {
        SCOPED_TRACE(work.work.toStdString());
        int tries = 0;
        bool fit_started = true;
        QTimer::singleShot(0, window.get(), [&] {
            ++tries;
            window->Start1Click();
            window->acquire_button->click();
            fit_started = window->global_fitting || window->fit_running();
        });
        scripted_dialogs().clear();
        work.run();

        EXPECT_EQ(tries, 1);
        EXPECT_FALSE(fit_started);
        const QString refused = refused_while_running_text(QStringLiteral("Start"), work.work);
        EXPECT_EQ(scripted_dialogs().messages(), (QStringList{refused, refused}));
        EXPECT_TRUE(running_work_name().isEmpty());
    }
    // Once the work has ended, the fit starts.
    scripted_dialogs().clear();
    window->Start1Click();
    EXPECT_TRUE(window->global_fitting);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    window->global_stop();
    QTRY_VERIFY_WITH_TIMEOUT(!window->fit_running(), 60000);
}

// A script element waiting in "delay,20000": neither the element nor its page can be deleted, nor
// the configuration replaced; the script goes on with its next line after the wait.
TEST_F(waits_in_work_test, a_script_in_its_delay_keeps_its_element_and_its_page)
{
    const manual_ticks ticks;
    script_view& script = add_script(QStringLiteral("Waiting"), {QStringLiteral("delay,20000"),
                                                                  QStringLiteral("set temporary string, went on")});
    ASSERT_NE(page->Delete1, nullptr);
    ASSERT_NE(window->views->Delete1, nullptr);
    const int32_t elements = page->count();
    const int32_t pages = window->views->count();
    const int64_t started = my_gettickcount();
    int tries = 0;
    ticks.source().moved = [&] {
        if (tries++ > 0)
            return;
        choose_row(*page, script_row);
        page->Delete1->trigger();
        choose_row(*window->views, page_row);
        window->views->Delete1->trigger();
        new_configuration->trigger();
    };
    scripted_dialogs().clear();
    window->views->execute_script_by_name(QStringLiteral("Waiting"));

    EXPECT_EQ(tries, 1);
    EXPECT_EQ(my_gettickcount() - started, 20000);
    EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("went on"));
    EXPECT_EQ(page->count(), elements);
    EXPECT_EQ(page->item(script_row - 1), &script);
    EXPECT_EQ(window->views->count(), pages);
    const QString running = QStringLiteral("the script Waiting");
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{refused_while_running_text(QStringLiteral("Delete"), running),
                           refused_while_running_text(QStringLiteral("Delete"), running),
                           refused_while_running_text(QStringLiteral("A new configuration"),
                                                      QStringLiteral("the script's delay"))}));
    EXPECT_TRUE(running_work_name().isEmpty());
}

// The script word "loop" waits between its passes inside announced work: File > New meanwhile is
// refused, and the loop makes all its passes.
TEST_F(waits_in_work_test, a_script_loop_keeps_the_configuration)
{
    const manual_ticks ticks;
    add_script(QStringLiteral("Looping"), {QStringLiteral("loop, , 3, 10000")});
    const int64_t started = my_gettickcount();
    int waits = 0;
    ticks.source().moved = [&] {
        if (waits++ == 1)
            new_configuration->trigger();
    };
    scripted_dialogs().clear();
    window->views->execute_script_by_name(QStringLiteral("Looping"));

    EXPECT_EQ(waits, 3);
    EXPECT_EQ(my_gettickcount() - started, 30000);
    EXPECT_EQ(window->views->page(page_row - 1), page);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{refused_while_running_text(QStringLiteral("A new configuration"),
                                                     QStringLiteral("the script's loop"))});
}

// The confidence search of a fit parameter runs fits of its own and waits for each to end: without a
// chosen row, or beside the window's running fit (which it would wait on for ever), it is refused
// with one message and changes no parameter.
TEST_F(waits_in_work_test, the_confidence_search_starts_only_on_a_chosen_parameter_and_no_running_fit)
{
    build_demo_configuration(*window);
    Tfit_parameter_list& list = *window->fit_parameters;
    ASSERT_GE(list.no_items(), 2);
    QAction* search = list_action(list, QStringLiteral("Find confidence limits of selected fit parameter"));
    ASSERT_NE(search, nullptr);
    fit_until_stopped(*window);
    const struct {
        const char* when;
        int32_t row;
        bool fitting;
        QString message;
    } cases[] = {
        {"no row chosen", 0, false, QStringLiteral("Select the row of a fit parameter first.")},
        {"during the fit", 1, true,
         refused_while_running_text(QStringLiteral("Finding confidence limits"), QStringLiteral("the fit"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.fitting) {
            window->global_start();
            ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());
        }
        std::vector<int32_t> modes;
        for (const auto& fp : list.items)
            modes.push_back(fp->var_mode);
        choose_row(list, c.row);
        scripted_dialogs().clear();
        search->trigger();

        EXPECT_EQ(scripted_dialogs().messages(), QStringList{c.message});
        for (size_t i = 0; i < list.items.size(); ++i)
            EXPECT_EQ(list.items[i]->var_mode, modes[i]) << i;
        EXPECT_EQ(window->fit_running(), c.fitting);
        window->global_stop();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->fit_running() && !window->my_fit; }, 120000));
    }
}

}  // namespace
