// Every object of a configuration holding one of every kind, deleted through its own list's delete
// operation with its window open beside the object tree: first while a view element bound to it is
// shown, then, with those elements gone, while the pages of every element kind are shown. After
// each deletion every view page is drawn and the model recomputed (in one of the test's parts,
// which run side by side). A deletion is either refused
// with a message saying the object is in use, or leaves nothing that still points at the object
// (the sanitizers see any use of it).

#include "frontend/tests/every_kind_configuration.h"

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
#include "materials/df_list.h"
#include "materials/material_kinds.h"
#include "objects/model_flags.h"
#include "objects/nv_generic_keldo_object.h"
#include "spectra/distribution_list.h"
#include "spectra/spectra_list.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/view_list.h"
#include "views/views_list.h"
#include "engine/movrel_designer.h"

#include <QRegularExpression>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The messages with which a list refuses to delete an object that is in use.
const QRegularExpression in_use_message(
    QStringLiteral("^(Object (cannot|could not) be deleted|Object used in view - delete operation not allowed!|"
                   "Error! You tried to delete a dielectric function which is still used by a layer\\.)"));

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
};

class deletion_sweep_test : public testing::TestWithParam<sweep_part> {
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

    // Every page drawn in turn in the event loop, then the model recomputed.
    void draw_every_page_and_recompute(TKELDO_98_main& window)
    {
        draw_every_view_page(window);
        window.update_data();
        window.update_plot();
        run_event_loop_for(1);
    }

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
                        for (const QString& text : said)
                            EXPECT_TRUE(in_use_message.match(text).hasMatch())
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

    // The page's elements deleted through its list, then the page through the list of pages.
    void delete_page(TKELDO_98_main& window, TView_list& page)
    {
        scripted_dialogs().clear();
        while (page.count() > 0) {
            const int32_t before = page.count();
            page.grid_row = page.count();
            page.delete_item();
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
    int deletions_ = 0;
};

TEST_P(deletion_sweep_test, every_object_is_deleted_or_refused_as_in_use)
{
    const bool coating_design = GetParam().coating_design;
    hang_watchdog watchdog(std::chrono::seconds(300));
    watchdog.step(QStringLiteral("building the configuration"));
    std::unique_ptr<TKELDO_98_main> window = make_engine_window(coating_design);
    window->resize(1280, 800);
    window->show();
    add_every_kind(*window, watchdog);
    window->show_object_tree();
    ASSERT_FALSE(window->object_treeview->isHidden());

    // A page of its own with an element bound to every object, shown in the main view.
    window->views->grid_row = 0;
    window->views->new_item(QString());
    TView_list* bound_page = window->views->page(window->views->count() - 1);
    ASSERT_NE(bound_page, nullptr);
    rename_object(*bound_page, QStringLiteral("bound views"));
    watchdog.step(QStringLiteral("binding views"));
    bind_views_to_every_object(*window, *bound_page);
    window->views->grid_row = window->views->count();
    std::printf("%d elements bound to objects\n", int(bound_page->count()));
    EXPECT_GT(bound_page->count(), 50);
    draw_every_page_and_recompute(*window);
    scripted_dialogs().clear();

    watchdog.step(QStringLiteral("first sweep"));
    const sweep_counts bound_shown = sweep(*window, watchdog);
    std::printf("views bound to every object: %d deleted, %d refusals\n", bound_shown.deleted, bound_shown.refused);
    EXPECT_GT(bound_shown.refused, 100);

    // Without the bound views most objects go; the pages of every element kind stay shown.
    watchdog.step(QStringLiteral("deleting the bound views"));
    delete_page(*window, *bound_page);
    const sweep_counts unbound = sweep(*window, watchdog);
    std::printf("without them: %d deleted, %d refusals\n", unbound.deleted, unbound.refused);
    EXPECT_GT(bound_shown.deleted + unbound.deleted, 100);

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

std::vector<sweep_part> every_sweep_part()
{
    std::vector<sweep_part> parts;
    for (int i = 0; i < engine_window_parts; ++i)
        parts.push_back({false, i, engine_window_parts});
    for (int i = 0; i < coating_design_parts; ++i)
        parts.push_back({true, i, coating_design_parts});
    return parts;
}

INSTANTIATE_TEST_SUITE_P(engine_windows, deletion_sweep_test, testing::ValuesIn(every_sweep_part()),
                         [](const testing::TestParamInfo<sweep_part>& info) {
                             const sweep_part& part = info.param;
                             return std::string(part.coating_design ? "coating_design_window" : "engine_window") +
                                    "_" + std::to_string(part.index + 1) + "_of_" + std::to_string(part.parts);
                         });

}  // namespace
