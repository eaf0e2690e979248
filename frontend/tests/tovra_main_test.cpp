/*
 * Drives the operator window through its tick, product switch, zoom, painting, shutdown and page
 * layout without a person at the screen. Timer handlers and many clicks are called as plain
 * methods, so a tick needs no waiting; the signal and layout tests run the real event loop
 * instead. recording_window notes the steps of a tick before passing them on to the real window.
 * Several results are read from state outside the window object, such as line_scale, product and
 * display_blocked.
 */
#include "frontend/tests/frontend_fixture.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/line_image.h"
#include "coating_line/results_tab.h"
#include "foundation/modal_dialog.h"
#include "foundation/plot/drawing_target.h"
#include "frontend/shutdown_signals.h"
#include "test_support/layout_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <stdexcept>

namespace {

// Records the tick's steps and whether Timer1 ran during each.
class recording_window : public Tfrontend_tovra {
public:
    using Tfrontend_tovra::Tfrontend_tovra;

    QStringList steps;
    bool timer_ran_during_steps = false;
    bool fail_in_intake = false;

    // Ignores calls made while start_up is set, since creating the window may run the same methods
    // before the first tick. The timer flag latches: one step seen with Timer1 running keeps it
    // true to the end.
    void note(const QString& step)
    {
        if (!start_up)
            steps << step;
        timer_ran_during_steps = timer_ran_during_steps || (!start_up && Timer1->isActive());
    }
    // As in the overrides below, the step is noted before the real method runs, so it is recorded
    // even if that method throws.
    void update_coating_line_status() override
    {
        note("status");
        Tfrontend_tovra::update_coating_line_status();
    }
    void process_new_results() override
    {
        note("intake");
        // Thrown after the note and in place of the real intake, so the tick breaks off at its
        // second step.
        if (fail_in_intake)
            throw std::runtime_error("Result intake failed");
        Tfrontend_tovra::process_new_results();
    }
    void update_graph() override
    {
        note("drawing");
        Tfrontend_tovra::update_graph();
    }
    bool new_product() override
    {
        note("product check");
        return Tfrontend_tovra::new_product();
    }
    void generate_screenshots_for_viewers() override
    {
        note("viewer export");
        Tfrontend_tovra::generate_screenshots_for_viewers();
    }
};

TEST_F(operator_window_test, the_tick_runs_its_steps_in_order_with_its_timer_off)
{
    folders.write_settings("tovra.ini", {{"Start online", "1"}});
    auto& w = create_window<recording_window>();
    EXPECT_TRUE(w.steps.isEmpty());
    ASSERT_TRUE(w.is_online());
    w.steps.clear();

    // The handler has Timer1 stopped before the first step and running again after the last, so a
    // step that runs an event loop cannot start a second tick.
    w.Timer1Timer();
    EXPECT_EQ(w.steps, QStringList({"status", "intake", "drawing", "product check", "viewer export"}));
    EXPECT_FALSE(w.timer_ran_during_steps);
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.the_time, 1000);

    // The time is counted in 64 bits: past 2^31 ms (24.8 days online) it goes on.
    w.the_time = 2147483000;
    w.Timer1Timer();
    // 2147483000 + 1000 = 2147484000, which is above 2147483647, the largest signed 32-bit value.
    EXPECT_EQ(w.the_time, 2147484000LL);

    w.start_up = true;
    w.steps.clear();
    w.Timer1Timer();
    EXPECT_TRUE(w.steps.isEmpty());
}

// The exception does not leave Timer1Timer: its text becomes the last message, and the timer,
// stopped for the steps, is not restarted.
TEST_F(operator_window_test, an_error_in_a_tick_leaves_the_timer_off_until_the_panel_is_clicked)
{
    folders.write_settings("tovra.ini", {{"Start online", "1"}});
    auto& w = create_window<recording_window>();
    w.fail_in_intake = true;
    w.Timer1Timer();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(w.online_panel2->text(), QStringLiteral("Online"));
    EXPECT_EQ(messages().back(), "Result intake failed");

    // The panel still reads Online, but with the timer stopped this click restarts it and does not
    // switch to offline; the second click does that.
    w.online_panelClick();
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_TRUE(w.alive_check_timer->isActive());
    w.online_panelClick();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(w.alive_check_timer->isActive());
    EXPECT_EQ(w.online_panel2->text(), QStringLiteral("Offline"));
}

TEST_F(operator_window_test, the_current_product_folder_switches_the_product_once)
{
    folders.write_objects({});
    // The name of the file in current_product is the product's name; its contents are empty here.
    folders.write("database/current_product/glass_a", {});
    Tfrontend_tovra& w = create_window();
    EXPECT_EQ(product, QStringLiteral("glass_a"));
    EXPECT_EQ(w.product_label->text(), QStringLiteral("Current product: glass_a"));
    // False because glass_a was already taken over during creation: new_product reports a change,
    // not the presence of a product.
    EXPECT_FALSE(w.new_product());

    QFile::remove(folders.base() + "database/current_product/glass_a");
    EXPECT_FALSE(w.new_product()) << "an empty folder names no product";
    EXPECT_EQ(product, QStringLiteral("glass_a"));

    folders.write("database/products/glass_b/objects.txt", {});
    folders.write("database/current_product/glass_b", {});
    w.go_online();
    w.Timer1Timer();
    EXPECT_EQ(product, QStringLiteral("glass_b"));
    EXPECT_EQ(w.results_path, folders.base() + "database/products/glass_b/measurements/new_results/");
    EXPECT_FALSE(w.is_online()) << "a switch detected by a tick leaves the window offline without Start online";

    QDir(folders.base() + "database/current_product").removeRecursively();
    EXPECT_FALSE(w.new_product());
}

TEST_F(operator_window_test, zoom_buttons_keep_their_bounds)
{
    Tfrontend_tovra& w = create_window();
    line_scale.zoom_factor = 1.1f;
    // 1.1 less the step of 0.2 would be 0.9; the lower bound keeps it at 1.0. Zooming in then
    // gives 1.2.
    w.zoom_out_click();
    EXPECT_FLOAT_EQ(line_scale.zoom_factor, 1.0f);
    w.zoom_in_click();
    EXPECT_FLOAT_EQ(line_scale.zoom_factor, 1.2f);
    line_scale.shift_y = 30;
    // A shift moves by 50, so 30 would become -20 and is held at 0.
    w.shift_up_click();
    EXPECT_EQ(line_scale.shift_y, 0);
    w.shift_right_click();
    w.shift_down_click();
    EXPECT_EQ(line_scale.shift_x, 50);
    EXPECT_EQ(line_scale.pixel_offset_y, 50);
    // Set to a value other than the default so that the reset to 0.2 can be seen.
    line_scale.zoom_step = 0.5f;
    w.panic_click();
    EXPECT_FLOAT_EQ(line_scale.zoom_factor, 1.0f);
    EXPECT_FLOAT_EQ(line_scale.zoom_step, 0.2f);
    EXPECT_EQ(line_scale.shift_x, 0);
    EXPECT_EQ(line_scale.shift_y, 0);
}

TEST_F(operator_window_test, cancelling_re_run_pane_re_runs_the_pre_filled_id)
{
    Tfrontend_tovra& w = create_window();
    w.re_run_pane_id = "P17";
    scripted_dialogs().queue_cancel();
    w.re_run_pane();
    EXPECT_EQ(w.re_run_pane_id, "P17");
    scripted_dialogs().queue_text("P18");
    w.re_run_pane();
    EXPECT_EQ(w.re_run_pane_id, "P18");
}

TEST_F(operator_window_test, painting_after_destruction_began_draws_nothing)
{
    folders.write_objects({});
    folders.write("database/current_product/glass_a", {});
    Tfrontend_tovra& w = create_window();
    w.resize(800, 500);
    // The Overview tab is hidden without a supervisor login, so it is shown by hand to have
    // something to draw.
    w.PageControl->setTabVisible(w.PageControl->indexOf(w.Overview), true);
    w.PageControl->setCurrentWidget(w.Overview);
    w.overview_image->resize(400, 300);
    w.update_graph();
    // Drawing has to work at this point; otherwise the untouched blue below would show nothing.
    ASSERT_FALSE(w.overview_image->picture.isNull());
    w.overview_image->picture.fill(Qt::blue);

    // Called directly instead of destroying the window, so that the object and its picture can
    // still be examined.
    w.FormDestroy();
    w.FormPaint();
    w.update_graph();
    EXPECT_EQ(w.overview_image->picture.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_TRUE(display_blocked);
}

TEST_F(operator_window_test, sigterm_closes_the_window_and_stores_its_settings)
{
    Tfrontend_tovra& w = create_window();
    w.show();
    // Has to come before the raise: with the default handling SIGTERM would end the test program
    // itself.
    close_on_shutdown_signals(w);
    std::raise(SIGTERM);
    QElapsedTimer waited;
    waited.start();
    // The close may come through the event loop and not inside raise, so events are processed
    // until the window disappears or 5 s have passed.
    while (w.isVisible() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    release_shutdown_signals();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(display_blocked);
    EXPECT_TRUE(QFile::exists(folders.base() + "tovra_pswd.bin"));
    window.reset();
    EXPECT_TRUE(QFile::exists(ini_file()));
}

TEST_F(operator_window_test, a_signal_while_a_modal_window_waits_ends_it_and_closes_the_window)
{
    Tfrontend_tovra& w = create_window();
    w.show();
    close_on_shutdown_signals(w);
    QDialog question(&w);
    // With a delay of 0 this fires once an event loop runs, which is the one inside
    // question.exec(), so the signal arrives while the dialog is waiting.
    QTimer::singleShot(0, [] { std::raise(SIGINT); });
    // Should the signal not end it, the question gives up by itself after 5 s.
    QTimer::singleShot(5000, &question, &QDialog::accept);
    QElapsedTimer waited;
    waited.start();
    // The fallback above accepts the dialog, so Rejected shows that the signal ended it; the 4 s
    // limit stays below the fallback's 5 s.
    EXPECT_EQ(question.exec(), QDialog::Rejected);
    EXPECT_LT(waited.elapsed(), 4000);
    EXPECT_TRUE(shutdown_requested());
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    // Also clears the request flag, which would otherwise still be set for the next test.
    release_shutdown_signals();
    EXPECT_FALSE(shutdown_requested());
}

TEST_F(operator_window_test, an_offscreen_grab_shows_tool_bar_pages_and_results)
{
    folders.write_objects({});
    folders.write("database/current_product/glass_a", {});
    Tfrontend_tovra& w = create_window();
    // Wide enough for the tool bar's one line.
    w.resize(1600, 644);
    w.show();
    w.PageControl->setCurrentWidget(w.results);
    QApplication::processEvents();

    QStringList visible_tabs;
    for (int i = 0; i < w.PageControl->count(); ++i)
        if (w.PageControl->isTabVisible(i))
            visible_tabs << w.PageControl->tabText(i);
    EXPECT_EQ(visible_tabs, QStringList({"Results", "History", "Profiles", "Spectra", "Operator 1", "Operator 2",
                                         "Operator 3", "Operator 4", "Operator 5", "Operator 6", "SQL database",
                                         "Statistics", "Statistics graphs", "Statistics checks", "Panes",
                                         "Predict"}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TOVRA operator window"));

    const QImage grab = w.grab().toImage();
    ASSERT_FALSE(grab.isNull());
    // The bar's own background shows beside its last control.
    int controls_end = 0;
    // Limited to direct children, because geometry() is relative to the parent and nested widgets
    // would mix coordinate systems.
    for (const QWidget* control : w.toolbar_panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls_end = std::max(controls_end, control->geometry().right());
    ASSERT_LT(controls_end + 3, w.toolbar_panel->width());
    // Three pixels right of the last control and about half way down the 26 pixel bar lies bare
    // background. mapTo converts the point to window coordinates, which the grab uses.
    const QPoint bar = w.toolbar_panel->mapTo(&w, QPoint(controls_end + 3, 12));
    EXPECT_EQ(grab.pixelColor(bar), QColor(192, 192, 192));
    EXPECT_EQ(w.toolbar_panel->height(), 26);
    EXPECT_LT(w.toolbar_panel->mapTo(&w, QPoint(0, 0)).y(), w.PageControl->mapTo(&w, QPoint(0, 0)).y());
    const QPoint grid = w.results->results_grid->mapTo(&w, QPoint(0, 0));
    EXPECT_TRUE(w.results->results_grid->isVisible());
    EXPECT_GT(grid.y(), w.PageControl->mapTo(&w, QPoint(0, 0)).y());
}

// On the smallest screen the program is used on the window fits, its tool bar shows every control
// whole (the tool bar takes a second line), and the last pages are reached with the tab bar's arrow.
TEST_F(operator_window_test, on_a_1280_by_800_screen_every_control_and_page_is_at_hand)
{
    folders.write_objects({});
    folders.write("database/current_product/glass_a", {});
    Tfrontend_tovra& w = create_window();
    w.resize(1280, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(w.product_label->text(), "Current product: glass_a");
    QApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(1280, 800));
    EXPECT_LE(w.minimumSizeHint().width(), 1280);

    for (QWidget* control : std::initializer_list<QWidget*>{
             w.online_panel2, w.Button4, w.watch_modules, w.global_profile_averaging_min_editor,
             w.global_profile_averaging_max_editor, w.autoscale_checkbox, w.Permanent_target_panel,
             w.temporary_target_panel}) {
        SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
        EXPECT_TRUE(control->isVisible());
        EXPECT_TRUE(w.rect().contains(QRect(control->mapTo(&w, QPoint(0, 0)), control->size())));
    }
    EXPECT_EQ(layout_faults(*w.toolbar_panel), QStringList()) << "the range 0 ... 5000 whole, nothing cut";
    // The product has no settings file: the target panels still name the selection, the permanent
    // one in the online colour, rather than standing as empty grey boxes.
    EXPECT_EQ(w.Permanent_target_panel->text(), "Permanent targets");
    EXPECT_EQ(w.Permanent_target_panel->palette().color(QPalette::Window), to_qcolor(w.online_color));
    EXPECT_EQ(w.temporary_target_panel->text(), "Temporary target values");
    EXPECT_LT(w.toolbar_panel->mapTo(&w, QPoint(0, w.toolbar_panel->height())).y(),
              w.PageControl->mapTo(&w, QPoint(0, 0)).y() + 1);

    QTabBar* tabs = w.PageControl->tabBar();
    QToolButton* forward = nullptr;
    // QTabBar gives no access to its scroll buttons, so the forward one is found among the child
    // buttons by its arrow.
    for (QToolButton* arrow : tabs->findChildren<QToolButton*>())
        if (arrow->arrowType() == Qt::RightArrow)
            forward = arrow;
    ASSERT_NE(forward, nullptr);
    for (QWidget* page : {w.Panes, w.Predict}) {
        const int index = w.PageControl->indexOf(page);
        // Scrolls until the tab lies wholly inside the bar; the cap of 40 clicks keeps a stuck bar
        // from looping forever. tabRect is asked again each time because scrolling moves the tabs.
        for (int clicks = 0; clicks < 40 && !tabs->rect().contains(tabs->tabRect(index)); ++clicks) {
            ASSERT_TRUE(forward->isVisible() && w.rect().contains(QRect(forward->mapTo(&w, QPoint(0, 0)), forward->size())))
                << "the arrow is on the screen";
            QTest::mouseClick(forward, Qt::LeftButton);
        }
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        EXPECT_EQ(w.PageControl->currentWidget(), page) << w.PageControl->tabText(index).toStdString();
    }
}

TEST_F(operator_window_test, a_click_beside_every_object_of_the_overview_opens_the_factory_dialog)
{
    Tfrontend_tovra& w = create_window();
    w.resize(800, 500);
    w.PageControl->setTabVisible(w.PageControl->indexOf(w.Overview), true);
    w.PageControl->setCurrentWidget(w.Overview);
    w.overview_image->resize(400, 300);
    QStringList opened;
    const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
        opened << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    w.overview_imageMouseDown(1, 1);
    // The runner captures the local list by reference, so the previous one must be back before the
    // test returns.
    install_modal_runner(previous);
    EXPECT_EQ(opened, QStringList({"Factory"}));
}

TEST_F(operator_window_test, a_page_whose_content_the_settings_hide_shows_it_when_next_activated)
{
    folders.write_settings("tovra.ini", {{"Results", "0"}, {"Profiles", "1"}});
    Tfrontend_tovra& w = create_window();
    // isHidden is used since the window is not shown here: isVisible would be false in both
    // states.
    EXPECT_TRUE(w.results->results_grid->isHidden());
    w.PageControl->setCurrentWidget(w.results);
    EXPECT_FALSE(w.results->results_grid->isHidden());
}

}  // namespace
