// Drags from the engine window's object tree, begun by the mouse on the tree: each carries what a
// drag from the object's list carries, a view page takes it, and its end on the page makes the
// element that shows the object, which then keeps the object from being deleted.

#include "frontend/tests/every_kind_configuration.h"

#include "engine/keldo_98_main.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_drop_targets.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/kkr_suscept.h"
#include "materials/material_drop_targets.h"
#include "materials/susceptibility_controller.h"
#include "objects/generic_keldo_object.h"
#include "objects/generic_list.h"
#include "objects/grid_drag.h"
#include "objects/model_flags.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_drop_targets.h"
#include "test_support/drop_events.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/generic_view.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QTreeWidget>

#include <map>

namespace {

// The text a refused deletion puts among the scripted dialogs' messages. The second test compares
// the whole message list with it, so it must match to the letter.
const QString in_use = QStringLiteral("Object used in view - delete operation not allowed!");

// Delivers the event synchronously, so its effects can be checked as soon as this returns. The
// position is in the widget's own coordinates, and held names the buttons down after the event:
// left for a press or a move, none for the release.
void send_mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}


// The engine program is started once for the suite, while each test gets a new window with a new
// view page and an empty dialog record, so counts and messages do not carry over between tests.
class object_tree_drag_test : public testing::Test {
protected:
    static void SetUpTestSuite() { start_engine_program_once(); }

    void SetUp() override
    {
        window = make_engine_window(false);
        window->resize(1280, 800);
        window->show();
        window->views->grid_row = 0;
        window->views->new_item(QString());
        page = window->views->page(window->views->count() - 1);
        ASSERT_NE(page, nullptr);
        // Rows count from 1 here, so the last page, at index count - 1, is selected by row count.
        window->views->grid_row = window->views->count();
        window->show_object_tree();
        scripted_dialogs().clear();
    }

    void TearDown() override
    {
        window.reset();
        // No event loop runs between the tests, so objects waiting for deleteLater are deleted
        // here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        reset_model_flags();
    }

    // A material of the kind appended to the materials list under the name, with its tree node.
    generic_keldo_object& new_material(const QString& type_text, const QString& name)
    {
        Tdf_list& materials = *window->the_df_list;
        materials.grid_row = 0;
        materials.new_item(type_text);
        generic_keldo_object& made = *materials.item(materials.count() - 1);
        rename_object(made, name);
        // Refreshes the tree after the rename, since drag_onto_the_page needs the object's node
        // and fails without one.
        window->update_object_tree();
        return made;
    }

    // The object's node dragged by the mouse from the tree: the data of the drag, by format, after
    // the page took it; the drag then ends on the page below its rows (the windowing system here
    // ends a drag at once, with no target).
    std::map<QString, QByteArray> drag_onto_the_page(const generic_keldo_object& object)
    {
        std::map<QString, QByteArray> carried;
        QTreeWidget& tree = *window->object_treeview;
        QWidget& viewport = *tree.viewport();
        QWidget& page_grid = *page->window_parts()->grid->viewport();
        // An ASSERT cannot be used in a function that returns a value, hence the EXPECT followed
        // by an explicit return. The caller then gets an empty map, and its own format checks fail
        // too.
        EXPECT_NE(object.my_tree_node, nullptr) << qPrintable(object.name());
        if (!object.my_tree_node)
            return carried;
        // The node's rectangle is in viewport coordinates, so the node has to be scrolled into
        // view before its centre can be clicked.
        tree.scrollToItem(object.my_tree_node);
        const QPoint at = tree.visualItemRect(object.my_tree_node).center();
        send_mouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
        EXPECT_EQ(tree.currentItem(), object.my_tree_node) << qPrintable(object.name());
        // Goes one pixel past the distance at which a press becomes a drag: with a distance of 10
        // the mouse moves 11 pixels, sideways, so that it stays at the height of the node's row.
        send_mouse(viewport, QEvent::MouseMove, at + QPoint(QApplication::startDragDistance() + 1, 0), Qt::LeftButton);
        // The drag is looked up as a child of the tree, and its data must be read before the
        // deferred deletions at the end of this function.
        const QList<QDrag*> started = tree.findChildren<QDrag*>();
        EXPECT_EQ(started.size(), 1) << qPrintable(object.name());
        if (started.size() == 1) {
            const QMimeData& data = *started[0]->mimeData();
            for (const QString& format : data.formats())
                carried[format] = data.data(format);
            EXPECT_TRUE(takes_drop(page_grid, data, QPoint(5, 5))) << qPrintable(object.name());
            window->object_treeviewEndDrag(&page_grid, 5, 1000000);
        }
        send_mouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
        window->kill_last_object();
        // Clears away the finished drag; one left under the tree would be found again by the next
        // call, which expects exactly one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return carried;
    }

    std::unique_ptr<TKELDO_98_main> window;
    // Borrowed from the window's views: set in SetUp and not to be used once TearDown has reset
    // the window.
    TView_list* page = nullptr;
    rejecting_modal_dialogs dialogs;
};

TEST_F(object_tree_drag_test, a_node_dragged_onto_a_view_page_carries_its_list_drag_and_becomes_its_view)
{
    generic_keldo_object& material = new_material(QStringLiteral("Dielectric function model"), QStringLiteral("dragged material"));
    ASSERT_GT(window->the_spectra->count(), 0);
    ASSERT_GT(window->stacks->count(), 0);
    Tlayer_controller& stack = *window->stacks->stack(0);
    ASSERT_GT(stack.count(), 0);

    struct case_ {
        const char* what;
        generic_keldo_object* object;
        // Null where there is no list format to compare, as for the layer; the tree's own format
        // is checked in every case.
        const char* list_format;
        const char* element_type;
    };
    const case_ cases[] = {
        {"material", &material, material_drag_format, "Field view"},
        {"spectrum", window->the_spectra->item(0), spectrum_drag_format, "Field view"},
        {"layer stack", &stack, layer_stack_drag_format, "Layer stack view"},
        {"layer", stack.item(0), nullptr, "Layer view"},
    };
    for (const case_& c : cases) {
        // The cases share one page and their elements pile up: the first drag finds 0 elements and
        // must make element 0, the fourth finds 3 and must make element 3.
        const int32_t before = page->count();
        const std::map<QString, QByteArray> carried = drag_onto_the_page(*c.object);
        const QByteArray name = c.object->name().toUtf8();
        // at() throws on a missing key, so a missing format is turned into an empty array, which
        // fails the comparison with the name instead.
        EXPECT_EQ(carried.count(tree_object_drag_format) ? carried.at(tree_object_drag_format) : QByteArray(), name)
            << c.what;
        if (c.list_format) {
            EXPECT_EQ(carried.count(c.list_format) ? carried.at(c.list_format) : QByteArray(), name) << c.what;
        }
        // Stops the test if no element was added, because the next line reads the element at that
        // index.
        ASSERT_EQ(page->count(), before + 1) << c.what;
        EXPECT_EQ(page->element(before)->type_spec.text(), QLatin1String(c.element_type)) << c.what;
    }

    // The element made from the material's node shows it: the material stays.
    Tdf_list& materials = *window->the_df_list;
    const int32_t count = materials.count();
    // Selects the last material, the one new_material appended and the first case dragged.
    materials.grid_row = count;
    materials.delete_item();
    EXPECT_EQ(materials.count(), count);
    EXPECT_TRUE(scripted_dialogs().messages().contains(in_use)) << qPrintable(scripted_dialogs().messages().join(u'|'));
}

TEST_F(object_tree_drag_test, a_kramers_kronig_term_stays_while_a_view_shows_its_inner_material)
{
    auto& model = dynamic_cast<nv_df_model&>(new_material(QStringLiteral("Dielectric function model"), QStringLiteral("outer")));
    nv_susceptibility_controller& terms = *model.suscept_list;
    terms.grid_row = 0;
    terms.new_item(QStringLiteral("KKR susceptibility"));
    ASSERT_EQ(terms.count(), 1);
    auto& term = dynamic_cast<KKR_suscept&>(*terms.term(0));
    window->update_object_tree();

    // What is dragged is the material inside the term, not the term itself, yet the view of it
    // must block the deletion of the term that holds it.
    const std::map<QString, QByteArray> carried = drag_onto_the_page(*term.the_kkr_df);
    EXPECT_EQ(carried.count(material_drag_format) ? carried.at(material_drag_format) : QByteArray(),
              term.the_kkr_df->name().toUtf8());
    ASSERT_EQ(page->count(), 1);
    EXPECT_EQ(page->element(0)->type_spec.text(), QStringLiteral("Field view"));

    terms.grid_row = 1;
    terms.delete_item();
    EXPECT_EQ(terms.count(), 1);
    // Equality, not just containment: the refusal must be reported once, with no other message
    // since SetUp cleared the record.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{in_use});

    // Without the view the term goes, and the page draws.
    page->grid_row = 1;
    // Removes the only element, in row 1, so that the same deletion of the term, refused above,
    // now goes through.
    page->delete_item();
    ASSERT_EQ(page->count(), 0);
    terms.grid_row = 1;
    terms.delete_item();
    EXPECT_EQ(terms.count(), 0);
    // Nothing is compared after this: updating, plotting and a short run of the event loop must
    // simply get through with the term and its inner material gone.
    window->update_data();
    window->update_plot();
    run_event_loop_for(1);
}

}  // namespace
