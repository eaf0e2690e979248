// Random walks through the engine main window and the coating-design window on the demonstration
// and on the work configuration (engine/tests/work_configuration.h), in the real event loop: at each step a seeded generator picks an item of any window open now
// (the main window with its embedded object windows, separate object windows, dialogs left open)
// and the answers to the dialogs it shows, or starts or stops the fit or the device's measurement,
// opens an object window from the object tree, closes a window, or deletes an object through its
// list. Each step must come back, leave the main window standing and raise no exception; a step
// refused because work runs must leave the configuration as it was; and after the walk the
// configuration must still store and load again.

#include "engine/tests/movrel_designer_fixture.h"
#include "engine/tests/work_configuration.h"

#include "acquire/main_unit.h"
#include "acquire/spectrometer_list.h"
#include "acquire/window_device.h"
#include "engine/fit_routine.h"
#include "foundation/modal_dialog.h"
#include "foundation/running_work.h"
#include "fitting/final_number_list.h"
#include "fitting/fp_set_list.h"
#include "fitting/function_list.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "objects/generic_keldo_object.h"
#include "spectra/distribution_list.h"
#include "test_support/menu_crawl.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

// A namespace of its own: the test files are compiled together.
namespace random_walk {

struct walk {
    bool coating_design;
    unsigned seed;
    int steps;
    // On the work configuration instead of the demonstration.
    bool work_configuration = false;
    // One of the fixed walks longer than the others, which run in an entry of their own.
    bool long_walk = false;
};

// The windows a user can act in now: the main window first.
QList<QWidget*> open_windows(QWidget& main)
{
    QList<QWidget*> shown{&main};
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget != &main && widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip &&
            type != Qt::Desktop)
            shown << widget;
    }
    return shown;
}

// A list of the model whose items the walk may delete, with the number of its items.
struct deletable_list {
    QString name;
    generic_list* list;
    std::function<int32_t()> size;
};

std::vector<deletable_list> model_lists(TKELDO_98_main& window)
{
    const auto listed = [](const QString& name, generic_list* list) {
        return deletable_list{name, list, [list] { return list->count(); }};
    };
    const auto plain = [](const QString& name, auto* list) {
        return deletable_list{name, list, [list] { return list->no_items(); }};
    };
    std::vector<deletable_list> lists = {
        listed(QStringLiteral("spectra"), window.the_spectra.get()),
        listed(QStringLiteral("stacks"), window.stacks.get()),
        listed(QStringLiteral("materials"), window.the_df_list.get()),
        listed(QStringLiteral("distributions"), window.distributions.get()),
        listed(QStringLiteral("view pages"), window.views.get()),
        listed(QStringLiteral("devices"), window.the_spectrometers_list.get()),
        plain(QStringLiteral("fit parameters"), window.fit_parameters.get()),
        plain(QStringLiteral("master parameters"), window.masters.get()),
        plain(QStringLiteral("fit parameter sets"), window.fp_sets.get()),
        plain(QStringLiteral("optical functions"), window.the_functions.get()),
        plain(QStringLiteral("final numbers"), window.final_numbers.get()),
        plain(QStringLiteral("special computations"), window.the_special_computations.get()),
    };
    for (int32_t i = 0; i < window.stacks->count(); ++i)
        lists.push_back(listed(window.stacks->stack(i)->name(), window.stacks->stack(i)));
    for (int32_t i = 0; i < window.views->count(); ++i)
        lists.push_back(listed(window.views->page(i)->name(), window.views->page(i)));
    if (auto* design = dynamic_cast<TMovrel_designer*>(&window))
        lists.push_back(listed(QStringLiteral("integral quantities"), design->int_quants.get()));
    return lists;
}

// "name: number of items" for each list but the view pages: a configuration without them is
// loaded with a view of its spectra.
QString list_sizes(TKELDO_98_main& window)
{
    QStringList sizes;
    for (const deletable_list& list : model_lists(window))
        if (list.list != window.views.get() && !dynamic_cast<TView_list*>(list.list))
            sizes << QStringLiteral("%1: %2").arg(list.name).arg(list.size());
    return sizes.join(QStringLiteral(", "));
}

// Items whose effect ends the test's process or its window, left out of the walk.
bool left_out(const QString& path)
{
    return path == QStringLiteral("File > Exit") || path == QStringLiteral("[button] Exit the program");
}

class random_walk_test : public engine_window_test, public testing::WithParamInterface<walk> {
protected:
    void TearDown() override
    {
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        default_start_configuration.clear();
        clear_undo_directory();
        scripted_dialogs().clear();
        engine_window_test::TearDown();
    }

    // The demonstration or the work configuration in the window of the walk, loaded from a copy:
    // "Save" writes the file loaded.
    TKELDO_98_main& demo_window()
    {
        const QString copy = path(QStringLiteral("start.kq2"));
        const QString source = GetParam().work_configuration ? work_configuration_file(shipped_demo_path())
                                                             : shipped_demo_path();
        EXPECT_TRUE(QFile::copy(source, copy));
        window.reset();
        if (GetParam().coating_design) {
            clear_undo_directory();
            if (!the_color_factors)
                create_the_color_factors();
            auto designer = std::make_unique<designer_in_folder>(folder.path());
            designer->FormCreate({});
            EXPECT_TRUE(designer->load_old_configuration(copy));
            window = std::move(designer);
        } else {
            window = std::make_unique<program_folder_window>(folder.path());
            window->FormCreate();
        }
        EXPECT_EQ(window->the_spectra->count(), GetParam().work_configuration ? 3 : 2) << "the configuration is loaded";
        window->resize(1280, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->show_object_tree();
        return *window;
    }

    static bool fit_runs(TKELDO_98_main& shown) { return shown.fitting_flag && shown.fit_running(); }

    static Tmain* device_driver(TKELDO_98_main& shown)
    {
        auto* devices = dynamic_cast<nv_spectrometer_list*>(shown.the_spectrometers_list.get());
        auto* device = devices && devices->count() > 0 ? dynamic_cast<driver_window_device*>(devices->device(0)) : nullptr;
        return device ? &device->driver() : nullptr;
    }

    static bool measuring(TKELDO_98_main& shown)
    {
        Tmain* driver = device_driver(shown);
        return driver && driver->Timer2->isActive();
    }

    QString toggle_fit(TKELDO_98_main& shown)
    {
        if (fit_runs(shown)) {
            shown.global_stop();
            EXPECT_TRUE(QTest::qWaitFor([&shown] { return !shown.fit_running(); }, 60000)) << "the fit ended";
            return QStringLiteral("stop the fit");
        }
        if (shown.fitting_flag || shown.fit_running())
            return QStringLiteral("the fit is still ending");
        fit_until_stopped(shown);
        shown.global_start();
        return fit_runs(shown) ? QStringLiteral("start the fit") : QStringLiteral("start the fit (refused)");
    }

    static QString toggle_measurement(TKELDO_98_main& shown)
    {
        Tmain* driver = device_driver(shown);
        if (!driver)
            return QStringLiteral("measure: no device");
        if (driver->Timer2->isActive()) {
            driver->stop_continuous_recording();
            return QStringLiteral("stop measuring");
        }
        driver->Timer2->setInterval(100);
        driver->start_continuous_recording();
        return QStringLiteral("start measuring");
    }

    // Clicks a node of the object tree from the event loop, as a user does; its modal dialogs are
    // closed as their user would close them.
    static QString open_object_window(TKELDO_98_main& shown, std::mt19937& random, QStringList& failures)
    {
        shown.show_object_tree();
        QTreeWidget& tree = *shown.object_treeview;
        std::vector<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            nodes.push_back(*it);
        if (nodes.empty())
            return QStringLiteral("open: the tree is empty");
        QTreeWidgetItem* node = nodes[random() % nodes.size()];
        const QString name = node->text(0);
        const modal_runner previous = install_modal_runner([](QDialog&) { return int(QDialog::Rejected); });
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(100);
        bool clicked = false;
        QTimer::singleShot(0, &tree, [&tree, node, &clicked] {
            tree.setCurrentItem(node);
            emit tree.itemClicked(node, 0);
            clicked = true;
        });
        if (!QTest::qWaitFor([&clicked] { return clicked; }, 60000))
            failures << QStringLiteral("the click on %1 did not come back").arg(name);
        QTest::qWait(20);
        install_modal_runner(previous);
        return QStringLiteral("open ") + name;
    }

    static QString close_a_window(TKELDO_98_main& shown, std::mt19937& random)
    {
        const QList<QWidget*> others = open_windows(shown).mid(1);
        if (others.isEmpty() || random() % 3 == 0) {
            shown.kill_last_object();
            QTest::qWait(20);
            return QStringLiteral("close the embedded object window");
        }
        QWidget* closed = others[qsizetype(random() % others.size())];
        const QString name = closed->windowTitle();
        closed->close();
        QTest::qWait(20);
        return QStringLiteral("close \"%1\"").arg(name);
    }

    // Deletes a row of one of the model's lists through the list's delete operation, its question
    // answered as the walk decided.
    static QString delete_an_object(TKELDO_98_main& shown, std::mt19937& random, crawl_answers answers)
    {
        const std::vector<deletable_list> lists = model_lists(shown);
        const deletable_list& chosen = lists[random() % lists.size()];
        const int32_t before = chosen.size();
        if (before == 0)
            return QStringLiteral("delete: ") + chosen.name + QStringLiteral(" is empty");
        const int32_t row = int32_t(random() % uint32_t(before)) + 1;
        generic_keldo_object* object = chosen.list->item(row - 1);
        const QString name = chosen.name + QStringLiteral(" row %1").arg(row) +
                             (object ? QStringLiteral(" \"%1\"").arg(object->name()) : QString());
        scripted_user_dialogs& asked = scripted_dialogs();
        const size_t said_before = asked.log.size();
        asked.questions_answered_yes = answers == crawl_answers::yes;
        chosen.list->grid_row = row;
        chosen.list->delete_item();
        asked.questions_answered_yes = false;
        QTest::qWait(20);
        const QString said = asked.log.size() > said_before ? asked.log.back().text.left(60) : QString();
        return QStringLiteral("delete %1: %2").arg(name, chosen.size() < before ? QStringLiteral("deleted")
                                                                                : QStringLiteral("kept ") + said);
    }

    // Triggers an item of a window open now with the walk's answers.
    QString trigger_an_item(TKELDO_98_main& shown, std::mt19937& random, crawl_answers answers, QStringList& failures)
    {
        const QList<QWidget*> windows = open_windows(shown);
        QWidget* chosen = windows[qsizetype(random() % windows.size())];
        menu_crawler::probes probes;
        probes.picture = false;
        probes.folders = {folder.path(), application_directory()};
        if (chosen == &shown)
            probes.configuration = [&shown] { return configuration_stream(shown); };
        // Work that waits on fits, which the walk lets run until stopped, ends when its user
        // chooses Fit > Stop.
        probes.when_kept_waiting = [&shown] { shown.global_stop(); };
        menu_crawler crawler(*chosen, probes);
        std::vector<crawl_item> items = crawler.items();
        std::erase_if(items, [](const crawl_item& item) { return left_out(item.path); });
        if (items.empty())
            return QStringLiteral("no item in \"%1\"").arg(chosen->windowTitle());
        const crawl_item& item = items[random() % items.size()];
        const bool fit_ran = fit_runs(shown);
        const bool measured = measuring(shown);
        // Named before it runs: a crash reports no outcome.
        std::fprintf(stderr, "random walk: triggering %s\n", qPrintable(item.path));
        const crawl_outcome outcome = crawler.trigger(item, answers);
        const bool main_window = chosen == &shown;
        for (const QString& failure : outcome.failures)
            // A separate window may go with the object its item deleted.
            if (main_window || failure != QStringLiteral("the window was deleted"))
                failures << failure;
        if (main_window && outcome.effects.contains(QStringLiteral("closed the window")))
            failures << QStringLiteral("the main window closed");
        // The fit changes the model on its own; a measurement only the device's recording.
        if (main_window && !fit_ran && refused_while_working(outcome) &&
            outcome.effects.contains(QStringLiteral("configuration changed")))
            failures << QStringLiteral("refused while work ran, but changed the configuration");
        const char* answer = answers == crawl_answers::cancel ? "cancel" : answers == crawl_answers::defaults ? "defaults" : "yes";
        return QStringLiteral("%1%2 [%3]%4: %5")
            .arg(main_window ? QString() : QStringLiteral("\"%1\": ").arg(chosen->windowTitle().left(40)), item.path)
            .arg(QString::fromLatin1(answer))
            .arg(fit_ran ? QStringLiteral(" (fit)") : measured ? QStringLiteral(" (measuring)") : QString())
            .arg(outcome.failures.isEmpty() ? (outcome.not_run.isEmpty() ? outcome.effects.join(QStringLiteral(" | ")).left(100)
                                                                       : QStringLiteral("not run: ") + outcome.not_run)
                                            : QStringLiteral("FAILED: ") + outcome.failures.join(QStringLiteral("; ")));
    }
};

TEST_P(random_walk_test, every_step_comes_back_and_the_configuration_survives)
{
    const walk params = GetParam();
    TKELDO_98_main& shown = demo_window();
    std::mt19937 random(params.seed);
    const QString start_in_settings = file_in_application_directory(QStringLiteral("start.kq2"));
    ASSERT_FALSE(QFileInfo::exists(start_in_settings)) << "remove " << qPrintable(start_in_settings);
    QStringList taken;
    for (int step = 0; step < params.steps; ++step) {
        const crawl_answers answers = std::array{crawl_answers::cancel, crawl_answers::cancel, crawl_answers::defaults,
                                                 crawl_answers::yes}[random() % 4];
        const unsigned kind = random() % 100;
        QStringList failures;
        QString did;
        if (kind < 8)
            did = toggle_fit(shown);
        else if (kind < 13)
            did = toggle_measurement(shown);
        else if (kind < 23)
            did = open_object_window(shown, random, failures);
        else if (kind < 28)
            did = close_a_window(shown, random);
        else if (kind < 36)
            did = delete_an_object(shown, random, answers);
        else
            did = trigger_an_item(shown, random, answers, failures);
        end_timers(shown);
        const QString line = QStringLiteral("%1: %2").arg(step).arg(did);
        std::fprintf(stderr, "random walk %u: %s\n", params.seed, qPrintable(line));
        taken << line;
        if (!shown.isVisible())
            failures << QStringLiteral("the main window is gone");
        // A start configuration there or beside the program would be the start of every later window.
        if (QFileInfo::exists(start_in_settings))
            failures << QStringLiteral("wrote ") + start_in_settings;
        if (const QString stray = stray_start_files(); !stray.isEmpty())
            failures << QStringLiteral("wrote ") + stray;
        ASSERT_TRUE(failures.isEmpty()) << "seed " << params.seed << ", step " << step << ": "
                                        << qPrintable(failures.join(QStringLiteral("; "))) << "\npath:\n"
                                        << qPrintable(taken.join(u'\n'));
    }
    if (fit_runs(shown))
        toggle_fit(shown);
    if (measuring(shown))
        toggle_measurement(shown);
    // The fit holds the model until its thread has returned; a load waits for that.
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return !shown.fit_running() && running_work_name().isEmpty(); }, 60000));

    // What the walk left saves, loads into a fresh window of its kind with every list whole, and
    // saves from there again.
    const QString saved = path(params.coating_design ? QStringLiteral("walked.mvd") : QStringLiteral("walked.kq2"));
    ASSERT_TRUE(shown.savetofile(saved));
    std::unique_ptr<TKELDO_98_main> fresh;
    if (params.coating_design) {
        auto designer = std::make_unique<designer_in_folder>(folder.path());
        designer->FormCreate({});
        fresh = std::move(designer);
    } else {
        fresh = std::make_unique<program_folder_window>(folder.path());
        fresh->FormCreate();
    }
    ASSERT_TRUE(fresh->loadfromfile(saved)) << qPrintable(scripted_dialogs().messages().join(u'|'));
    EXPECT_EQ(list_sizes(*fresh).toStdString(), list_sizes(shown).toStdString());
    EXPECT_TRUE(fresh->savetofile(path(QStringLiteral("again.kq2"))));
    fresh.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Seeds 7 and 11 of 150 steps in each window (each once freed a stack or a material through a list
// shown inside the main window), on the demonstration and on the work configuration, and on the
// demonstration in the coating-design window seed 1 (it once saved a presentation page into the
// working folder) and seed 128 to its step 220 (its confidence search once waited for ever on the
// running fit at step 216), in the engine window seed 120 to its step 140 (the same search on fits
// that run until stopped, at step 133);
// ENGINE_RANDOM_WALKS="first-last:steps" walks other seeds on the demonstration for a search by
// hand, "first-last:steps:work" on the work configuration.
std::vector<walk> every_walk()
{
    std::vector<unsigned> seeds{7, 11};
    int steps = 150;
    std::vector<bool> configurations{false, true};
    const QByteArray wanted = qgetenv("ENGINE_RANDOM_WALKS");
    const bool search = !wanted.isEmpty();
    if (search) {
        unsigned first = 1;
        unsigned last = 0;
        char configuration[8] = {};
        std::sscanf(wanted.constData(), "%u-%u:%d:%7s", &first, &last, &steps, configuration);
        configurations = {std::string(configuration) == "work"};
        seeds.clear();
        for (unsigned seed = first; seed <= last; ++seed)
            seeds.push_back(seed);
    }
    std::vector<walk> walks;
    for (const bool work_configuration : configurations)
        for (const bool coating_design : {false, true})
            for (const unsigned seed : seeds)
                walks.push_back({coating_design, seed, steps, work_configuration});
    if (!search) {
        walks.push_back({true, 1u, steps, false});
        walks.push_back({true, 128u, 220, false, true});
        walks.push_back({false, 120u, 140, false, true});
    }
    return walks;
}

INSTANTIATE_TEST_SUITE_P(seeds, random_walk_test, testing::ValuesIn(every_walk()),
                         [](const testing::TestParamInfo<walk>& info) {
                             return std::string(info.param.coating_design ? "coating_design_window" : "engine_window") +
                                    (info.param.work_configuration ? "_work_configuration" : "") +
                                    (info.param.long_walk ? "_long" : "") + "_seed_" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace random_walk
