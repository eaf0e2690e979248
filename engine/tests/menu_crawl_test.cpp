// Every menu item and tool button of the engine main window and of the coating-design window,
// triggered on the demonstration in the real event loop: each must do something a user can see,
// come back and leave the window standing, and every window it shows must be readable (the layout
// check). The same again, in parts, while work runs: the demonstration's fit (which does not end by
// itself), its device measuring continuously, and the creation of an outside instance; there an
// item may also be refused with a message. On the work configuration the crawls run during its fit
// and inside the work that runs the event loop itself: the grid fits, a script element's delay and
// its loop, the Color box study. Each part prints how many items were refused during its work.

#include "engine/tests/movrel_designer_fixture.h"
#include "engine/tests/work_configuration.h"

#include "acquire/main_unit.h"
#include "acquire/spectrometer_list.h"
#include "acquire/window_device.h"
#include "engine/fit_routine.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/special_computations_list.h"
#include "foundation/running_work.h"
#include "layers/layer.h"
#include "layers/layer_stack_list.h"
#include "platform/outside_instances/tests/thread_instance.h"
#include "spectra/spectra_list.h"
#include "test_support/layout_check.h"
#include "test_support/menu_crawl.h"
#include "views/generic_view.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QTest>

#include <cstdio>
#include <string>

namespace {

// Ends what an item left running in the background, so that the next item finds the window idle.
void end_background_work(TKELDO_98_main& window)
{
    end_timers(window);
    if (window.fitting_flag) {
        window.global_stop();
        QTRY_VERIFY_WITH_TIMEOUT(!window.fit_running(), 60000);
        // The redraws the fit's end posted belong to the item that started it.
        QTest::qWait(500);
    }
}

// Items that, triggered on the demonstration with every question cancelled, have nothing to
// show, with the reason.
const QMap<QString, QString> silent_in_both_windows = {
    {QStringLiteral("File > New > Empty configuration"),
     QStringLiteral("the program folder holds no empty configuration to load")},
    {QStringLiteral("File > Options"), QStringLiteral("the base form's item, without action in this window")},
    {QStringLiteral("Fit > Stop"), QStringLiteral("no fit is running: the crawl ended the one \"Start\" began")},
    {QStringLiteral("Fit > Set all fit parameters to downhill simplex"),
     QStringLiteral("the demonstration's fit parameters use the downhill simplex already")},
    {QStringLiteral("Options > Main window > Laptop presentation style"),
     QStringLiteral("the item before gave the window the presentation style and laptop dimensions already")},
    {QStringLiteral("File > Delete translation table for spectrum names"),
     QStringLiteral("the demonstration has no translation table")},
    {QStringLiteral("Objects > Object data to workbook"), QStringLiteral("writes into the workbook, which is not shown")},
    {QStringLiteral("Actions > Repeat parameter fluctuation"),
     QStringLiteral("writes into the workbook, which is not shown, and restores the parameters")},
    {QStringLiteral("Actions > Repeat parameter animation"),
     QStringLiteral("starts the animation chosen, whose timer the crawl stops before its first step; without one it "
                    "says so")},
    {QStringLiteral("Actions > Repeat parameter variation"),
     QStringLiteral("writes into the workbook, which is not shown, and restores the parameter")},
    {QStringLiteral("Objects > Clear error messages"), QStringLiteral("no error message was collected")},
    {QStringLiteral("Objects > Clear fit statistics"), QStringLiteral("the fit label is empty")},
    {QStringLiteral("Automation > Start automation"),
     QStringLiteral("starts the automation timer, which the crawl stops before its first step")},
    {QStringLiteral("Automation > Acquire"),
     QStringLiteral("without devices the model is recomputed and drawn as it stands")},
    {QStringLiteral("Actions > Spectra > Hide spectra windows"), QStringLiteral("no spectrum window is shown")},
    {QStringLiteral("Actions > Recover script execution"), QStringLiteral("no script is running")},
    {QStringLiteral("Options > Fit > Use current model for computation of confidence limits"),
     QStringLiteral("sets the spectra's model errors, which nothing shows")},
    {QStringLiteral("Options > Fit > Start batch fit"), QStringLiteral("the batch sheet is empty: the batch ends at once")},
    {QStringLiteral("Options > Fit > Stop batch fit"), QStringLiteral("no batch is running")},
    {QStringLiteral("Options > Views > Snap to grid points"),
     QStringLiteral("the demonstration's view elements lie on the grid")},
    {QStringLiteral("Options > Debug information > On"), QStringLiteral("switches process-wide debug lines on")},
    {QStringLiteral("Options > Debug information > Off"), QStringLiteral("switches process-wide debug lines off")},
    {QStringLiteral("ZIMPA > Copy batch control content to all instances"),
     QStringLiteral("there is no outside instance")},
    {QStringLiteral("Message board > Hide"), QStringLiteral("the board is not shown")},
    {QStringLiteral("[button] View"), QStringLiteral("the demonstration has one view page")},
    {QStringLiteral("Update"), QStringLiteral("recomputes and draws the demonstration as it stands")},
    {QStringLiteral("Actions > View > Repair current view"),
     QStringLiteral("the demonstration's view is whole, unless an item before broke it")},
    {QStringLiteral("Options > Fit > Optimize integral quantities, ignore measured spectra"),
     QStringLiteral("the demonstration's fit is set so, unless an item before changed it")},
    {QStringLiteral("Options > Views > Last snapshot"),
     QStringLiteral("goes back to the snapshot before the last, which exists only when items before took two")},
};
QMap<QString, QString> silent_in_engine_window()
{
    QMap<QString, QString> items = silent_in_both_windows;
    return items;
}

class menu_crawl_test : public engine_window_test {
protected:
    void TearDown() override
    {
        scripted_dialogs().clear();
        engine_window_test::TearDown();
    }

    static void show_and_settle(TKELDO_98_main& shown)
    {
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        shown.update_data();
        shown.update_plot();
        QTest::qWait(100);
    }

    // What the crawl watches: the configuration and the window's picture (without the memory used,
    // which every recomputation reads again) when asked, and the folders of files.
    menu_crawler::probes observed(TKELDO_98_main& shown, bool configuration_and_picture)
    {
        menu_crawler::probes probes;
        if (configuration_and_picture)
            probes.configuration = [&shown] { return configuration_stream(shown); };
        probes.folders = {folder.path(), application_directory()};
        probes.picture = configuration_and_picture;
        probes.picture_leaves_out = {shown.memory_usage_label};
        return probes;
    }

    // No item failed, none but the listed did nothing, none but Exit closed the window.
    static void check(const std::vector<crawl_outcome>& outcomes, const QMap<QString, QString>& silent_allowed,
                      const std::vector<crawl_item>& every_item)
    {
        std::fprintf(stdout, "%s\n", qPrintable(menu_crawler::table(outcomes)));
        for (const crawl_outcome& outcome : outcomes) {
            EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.path.toStdString() << ": "
                                                    << outcome.failures.join("; ").toStdString();
            if (outcome.path != exit_item) {
                EXPECT_FALSE(outcome.effects.contains(QStringLiteral("closed the window"))) << outcome.path.toStdString();
            }
            // A refusal says why once.
            if (refused_while_working(outcome)) {
                EXPECT_EQ(std::count_if(outcome.effects.begin(), outcome.effects.end(), is_refusal), 1)
                    << outcome.path.toStdString();
            }
        }
        for (const QString& problem : unexpected_silence(outcomes, silent_allowed, every_item))
            ADD_FAILURE() << problem.toStdString();
    }

    // Exit ran last with its question cancelled; answered with yes it closes the window.
    static void exit_with_yes(menu_crawler& crawler, TKELDO_98_main& shown)
    {
        if (shown.isVisible()) {
            const std::vector<crawl_item> items = crawler.items();
            const auto exit =
                std::find_if(items.begin(), items.end(), [](const crawl_item& item) { return item.path == exit_item; });
            ASSERT_NE(exit, items.end());
            scripted_dialogs().queue_button(dialog_answer::yes);
            crawler.trigger(*exit, crawl_answers::cancel);
        }
        EXPECT_FALSE(shown.isVisible()) << "Exit closes the window";
    }

    // Crawls the shown window, idle, with the layout of every window it shows checked; Exit last.
    void crawl(TKELDO_98_main& shown, const QMap<QString, QString>& silent_allowed)
    {
        show_and_settle(shown);
        layout_record layout(layout_allowances_file(QStringLiteral("engine")));
        menu_crawler::probes probes = observed(shown, true);
        probes.after_item = [&shown] { end_background_work(shown); };
        probes.look_at = layout.probe();
        menu_crawler crawler(shown, probes);
        check(crawler.crawl({exit_item}), silent_allowed, crawler.items());
        exit_with_yes(crawler, shown);
        layout.expect_all_allowed();
    }

    static inline const QString exit_item = QStringLiteral("File > Exit");
    // Both ways out, last and with their questions cancelled: answered with yes they close the window.
    static inline const QStringList exits = {QStringLiteral("[button] Exit the program"), exit_item};
};

TEST_F(menu_crawl_test, engine_window_on_the_demonstration)
{
    ASSERT_TRUE(QFile::copy(shipped_demo_path(), path(QStringLiteral("start.kq2"))));
    window = std::make_unique<program_folder_window>(folder.path());
    window->FormCreate();
    ASSERT_EQ(window->the_spectra->count(), 2) << "the demonstration is loaded";
    crawl(*window, silent_in_engine_window());
}

QMap<QString, QString> silent_in_coating_design_window()
{
    QMap<QString, QString> silent = silent_in_both_windows;
    silent.insert(QStringLiteral("File > New > Start configuration"),
                  QStringLiteral("the program folder holds no start configuration to load"));
    return silent;
}

TEST_F(menu_crawl_test, coating_design_window_on_the_demonstration)
{
    clear_undo_directory();
    window.reset();
    if (!the_color_factors)
        create_the_color_factors();
    // A copy: "Save" writes the file loaded.
    ASSERT_TRUE(QFile::copy(shipped_demo_path(), path(QStringLiteral("demo.kq2"))));
    auto designer = std::make_unique<designer_in_folder>(folder.path());
    designer->FormCreate({});
    ASSERT_TRUE(designer->load_old_configuration(path(QStringLiteral("demo.kq2"))));
    window = std::move(designer);
    crawl(*window, silent_in_coating_design_window());
    window.reset();
    default_start_configuration.clear();
    clear_undo_directory();
}

// ---- The crawls while work runs ----

// Items that do something only the configuration or the picture shows, which the running fit
// changes on its own, with the reason.
QMap<QString, QString> silent_during_a_fit()
{
    const QString model = QStringLiteral("changes the model, which the fit changes too");
    const QString option = QStringLiteral("changes an option that only the configuration and its check mark show");
    const QString drawn = QStringLiteral("changes what the window shows, which the fit changes too");
    return {
        {QStringLiteral("File > Delete all measurements"), model},
        {QStringLiteral("Objects > Save simulated spectra as target spectra"), model},
        {QStringLiteral("Fit > Flip target and measured spectra"), model},
        {QStringLiteral("Options > Fit > Freeze all fit parameters"), model},
        {QStringLiteral("Fit > Start"), QStringLiteral("the fit runs already")},
        {QStringLiteral("View > Create view of spectra"), drawn},
        {QStringLiteral("View > Create view of optical constants"), drawn},
        {QStringLiteral("View > Autoscale view graphs"), drawn},
        {QStringLiteral("Options > Toolbar buttons > Method button"), drawn},
        {QStringLiteral("Options > Toolbar buttons > Acquire button"), drawn},
        {QStringLiteral("Options > Toolbar buttons > Import button"), drawn},
        {QStringLiteral("Options > Toolbar buttons > Start button"), drawn},
        {QStringLiteral("Options > Toolbar buttons > Export button"), drawn},
        {QStringLiteral("Options > Toolbar buttons > Workbook button"), drawn},
        {QStringLiteral("Options > Toolbar buttons > View button"), drawn},
        {QStringLiteral("Options > Toolbar buttons > Autoscale button"), drawn},
        {QStringLiteral("Options > Object tree"), drawn},
        {QStringLiteral("Options > Fit > Fit spectra, do not compute optical functions and integral quantities"),
         option},
    };
}

// Items that tell the instance being created something, with the reason.
QMap<QString, QString> silent_during_an_instance_creation()
{
    const QString told = QStringLiteral("tells the instance, served by a thread of the test, which shows nothing");
    return {
        {QStringLiteral("Objects > Message board"), QStringLiteral("the creation shows the board already")},
        {QStringLiteral("ZIMPA > Show > first instance"), told},
        {QStringLiteral("ZIMPA > Show > all instances"), told},
        {QStringLiteral("ZIMPA > Hide all"), told},
        {QStringLiteral("ZIMPA > Test batch control"), told},
        {QStringLiteral("ZIMPA > Test batch control 2"), told},
        {QStringLiteral("ZIMPA > Copy batch control content to all instances"), told},
    };
}

enum class work_kind { fit, measurement, instance_creation, grid_fit, script_delay, script_loop, color_box_study };

// The work as the crawl's lines name it.
QString work_name(work_kind work)
{
    switch (work) {
    case work_kind::fit:
        return QStringLiteral("a fit");
    case work_kind::measurement:
        return QStringLiteral("a measurement");
    case work_kind::instance_creation:
        return QStringLiteral("a wait");
    case work_kind::grid_fit:
        return QStringLiteral("the grid fits");
    case work_kind::script_delay:
        return QStringLiteral("a script's delay");
    case work_kind::script_loop:
        return QStringLiteral("a script's loop");
    case work_kind::color_box_study:
        return QStringLiteral("a Color box study");
    }
    return QString();
}

// The work as the program announces it while it runs the event loop.
QString announced_work(work_kind work)
{
    switch (work) {
    case work_kind::grid_fit:
        return QStringLiteral("the grid fit");
    case work_kind::script_delay:
        return QStringLiteral("the script's delay");
    case work_kind::script_loop:
        return QStringLiteral("the script's loop");
    case work_kind::color_box_study:
        return QStringLiteral("the parameter study ") + color_box_name;
    default:
        return QString();
    }
}

struct part_under_work {
    bool coating_design;
    work_kind work;
    int index;
    int parts;
    // On the work configuration instead of the demonstration.
    bool work_configuration = false;
};

// Outside instances served by threads of the test.
struct test_instances {
    std::unique_ptr<outside_engine_instance> make()
    {
        made.push_back(std::make_unique<thread_instance>(QStringLiteral("i") + QString::number(made.size() + 1), log));
        return made.back()->caller();
    }
    call_log log;
    std::vector<std::unique_ptr<thread_instance>> made;
};

// A window whose outside instances are served by threads of the test.
template <class window_kind>
class instances_served_here : public window_kind, public test_instances {
public:
    using window_kind::window_kind;
    ~instances_served_here() override { this->release_all_ole_servers(); }
    std::unique_ptr<outside_engine_instance> new_ole_server_instance() override { return make(); }
};

bool fit_runs(const TKELDO_98_main& window)
{
    return window.fitting_flag && window.my_fit && window.my_fit->isRunning();
}

// The driver window of the demonstration's device; null when the configuration has none.
Tmain* demo_driver(TKELDO_98_main& window)
{
    auto* devices = dynamic_cast<nv_spectrometer_list*>(window.the_spectrometers_list.get());
    if (!devices || devices->count() == 0)
        return nullptr;
    auto* device = dynamic_cast<driver_window_device*>(devices->device(0));
    return device ? &device->driver() : nullptr;
}

class menu_crawl_under_work : public menu_crawl_test, public testing::WithParamInterface<part_under_work> {
protected:
    void TearDown() override
    {
        window.reset();
        if (GetParam().coating_design) {
            default_start_configuration.clear();
            clear_undo_directory();
        }
        menu_crawl_test::TearDown();
    }

    // The configuration of the part (the demonstration or the work configuration) in the kind of
    // window of the part, as the idle crawls have it: loaded from a copy ("Save" writes the file
    // loaded), the engine window's as its start configuration.
    TKELDO_98_main& demo_window()
    {
        const QString source = GetParam().work_configuration ? work_configuration_file(demo_in_engine_window)
                                                              : shipped_demo_path();
        EXPECT_FALSE(source.isEmpty()) << "the work configuration was built";
        // The colors of the Color box study and of the coating-design window, as the program has them.
        if (!the_color_factors)
            create_the_color_factors();
        if (GetParam().coating_design) {
            demo_copy_ = path(QStringLiteral("demo.kq2"));
            EXPECT_TRUE(QFile::copy(source, demo_copy_));
            clear_undo_directory();
            window.reset();
            auto designer = std::make_unique<instances_served_here<designer_in_folder>>(folder.path());
            designer->FormCreate({});
            EXPECT_TRUE(designer->load_old_configuration(demo_copy_));
            window = std::move(designer);
        } else {
            demo_copy_ = path(QStringLiteral("start.kq2"));
            EXPECT_TRUE(QFile::copy(source, demo_copy_));
            window = std::make_unique<instances_served_here<program_folder_window>>(folder.path());
            window->FormCreate();
        }
        EXPECT_EQ(window->the_spectra->count(), GetParam().work_configuration ? 3 : 2) << "the configuration is loaded";
        return *window;
    }

    static std::unique_ptr<TKELDO_98_main> demo_in_engine_window()
    {
        auto made = std::make_unique<TKELDO_98_main>();
        made->FormCreate();
        EXPECT_TRUE(made->load_old_configuration(shipped_demo_path()));
        return made;
    }

    // Runs the crawl of the part inside the work that start begins, from the first turn of the
    // event loop that the work runs once ready says it has begun; then asks the work to end, as
    // Fit > Stop does. The work is named while the crawl runs inside it.
    std::vector<crawl_outcome> crawl_inside(menu_crawler& crawler, const std::function<void()>& start,
                                            const std::function<bool()>& ready)
    {
        std::vector<crawl_outcome> outcomes;
        const bool crawled = run_inside_work(start, ready, [&] {
            outcomes = crawler.crawl(exits, GetParam().index, GetParam().parts);
            window->stop();
        });
        EXPECT_TRUE(crawled) << "the crawl ran inside the work";
        return outcomes;
    }

    // The demonstration again, after an item replaced it by a configuration without fit or device.
    void reload_demo(TKELDO_98_main& shown)
    {
        ++reloads_;
        EXPECT_TRUE(shown.load_old_configuration(demo_copy_));
    }

    // Starts the fit again when an item stopped it, so that every item meets it running.
    void keep_fitting(TKELDO_98_main& shown)
    {
        end_timers(shown);
        if (fit_runs(shown))
            return;
        // A fit that ended is gone before the next starts.
        const auto ended = [&shown] { return !shown.fitting_flag && (!shown.my_fit || shown.my_fit->isFinished()); };
        EXPECT_TRUE(QTest::qWaitFor(ended, 60000));
        for (int attempt = 0; attempt < 2 && !fit_runs(shown); ++attempt) {
            if (attempt > 0)
                reload_demo(shown);
            fit_until_stopped(shown);
            shown.global_start();
        }
        ++fit_starts_;
    }

    // Starts the device's continuous recording again when an item stopped it or replaced the device.
    void keep_measuring(TKELDO_98_main& shown)
    {
        end_background_work(shown);
        Tmain* driver = demo_driver(shown);
        if (!driver) {
            reload_demo(shown);
            driver = demo_driver(shown);
        }
        if (!driver)
            return;
        if (driver != counted_driver_) {
            counted_driver_ = driver;
            QObject::connect(driver->Timer2, &QTimer::timeout, driver, [this] { ++recordings_; });
        }
        if (!driver->Timer2->isActive()) {
            driver->Timer2->setInterval(measuring_interval_ms);
            driver->start_continuous_recording();
        }
    }

    // Runs the crawl of the part inside the creation of one outside instance: from the first turn
    // of the event loop that the creation's wait runs.
    std::vector<crawl_outcome> crawl_while_creating(menu_crawler& crawler, TKELDO_98_main& shown)
    {
        auto& served = dynamic_cast<test_instances&>(shown);
        std::vector<crawl_outcome> outcomes = crawl_inside(
            crawler, [&shown] { shown.generate_ole_servers(1, nullptr, 50, 50, 20); },
            [&served] { return !served.made.empty() && !running_work_name().isEmpty(); });
        EXPECT_EQ(shown.external_ole_servers_number_of, 1);
        return outcomes;
    }

    // The crawl inside work that runs the event loop itself on the work configuration: the grid
    // fits started from the fit-parameter list's Edit menu, a script element's wait or loop clicked
    // on its page, the Color box study updated as the script line does. The crawl begins at the
    // work's first turn of the event loop and runs there to its end, so the work runs (is
    // announced, holding what it uses) while every item fires.
    std::vector<crawl_outcome> crawl_inside_work(menu_crawler& crawler, TKELDO_98_main& shown, const QString& announced)
    {
        const auto announced_now = [announced] { return running_work_name() == announced; };
        switch (GetParam().work) {
        case work_kind::grid_fit: {
            QAction* all_grid_fits = nullptr;
            for (QAction* action : shown.fit_parameters->findChildren<QAction*>())
                if (action->text() == QStringLiteral("Do all grid fits"))
                    all_grid_fits = action;
            EXPECT_NE(all_grid_fits, nullptr);
            if (!all_grid_fits)
                return {};
            return crawl_inside(crawler, [all_grid_fits] { all_grid_fits->trigger(); }, announced_now);
        }
        case work_kind::script_delay:
        case work_kind::script_loop: {
            generic_view* script =
                work_script(shown, GetParam().work == work_kind::script_delay ? waiting_script_name : looping_script_name);
            EXPECT_NE(script, nullptr);
            if (!script)
                return {};
            return crawl_inside(crawler, [script] { script->click(0, 0, false); }, announced_now);
        }
        case work_kind::color_box_study:
            return crawl_inside(
                crawler, [&shown] { shown.process_script_line(QStringLiteral("update special computations")); },
                announced_now);
        default:
            return {};
        }
    }

    // What a configuration holds as a user lists it: its spectra, layers, fit parameters with their
    // values, studies and view pages. (Its stream also holds the workbook's document, whose time
    // stamps change with every save.)
    static QStringList holdings(TKELDO_98_main& shown)
    {
        QStringList listed;
        for (int32_t i = 0; i < shown.the_spectra->count(); ++i)
            listed << QStringLiteral("spectrum ") + shown.the_spectra->item(i)->name();
        for (int32_t i = 0; i < shown.stacks->no_layers(); ++i)
            listed << QStringLiteral("layer ") + shown.stacks->get_layer(i)->name();
        for (int32_t i = 0; i < shown.fit_parameters->no_items(); ++i)
            listed << QStringLiteral("fit parameter %1 = %2")
                          .arg(shown.fit_parameters->fit_parameter_name(i))
                          .arg(shown.fit_parameters->item_at(i)->best_value);
        for (const auto& study : shown.the_special_computations->items)
            listed << QStringLiteral("study ") + study->name.text();
        for (int32_t i = 0; i < shown.views->count(); ++i)
            listed << QStringLiteral("view page ") + shown.views->page(i)->name();
        return listed;
    }

    // The configuration, once the work has ended, is saved and read again whole.
    void saves_and_loads(TKELDO_98_main& shown)
    {
        ASSERT_TRUE(running_work_name().isEmpty()) << qPrintable(running_work_name());
        const QStringList held = holdings(shown);
        const QString saved = path(QStringLiteral("after the work.kq2"));
        ASSERT_TRUE(shown.savetofile(saved));
        ASSERT_TRUE(shown.load_old_configuration(saved));
        EXPECT_EQ(holdings(shown), held) << "the saved configuration reads back as it was";
    }

    static constexpr int measuring_interval_ms = 100;
    QString demo_copy_;
    int reloads_ = 0;
    int fit_starts_ = 0;
    QPointer<Tmain> counted_driver_;
    int recordings_ = 0;
};

TEST_P(menu_crawl_under_work, every_item_works_is_refused_or_is_listed_while_the_work_runs)
{
    const part_under_work part = GetParam();
    TKELDO_98_main& shown = demo_window();
    show_and_settle(shown);
    std::vector<crawl_outcome> outcomes;
    std::vector<crawl_item> every_item;
    QMap<QString, QString> silent = part.coating_design ? silent_in_coating_design_window() : silent_in_engine_window();
    QString during;
    switch (part.work) {
    case work_kind::fit: {
        // The fit changes the model and the window's picture on its own: what only they show is
        // not seen.
        menu_crawler::probes probes = observed(shown, false);
        probes.before_item = [this, &shown] { keep_fitting(shown); };
        probes.after_item = [&shown] { end_timers(shown); };
        probes.work = [&shown] { return fit_runs(shown) ? QStringLiteral("the fit") : QString(); };
        probes.confirm = true;
        menu_crawler crawler(shown, probes);
        every_item = crawler.items();
        outcomes = crawler.crawl(exits, part.index, part.parts);
        during = work_name(part.work);
        shown.global_stop();
        // The fit holds the model until its thread has returned, and Exit waits for that.
        EXPECT_TRUE(QTest::qWaitFor([&shown] { return !shown.fit_running() && running_work_name().isEmpty(); },
                                    60000));
        silent.insert(silent_during_a_fit());
        break;
    }
    case work_kind::measurement: {
        menu_crawler::probes probes = observed(shown, true);
        probes.before_item = [this, &shown] { keep_measuring(shown); };
        probes.after_item = [&shown] { end_timers(shown); };
        probes.work = [&shown] {
            Tmain* driver = demo_driver(shown);
            return driver && driver->Timer2->isActive() ? QStringLiteral("the measurement") : QString();
        };
        probes.confirm = true;
        menu_crawler crawler(shown, probes);
        every_item = crawler.items();
        outcomes = crawler.crawl(exits, part.index, part.parts);
        during = work_name(part.work);
        if (Tmain* driver = demo_driver(shown))
            driver->stop_continuous_recording();
        EXPECT_GT(recordings_, int(outcomes.size()) / 4) << "the device measured while the items ran";
        break;
    }
    case work_kind::instance_creation: {
        menu_crawler::probes probes = observed(shown, true);
        probes.after_item = [&shown] { end_background_work(shown); };
        probes.work = [] { return running_work_name(); };
        probes.confirm = true;
        const QString released = QStringLiteral("a configuration load releases the instance being created");
        probes.pending = {{QStringLiteral("File > New > Start configuration  (yes answers)"), released},
                          {QStringLiteral("File > New > From Halvik website template  (yes answers)"), released}};
        menu_crawler crawler(shown, probes);
        every_item = crawler.items();
        outcomes = crawl_while_creating(crawler, shown);
        during = work_name(part.work);
        silent.insert(silent_during_an_instance_creation());
        break;
    }
    case work_kind::grid_fit:
    case work_kind::script_delay:
    case work_kind::script_loop:
    case work_kind::color_box_study: {
        during = work_name(part.work);
        const QString announced = announced_work(part.work);
        menu_crawler::probes probes = observed(shown, true);
        probes.after_item = [&shown] { end_timers(shown); };
        // The work is the innermost announced as each item fires, or the fit an earlier item started
        // inside it (a script's wait lets one start), announced until its thread has returned.
        probes.work = [announced] {
            const QString innermost = running_work_name();
            return innermost == announced || innermost == QStringLiteral("the fit") ? announced : QString();
        };
        probes.confirm = true;
        menu_crawler crawler(shown, probes);
        every_item = crawler.items();
        outcomes = crawl_inside_work(crawler, shown, announced);
        EXPECT_FALSE(outcomes.empty()) << "the crawl ran inside " << qPrintable(announced);
        if (shown.isVisible())
            saves_and_loads(shown);
        break;
    }
    }
    const auto refused = std::count_if(outcomes.begin(), outcomes.end(), refused_while_working);
    std::fprintf(stdout,
                 "%zu items crawled during %s, %td refused; the fit started %d times, the configuration loaded again "
                 "%d times\n",
                 outcomes.size(), qPrintable(during), refused, fit_starts_, reloads_);
    // The line the closing notes quote.
    std::fprintf(stdout, "refused during %s%s: %td of %zu items\n", qPrintable(during),
                 part.work_configuration ? " on the work configuration" : "", refused, outcomes.size());
    check(outcomes, silent, every_item);
    end_background_work(shown);
    menu_crawler closing(shown, {});
    exit_with_yes(closing, shown);
}

std::vector<part_under_work> every_part_under_work()
{
    constexpr int parts = 2;
    std::vector<part_under_work> all;
    for (const bool coating_design : {false, true}) {
        for (const work_kind work : {work_kind::fit, work_kind::measurement, work_kind::instance_creation})
            for (int i = 0; i < parts; ++i)
                all.push_back({coating_design, work, i, parts});
        // On the work configuration: the fit, and the work that runs the event loop itself.
        for (const work_kind work : {work_kind::fit, work_kind::grid_fit, work_kind::script_delay,
                                     work_kind::script_loop, work_kind::color_box_study})
            for (int i = 0; i < parts; ++i)
                all.push_back({coating_design, work, i, parts, true});
    }
    return all;
}

std::string part_name(const testing::TestParamInfo<part_under_work>& info)
{
    const part_under_work& part = info.param;
    const char* work = part.work == work_kind::fit                 ? "during_a_fit"
                       : part.work == work_kind::measurement       ? "during_a_measurement"
                       : part.work == work_kind::instance_creation ? "during_an_instance_creation"
                       : part.work == work_kind::grid_fit          ? "during_the_grid_fits"
                       : part.work == work_kind::script_delay      ? "during_a_script_delay"
                       : part.work == work_kind::script_loop       ? "during_a_script_loop"
                                                                   : "during_a_color_box_study";
    return std::string(part.coating_design ? "coating_design_window_" : "engine_window_") +
           (part.work_configuration ? "work_configuration_" : "") + work + "_" + std::to_string(part.index + 1) +
           "_of_" + std::to_string(part.parts);
}

INSTANTIATE_TEST_SUITE_P(work, menu_crawl_under_work, testing::ValuesIn(every_part_under_work()), part_name);

}  // namespace
