// Rows of the engine's lists dragged onto its real windows: each window takes the drag's format over
// it (the enter, move and drop events a drag sends) and the list the drag started from makes the
// drop's effect there.

#include "engine/tests/engine_window_fixture.h"
#include "engine/tests/movrel_designer_fixture.h"

#include "fitting/color_box.h"
#include "fitting/final_number_list.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/function_list.h"
#include "fitting/slider.h"
#include "fitting/special_computations_list.h"
#include "foundation/running_work.h"
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/integral_quantity.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/material_drop_targets.h"
#include "materials/susceptibility_controller.h"
#include "materials/term_drag.h"
#include "objects/fields/color_factors.h"
#include "objects/object_form.h"
#include "spectra/el_spectrum.h"
#include "spectra/electric_field_distribution.h"
#include "spectra/pl_absorption_distribution.h"
#include "spectra/pl_spectrum.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_drop_targets.h"
#include "test_support/drop_events.h"
#include "views/layer_stack_view.h"
#include "views/field_view.h"
#include "views/int_quant_view.h"
#include "views/parameter_views.h"
#include "views/value_views.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Sends what a drag of the data in the format sends to the widget under the mouse: enter and move
// at the point, then the drop; true when the widget took all three.
bool drag_and_drop_on(QWidget& widget, const char* format, QPoint at = {5, 5})
{
    // The payload is a fixed "1", not the dragged row. These events show just that the window
    // accepts the format; the tests then set grid_row on the source list and call its gridEndDrag
    // themselves to get the effect. The two halves of a drag are thus tested separately.
    QMimeData data;
    data.setData(QLatin1String(format), QByteArray("1"));
    return takes_drop(widget, data, at);
}

// The left button is named as the changed button for moves as well as for the press and release,
// so held is what tells them apart: left while the button is down, none at the release. The event
// is delivered synchronously, so whatever the widget does with it is finished when this returns
// and can be checked at once.
void send_mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// The drags the grid started (the windowing system here ends each at once, with no target).
QList<QDrag*> drags_of(QTableView& grid)
{
    // The search goes through the grid's children at any depth, so a drag is found whether its
    // source is the grid or its viewport. A drag that has ended stays a child until its deferred
    // deletion is carried out, which is why it can still be examined here.
    return grid.findChildren<QDrag*>();
}

// The tests share one window holding the demo configuration. The accessors look their object up
// afresh at each call and own nothing, so a reference kept from one of them lasts just as long as
// the item stays in its list.
class drop_targets_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // The base creates the window that the next two lines work on, so it has to run first. The
        // page's grid is set last, once the configuration it shows exists.
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        page().set_grid();
    }
    void TearDown() override
    {
        // Each fit parameter owns its slider, a window of its own that a test may have left open.
        // The sliders go while the parameter list can still be reached through the window, before
        // the base takes its part down.
        for (const auto& fp : window->fit_parameters->items)
            fp->the_slider.reset();
        engine_window_test::TearDown();
    }

    TView_list& page() { return *window->views->selected_page(); }
    // Drops and their points belong to the viewport, the child of the table that shows the cells,
    // and not to the table widget around it.
    QWidget& page_grid() { return *page().grid->viewport(); }
    // New elements are appended, so this is the view a drop has just made. The page must hold at
    // least one element, otherwise the index would be -1.
    generic_view* last_element() { return page().element(page().count() - 1); }
    // Index 0 here is row 1 in the list's grid, since row 0 is the header. A test that sets
    // grid_row to 1 on the stacks or the spectra therefore drags the object that standard() or
    // spectrum() returns.
    Tlayer_controller& standard() { return *window->stacks->stack(0); }
    TSpectrum_simulation& spectrum() { return *window->the_spectra->spectrum(0); }
    Tfit_parameter_list& fits() { return *window->fit_parameters; }
    // The window of the engine's optical functions, shown.
    Tv_function_list& functions_window()
    {
        // Showing comes before the window is asked for, so callers get one that is on the screen.
        // A window of another type makes the reference cast throw, which fails the test.
        window->the_functions->show();
        return dynamic_cast<Tv_function_list&>(*window->the_functions->object_window());
    }
    // A new spectrum of the kind, the last of the list.
    template <class Kind>
    Kind& new_spectrum(const QString& type)
    {
        // The search runs from the front and returns the first spectrum that casts to Kind, so the
        // result is the new one provided the list held none of that kind before. An EL spectrum
        // also casts to the PL class: asking for a PL spectrum while an EL one is in the list
        // could return the EL one.
        window->the_spectra->new_item(type);
        for (int32_t i = 0; i < window->the_spectra->count(); ++i)
            if (auto* made = dynamic_cast<Kind*>(window->the_spectra->spectrum(i)))
                return *made;
        // A reference cannot stand for "not found", so a missing spectrum ends the test with an
        // exception.
        throw std::runtime_error("no spectrum of the kind");
    }
    // Returns the row in the list's grid, one more than the item's index because of the header:
    // the material at index 2 gives 3. Callers that need the item itself subtract 1 again. An
    // unknown name gives -1, which the callers do not check; they pass names from the demo
    // configuration.
    int32_t material_row(const QString& name)
    {
        for (int32_t i = 0; i < window->the_df_list->count(); ++i)
            if (window->the_df_list->item(i)->name() == name)
                return i + 1;
        return -1;
    }
    // A spectrum window on the screen at a known place.
    TSpectrum_simulation& placed_spectrum_window()
    {
        // The expected slider positions are computed from this window's global coordinates, so it
        // has to be placed and visible before a drop. Tests that use it hide it again at their
        // end.
        spectrum().setGeometry(100, 100, 400, 300);
        spectrum().show();
        return spectrum();
    }
};

// Two things are checked for each window: that the lookup a source list can use finds the target
// interface from the widget, and that the widget accepts the drag's events. Either could fail
// alone, for instance a label that takes the drag but has no luminescence spectrum among its
// parents.
TEST_F(drop_targets_test, each_kind_of_target_is_a_real_window_that_takes_its_drags_format)
{
    // A list of its own, outside the engine window. It is declared before the table because the
    // table keeps a pointer to its grid's viewport.
    Tfunction_list older_functions;
    TPL_Spectrum_Simulation& pl = new_spectrum<TPL_Spectrum_Simulation>(QStringLiteral("PL spectrum"));
    TEL_Spectrum_Simulation& el = new_spectrum<TEL_Spectrum_Simulation>(QStringLiteral("EL spectrum"));
    // The slider is a target here, so it has to be open before the table is filled. The argument
    // is the parameter's index from 0, not its grid row.
    Tslider* slider = fits().open_slider(0);
    ASSERT_NE(slider, nullptr);

    struct case_ {
        const char* what;
        QWidget* widget;
        const char* format;
        // Whether the drop on the widget reaches the interface.
        std::function<bool(QWidget&)> finds;
    };
    // The lookup differs with the kind of window: the grids are asked through their viewport,
    // spectrum and slider windows through a search that also takes a point, and the luminescence
    // labels through the nearest parent that has the interface.
    const case_ cases[] = {
        {"main view picture", window->Image1, material_drag_format,
         [](QWidget& w) { return dynamic_cast<engine_view_image_drop_target*>(&w) != nullptr; }},
        {"view page grid", &page_grid(), layer_stack_drag_format,
         [](QWidget& w) { return grid_drop_target<view_list_stack_drop_target>(&w) != nullptr; }},
        {"optical functions window", functions_window().grid->viewport(), spectrum_drag_format,
         [](QWidget& w) { return grid_drop_target<function_list_drop_target>(&w) != nullptr; }},
        {"older optical functions form", older_functions.grid->viewport(), material_drag_format,
         [](QWidget& w) { return grid_drop_target<function_list_drop_target>(&w) != nullptr; }},
        {"spectrum window", &spectrum(), fit_parameter_drag_format,
         [](QWidget& w) {
             QPoint at;
             return drop_window<spectrum_window_drop_target>(&w, at) != nullptr;
         }},
        {"spectrum window, a term", &spectrum(), term_drag_format,
         [](QWidget& w) {
             QPoint at;
             return drop_window<spectrum_window_drop_target>(&w, at) != nullptr;
         }},
        {"slider", slider, fit_parameter_drag_format,
         [](QWidget& w) {
             QPoint at;
             return drop_window<slider_window_drop_target>(&w, at) != nullptr;
         }},
        {"PL stack label", pl.head_panel.stack_name, layer_stack_drag_format,
         [](QWidget& w) { return nearest<photoluminescence_stack_drop_target>(w.parent()) != nullptr; }},
        {"EL stack label", el.head_panel.stack_name, layer_stack_drag_format,
         [](QWidget& w) { return nearest<photoluminescence_stack_drop_target>(w.parent()) != nullptr; }},
    };
    // Expectations instead of assertions let the remaining windows be checked after one has
    // failed, and the text names the window concerned.
    for (const case_& c : cases) {
        EXPECT_TRUE(c.finds(*c.widget)) << c.what;
        EXPECT_TRUE(drag_and_drop_on(*c.widget, c.format)) << c.what;
    }
    // Windows that take drags by their format refuse others.
    EXPECT_FALSE(drag_and_drop_on(spectrum(), material_drag_format));
    // The same grid took a layer stack in the table above, so the refusal here depends on the
    // format and not on the widget.
    EXPECT_FALSE(drag_and_drop_on(page_grid(), fit_parameter_drag_format));
    EXPECT_FALSE(drag_and_drop_on(*pl.head_panel.stack_name, material_drag_format));
    // A plain simulation is no photoluminescence target.
    EXPECT_EQ(nearest<photoluminescence_stack_drop_target>(spectrum().head_panel.stack_name->parent()), nullptr);
}

// A material adds three functions (n, k and alpha) and a spectrum two (simulated and measured), in
// that order. The comparison with exactly five names also shows that the drop events alone add
// nothing; the additions come from gridEndDrag.
TEST_F(drop_targets_test, materials_and_spectra_on_the_functions_grid_add_their_functions)
{
    QWidget& grid = *functions_window().grid->viewport();
    nv_function_list& functions = *window->the_functions;
    // Names are collected from this index on, so functions already in the list do not disturb the
    // comparison.
    const int32_t before = functions.no_items();

    ASSERT_TRUE(drag_and_drop_on(grid, material_drag_format));
    window->the_df_list->grid_row = material_row(demo_glass_name);
    window->the_df_list->gridEndDrag(&grid, 5, 5);
    ASSERT_TRUE(drag_and_drop_on(grid, spectrum_drag_format));
    window->the_spectra->grid_row = 1;
    window->the_spectra->gridEndDrag(&grid, 5, 5);

    QStringList made;
    for (int32_t i = before; i < functions.no_items(); ++i)
        made << functions.function_name(i);
    // The expected texts use the spectrum's present name, because the functions address their
    // spectrum by name.
    const QString r = spectrum().name();
    EXPECT_EQ(made, (QStringList{demo_glass_name + "(n at 500 nm)", demo_glass_name + "(k at 500 nm)",
                                 demo_glass_name + "(alpha at 500 nm)", r + "(Simulated value at 500 nm)",
                                 r + "(Measured value at 500 nm)"}));
    // The engine evaluates what was added: the glass has no absorption and its index at 500 nm.
    EXPECT_NEAR(functions.function_value(before), demo_glass_index, 0.01);
    // The functions follow the order of the names, so before is n and before + 1 is k. The index
    // is compared with a tolerance of 0.01, while k is expected to be exactly zero.
    EXPECT_EQ(functions.function_value(before + 1), 0.0f);
}

TEST_F(drop_targets_test, a_stack_on_a_page_grid_becomes_a_layer_stack_view_of_it)
{
    ASSERT_TRUE(drag_and_drop_on(page_grid(), layer_stack_drag_format));
    // Counted after the events and before gridEndDrag, so the one added element can be put down to
    // the list's part of the drop.
    const int32_t elements = page().count();
    window->stacks->grid_row = 1;
    window->stacks->gridEndDrag(&page_grid(), 5, 5);
    ASSERT_EQ(page().count(), elements + 1);
    auto* shown = dynamic_cast<layer_stack_view*>(last_element());
    ASSERT_NE(shown, nullptr);
    // The pointers are compared, not just the names: the view has to refer to the stack in the
    // list and not to a copy or a namesake.
    EXPECT_EQ(shown->the_object, &standard());
    EXPECT_EQ(shown->name(), standard().name());
}

// Where the drop lands decides its effect. On the row of a field view it changes which object that
// view shows, and the page keeps its length; below the last row it adds a new view.
TEST_F(drop_targets_test, materials_spectra_and_term_values_on_a_page_grid_reach_the_row_under_the_point)
{
    TView_list& shown = page();
    shown.create_element(QStringLiteral("Field view"));
    shown.set_grid();
    // The table's own rows count from 0 and match the element's index, whereas the lists' grid_row
    // counts from 1. The new field view is the last element, hence count - 1.
    const int32_t row = shown.count() - 1;
    QTableView& grid = *shown.grid;
    QWidget& cells = *grid.viewport();
    // The point is halfway down the row, away from its borders: a row that starts at 40 and is 20
    // high gives y = 50. The grid was set again after the element was created so that this row
    // exists and has a position.
    const QPoint on_row(5, grid.rowViewportPosition(row) + grid.rowHeight(row) / 2);

    ASSERT_TRUE(drag_and_drop_on(cells, material_drag_format, on_row));
    window->the_df_list->grid_row = material_row(demo_glass_name);
    window->the_df_list->gridEndDrag(&cells, on_row.x(), on_row.y());
    auto& field = dynamic_cast<field_view&>(*shown.element(row));
    EXPECT_EQ(field.the_field, window->the_df_list->item(material_row(demo_glass_name) - 1));

    ASSERT_TRUE(drag_and_drop_on(cells, spectrum_drag_format, on_row));
    window->the_spectra->grid_row = 1;
    window->the_spectra->gridEndDrag(&cells, on_row.x(), on_row.y());
    EXPECT_EQ(field.the_field, &spectrum());
    // Both drops went to the same element, so the page must not have grown: with the new view at
    // index 4 the count stays 5.
    EXPECT_EQ(shown.count(), row + 1);

    // A term's value column below the rows: a parameter view of that parameter.
    auto* ito = dynamic_cast<nv_df_model*>(window->the_df_list->item(material_row(demo_ito_name) - 1));
    ASSERT_NE(ito, nullptr);
    ASSERT_TRUE(drag_and_drop_on(cells, term_drag_format));
    // The point lies 300 pixels below the top of the last row, past the rows, so no existing view
    // is meant. The arguments are the term's index from 0 and the column; column 4 is the first
    // that holds a value.
    term_end_drag(*ito, 1, 4, &cells, {5, grid.rowViewportPosition(row) + 300});
    ASSERT_EQ(shown.count(), row + 2);
    EXPECT_NE(dynamic_cast<parameter_view*>(last_element()), nullptr);
}

// A luminescence spectrum and its absorption each keep a pointer to a stack and a label with its
// name. A drop on the spectrum's label has to change both, or the two would be computed for
// different stacks.
TEST_F(drop_targets_test, a_stack_on_a_luminescence_label_is_used_by_the_spectrum_and_its_absorption)
{
    Tlayer_controller* other = window->stacks->new_layer_stack();
    ASSERT_NE(other, nullptr);
    other->change_name(QStringLiteral("Other"));
    for (const QString& type : {QStringLiteral("PL spectrum"), QStringLiteral("EL spectrum")}) {
        TPL_Spectrum_Simulation& luminescence = new_spectrum<TPL_Spectrum_Simulation>(type);
        QLabel& label = *luminescence.head_panel.stack_name;
        ASSERT_TRUE(drag_and_drop_on(label, layer_stack_drag_format));
        // The new stack was appended, so the last row is its row: with two stacks that is row 2,
        // index 1.
        window->stacks->grid_row = window->stacks->count();
        window->stacks->gridEndDrag(&label, 3, 3);
        EXPECT_EQ(luminescence.layer_stack, other) << type.toStdString();
        EXPECT_EQ(luminescence.absorption->layer_stack, other) << type.toStdString();

        // Going back to the first stack shows that a later drop replaces an earlier one, and that
        // the labels follow as well as the pointers.
        window->stacks->grid_row = 1;
        window->stacks->gridEndDrag(&label, 3, 3);
        EXPECT_EQ(label.text(), standard().name()) << type.toStdString();
        EXPECT_EQ(luminescence.absorption->stack_label->text(), standard().name()) << type.toStdString();
        EXPECT_EQ(luminescence.absorption->layer_stack, &standard()) << type.toStdString();
        // The spectrum has to go before the next pass, because new_spectrum returns the first
        // match and would otherwise hand back the PL spectrum when the EL one is wanted. The
        // references luminescence and label are invalid after this line.
        window->the_spectra->grid_row = window->the_spectra->count();
        window->the_spectra->delete_item_no_question();
    }
}

TEST_F(drop_targets_test, a_stack_on_a_pl_label_is_flattened_upside_down_while_the_configuration_is_usable)
{
    TPL_Spectrum_Simulation& pl = new_spectrum<TPL_Spectrum_Simulation>(QStringLiteral("PL spectrum"));
    // Collects the addresses of the layers in their flattened order, so that two orders can be
    // compared layer by layer even if some layers have equal contents.
    const auto flattened_order = [this] {
        std::vector<const simple_layer*> order;
        for (const flattened_layer& layer : standard().simple_layer_list.layers)
            order.push_back(layer.entry);
        return order;
    };
    window->stacks->grid_row = 1;
    window->stacks->gridEndDrag(pl.head_panel.stack_name, 3, 3);
    const std::vector<const simple_layer*> dropped = flattened_order();
    // Flattening the stack again with false gives the normal order to compare with. It also leaves
    // the stack in that order, which the check further down relies on.
    standard().prepare_layer_list(false);
    const std::vector<const simple_layer*> normal = flattened_order();
    std::vector<const simple_layer*> upside_down = normal;
    std::reverse(upside_down.begin(), upside_down.end());
    // With a single layer the reversed order would equal the normal one and the next comparison
    // would prove nothing.
    ASSERT_GE(dropped.size(), 3u);
    EXPECT_EQ(dropped, upside_down);

    // Without a usable configuration the stack is only taken; the panel itself is no drop point.
    configuration_still_ok = false;
    // The list was last flattened in the normal order. If this drop flattened the stack, the order
    // would be upside down again, so an unchanged order shows that the step was left out.
    window->stacks->gridEndDrag(pl.head_panel.stack_name, 3, 3);
    EXPECT_EQ(flattened_order(), normal);
    // The flag is global, so it is set back before anything else runs. It also ensures that the
    // next drop is ignored because of where it lands and not because the configuration is
    // unusable.
    configuration_still_ok = true;
    Tlayer_controller* other = window->stacks->new_layer_stack();
    ASSERT_NE(other, nullptr);
    window->stacks->grid_row = window->stacks->count();
    window->stacks->gridEndDrag(pl.head_panel.panel, 3, 3);
    EXPECT_EQ(pl.layer_stack, &standard());
}

// The same slider is followed through several drops: a parameter has one slider, and a further
// drop of its row moves that slider instead of opening another.
TEST_F(drop_targets_test, a_fit_parameter_row_opens_its_slider_at_the_drop_point_or_beside_another_slider)
{
    ASSERT_GE(fits().no_items(), 2);
    TSpectrum_simulation& shown = placed_spectrum_window();
    ASSERT_TRUE(drag_and_drop_on(shown, fit_parameter_drag_format, {50, 60}));
    fits().grid_row = 1;
    fits().gridEndDrag(&shown, 50, 60);
    Tslider* first = fits().items[0]->the_slider.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // The slider's corner goes 3 pixels left of and 4 above the drop point. With the window's
    // contents at (100, 100), the point (50, 60) is (150, 160) on the screen and the slider stands
    // at (147, 156).
    EXPECT_EQ(first->pos(), shown.mapToGlobal(QPoint(50, 60)) - QPoint(3, 4));

    // Onto a child of the spectrum window: the point counts in the window's pixels.
    QWidget& panel = *shown.head_panel.panel;
    // The row is still 1, so this moves the slider that is already open. The point is given in the
    // panel's own pixels and has to be converted from there, which the expected position does
    // through the panel.
    fits().gridEndDrag(&panel, 7, 8);
    EXPECT_EQ(first->pos(), panel.mapToGlobal(QPoint(7, 8)) - QPoint(3, 4));

    // The second row on the first slider: right half, then left half (on its scroll bar).
    ASSERT_TRUE(drag_and_drop_on(*first, fit_parameter_drag_format));
    fits().grid_row = 2;
    // Three quarters of the width lies in the right half, which puts the second slider to the
    // right of the first with their tops level.
    fits().gridEndDrag(first, first->width() * 3 / 4, 5);
    Tslider* second = fits().items[1]->the_slider.get();
    ASSERT_NE(second, nullptr);
    const QRect target = first->frameGeometry();
    // QRect's right() is the last column inside the rectangle, so one more is the first free one:
    // a frame from 147 with a width of 200 ends at 346 and the neighbour starts at 347. The same
    // holds for bottom() below.
    EXPECT_EQ(second->pos(), QPoint(target.right() + 1, target.top()));
    // The drop goes to the scroll bar, a child of the slider, so a point a quarter of the way
    // across the slider is first turned into the bar's pixels. The choice of half must still be
    // made in the slider's pixels, which gives the place below it.
    const QPoint left_half = first->bar->mapFrom(first, QPoint(first->width() / 4, 5));
    fits().gridEndDrag(first->bar, left_half.x(), left_half.y());
    EXPECT_EQ(second->pos(), QPoint(target.left(), target.bottom() + 1));

    // A row on its own slider, and a drop elsewhere, leave the sliders where they are.
    fits().grid_row = 1;
    // A slider cannot be put beside itself, so this must do nothing although the point is in its
    // right half. The next drop goes to a window that is neither a spectrum window nor a slider.
    fits().gridEndDrag(first, first->width() * 3 / 4, 5);
    fits().gridEndDrag(&page(), 5, 5);
    EXPECT_EQ(first->frameGeometry(), target);
    spectrum().hide();
}

// Here the source is a material's term grid. The drop first creates a fit parameter for the term's
// value and then places its slider by the same rules as for a dragged fit parameter row.
TEST_F(drop_targets_test, a_term_value_on_a_spectrum_window_or_a_slider_becomes_a_fit_parameter_with_its_slider)
{
    auto* ito = dynamic_cast<nv_df_model*>(window->the_df_list->item(material_row(demo_ito_name) - 1));
    ASSERT_NE(ito, nullptr);
    TSpectrum_simulation& shown = placed_spectrum_window();
    const int32_t before = fits().no_items();
    // The first value column of the second term (Drude).
    term_end_drag(*ito, 1, 4, &shown, {30, 40});
    ASSERT_EQ(fits().no_items(), before + 1);
    // The list holds pointers to its parameters, so this reference stays valid while further drops
    // make the list longer.
    fit_parameter& made = *fits().items.back();
    EXPECT_EQ(made.mode, target_term);
    // The drag's term argument counts from 0, so 1 must lead to the object term(1) itself.
    EXPECT_EQ(made.suscept, ito->suscept_list->term(1));
    // The new parameter also becomes the chosen row of its list: with three parameters before the
    // drop, grid_row is 4 afterwards.
    EXPECT_EQ(fits().grid_row, fits().no_items());
    ASSERT_NE(made.the_slider, nullptr);
    EXPECT_EQ(made.the_slider->pos(), shown.mapToGlobal(QPoint(30, 40)) - QPoint(3, 4));

    Tslider& beside = *made.the_slider;
    term_end_drag(*ito, 1, 6, &beside, {beside.width() - 2, 3});
    ASSERT_EQ(fits().no_items(), before + 2);
    EXPECT_EQ(fits().items.back()->the_slider->pos(),
              QPoint(beside.frameGeometry().right() + 1, beside.frameGeometry().top()));
    // The same column is dropped a second time and still gives a further parameter, so repeated
    // drops are not merged. The x of 2 is in the left half, which puts the slider below instead of
    // beside.
    term_end_drag(*ito, 1, 6, &beside, {2, 3});
    ASSERT_EQ(fits().no_items(), before + 3);
    EXPECT_EQ(fits().items.back()->the_slider->pos(),
              QPoint(beside.frameGeometry().left(), beside.frameGeometry().bottom() + 1));
    // A label column makes no slider.
    term_end_drag(*ito, 1, 3, &shown, {30, 40});
    EXPECT_EQ(fits().no_items(), before + 3);
    spectrum().hide();
}

// Two functions and two numbers are made so that the dragged row is not the first: a drop that
// ignored grid_row and took the first item would be noticed.
TEST_F(drop_targets_test, function_and_final_number_rows_on_a_page_grid_become_views_bound_to_them)
{
    nv_function_list& functions = *window->the_functions;
    functions.new_function(spectrum().name() + QStringLiteral("(Simulated value at 500 nm)"));
    functions.new_function(spectrum().name() + QStringLiteral("(Measured value at 500 nm)"));
    nv_final_number_list& numbers = *window->final_numbers;
    numbers.new_user_function();
    numbers.new_user_function();
    numbers.items.back()->name = QStringLiteral("Second");

    ASSERT_TRUE(drag_and_drop_on(page_grid(), optical_function_drag_format));
    // grid_row counts from 1, so the number of items is the row of the last one.
    functions.grid_row = functions.no_items();
    functions.gridEndDrag(&page_grid(), 5, 5);
    auto* function_shown = dynamic_cast<optical_function_view*>(last_element());
    ASSERT_NE(function_shown, nullptr);
    EXPECT_EQ(function_shown->the_quantity, functions.items.back().get());

    ASSERT_TRUE(drag_and_drop_on(page_grid(), final_number_drag_format));
    numbers.grid_row = numbers.no_items();
    numbers.gridEndDrag(&page_grid(), 5, 5);
    auto* number_shown = dynamic_cast<final_number_view*>(last_element());
    ASSERT_NE(number_shown, nullptr);
    EXPECT_EQ(number_shown->the_quantity, numbers.items.back().get());

    // Rows without an item, and other windows, make nothing.
    const int32_t elements = page().count();
    // One row past the last item stands for an empty row of the grid, and the drop has to cope
    // with it without reading beyond the list.
    numbers.grid_row = numbers.no_items() + 1;
    numbers.gridEndDrag(&page_grid(), 5, 5);
    functions.grid_row = 1;
    // This row does hold a function, so nothing may be made here because of the window: the main
    // picture does not take function rows.
    functions.gridEndDrag(window->Image1, 5, 5);
    EXPECT_EQ(page().count(), elements);
    // The ignored drops must be silent as well, with no message to the user.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('\n').toStdString();
}

// Here the drag starts from real mouse events in the grid, the other end from the tests above: how
// far the mouse must move, and which format and row the drag then carries.
TEST_F(drop_targets_test, a_left_press_and_a_move_drag_the_row_of_the_function_final_number_and_fit_parameter_grids)
{
    nv_function_list& functions = *window->the_functions;
    functions.new_function(QStringLiteral("R(Simulated value at 500 nm)"));
    functions.new_function(QStringLiteral("R(Measured value at 500 nm)"));
    window->final_numbers->new_user_function();
    window->final_numbers->new_user_function();
    window->final_numbers->show();
    fits().show();
    fits().set_grid();
    auto& numbers_window = dynamic_cast<Tv_final_number_list&>(*window->final_numbers->object_window());

    struct case_ {
        const char* what;
        QTableView* grid;
        const char* format;
        // The pixels the mouse must move before a drag starts: a fixed 5 for the function and
        // number grids, the application's own setting for the fit parameters.
        int distance;
    };
    const case_ cases[] = {
        {"optical functions", functions_window().grid, optical_function_drag_format, 5},
        {"final numbers", numbers_window.grid, final_number_drag_format, 5},
        {"fit parameters", fits().grid, fit_parameter_drag_format, QApplication::startDragDistance()},
    };
    for (const case_& c : cases) {
        QWidget& viewport = *c.grid->viewport();
        // The table's row 1 is the second row, away from the first so that a wrong row shows in
        // the data. The x is 5 pixels inside column 2 and the y is the middle of the row.
        const QPoint second_row(c.grid->columnViewportPosition(2) + 5,
                                c.grid->rowViewportPosition(1) + c.grid->rowHeight(1) / 2);
        send_mouse(viewport, QEvent::MouseButtonPress, second_row, Qt::LeftButton);
        // One pixel short of the limit: for a distance of 5 the mouse has moved 4, which is still
        // a click. The next move reaches exactly 5 and must start the drag.
        send_mouse(viewport, QEvent::MouseMove, second_row + QPoint(c.distance - 1, 0), Qt::LeftButton);
        EXPECT_TRUE(drags_of(*c.grid).isEmpty()) << c.what;
        send_mouse(viewport, QEvent::MouseMove, second_row + QPoint(c.distance, 0), Qt::LeftButton);
        const QList<QDrag*> started = drags_of(*c.grid);
        ASSERT_EQ(started.size(), 1) << c.what;
        // The data is the row as text, counted from 1 like grid_row, so the table's row 1 is sent
        // as "2".
        EXPECT_EQ(started[0]->mimeData()->data(QLatin1String(c.format)), QByteArray("2")) << c.what;
        send_mouse(viewport, QEvent::MouseButtonRelease, second_row, Qt::NoButton);
        // Ended drags wait for deferred deletion, which ordinary event processing does not carry
        // out at this point. Asking for it by its type removes them before the next grid is tried.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    window->final_numbers->hide();
    window->the_functions->hide();
    fits().hide();
}

// These grids accept by being a list window, whatever the format. That is no promise of an effect,
// which the list the drag started from decides when the drag ends.
TEST_F(drop_targets_test, the_function_final_number_and_spectra_windows_take_any_drag)
{
    window->final_numbers->show();
    auto& numbers_window = dynamic_cast<Tv_final_number_list&>(*window->final_numbers->object_window());
    for (const char* format : {material_drag_format, fit_parameter_drag_format, layer_stack_drag_format}) {
        EXPECT_TRUE(drag_and_drop_on(*numbers_window.grid->viewport(), format)) << format;
        EXPECT_TRUE(drag_and_drop_on(*functions_window().grid->viewport(), format)) << format;
        EXPECT_TRUE(drag_and_drop_on(*window->the_spectra->grid->viewport(), format)) << format;
    }
    window->final_numbers->hide();
    window->the_functions->hide();
}

TEST_F(drop_targets_test, a_study_on_the_main_view_picture_gets_a_view_there)
{
    nv_special_computations_list& studies = *window->the_special_computations;
    // Row 0 is the header, so no study is chosen when the new one is made.
    studies.grid_row = 0;
    studies.new_item(QStringLiteral("Color box"));
    ASSERT_GE(studies.no_items(), 1);
    ASSERT_TRUE(drag_and_drop_on(*window->Image1, special_computation_drag_format));
    const int32_t elements = page().count();
    studies.grid_row = 1;
    studies.gridEndDrag(window->Image1, 10, 20);
    ASSERT_EQ(page().count(), elements + 1);
    auto* shown = dynamic_cast<special_computation_view*>(last_element());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->study, studies.items[0].get());
    // Nothing from the header row, nor on other windows.
    studies.grid_row = 0;
    studies.gridEndDrag(window->Image1, 10, 20);
    studies.grid_row = 1;
    // The row is a valid study again, so this drop is ignored because of the spectrum window and
    // not because of the row.
    studies.gridEndDrag(&spectrum(), 10, 20);
    EXPECT_EQ(page().count(), elements + 1);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('\n').toStdString();
}

// What a page shows stays in its list, whichever way the list would free it ("Delete", "Delete
// all", a list file with fewer items opened in its window): the page never draws a freed object.
TEST_F(drop_targets_test, a_function_final_number_or_study_a_page_shows_is_not_deleted_by_any_route)
{
    const QString in_view = QStringLiteral("Object used in view - delete operation not allowed!");
    const QString in_use =
        QStringLiteral("Object could not be deleted - it is probably still in use by another object.");
    nv_function_list& functions = *window->the_functions;
    nv_final_number_list& numbers = *window->final_numbers;
    nv_special_computations_list& studies = *window->the_special_computations;
    // Each list saved while it holds nothing.
    const QString empty_functions = path(QStringLiteral("functions.q98"));
    const QString empty_numbers = path(QStringLiteral("numbers.q98"));
    const QString empty_studies = path(QStringLiteral("studies.q98"));
    // The files are written while the lists are empty, so opening one later would remove the item
    // a page shows. That makes opening a file a third way to free it.
    ASSERT_TRUE(functions.savetofile(empty_functions));
    ASSERT_TRUE(numbers.savetofile(empty_numbers));
    ASSERT_TRUE(studies.savetofile(empty_studies));
    functions.new_function(QStringLiteral("R(Simulated value at 500 nm)"));
    numbers.new_user_function();
    studies.grid_row = 0;
    studies.new_item(QStringLiteral("Polynomial fit"));
    functions.grid_row = functions.no_items();
    // The order of these three drops matters at the end of the test: the page's last elements
    // become the function's view, the number's and the study's.
    functions.gridEndDrag(&page_grid(), 5, 5);
    numbers.grid_row = numbers.no_items();
    numbers.gridEndDrag(&page_grid(), 5, 5);
    studies.grid_row = studies.no_items();
    studies.gridEndDrag(&page_grid(), 5, 5);

    // The lists are held through their common base. The count comes as a function because it has
    // to be read again after each attempt.
    struct case_ {
        const char* list;
        generic_list& rows;
        std::function<int32_t()> count;
        QString empty_file;
        QStringList messages;
    };
    // Functions and numbers give two messages for a refusal, studies just the first. The expected
    // list is the same for the three routes.
    const case_ cases[] = {
        {"functions", functions, [&] { return functions.no_items(); }, empty_functions, {in_view, in_use}},
        {"final numbers", numbers, [&] { return numbers.no_items(); }, empty_numbers, {in_view, in_use}},
        {"studies", studies, [&] { return studies.no_items(); }, empty_studies, {in_view}},
    };
    enum class route { delete_one, delete_all, open_file };
    for (const case_& c : cases) {
        // The list's window is shown before its parts are fetched, since its menu items are what
        // the routes trigger.
        show_object(c.rows.list_object());
        list_window& shown = *c.rows.window_parts();
        auto& form = dynamic_cast<object_form&>(shown);
        for (const route by : {route::delete_one, route::delete_all, route::open_file}) {
            scripted_dialogs().clear();
            const int32_t before = c.count();
            // The item on the page is the last one, so its row equals the count. This is the row
            // that the single deletion acts on.
            c.rows.grid_row = before;
            if (by == route::delete_one) {
                shown.Delete1->trigger();
            } else if (by == route::delete_all) {
                shown.delete_all_item->trigger();
            } else {
                // The scripted dialog answers the file question with this name, which has to be
                // queued before the menu item is triggered.
                scripted_dialogs().queue_file(c.empty_file);
                form.Open1->trigger();
            }
            EXPECT_EQ(c.count(), before) << c.list << " route " << int(by);
            EXPECT_EQ(scripted_dialogs().messages(), c.messages) << c.list << " route " << int(by);
            // Drawing the page after each attempt makes it use the objects it shows. An item freed
            // in spite of the refusal would be touched here and not go unnoticed.
            window->update_plot();
            QCoreApplication::processEvents();
        }
        dynamic_cast<nv_generic_keldo_object&>(c.rows.list_object()).hide();
    }

    // Once the page no longer shows them (the study's view and the number's, the last two), the
    // list of numbers opens its file.
    for (int removed = 0; removed < 2; ++removed) {
        // Removes the page's last element twice: first the study's view, then the number's. The
        // function's view stays, so this frees the numbers and not the functions.
        page().grid_row = page().count();
        page().delete_item_no_question();
    }
    scripted_dialogs().clear();
    show_object(numbers);
    scripted_dialogs().queue_file(empty_numbers);
    dynamic_cast<object_form&>(*numbers.window_parts()).Open1->trigger();
    // The same file and menu item that were refused above now empty the list, which shows that the
    // page's use was the reason for the refusal.
    EXPECT_EQ(numbers.no_items(), 0);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('\n').toStdString();
    numbers.hide();
    window->update_plot();
}

// A running study lets the event loop run at its progress points: its list neither deletes it nor
// opens a file over it meanwhile, and says which study runs; Stop then ends the study.
TEST_F(drop_targets_test, a_running_study_stays_in_its_list_until_it_ends)
{
    // The colour box evaluates L*, a* and b* through the colour tables the program makes at its start.
    create_the_color_factors();
    nv_special_computations_list& studies = *window->the_special_computations;
    const QString empty = path(QStringLiteral("studies.q98"));
    ASSERT_TRUE(studies.savetofile(empty));
    studies.grid_row = 0;
    studies.new_item(QStringLiteral("Color box"));
    auto& box = dynamic_cast<color_box&>(*studies.items.back());
    box.the_spectrum = spectrum().name();
    // Large enough for the study to be still at work when the timer below gets its turn; a short
    // study could end first.
    box.number_of_fluctuations = 100000;
    studies.grid_row = studies.no_items();
    studies.gridEndDrag(&page_grid(), 5, 5);
    show_object(studies);
    list_window& shown = *studies.window_parts();

    bool served_while_running = false;
    QStringList said;
    int32_t studies_then = -1;
    // A timer of 0 fires as soon as events are processed, which happens inside re_compute at a
    // progress point of the study. It has to be set beforehand, because re_compute does not return
    // until the study ends. The captured locals outlive the call.
    QTimer::singleShot(0, window.get(), [&] {
        served_while_running = study_running;
        scripted_dialogs().clear();
        shown.delete_all_item->trigger();
        scripted_dialogs().queue_file(empty);
        dynamic_cast<object_form&>(shown).Open1->trigger();
        // Messages and count are copied while the study is still running, so what is checked later
        // is the state at that moment and not the one after the end.
        said = scripted_dialogs().messages();
        studies_then = studies.no_items();
        // Without this the study would go on through its 100000 fluctuations before re_compute
        // returned.
        window->stop();
    });
    box.re_compute();
    // If the timer had not run during the study, the recorded values would say nothing about a
    // running one, so the test ends here in that case.
    ASSERT_TRUE(served_while_running);
    EXPECT_FALSE(study_running);
    EXPECT_EQ(studies_then, 1);
    const QString running = QStringLiteral("the parameter study ") + box.name.text();
    // Two refusals are expected in the order of the attempts, and both name the running study.
    EXPECT_EQ(said, (QStringList{refused_while_running_text(QStringLiteral("Delete all"), running),
                                 refused_while_running_text(QStringLiteral("Opening a file"), running)}));
    window->update_plot();
    QCoreApplication::processEvents();
    studies.hide();
}

// The coating-design window holds integral quantities besides the engine's lists.
TEST_F(movrel_designer_test, a_quantity_on_the_functions_grid_and_the_view_picture)
{
    add_model_and_quantity(*designer);
    Tint_quant_list& quantities = *designer->int_quants;
    integral_quantity& q = *quantities.quantity(0);
    TSpectrum_simulation& source = *designer->the_spectra->spectrum(0);
    // The function's name is built from the quantity's nickname, its spectrum and the choice of
    // simulation or experiment, so these are set before the drop.
    q.the_spectrum_object = &source;
    q.spectrum_internal = integral_quantity::spectrum_simulation;
    q.nickname = QStringLiteral("Tv");
    nv_function_list& functions = *designer->the_functions;
    functions.show();
    QWidget& grid = *dynamic_cast<Tv_function_list&>(*functions.object_window()).grid->viewport();

    ASSERT_TRUE(drag_and_drop_on(grid, integral_quantity_drag_format));
    quantities.grid_row = 1;
    quantities.gridEndDrag(&grid, 5, 5);
    // The row stays the same and just the choice changes, so the second drop gives a function of
    // its own: "Tv(<name>,simulation)" is followed by "Tv(<name>,experiment)".
    q.spectrum_internal = integral_quantity::spectrum_experiment;
    quantities.gridEndDrag(&grid, 5, 5);
    // A quantity of no spectrum has no function.
    q.the_spectrum_object = nullptr;
    quantities.gridEndDrag(&grid, 5, 5);
    // Three drops but two functions: the one made without a spectrum adds nothing.
    ASSERT_EQ(functions.no_items(), 2);
    EXPECT_EQ(functions.function_name(0), "Tv(" + source.name() + ",simulation)");
    EXPECT_EQ(functions.function_name(1), "Tv(" + source.name() + ",experiment)");

    TView_list& page = *designer->views->selected_page();
    const int32_t elements = page.count();
    ASSERT_TRUE(drag_and_drop_on(*designer->Image1, integral_quantity_drag_format));
    // The quantity still has no spectrum at this point. Unlike a function, a view can be made for
    // it all the same.
    quantities.gridEndDrag(designer->Image1, 5, 6);
    ASSERT_EQ(page.count(), elements + 1);
    auto* shown = dynamic_cast<int_quant_view*>(page.element(elements));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->the_quantity, &q);
    // Nothing from a row without a quantity.
    quantities.grid_row = 2;
    // There is one quantity, in row 1, so row 2 is past the end. It is tried on both targets, and
    // neither the page nor the list of functions may grow.
    quantities.gridEndDrag(designer->Image1, 5, 6);
    quantities.gridEndDrag(&grid, 5, 5);
    EXPECT_EQ(page.count(), elements + 1);
    EXPECT_EQ(functions.no_items(), 2);
    functions.hide();
}

}  // namespace
