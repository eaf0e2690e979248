// Objects of the object tree dropped on the windows of other objects.

#include "engine/tests/engine_window_fixture.h"

#include "fitting/fit_parameter.h"
#include "foundation/rounding.h"
#include "fitting/fit_parameter_list.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/config_db_access.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/mixture_parameters.h"
#include "materials/susceptibility_controller.h"
#include "spectra/electric_field_distribution.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrometer_device.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/mariadb_server.h"
#include "views/field_view.h"
#include "views/layer_stack_view.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QLabel>
#include <QTableView>

namespace {

// A device of the device list with two named recordings.
class recording_device : public nv_generic_keldo_object, public spectrometer_device {
public:
    // The name given here is the one the assignment messages print.
    recording_device() : nv_generic_keldo_object(QStringLiteral("Lamp")) {}
    QString name() const override { return object_name; }
    QString name_of_spectrum(int32_t index) const override
    {
        // Recordings count from 1: 1 is "Dark" and 2 is "Bright". The drop test relies on this
        // order when it expects "Bright" to give index 2.
        return index == 1 ? QStringLiteral("Dark") : QStringLiteral("Bright");
    }
    int32_t recording_count() const override { return 2; }
    // Exporting and acquiring have empty bodies: a drop only assigns the device, and no spectrum
    // data passes through it.
    void export_spectrum(float&, float&, int32_t&, spec_unit_type&, std::vector<float>&, int32_t) override {}
    bool returns_given_spectrum() const override { return false; }
    void acquire_given_spectrum(float, float, int32_t, spec_unit_type, const std::vector<float>&) override {}
};

// Two pages take part. The fixture's own page supplies the grid that objects are dropped on; new
// elements appear on the page selected in the window. A drop on a row changes the element of that
// row instead.
class drag_and_drop_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        page = std::make_unique<TView_list>();
        // The page is made here and not by the window, so its link to the window is set by hand.
        page->the_boss = window.get();
        // This element becomes row 0 of the grid, which the tests reach as page->element(0).
        page->create_element(QStringLiteral("Field view"));
        // Called before the tests dereference the grid; the fit parameter list and the layer stack
        // get the same call in their tests.
        page->set_grid();
    }
    void TearDown() override
    {
        // One test sets the factors for a screen size of its own. Resetting them here works even
        // when that test stops at a fatal assertion.
        reset_pixel_factors();
        // The page points to the window through the_boss, so it goes before the base takes the
        // window down.
        page.reset();
        engine_window_test::TearDown();
    }

    // The middle of a row (0-based) of a grid, in the pixels of its cell area.
    static QPoint middle_of_row(QTableView& grid, int row)
    {
        // Positions are relative to the viewport, which leaves out the header, and the viewport is
        // also what drop() passes as the target. A row starting at 30 with a height of 20 gives y
        // = 40.
        return {5, grid.rowViewportPosition(row) + grid.rowHeight(row) / 2};
    }
    // Far enough below the top of row 0 to miss the rows of the short grids used here. The point
    // is passed on as plain numbers, so it need not lie in the visible area.
    static QPoint below_the_rows(QTableView& grid) { return {5, grid.rowViewportPosition(0) + 400}; }

    // Hands the drop straight to the window, without mouse events. A subobject index of -1 means
    // the whole object; otherwise it is the 0-based index of a layer in a stack or of a term in a
    // model.
    void drop(generic_keldo_object* source, QTableView& grid, QPoint at, int32_t subobject_index = -1,
              const QString& extra_info = QString())
    {
        window->process_dragdrop(source, grid.viewport(), at.x(), at.y(), extra_info, subobject_index);
    }

    TView_list& current_page() { return *window->views->selected_page(); }
    // Relies on new elements being appended, and on the page having at least one; an empty page
    // would ask for index -1.
    generic_view* last_element(TView_list& shown) { return shown.element(shown.count() - 1); }
    Tlayer_controller& stack() { return *window->stacks->stack(0); }
    generic_keldo_object* material(const QString& name)
    {
        // Compares whole names and returns the first match, or null when the list has no such
        // material.
        for (int32_t i = 0; i < window->the_df_list->count(); ++i)
            if (window->the_df_list->item(i)->name() == name)
                return window->the_df_list->item(i);
        return nullptr;
    }
    // The targets of the fit parameters appended after the first `before`.
    std::vector<std::array<int32_t, 2>> new_fit_parameters(size_t before)
    {
        std::vector<std::array<int32_t, 2>> made;
        // New parameters are added at the end, so with 3 before and 5 now, items 3 and 4 are the
        // new ones. When nothing was added the result is empty.
        for (size_t i = before; i < window->fit_parameters->items.size(); ++i)
            made.push_back({window->fit_parameters->items[i]->mode, window->fit_parameters->items[i]->parameter});
        return made;
    }

    std::unique_ptr<TView_list> page;
};

// The same material is dropped twice: on the row it replaces the source of the existing view,
// below the rows it makes a new view.
TEST_F(drag_and_drop_test, a_material_on_a_field_views_row_becomes_its_source_and_below_the_rows_a_new_field_view)
{
    generic_keldo_object* ito = material(demo_ito_name);
    ASSERT_NE(ito, nullptr);
    drop(ito, *page->grid, middle_of_row(*page->grid, 0));
    auto& shown = dynamic_cast<field_view&>(*page->element(0));
    EXPECT_EQ(shown.the_field, ito);
    EXPECT_EQ(shown.name(), demo_ito_name);
    // Still one element: the row's view was changed, not joined by another.
    EXPECT_EQ(page->count(), 1);

    TView_list& current = current_page();
    const int32_t elements = current.count();
    // Sets the factors for a known size, since the position of the new view is worked out from
    // them.
    set_pixel_factors(800, 600);
    drop(ito, *page->grid, below_the_rows(*page->grid));
    // The grid's own page stays as it was; the new view belongs on the page selected in the
    // window.
    EXPECT_EQ(page->count(), 1);
    ASSERT_EQ(current.count(), elements + 1);
    auto* made = dynamic_cast<field_view*>(last_element(current));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->the_field, ito);
    // The view is placed 30 pixels from the left and top edges, converted by dividing by the
    // factor: a factor of 2 gives 15. The test rounds with the same function, so halves cannot
    // differ.
    EXPECT_EQ(made->left, round_to_int32(30.0L / pixel_factor_x));
    EXPECT_EQ(made->top, round_to_int32(30.0L / pixel_factor_y));
}

TEST_F(drag_and_drop_test, a_layer_node_makes_a_layer_view_and_the_stack_node_a_layer_stack_view)
{
    TView_list& current = current_page();
    const int32_t elements = current.count();
    // Index 1 picks the layer entry(1); the drop of the same stack with -1 further down stands for
    // the stack as a whole.
    drop(&stack(), *page->grid, below_the_rows(*page->grid), 1);
    ASSERT_EQ(current.count(), elements + 1);
    auto* layer = dynamic_cast<layer_view*>(last_element(current));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->the_layer, stack().entry(1));
    // The layer view keeps its stack as well as the layer.
    EXPECT_EQ(layer->the_layer_stack, &stack());

    drop(&stack(), *page->grid, below_the_rows(*page->grid), -1);
    ASSERT_EQ(current.count(), elements + 2);
    auto* whole = dynamic_cast<layer_stack_view*>(last_element(current));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->the_object, &stack());
    // A layer stack on a field view's row becomes its source instead.
    drop(&stack(), *page->grid, middle_of_row(*page->grid, 0));
    EXPECT_EQ(dynamic_cast<field_view&>(*page->element(0)).the_field, &stack());
    // Changing the source of a view adds nothing to the selected page.
    EXPECT_EQ(current.count(), elements + 2);
}

// The list grows with each drop, so the size is taken anew before each one and only what was
// appended after it is compared.
TEST_F(drag_and_drop_test, fit_parameters_from_a_stack_a_single_layer_a_term_and_a_master_model_material)
{
    Tfit_parameter_list& fits = *window->fit_parameters;
    fits.set_grid();
    QTableView& grid = *fits.grid;
    // Kept to show at the end of the layer drops that they leave the stack's offset alone.
    const int32_t offset = stack().my_offset();

    // The whole stack: only the standard parameters (the thin film's thickness).
    size_t before = fits.items.size();
    drop(&stack(), grid, middle_of_row(grid, 0), -1);
    EXPECT_EQ(new_fit_parameters(before), (std::vector<std::array<int32_t, 2>>{{target_layer, 1}}));
    EXPECT_EQ(fits.items.back()->layer, stack().entry(1));

    // The film alone: both of its parameters.
    before = fits.items.size();
    drop(&stack(), grid, middle_of_row(grid, 0), 1);
    // Parameter 1 of this layer is already in the list from the drop above and is appended again:
    // a repeated target is not filtered out.
    EXPECT_EQ(new_fit_parameters(before), (std::vector<std::array<int32_t, 2>>{{target_layer, 1}, {target_layer, 2}}));
    EXPECT_EQ(fits.items.back()->layer, stack().entry(1));
    EXPECT_EQ(offset, stack().my_offset());

    // The Drude term of ITO (the second term): its parameters only.
    auto* ito = dynamic_cast<nv_df_model*>(material(demo_ito_name));
    // The model's term list is dereferenced next, so a failed cast must stop the test here.
    ASSERT_NE(ito, nullptr);
    nv_susceptibility_controller& terms = *ito->suscept_list;
    before = fits.items.size();
    // The source is the model's term list, with the index choosing the term, as it chooses the
    // layer in a stack.
    drop(&terms, grid, middle_of_row(grid, 0), 1);
    const int32_t drude_parameters = terms.term(1)->no_of_fit_parameters();
    // With no parameters the loop below would check nothing and the test would still pass.
    ASSERT_GT(drude_parameters, 0);
    ASSERT_EQ(new_fit_parameters(before).size(), size_t(drude_parameters));
    for (size_t i = before; i < fits.items.size(); ++i) {
        EXPECT_EQ(fits.items[i]->mode, target_term);
        // The number alone would not show which term was used; each new entry must point to this
        // one.
        EXPECT_EQ(fits.items[i]->suscept, terms.term(1));
    }

    // The whole model: every parameter of every term.
    before = fits.items.size();
    drop(ito, grid, middle_of_row(grid, 0));
    // The expected number is added up from the terms themselves: terms with 1, 3 and 4 parameters
    // would give 8.
    int32_t all = 0;
    for (int32_t t = 0; t < terms.count(); ++t)
        all += terms.term(t)->no_of_fit_parameters();
    EXPECT_EQ(new_fit_parameters(before).size(), size_t(all));

    // Something the list takes nothing of.
    before = fits.items.size();
    // A spectrum is refused without any change to the list.
    drop(window->the_spectra->spectrum(0), grid, middle_of_row(grid, 0));
    EXPECT_EQ(fits.items.size(), before);
}

TEST_F(drag_and_drop_test, a_material_on_a_stack_row_replaces_a_simple_layers_material_only)
{
    Tlayer_controller& standard = stack();
    standard.set_grid();
    QTableView& grid = *standard.grid;
    generic_keldo_object* glass = material(demo_glass_name);
    // The reference is kept across the drops, which are to exchange the layer's material and leave
    // the layer itself in place. A different kind of layer at entry 1 would make the cast throw.
    auto& film = dynamic_cast<simple_layer&>(*standard.entry(1));
    // Grid row 1 stands for entry(1) of the stack.
    drop(glass, grid, middle_of_row(grid, 1));
    EXPECT_EQ(film.df_ptr, glass);
    // Below the rows nothing changes, and nothing else takes the drop.
    const int32_t elements = current_page().count();
    // The other material is used here, because a second drop of glass would leave the pointer the
    // same even if it were accepted.
    drop(material(demo_ito_name), grid, below_the_rows(grid));
    EXPECT_EQ(film.df_ptr, glass);
    EXPECT_EQ(current_page().count(), elements);
}

// The spectrum gets the new stack first and its former one afterwards, so each drop has to make a
// visible change.
TEST_F(drag_and_drop_test, stacks_on_spectrum_and_distribution_labels_and_devices_on_spectrum_windows)
{
    TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(0);
    Tlayer_controller* other = window->stacks->new_layer_stack();
    ASSERT_NE(other, nullptr);
    other->change_name(QStringLiteral("Other"));
    QLabel* stack_label = spectrum.head_panel.stack_name;
    // The target is the label, not the spectrum; the drop must find the object the label belongs
    // to and renew the label's text.
    window->process_dragdrop(other, stack_label, 1, 1, QString(), -1);
    EXPECT_EQ(spectrum.layer_stack, other);
    EXPECT_EQ(stack_label->text(), QStringLiteral("Other"));
    // On the window itself.
    window->process_dragdrop(&stack(), &spectrum, 1, 1, QString(), -1);
    EXPECT_EQ(spectrum.layer_stack, &stack());

    TElectric_field_distribution distribution;
    // As a child of the distribution the label leads the drop to it, and is deleted along with it.
    auto* label = new QLabel(&distribution);
    window->process_dragdrop(other, label, 1, 1, QString(), -1);
    EXPECT_EQ(distribution.layer_stack, other);

    recording_device device;
    // The recording is given by name in the extra text: "Bright" is found at index 2.
    window->process_dragdrop(&device, &spectrum, 1, 1, QStringLiteral("Bright"), -1);
    EXPECT_EQ(spectrum.my_spectrometer, &device);
    EXPECT_EQ(spectrum.spectrometer_spectrum_index, 2);
    // A name the device does not have falls back to recording 1, which the second message below
    // calls "Dark".
    window->process_dragdrop(&device, &spectrum, 1, 1, QStringLiteral("Missing"), -1);
    EXPECT_EQ(spectrum.spectrometer_spectrum_index, 1);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Spectrometer Lamp (recording Bright) assigned to spectrum R!"),
                           QStringLiteral("Spectrometer Lamp (recording Dark) assigned to spectrum R!")}));
    // The device is a local object while the spectrum belongs to the window and lives on, so the
    // assignment is taken back before the device is destroyed.
    spectrum.reset_spectrometer_assignment();
}

TEST_F(drag_and_drop_test, materials_on_the_labels_of_a_mixture_become_its_matrix_and_particle)
{
    TGeneric_Para_mix_df mixture;
    auto* matrix_label = mixture.findChild<QLabel*>(QStringLiteral("matrix_label"));
    auto* particle_label = mixture.findChild<QLabel*>(QStringLiteral("particle_label"));
    // Both labels are looked up by object name and may be null; the drops below need them.
    ASSERT_TRUE(matrix_label && particle_label);
    generic_keldo_object* glass = material(demo_glass_name);
    generic_keldo_object* ito = material(demo_ito_name);
    window->process_dragdrop(glass, matrix_label, 1, 1, QString(), -1);
    window->process_dragdrop(ito, particle_label, 1, 1, QString(), -1);
    EXPECT_EQ(mixture.matrix_df, glass);
    EXPECT_EQ(mixture.particle_df, ito);
    // Besides the pointers to the materials, the mixture's own matrix and particle must be set by
    // the drops.
    EXPECT_TRUE(mixture.matrix && mixture.particle);
    // A layer stack is no material.
    window->process_dragdrop(&stack(), matrix_label, 1, 1, QString(), -1);
    EXPECT_EQ(mixture.matrix_df, glass);
}

// The order matters: a stack is exported only once its materials are in the tables, so it is tried
// before them, where it must fail, and again after them.
TEST_F(drag_and_drop_test, materials_and_stacks_dropped_on_the_sql_grids_are_exported_into_the_database)
{
    mariadb_server& server = mariadb_server::shared();
    ASSERT_TRUE(server.running()) << server.failure().toStdString();
    Tconfig_db_access database;
    ASSERT_TRUE(database.MySQL_Connection.open(server.fresh_database(QStringLiteral("drops"))));
    ASSERT_TRUE(Tconfig_db_access::create_tables(database.MySQL_Connection));
    // The window's drop handling reaches the database through this pointer. It refers to a local
    // object and is set back to null at the end of the test.
    MySQL_database_window = &database;
    // A query that yields no value gives -1, so a failed query is not mistaken for an empty table.
    const auto count = [&database](const char* table) {
        return database.MySQL_Connection.select_value(QStringLiteral("select count(*) from ") + QLatin1String(table))
            .value_or(QVariant(-1))
            .toInt();
    };
    QTableView materials_grid;
    // These are plain grids without a database window around them; the object name is what tells
    // the material grid from the stack grid.
    materials_grid.setObjectName(QStringLiteral("material_selection"));
    QTableView stacks_grid;
    stacks_grid.setObjectName(QStringLiteral("layer_stack_selection"));

    // The stack's materials are not in the tables yet: no record.
    window->process_dragdrop(&stack(), stacks_grid.viewport(), 5, 5, QString(), -1);
    EXPECT_EQ(count("layer_stack"), 0);
    // The refused stack must be reported, not dropped silently.
    ASSERT_FALSE(scripted_dialogs().messages().isEmpty());

    // A stack on the material grid, a material on the stack grid: nothing.
    window->process_dragdrop(&stack(), materials_grid.viewport(), 5, 5, QString(), -1);
    window->process_dragdrop(material(demo_ito_name), stacks_grid.viewport(), 5, 5, QString(), -1);
    EXPECT_EQ(count("material"), 0);

    for (const QString& name : {demo_ito_name, demo_glass_name})
        window->process_dragdrop(material(name), materials_grid.viewport(), 5, 5, QString(), -1);
    EXPECT_EQ(count("material"), 2);
    EXPECT_TRUE(database.material_exists(demo_ito_name));

    scripted_dialogs().clear();
    // The export asks three things in turn: a text, a confirmation and another text. The answers
    // have to be queued in that order before the drop.
    scripted_dialogs().queue_text(QStringLiteral("5.2"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("demo"));
    window->process_dragdrop(&stack(), stacks_grid.viewport(), 5, 5, QString(), -1);
    // On a failure the logged messages are printed, as they say why the export made no record.
    EXPECT_EQ(count("layer_stack"), 1) << scripted_dialogs().messages().join(u'\n').toStdString();
    MySQL_database_window = nullptr;
}

}  // namespace

// These drops start from the lists' own gridEndDrag, so the way from the dragged row to its object
// is tested too, with the main view's image as target.
TEST_F(drag_and_drop_test, materials_stacks_and_spectra_dropped_on_the_main_view_become_elements_there)
{
    TView_list& current = current_page();
    const int32_t elements = current.count();
    // Grid rows count from 1 here, with the header as row 0, so row 1 is item 0 of the list.
    window->the_df_list->grid_row = 1;
    window->the_df_list->gridEndDrag(window->Image1, 40, 30);
    ASSERT_EQ(current.count(), elements + 1);
    auto* material_view = dynamic_cast<field_view*>(last_element(current));
    ASSERT_NE(material_view, nullptr);
    EXPECT_EQ(material_view->the_field, window->the_df_list->item(0));

    window->stacks->grid_row = 1;
    window->stacks->gridEndDrag(window->Image1, 60, 50);
    ASSERT_EQ(current.count(), elements + 2);
    auto* stack_view = dynamic_cast<layer_stack_view*>(last_element(current));
    ASSERT_NE(stack_view, nullptr);
    // A stack view keeps the stack's 0-based index in the list: grid row 1 gives 0.
    EXPECT_EQ(stack_view->the_index, 0);
    EXPECT_EQ(stack_view->name(), stack().name());

    window->the_spectra->grid_row = 1;
    window->the_spectra->gridEndDrag(window->Image1, 80, 70);
    ASSERT_EQ(current.count(), elements + 3);
    // A spectrum is shown through the same kind of view as a material, with the spectrum as its
    // source.
    auto* spectrum_view = dynamic_cast<field_view*>(last_element(current));
    ASSERT_NE(spectrum_view, nullptr);
    EXPECT_EQ(spectrum_view->the_field, window->the_spectra->spectrum(0));
}
