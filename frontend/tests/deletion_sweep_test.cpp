// Every object of a configuration holding one of every kind, and of the work configuration
// (engine/tests/work_configuration.h) while its script waits and with its studies run again after
// each deletion, deleted through its own list's delete operation with its window open beside the
// object tree: first while a view element bound to it is
// shown, then, with those elements gone, while the pages of every element kind are shown. After
// each deletion every view page is drawn and the model recomputed (in one of the test's parts,
// which run side by side). A deletion is either refused
// with a message saying the object is in use, or leaves nothing that still points at the object
// (the sanitizers see any use of it).
//
// The other routes that free a list's items go the same way, one row per list: "Delete all", a
// list file with fewer items opened in the list's window, a configuration load and the script word
// that deletes; each first while a page shows every object and, for the fit parameters and the
// spectra, while a fit runs, then with the page gone and no fit.

#include "frontend/tests/every_kind_configuration.h"

#include "engine/tests/work_configuration.h"

#include "engine/fit_routine.h"
#include "engine/keldo_98_main.h"
#include "fitting/final_number_list.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "fitting/function_list.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computations_list.h"
#include "integral_quantities/int_quant_list.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/stack_binary_file.h"
#include "materials/df_list.h"
#include "materials/material_kinds.h"
#include "objects/model_flags.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/object_form.h"
#include "spectra/distribution_list.h"
#include "spectra/spectra_list.h"
#include "test_support/menu_crawl.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/view_list.h"
#include "views/views_list.h"
#include "engine/movrel_designer.h"
#include "engine/tests/engine_window_fixture.h"
#include "views/generic_view.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The messages with which a list refuses to delete an object that is in use.
const QRegularExpression in_use_message(
    QStringLiteral("^(Object (cannot|could not) be deleted|Object used in view - delete operation not allowed!|"
                   "Error! You tried to delete a dielectric function which is still used by a layer\\.)"));
// The messages with which an action waits for running work.
const QRegularExpression running_work_message(
    QStringLiteral("^(.+ is not possible while .+ is running\\. Wait until it ends or stop it first\\.|"
                   "This is not possible while a fit runs: stop the fit first\\.|.+ during a fit!)$"));

// A list of the model with the number of its items: lists of plain items keep them apart from the
// object list.
struct swept_list {
    QString name;
    generic_list* list;
    std::function<int32_t()> size;
};

swept_list listed(const QString& name, generic_list* list)
{
    return {name, list, [list] { return list->count(); }};
}

template <class List>
swept_list plain(const QString& name, List* list)
{
    return {name, list, [list] { return list->no_items(); }};
}

// A part of the sweep: every part deletes alike, in the same order, and after deletion k (counted
// over the whole test from 0) draws every page and recomputes the model only in part k mod parts,
// so that the parts, run side by side, check every deletion.
struct sweep_part {
    bool coating_design;
    int index;
    int parts;
    // On the work configuration instead of the configuration of every kind.
    bool work_configuration = false;
};

// What the sweeps share: the model's lists, the page bound to every object, drawing and
// recomputing.
class sweep_fixture : public testing::Test {
protected:
    static void SetUpTestSuite() { start_engine_program_once(); }
    void TearDown() override { reset_model_flags(); }

    // The model's lists; the view pages and their elements are not among them: they show the
    // objects.
    std::vector<swept_list> model_lists(TKELDO_98_main& window) const
    {
        std::vector<swept_list> lists;
        // The integral quantities first: every recomputation computes those left.
        if (auto* design = dynamic_cast<TMovrel_designer*>(&window))
            lists.push_back(listed(QStringLiteral("integral quantities"), design->int_quants.get()));
        for (int32_t i = 0; i < window.the_df_list->count(); ++i)
            with_model(window.the_df_list->item(i), [&](auto& model) {
                if (model.suscept_list)
                    lists.push_back(listed(window.the_df_list->item(i)->name() + QStringLiteral(" terms"),
                                       model.suscept_list.get()));
            });
        for (int32_t i = 0; i < window.stacks->count(); ++i)
            lists.push_back(listed(window.stacks->stack(i)->name(), window.stacks->stack(i)));
        lists.push_back(plain(QStringLiteral("fit parameters"), window.fit_parameters.get()));
        lists.push_back(plain(QStringLiteral("master parameters"), window.masters.get()));
        lists.push_back(listed(QStringLiteral("spectra"), window.the_spectra.get()));
        lists.push_back(listed(QStringLiteral("stacks"), window.stacks.get()));
        lists.push_back(listed(QStringLiteral("materials"), window.the_df_list.get()));
        lists.push_back(plain(QStringLiteral("fit parameter sets"), window.fp_sets.get()));
        lists.push_back(listed(QStringLiteral("distributions"), window.distributions.get()));
        lists.push_back(listed(QStringLiteral("devices"), window.the_spectrometers_list.get()));
        lists.push_back(plain(QStringLiteral("optical functions"), window.the_functions.get()));
        lists.push_back(plain(QStringLiteral("final numbers"), window.final_numbers.get()));
        lists.push_back(plain(QStringLiteral("special computations"), window.the_special_computations.get()));
        return lists;
    }

    // A view element for every object of the tree, as a drag of its node onto the page does.
    void bind_views_to_every_object(TKELDO_98_main& window, TView_list& page)
    {
        QTreeWidget& tree = *window.object_treeview;
        QWidget* target = page.window_parts()->grid->viewport();
        std::vector<QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            nodes.push_back(*it);
        int32_t page_row = 0;
        for (int32_t i = 0; i < window.views->count(); ++i)
            if (window.views->page(i) == &page)
                page_row = i + 1;
        for (QTreeWidgetItem* node : nodes) {
            if (!object_of_tree_node(node) || object_of_tree_node(node) == &window)
                continue;
            // A drop makes the element on the page the main view shows.
            window.views->grid_row = page_row;
            tree.setCurrentItem(node);
            // Below the grid's rows: a drop on a row would give the row's element the object.
            window.object_treeviewEndDrag(target, 5, 1000000);
        }
    }

    // Every page drawn in turn in the event loop, then the model recomputed; on the work
    // configuration its studies run again too.
    void draw_every_page_and_recompute(TKELDO_98_main& window)
    {
        draw_every_view_page(window);
        window.update_data();
        window.update_plot();
        run_event_loop_for(1);
        if (studies_run_) {
            repeat_the_studies(window);
            run_event_loop_for(1);
        }
    }

    // Whether the window holds the work configuration, whose studies run after each change.
    bool studies_run_ = false;

    using window_step = std::function<void(TKELDO_98_main&)>;

    // The configuration of every kind (or the work configuration) in a shown window with its object
    // tree, and a page of its own with an element bound to every object, shown in the main view.
    // before_filling runs on the start configuration, before_binding on the configuration filled.
    std::unique_ptr<TKELDO_98_main> window_with_every_object_bound(bool coating_design, bool work_configuration,
                                                                   hang_watchdog& watchdog,
                                                                   const window_step& before_filling = {},
                                                                   const window_step& before_binding = {})
    {
        watchdog.step(QStringLiteral("building the configuration"));
        std::unique_ptr<TKELDO_98_main> window = make_engine_window(coating_design);
        window->resize(1280, 800);
        window->show();
        if (before_filling)
            before_filling(*window);
        if (work_configuration) {
            const QString file = work_configuration_file([] { return make_engine_window(false); });
            EXPECT_TRUE(window->load_old_configuration(file)) << qPrintable(scripted_dialogs().messages().join(u'|'));
        } else {
            add_every_kind(*window, watchdog);
        }
        if (before_binding)
            before_binding(*window);
        window->show_object_tree();
        EXPECT_FALSE(window->object_treeview->isHidden());
        window->views->grid_row = 0;
        window->views->new_item(QString());
        TView_list* bound_page = window->views->page(window->views->count() - 1);
        if (!bound_page) {
            ADD_FAILURE() << "no page made";
            return window;
        }
        rename_object(*bound_page, bound_page_name);
        watchdog.step(QStringLiteral("binding views"));
        bind_views_to_every_object(*window, *bound_page);
        window->views->grid_row = window->views->count();
        std::printf("%d elements bound to objects\n", int(bound_page->count()));
        // The work configuration's materials, stack, layers, spectra, fit parameters and device.
        EXPECT_GT(bound_page->count(), work_configuration ? 12 : 50);
        draw_every_page_and_recompute(*window);
        scripted_dialogs().clear();
        return window;
    }
    static TView_list* bound_page(TKELDO_98_main& window)
    {
        for (int32_t p = 0; p < window.views->count(); ++p)
            if (window.views->page(p)->name() == bound_page_name)
                return window.views->page(p);
        return nullptr;
    }

    // The page's elements deleted through its list, then the page through the list of pages. While
    // running work holds an element (work_may_hold), its deletion may be refused with a message
    // saying so: the element and its page stay.
    void delete_page(TKELDO_98_main& window, TView_list& page, bool work_may_hold = false)
    {
        scripted_dialogs().clear();
        while (page.count() > 0) {
            const int32_t before = page.count();
            page.grid_row = page.count();
            page.delete_item();
            if (page.count() == before && work_may_hold) {
                const QStringList said = scripted_dialogs().messages();
                EXPECT_TRUE(!said.isEmpty() && running_work_message.match(said.first()).hasMatch())
                    << "view element refused: " << qPrintable(said.join(u'|'));
                std::printf("view element %s kept while work runs: %s\n", qPrintable(page.item(before - 1)->name()),
                            qPrintable(said.join(u'|')));
                return;
            }
            ASSERT_LT(page.count(), before) << qPrintable(scripted_dialogs().messages().join(u'|'));
        }
        for (int32_t p = 0; p < window.views->count(); ++p)
            if (window.views->page(p) == &page) {
                window.views->grid_row = p + 1;
                window.views->delete_item();
                break;
            }
        draw_every_page_and_recompute(window);
    }

    rejecting_modal_dialogs dialogs;

private:
    static inline const QString bound_page_name = QStringLiteral("bound views");
};

class deletion_sweep_test : public sweep_fixture, public testing::WithParamInterface<sweep_part> {
protected:
    struct sweep_counts {
        int deleted = 0;
        int refused = 0;
    };

    // Whether this part checks the deletion now made.
    bool checks_next_deletion()
    {
        return deletions_++ % GetParam().parts == GetParam().index;
    }

    // Each object of the model's lists deleted through its list, from the last, with its window open,
    // in passes until a pass deletes nothing; after each deletion every page is drawn and the model
    // recomputed.
    sweep_counts sweep(TKELDO_98_main& window, hang_watchdog& watchdog)
    {
        sweep_counts counts;
        bool progress = true;
        for (int pass = 1; progress; ++pass) {
            progress = false;
            for (const swept_list& swept : model_lists(window)) {
                // A list deleted in this pass (a material's terms) is not reached any more.
                const auto alive = [&] {
                    for (const swept_list& still : model_lists(window))
                        if (still.list == swept.list)
                            return true;
                    return false;
                };
                generic_list* const list = swept.list;
                const QString& list_name = swept.name;
                for (int32_t index = swept.size() - 1; index >= 0 && alive(); --index) {
                    generic_keldo_object* object = list->item(index);
                    const QString name = object ? object->name() : QStringLiteral("item %1").arg(index + 1);
                    watchdog.step(QStringLiteral("deleting ") + list_name + QStringLiteral(": ") + name);
                    // Its window open beside the tree.
                    if (object)
                        window.process_treeview_click(object);
                    scripted_dialogs().clear();
                    const int32_t before = swept.size();
                    list->grid_row = index + 1;
                    list->delete_item();
                    const bool gone = swept.size() < before;
                    const QStringList said = scripted_dialogs().messages();
                    if (gone) {
                        ++counts.deleted;
                        progress = true;
                        window.show_last_object();
                        if (checks_next_deletion())
                            draw_every_page_and_recompute(window);
                    } else {
                        ++counts.refused;
                        EXPECT_FALSE(said.isEmpty()) << "refused without a word: " << qPrintable(list_name) << ": "
                                                     << qPrintable(name);
                        // While the work configuration's script waits, a list whose items that wait
                        // may hold (the devices) refuses with the work's name.
                        for (const QString& text : said)
                            EXPECT_TRUE(in_use_message.match(text).hasMatch() ||
                                        (GetParam().work_configuration && running_work_message.match(text).hasMatch()))
                                << qPrintable(list_name) << ": " << qPrintable(name) << ": " << qPrintable(text);
                    }
                    if (pass == 1 || gone)
                        std::printf("pass %d %-28s %-28s %s\n", pass, qPrintable(list_name.left(28)),
                                    qPrintable(name.left(28)),
                                    gone ? "deleted" : qPrintable(QStringLiteral("refused: ") + said.join(u'|')));
                    window.kill_last_object();
                }
            }
        }
        return counts;
    }

private:
    int deletions_ = 0;
};

TEST_P(deletion_sweep_test, every_object_is_deleted_or_refused_as_in_use)
{
    const bool coating_design = GetParam().coating_design;
    const bool work = GetParam().work_configuration;
    hang_watchdog watchdog(std::chrono::seconds(300));
    std::unique_ptr<TKELDO_98_main> window = window_with_every_object_bound(coating_design, work, watchdog);
    TView_list* bound_page = sweep_fixture::bound_page(*window);
    ASSERT_NE(bound_page, nullptr);
    studies_run_ = work;

    sweep_counts bound_shown;
    sweep_counts unbound;
    // Every deletion the test makes but the last of the view pages; on the work configuration all
    // of it runs while its script waits, the script's own element and page included.
    const auto sweeps = [&] {
        watchdog.step(QStringLiteral("first sweep"));
        bound_shown = sweep(*window, watchdog);
        std::printf("views bound to every object: %d deleted, %d refusals\n", bound_shown.deleted,
                    bound_shown.refused);
        // Without the bound views most objects go; the pages of every element kind stay shown.
        watchdog.step(QStringLiteral("deleting the bound views"));
        if (TView_list* still = sweep_fixture::bound_page(*window))
            delete_page(*window, *still);
        unbound = sweep(*window, watchdog);
        std::printf("without them: %d deleted, %d refusals\n", unbound.deleted, unbound.refused);
        if (work) {
            watchdog.step(QStringLiteral("deleting the view elements while the script waits"));
            for (int32_t p = window->views->count() - 1; p >= 0; --p)
                delete_page(*window, *window->views->page(p), true);
        }
    };
    if (work) {
        generic_view* waiting = work_script(*window, waiting_script_name);
        ASSERT_NE(waiting, nullptr);
        EXPECT_TRUE(run_inside_work([waiting] { waiting->click(0, 0, false); }, [] { return true; }, sweeps))
            << "the sweep ran while the script waited";
    } else {
        sweeps();
    }
    EXPECT_GT(bound_shown.refused, work ? 5 : 100);
    // On the work configuration all but what the demonstration's spectra page, the stack's
    // halfspaces, the vacuum and the waiting script keep: terms, fit parameters, studies, two
    // layers, the XRR spectrum and two materials.
    EXPECT_GT(bound_shown.deleted + unbound.deleted, work ? 12 : 100);

    // The view elements and pages go last; then nothing is left to show.
    watchdog.step(QStringLiteral("deleting the view elements"));
    scripted_dialogs().clear();
    while (window->views->count() > 0)
        delete_page(*window, *window->views->page(window->views->count() - 1));
    EXPECT_EQ(window->views->count(), 0);
    // A configuration without view pages gets the page of spectra when loaded; this one gets it now.
    window->views->create_view_of_spectra();
    std::fflush(stdout);

    // What is left stores and loads.
    watchdog.step(QStringLiteral("storing what is left"));
    scripted_dialogs().clear();
    const configuration_round_trip trip = save_load_and_save_again(*window, coating_design);
    EXPECT_TRUE(trip.saved);
    EXPECT_TRUE(trip.loaded) << qPrintable(scripted_dialogs().messages().join(u'|'));
    EXPECT_FALSE(trip.first.isEmpty());
    const QString difference = first_difference(trip.first, trip.second);
    EXPECT_TRUE(difference.isEmpty()) << "the streams differ " << qPrintable(difference);
    window.reset();
    run_event_loop_for(10);
}

// Each part a test entry of its own; the coating-design window recomputes its integral quantities
// at every recomputation, and takes more parts.
constexpr int engine_window_parts = 2;
constexpr int coating_design_parts = 4;

// The work configuration is small, but its studies run after each change: two parts in each window.
constexpr int work_configuration_parts = 2;

std::vector<sweep_part> every_sweep_part()
{
    std::vector<sweep_part> parts;
    for (int i = 0; i < engine_window_parts; ++i)
        parts.push_back({false, i, engine_window_parts});
    for (int i = 0; i < coating_design_parts; ++i)
        parts.push_back({true, i, coating_design_parts});
    for (const bool coating_design : {false, true})
        for (int i = 0; i < work_configuration_parts; ++i)
            parts.push_back({coating_design, i, work_configuration_parts, true});
    return parts;
}

INSTANTIATE_TEST_SUITE_P(engine_windows, deletion_sweep_test, testing::ValuesIn(every_sweep_part()),
                         [](const testing::TestParamInfo<sweep_part>& info) {
                             const sweep_part& part = info.param;
                             return std::string(part.coating_design ? "coating_design_window" : "engine_window") +
                                    (part.work_configuration ? "_work_configuration" : "") + "_" +
                                    std::to_string(part.index + 1) + "_of_" + std::to_string(part.parts);
                         });

// ---- The other routes ----

// The routes besides "Delete" by which a user frees a list's items; the configuration load and the
// script word, one row each, share a part, as do the fit-parameter-set loads from a file and from
// the pool. The layer stacks' import with "Clear Stack before loading?" answered yes and their
// conversion of superlattices replace a stack's layers; an object window's File > Open reads a file
// of the object's own kind, a configuration, or a text file into the object.
enum class removal_route {
    delete_all,
    open_fewer,
    load_and_script,
    import_with_clear,
    convert_superlattices,
    set_loads,
    object_window_open
};

struct route_part {
    bool coating_design;
    removal_route route;
};

const char* route_name(removal_route route)
{
    switch (route) {
    case removal_route::delete_all:
        return "delete_all";
    case removal_route::open_fewer:
        return "open_fewer";
    case removal_route::load_and_script:
        return "load_and_script";
    case removal_route::import_with_clear:
        return "import_with_clear";
    case removal_route::convert_superlattices:
        return "convert_superlattices";
    case removal_route::set_loads:
        return "set_loads";
    case removal_route::object_window_open:
        return "object_window_open";
    }
    return "";
}

class removal_route_sweep_test : public sweep_fixture, public testing::WithParamInterface<route_part> {
protected:
    // A list file saved from the start configuration, which holds fewer items, with their count.
    struct saved_list {
        QString path;
        int32_t items = 0;
    };

    // Rows whose objects a running fit holds.
    static bool fit_row(const QString& name)
    {
        return name == QStringLiteral("fit parameters") || name == QStringLiteral("spectra");
    }

    // A fit that goes on until it is stopped, whatever the configuration's fit parameter sets
    // limit. It is waited for until it has prepared its simplex and shows that it fits, so that
    // the routes meet the fit iterating however far its thread got.
    static void start_endless_fit(TKELDO_98_main& window)
    {
        fit_until_stopped(window);
        scripted_dialogs().clear();
        window.global_start();
        const auto fitting = [&window] {
            const QString status = window.fit_label->text();
            return status.startsWith(QStringLiteral("Fitting")) || status.startsWith(QStringLiteral("Updates:"));
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.fit_running() || fitting(); }, 120000));
        EXPECT_TRUE(window.fit_running() && fitting())
            << "the fit is not iterating: " << qPrintable(scripted_dialogs().messages().join(u'|'));
    }
    // The route met the fit running: it is still running when it is stopped.
    static void stop_fit(TKELDO_98_main& window)
    {
        EXPECT_TRUE(window.fit_running()) << "the fit ended by itself: " << qPrintable(window.fit_label->text());
        window.global_stop();
        EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.fit_running() && !window.my_fit; }, 120000));
    }

    // The list's window shown; the parts of a list window.
    static list_window& shown_window(generic_list& list)
    {
        show_object(list.list_object());
        return *list.window_parts();
    }
    static void hide_window(generic_list& list)
    {
        if (auto* plain = dynamic_cast<nv_generic_keldo_object*>(&list.list_object()))
            plain->hide();
        else if (auto* form = dynamic_cast<QWidget*>(&list.list_object()))
            form->hide();
    }

    // What the route did to the row. When it kept what it should have changed, the first message
    // (the later ones come from recomputing) is the refusal of a holder. Then every page is drawn
    // and the model recomputed: the sanitizers see a freed object still in use.
    void check_row(TKELDO_98_main& window, const QString& pass, const QString& row, int32_t before,
                   int32_t after, bool kept)
    {
        const QStringList said = scripted_dialogs().messages();
        if (kept) {
            EXPECT_FALSE(said.isEmpty()) << "kept without a word: " << qPrintable(row);
            if (!said.isEmpty()) {
                EXPECT_TRUE(in_use_message.match(said.first()).hasMatch() ||
                            running_work_message.match(said.first()).hasMatch())
                    << qPrintable(row) << ": " << qPrintable(said.first());
            }
        }
        std::printf("%-8s %-16s %-28s %4d -> %4d %s\n", qPrintable(pass), route_name(GetParam().route),
                    qPrintable(row.left(28)), int(before), int(after), qPrintable(said.join(u'|').left(300)));
        draw_every_page_and_recompute(window);
    }

    // One row per list: the route taken, with a fit running for the rows the fit holds when
    // with_fit is set.
    void list_rows(TKELDO_98_main& window, hang_watchdog& watchdog, const QString& pass, bool with_fit,
                   const std::map<QString, saved_list>& files)
    {
        for (const swept_list& swept : model_lists(window)) {
            // A list freed by an earlier row (a material's terms) is not reached any more.
            const std::vector<swept_list> now = model_lists(window);
            if (std::none_of(now.begin(), now.end(), [&](const swept_list& l) { return l.list == swept.list; }))
                continue;
            const auto file = files.find(swept.name);
            if (GetParam().route == removal_route::open_fewer && file == files.end())
                continue;
            watchdog.step(pass + u' ' + swept.name);
            const bool fitting = with_fit && fit_row(swept.name);
            if (fitting)
                start_endless_fit(window);
            list_window& shown = shown_window(*swept.list);
            scripted_dialogs().clear();
            const int32_t before = swept.size();
            if (GetParam().route == removal_route::delete_all) {
                shown.delete_all_item->trigger();
            } else {
                scripted_dialogs().queue_file(file->second.path);
                dynamic_cast<object_form&>(shown).Open1->trigger();
            }
            const int32_t after = swept.size();
            bool kept = after == before;
            if (GetParam().route == removal_route::open_fewer) {
                if (scripted_dialogs().messages().isEmpty()) {
                    EXPECT_EQ(after, file->second.items) << qPrintable(swept.name);
                }
                kept = kept && file->second.items != before;
            } else {
                // "Delete all" keeps a stack's halfspaces, and the materials the model uses without a
                // word.
                const int32_t always_kept = dynamic_cast<Tlayer_controller*>(swept.list) ? 2 : 0;
                kept = kept && before > always_kept && swept.list != window.the_df_list.get();
            }
            check_row(window, pass, swept.name, before, after, kept);
            hide_window(*swept.list);
            if (fitting)
                stop_fit(window);
        }
    }

    // The configuration of every kind loaded over the window, and the script word that deletes
    // every fit parameter.
    void load_and_script_rows(TKELDO_98_main& window, hang_watchdog& watchdog, const QString& pass, bool with_fit,
                              const QString& configuration)
    {
        watchdog.step(pass + QStringLiteral(" script word"));
        if (with_fit)
            start_endless_fit(window);
        scripted_dialogs().clear();
        const int32_t parameters_before = window.fit_parameters->no_items();
        window.process_script_line(QStringLiteral("delete all fit parameters"));
        const int32_t parameters_after = window.fit_parameters->no_items();
        check_row(window, pass, QStringLiteral("script word"), parameters_before, parameters_after,
                  parameters_after == parameters_before && parameters_before > 0);
        watchdog.step(pass + QStringLiteral(" configuration load"));
        scripted_dialogs().clear();
        const int32_t pages_before = window.views->count();
        const bool loaded = window.load_old_configuration(configuration);
        EXPECT_NE(loaded, with_fit) << qPrintable(scripted_dialogs().messages().value(0));
        check_row(window, pass, QStringLiteral("configuration load"), pages_before, window.views->count(), !loaded);
        if (with_fit)
            stop_fit(window);
    }

    // The items of a list, by address.
    static std::vector<const void*> items_of(const swept_list& swept)
    {
        std::vector<const void*> items;
        for (int32_t i = 0; i < swept.size(); ++i)
            items.push_back(swept.list->item(i));
        return items;
    }

    // A route that replaces objects: either refused, its first message a refusal and every object
    // it would replace still there, or done, after which no reference reaches what it freed (every
    // page drawn and the model recomputed under the sanitizers). With unchanged set, a route whose
    // file does not hold the object's kind must change nothing and say why.
    void check_replacement(TKELDO_98_main& window, const QString& pass, const QString& row,
                           const std::vector<const void*>& before, const std::vector<const void*>& after,
                           const QByteArray* unchanged = nullptr)
    {
        const QStringList said = scripted_dialogs().messages();
        const bool refused = !said.isEmpty() && (in_use_message.match(said.first()).hasMatch() ||
                                                 running_work_message.match(said.first()).hasMatch());
        if (refused) {
            EXPECT_EQ(after, before) << "refused, but the objects changed: " << qPrintable(row);
        }
        if (unchanged) {
            EXPECT_FALSE(said.isEmpty()) << "a file of another kind read without a word: " << qPrintable(row);
            EXPECT_EQ(configuration_stream(window), *unchanged)
                << "a file of another kind changed the configuration: " << qPrintable(row);
        }
        std::printf("%-8s %-22s %-28s %4d -> %4d %s %s\n", qPrintable(pass), route_name(GetParam().route),
                    qPrintable(row.left(28)), int(before.size()), int(after.size()),
                    refused ? "refused" : "done", qPrintable(said.join(u'|').left(300)));
        draw_every_page_and_recompute(window);
    }

    // Each layer stack's layers replaced through its window: imported from the stack's own
    // definition with the stack cleared first, or its superlattices converted.
    void stack_rows(TKELDO_98_main& window, hang_watchdog& watchdog, const QString& pass, bool with_fit,
                    const QString& folder)
    {
        for (int32_t s = 0; s < window.stacks->count(); ++s) {
            Tlayer_controller& stack = *window.stacks->stack(s);
            const swept_list swept = listed(stack.name(), &stack);
            watchdog.step(pass + u' ' + swept.name);
            // The stack's binary stream, which holds its measured entries too; the exports for
            // others refuse it, since the test's materials are in no material database.
            const QString definition = folder + QStringLiteral("/stack %1.lsb").arg(s);
            if (GetParam().route == removal_route::import_with_clear) {
                QFile file(definition);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                write_stack_stream(stack, file, false, QString());
            }
            if (with_fit)
                start_endless_fit(window);
            shown_window(stack);
            scripted_dialogs().clear();
            const std::vector<const void*> before = items_of(swept);
            if (GetParam().route == removal_route::import_with_clear) {
                scripted_dialogs().queue_button(dialog_answer::yes);
                scripted_dialogs().queue_button(dialog_answer::no);
                scripted_dialogs().queue_file(definition, 2);
                stack.Importlayerstackdefinition1->trigger();
            } else {
                stack.Convertsuperlattices1->trigger();
            }
            // The stack may have gone with a refused or failed import: it is looked up again.
            const bool still = s < window.stacks->count() && window.stacks->stack(s) == &stack;
            check_replacement(window, pass, swept.name, before, still ? items_of(swept) : std::vector<const void*>{});
            if (still)
                hide_window(stack);
            if (with_fit)
                stop_fit(window);
        }
    }

    // The fit parameters replaced by a fit parameter set: stored to a file and loaded from it, then
    // stored to the pool and loaded from there, through the main window's Fit menu.
    void set_load_rows(TKELDO_98_main& window, const QString& pass, bool with_fit, const QString& folder)
    {
        const auto item = [&window](const QString& caption) {
            return menu_bar_item(window, {QStringLiteral("Fit"), QStringLiteral("Fit parameter set"), caption});
        };
        const swept_list parameters = plain(QStringLiteral("fit parameters"), window.fit_parameters.get());
        const QString file = folder + QStringLiteral("/set.fps");
        const QString pool_name = QStringLiteral("swept set");
        QAction* store = item(QStringLiteral("&Store to file"));
        QAction* load = item(QStringLiteral("&Load from file"));
        QAction* store_to_pool = item(QStringLiteral("Store to pool"));
        QAction* load_from_pool = item(QStringLiteral("Load from pool"));
        ASSERT_TRUE(store && load && store_to_pool && load_from_pool) << "the Fit menu's fit parameter set items";
        scripted_dialogs().queue_file(file, 1);
        store->trigger();
        scripted_dialogs().queue_text(pool_name);
        store_to_pool->trigger();
        for (const bool from_pool : {false, true}) {
            if (with_fit)
                start_endless_fit(window);
            scripted_dialogs().clear();
            const std::vector<const void*> before = items_of(parameters);
            if (from_pool) {
                scripted_dialogs().queue_text(pool_name);
                load_from_pool->trigger();
            } else {
                scripted_dialogs().queue_file(file, 1);
                load->trigger();
            }
            check_replacement(window, pass, from_pool ? QStringLiteral("pool load") : QStringLiteral("set file load"),
                              before, items_of(parameters));
            if (with_fit)
                stop_fit(window);
        }
    }

    // The last object of each list read again through its window's File > Open: from a file of its
    // own, from a configuration and from a text file, with a fit running when the fit holds the
    // object. The two files of other kinds change nothing.
    void object_window_rows(TKELDO_98_main& window, hang_watchdog& watchdog, const QString& pass, bool with_fit,
                            const QString& folder, const QString& configuration)
    {
        const QString text_file = folder + QStringLiteral("/numbers.txt");
        {
            QFile text(text_file);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly));
            text.write("400 0.5\n500 0.6\n600 0.7\n");
        }
        int n = 0;
        for (const swept_list& swept : model_lists(window)) {
            const std::vector<swept_list> now = model_lists(window);
            if (std::none_of(now.begin(), now.end(), [&](const swept_list& l) { return l.list == swept.list; }) ||
                swept.size() == 0)
                continue;
            generic_keldo_object* object = swept.list->item(swept.size() - 1);
            if (!object)
                continue;
            const QString name = swept.name + QStringLiteral(": ") + object->name();
            watchdog.step(pass + u' ' + name);
            const QString own = folder + QStringLiteral("/object %1.q98").arg(++n);
            if (!object->savetofile(own))
                continue;
            const std::vector<const void*> held = window.fit_parameters->held_by_a_fit();
            const bool fitting = with_fit && (fit_row(swept.name) ||
                                              std::find(held.begin(), held.end(), object) != held.end());
            if (fitting)
                start_endless_fit(window);
            for (const QString& file : {own, configuration, text_file}) {
                // The object may have gone with the file before: the list's last is taken again.
                const int32_t last = swept.size() - 1;
                object = last >= 0 ? swept.list->item(last) : nullptr;
                if (!object)
                    break;
                window.process_treeview_click(object);
                auto* form = dynamic_cast<object_form*>(object->object_window());
                if (!form || !form->Open1) {
                    std::printf("%-8s %-22s %-28s no window with File > Open\n", qPrintable(pass),
                                route_name(GetParam().route), qPrintable(name.left(28)));
                    break;
                }
                scripted_dialogs().clear();
                const bool other_kind = file != own;
                const QByteArray stream = with_fit || !other_kind ? QByteArray() : configuration_stream(window);
                const std::vector<const void*> before = items_of(swept);
                scripted_dialogs().queue_file(file, 1);
                form->Open1->trigger();
                check_replacement(window, pass, name + QStringLiteral(" < ") + QFileInfo(file).fileName(), before,
                                  items_of(swept), stream.isEmpty() ? nullptr : &stream);
                window.kill_last_object();
            }
            if (fitting)
                stop_fit(window);
        }
    }
};

TEST_P(removal_route_sweep_test, every_list_frees_its_items_only_when_every_holder_agrees)
{
    const route_part part = GetParam();
    hang_watchdog watchdog(std::chrono::seconds(300));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::map<QString, saved_list> files;
    const QString configuration = folder.filePath(part.coating_design ? QStringLiteral("every kind.mvd")
                                                                      : QStringLiteral("every kind.kq2"));
    const auto save_lists = [&](TKELDO_98_main& start) {
        for (const swept_list& swept : model_lists(start)) {
            const QString path = folder.filePath(QStringLiteral("list %1.q98").arg(files.size()));
            if (swept.list->list_object().savetofile(path))
                files[swept.name] = {path, swept.size()};
        }
    };
    const auto save_configuration = [&](TKELDO_98_main& filled) {
        filled.update_data();
        EXPECT_TRUE(filled.savetofile(configuration));
    };
    const bool saves_configuration =
        part.route == removal_route::load_and_script || part.route == removal_route::object_window_open;
    std::unique_ptr<TKELDO_98_main> window = window_with_every_object_bound(
        part.coating_design, false, watchdog,
        part.route == removal_route::open_fewer ? window_step(save_lists) : window_step(),
        saves_configuration ? window_step(save_configuration) : window_step());
    TView_list* bound = bound_page(*window);
    ASSERT_NE(bound, nullptr);

    // First with the page bound to every object and, for the rows it holds, a fit running; then
    // without either.
    for (const bool first : {true, false}) {
        const QString pass = first ? QStringLiteral("bound") : QStringLiteral("unbound");
        switch (part.route) {
        case removal_route::load_and_script:
            load_and_script_rows(*window, watchdog, pass, first, configuration);
            break;
        case removal_route::import_with_clear:
        case removal_route::convert_superlattices:
            stack_rows(*window, watchdog, pass, first, folder.path());
            break;
        case removal_route::set_loads:
            set_load_rows(*window, pass, first, folder.path());
            break;
        case removal_route::object_window_open:
            object_window_rows(*window, watchdog, pass, first, folder.path(), configuration);
            break;
        default:
            list_rows(*window, watchdog, pass, first, files);
        }
        if (first) {
            watchdog.step(QStringLiteral("deleting the bound views"));
            if (TView_list* still = bound_page(*window))
                delete_page(*window, *still);
        }
    }
    window.reset();
    run_event_loop_for(10);
}

std::vector<route_part> every_route_part()
{
    std::vector<route_part> parts;
    for (const bool coating_design : {false, true})
        for (const removal_route route :
             {removal_route::delete_all, removal_route::open_fewer, removal_route::load_and_script,
              removal_route::import_with_clear, removal_route::convert_superlattices, removal_route::set_loads,
              removal_route::object_window_open})
            parts.push_back({coating_design, route});
    return parts;
}

INSTANTIATE_TEST_SUITE_P(engine_windows, removal_route_sweep_test, testing::ValuesIn(every_route_part()),
                         [](const testing::TestParamInfo<route_part>& info) {
                             return std::string(info.param.coating_design ? "coating_design_window"
                                                                          : "engine_window") +
                                    "_" + route_name(info.param.route);
                         });

}  // namespace
