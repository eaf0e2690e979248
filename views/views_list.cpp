/*
 * Turns calls on the list into calls on its pages, along three paths. The first goes through
 * on_selected to the page that the inherited grid_row points at, and does nothing when there is
 * none. The second goes through for_each_page to the pages in index order. The third is a loop
 * that stops at the first page giving an answer. The automatic pages are built in the same list:
 * objects are collected from the engine, laid out as a grid of field views on a new page, and that
 * page is selected. Since grid_row decides which page is meant, code that changes it calls
 * table_changed afterwards.
 */
#include "views/views_list.h"

#include "foundation/folders.h"
#include "materials/material_kinds.h"
#include "objects/fields/generic_complex_field.h"
#include "views/field_view.h"
#include "views/view_element_roles.h"
#include "views/view_owner.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <cmath>

// The window parts are not touched directly here. Work on Type_selection and MainMenu1 is
// registered as a window step, and the two menu actions are connected there as soon as they exist.
Tviews_list::Tviews_list(QWidget* owner) : Tgeneric_list(owner)
{
    setWindowTitle(QStringLiteral("Views"));
    item_kinds.clear();
    type_selection_texts = QStringList{QStringLiteral("Generic view"), QStringLiteral("Field view")};
    set_columns({20, 234});
    add_window_step([this] {
        Type_selection->setVisible(false);
        QMenu* actions = MainMenu1->addMenu(QStringLiteral("Actions"));
        Actions1 = actions->menuAction();
        Createviewofspectra1 = actions->addAction(QStringLiteral("Create view of spectra"));
        Createviewofopticalconstants1 = actions->addAction(QStringLiteral("Create view of optical constants"));
        connect(Createviewofspectra1, &QAction::triggered, this, [this] { create_view_of_spectra(); });
        connect(Createviewofopticalconstants1, &QAction::triggered, this,
                [this] { create_view_of_optical_constants(); });
    });
}

// The inherited update runs first, so the plot is redrawn from the updated list. Without an engine
// window only the redraw of the plot is left out; the grid is still repainted.
void Tviews_list::Update1Click()
{
    Tgeneric_list::Update1Click();
    if (view_owner* engine = engine_window_of(the_boss))
        engine->update_plot();
    repaint_grid();
}

// Index counts from 0. The cast gives null for an item that is not a TView_list, so a caller with
// an unchecked index has to test the result.
TView_list* Tviews_list::page(int32_t index) const
{
    return dynamic_cast<TView_list*>(item(index));
}

// Grid rows count from 1 here because row 0 does not stand for a page: grid_row 3 means page 2,
// and grid_row 0 asks for index -1, which stands for no selection.
TView_list* Tviews_list::selected_page() const
{
    return page(grid_row - 1);
}

// Relies on each item being a TView_list, since the result of page is used without a test. The
// count is read again on each turn. The action runs before this returns, which is why callers can
// capture their arguments by reference.
void Tviews_list::for_each_page(const std::function<void(TView_list&)>& action) const
{
    for (int32_t i = 0; i < count(); ++i)
        action(*page(i));
}

// The one place where a missing selection is handled for the forwarding methods below. They become
// silent no-ops then, so a caller that needs to know must ask selected_page itself.
void Tviews_list::on_selected(const std::function<void(TView_list&)>& action) const
{
    if (TView_list* shown = selected_page())
        action(*shown);
}

// ---- List management ----

void Tviews_list::new_item(const QString&)
{
    // The type name is ignored because the list holds a single kind of item. The owner window is
    // set before the page is handed over, so the page already knows it while it is being inserted.
    auto made = std::make_unique<TView_list>();
    made->the_boss = the_boss;
    insert_item(std::move(made));
}

void Tviews_list::edit_item()
{
    on_selected([](TView_list& shown) { shown.show(); });
}

// Compares with regard to letter case, unlike select_view: "Main" and "main" count as two names
// here, but select_view treats them as the same caption.
bool Tviews_list::object_exists(const QString& name)
{
    for (int32_t i = 0; i < count(); ++i)
        if (page(i)->name() == name)
            return true;
    return false;
}

// ---- On the selected page ----

void Tviews_list::draw(drawing_target& canvas)
{
    // The canvas is captured by reference, so the page draws straight onto the caller's target.
    on_selected([&canvas](TView_list& shown) { shown.draw(canvas); });
}

void Tviews_list::compute_data_before_draw()
{
    on_selected([](TView_list& shown) { shown.compute_data_before_draw(); });
}

void Tviews_list::edit_object_at(int32_t x, int32_t y)
{
    on_selected([=](TView_list& shown) { shown.edit_object_at(x, y); });
}

void Tviews_list::paste_object_at(int32_t x, int32_t y)
{
    on_selected([=](TView_list& shown) { shown.paste_object_at(x, y); });
}

void Tviews_list::object_click(int32_t x, int32_t y, bool mouse_move_flag)
{
    on_selected([=](TView_list& shown) { shown.object_click(x, y, mouse_move_flag); });
}

void Tviews_list::cursor(int32_t x, int32_t y)
{
    on_selected([=](TView_list& shown) { shown.cursor(x, y); });
}

void Tviews_list::shift_object(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector)
{
    on_selected([=](TView_list& shown) { shown.shift_object(x, y, xe, ye, shift_sector); });
}

void Tviews_list::size_object(int32_t x, int32_t y, int32_t ye)
{
    on_selected([=](TView_list& shown) { shown.size_object(x, y, ye); });
}

void Tviews_list::stop_touch_action(int32_t x, int32_t y)
{
    on_selected([=](TView_list& shown) { shown.stop_touch_action(x, y); });
}

void Tviews_list::create_view_element(const QString& new_type, generic_keldo_object* source, int32_t x, int32_t y)
{
    on_selected([&](TView_list& shown) { shown.create_view_element(new_type, source, x, y); });
}

void Tviews_list::process_object_command(const QString& the_command)
{
    on_selected([&](TView_list& shown) { shown.process_object_command(the_command); });
}

void Tviews_list::rescale(const QString& name, int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move)
{
    on_selected([&](TView_list& shown) { shown.rescale(name, x_scale, x_move, y_scale, y_move); });
}

void Tviews_list::modify_selected_field(const QString& name, int32_t action)
{
    on_selected([&](TView_list& shown) { shown.modify_selected_field(name, action); });
}

void Tviews_list::select_first_field()
{
    on_selected([](TView_list& shown) { shown.select_first_field(); });
}

void Tviews_list::find_first_active_grid()
{
    on_selected([](TView_list& shown) { shown.find_first_active_grid(); });
}

void Tviews_list::find_next_active_grid(generic_view* active_view_object)
{
    // Only the pointer is captured. The search starts from a view that the caller names, and it
    // stays within the selected page.
    on_selected([=](TView_list& shown) { shown.find_next_active_grid(active_view_object); });
}

void Tviews_list::snap_to_grids()
{
    on_selected([](TView_list& shown) { shown.snap_to_grids(); });
}

void Tviews_list::repair()
{
    on_selected([](TView_list& shown) { shown.repair(); });
}

void Tviews_list::autoscale_fields()
{
    on_selected([](TView_list& shown) { shown.autoscale_fields(); });
}

void Tviews_list::add_view_object(const QString& new_type)
{
    on_selected([&](TView_list& shown) { shown.add_object(new_type); });
}

int32_t Tviews_list::scaling_mode() const
{
    // The fallback value keeps callers free of a null test, as in the two getters that follow.
    const TView_list* shown = selected_page();
    return shown ? shown->scaling_mode : 0;
}

float Tviews_list::aspect_ratio() const
{
    const TView_list* shown = selected_page();
    return shown ? shown->aspect_ratio : 1.0f;
}

QString Tviews_list::current_view() const
{
    const TView_list* shown = selected_page();
    return shown ? shown->name() : QString();
}

// Only the orientation of the given layout is changed. A ratio of exactly 1 gives portrait, and so
// does a missing selection, because aspect_ratio then returns 1.
void Tviews_list::set_printer_orientation(QPageLayout& layout) const
{
    layout.setOrientation(aspect_ratio() > 1.0f ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// ---- On every page ----

void Tviews_list::broadcast(const QString& message)
{
    for_each_page([&](TView_list& each) { each.broadcast(message); });
}

void Tviews_list::process_automation_step(const QDateTime& the_time, int32_t automation_time, int32_t automation_step)
{
    for_each_page([&](TView_list& each) { each.process_automation_step(the_time, automation_time, automation_step); });
}

void Tviews_list::translate()
{
    for_each_page([](TView_list& each) { each.translate_page(); });
}

void Tviews_list::update_positions()
{
    for_each_page([](TView_list& each) { each.update_positions(); });
}

void Tviews_list::update_pointers()
{
    for_each_page([](TView_list& each) { each.update_pointers(); });
}

// Asks one page only, although it stands among the methods that go through all of them. The local
// variable hides the method of the same name inside this body.
bool Tviews_list::view_contains_temperature_object()
{
    TView_list* page = selected_page();
    return page && page->view_contains_temperature_object();
}

void Tviews_list::update_int_quant_pointers()
{
    for_each_page([](TView_list& each) { each.update_int_quant_pointers(); });
}

void Tviews_list::execute_script_by_name(const QString& the_script)
{
    for_each_page([&](TView_list& each) { each.execute_script_by_name(the_script); });
}

QStringList Tviews_list::script_lines(const QString& name)
{
    // The lines are joined in page order without a separator, so the result does not show where
    // one page's script ends and the next begins.
    QStringList lines;
    for_each_page([&](TView_list& each) { lines += each.script_lines(name); });
    return lines;
}

void Tviews_list::export_scripts(QStringList& sl)
{
    for_each_page([&](TView_list& each) { each.export_scripts(sl); });
}

// Nothing is reported back, so the caller can't tell from this call whether a page had a label of
// that name. edit_label uses it to spread a confirmed text.
void Tviews_list::set_label(const QString& name, const QString& text)
{
    for_each_page([&](TView_list& each) { each.set_label(name, text); });
}

void Tviews_list::set_glazing_string(const QString& object_name, const QString& composition_string)
{
    for_each_page([&](TView_list& each) { each.set_glazing_string(object_name, composition_string); });
}

void Tviews_list::show_bitmap(const QString& name)
{
    for_each_page([&](TView_list& each) { each.show_bitmap(name); });
}

void Tviews_list::hide_bitmap(const QString& name)
{
    for_each_page([&](TView_list& each) { each.hide_bitmap(name); });
}

void Tviews_list::set_keep_aspect_ratio(const QString& the_object, bool the_value)
{
    for_each_page([&](TView_list& each) { each.set_keep_aspect_ratio(the_object, the_value); });
}

void Tviews_list::paste(const QString& name)
{
    for_each_page([&](TView_list& each) { each.paste(name); });
}

void Tviews_list::paste_from_stream(const QString& name, QIODevice& the_stream)
{
    for_each_page([&](TView_list& each) { each.paste_from_stream(name, the_stream); });
}

void Tviews_list::import_image(const QString& object_name, const QString& file_name)
{
    for_each_page([&](TView_list& each) { each.import_image(object_name, file_name); });
}

void Tviews_list::clear_image(const QString& object_name)
{
    for_each_page([&](TView_list& each) { each.clear_image(object_name); });
}

// ---- Answers across pages ----

bool Tviews_list::edit_label(const QString& name, const QString& caption, const QString& explanation)
{
    // Pages are asked in turn until one returns true. The text is a fresh variable for each page,
    // so nothing from a declined edit reaches the next one. Going through set_label keeps labels
    // of the same name alike on all pages, including the page just edited.
    for (int32_t i = 0; i < count(); ++i) {
        QString text;
        if (page(i)->edit_label(name, caption, explanation, text)) {
            set_label(name, text);
            return true;
        }
    }
    return false;
}

QString Tviews_list::get_label(const QString& name) const
{
    // An empty label counts as no answer and the search goes on, so an empty result can mean
    // either that no page has the label or that it is empty wherever it occurs.
    for (int32_t i = 0; i < count(); ++i)
        if (const QString text = page(i)->get_label(name); !text.isEmpty())
            return text;
    return QString();
}

bool Tviews_list::object_command(const QString& the_object, const QString& the_command, list_operation)
{
    // The first page that returns true ends the loop, so later pages do not receive the command.
    // False means that no page took it. The list operation argument is not used.
    for (int32_t i = 0; i < count(); ++i)
        if (page(i)->object_command(the_object, the_command))
            return true;
    return false;
}

bool Tviews_list::delete_ok(generic_keldo_object* the_object)
{
    bool all_agree = true;
    // The page is asked before the running result is tested. With the operands swapped, the short
    // circuit would skip the remaining pages after the first refusal. An empty list agrees.
    for_each_page([&](TView_list& each) { all_agree = each.delete_ok(the_object) && all_agree; });
    return all_agree;
}

// ---- Page selection ----

bool Tviews_list::ok_to_show_view(int32_t the_view_index)
{
    TView_list* shown = page(the_view_index);
    // The order of the tests matters: a null page gives false, an empty password passes at once,
    // and only a protected page reaches verify_password.
    return shown && (shown->password.isEmpty() || shown->verify_password());
}

void Tviews_list::select_view(const QString& name)
{
    // Runs from the end, so the last of several pages with the same caption wins.
    for (int32_t i = count() - 1; i >= 0; --i)
        if (page(i)->name().compare(name, Qt::CaseInsensitive) == 0) {
            // A refused password leaves the selection as it was. The return below ends the search
            // in either case, so an earlier page with the same caption is not tried instead.
            if (ok_to_show_view(i)) {
                grid_row = i + 1;
                table_changed();
            }
            return;
        }
}

// ---- Automatic pages ----

void Tviews_list::create_automatic_view(const QString& caption, const QString& background,
                                        const std::vector<generic_keldo_object*>& objects)
{
    const auto n = int32_t(objects.size());
    if (n > 0) {
        // Selecting row 1 makes new_item insert at the front. In an empty list there is no row to
        // insert before, and the page is appended.
        grid_row = count() > 0 ? 1 : 0;
        new_item(QString());
        // Finds the page just inserted, since new_item returns nothing: index 0 when row 1 was
        // selected, otherwise the last index.
        TView_list& made = *page(grid_row > 0 ? grid_row - 1 : count() - 1);
        rename_object(made, caption);
        made.original_name = caption;
        // The background is optional. If the file does not exist, the page gets its field views
        // alone.
        if (QFileInfo::exists(local_path(background)))
            if (generic_view* back = made.create_element(QStringLiteral("Metafile view"))) {
                back->object_name = QStringLiteral("Background");
                back->left = 0;
                back->top = 0;
                back->width = 10000;
                back->height = 10000;
                if (auto* picture = dynamic_cast<view_picture_element*>(back))
                    picture->load_picture(background);
            }
        // Aims at about 7 columns for 5 rows. For n = 35 the root is 5, giving 5 rows and 7
        // columns. For n = 7 it is about 2.24, giving 2 rows; 7 / 2 is 3, and the loop raises that
        // to 4 columns so that all views fit. For n = 1 the root of about 0.85 rounds to 1, so the
        // division by rows never meets zero.
        const auto rows = int32_t(std::nearbyint(std::sqrt(static_cast<long double>(n) * 5.0L / 7.0L)));
        int32_t columns = n / rows;
        while (rows * columns < n)
            ++columns;
        const int32_t cell_height = 10000 / rows;
        // The width shared out is 9700 because each column is shifted right by 300, which keeps
        // the right edge within 10000. Integer division may leave a few units unused.
        const int32_t cell_width = 9700 / columns;
        for (int32_t k = 0; k < n; ++k) {
            auto* shown = dynamic_cast<field_view*>(made.create_element(QStringLiteral("Field view")));
            if (!shown)
                break;
            // Fills row by row. With 7 objects in 4 columns, cells are 2425 wide and 5000 high, so
            // k = 5 lands in column 1 of row 1, at left 2725 and top 5000.
            shown->the_field = objects[size_t(k)];
            shown->object_name = objects[size_t(k)]->name();
            shown->width = cell_width;
            shown->height = cell_height;
            shown->left = cell_width * (k % columns) + 300;
            shown->top = cell_height * (k / columns);
        }
        if (auto* engine = engine_window_of(the_boss))
            engine->update_plot();
    }
    // Also reached with no objects, so the command then just selects the first page, or row 0 if
    // the list is empty.
    grid_row = count() > 0 ? 1 : 0;
    table_changed();
}

void Tviews_list::create_view_of_spectra()
{
    auto* engine = engine_window_of(the_boss);
    generic_list* spectra = engine ? engine->source_list(view_source_list::spectra) : nullptr;
    std::vector<generic_keldo_object*> objects;
    // A missing engine or list ends the loop at once and leaves the vector empty, in which case
    // create_automatic_view adds no page. The vector holds plain pointers to objects that stay in
    // the engine's list.
    for (int32_t i = 0; spectra && i < spectra->count(); ++i)
        objects.push_back(spectra->item(i));
    create_automatic_view(QStringLiteral("Spectrum view"),
                          executable_directory() + QStringLiteral("/pictures/view_spectra_background.emf"), objects);
}

void Tviews_list::create_view_of_optical_constants()
{
    auto* engine = engine_window_of(the_boss);
    generic_list* materials = engine ? engine->source_list(view_source_list::materials) : nullptr;
    std::vector<generic_keldo_object*> objects;
    for (int32_t i = 0; materials && i < materials->count(); ++i)
        if (!is_vacuum_material(materials->item(i)))
            objects.push_back(materials->item(i));
    // Side by side the graphs all read "Dielectric function": one without a title takes its
    // material's name.
    for (generic_keldo_object* material : objects) {
        // Stays null for a material of neither class, and its title is then left alone.
        xy_plotparameter_object* graph = nullptr;
        if (auto* field = dynamic_cast<Tgeneric_complex_field*>(material))
            graph = &field->plotpara_real;
        else if (auto* new_field = dynamic_cast<nv_generic_complex_field*>(material))
            graph = &new_field->plotpara_real;
        // This writes into the material's own plot parameters, not into a copy for the view, so
        // the new title remains with the material. A title made of blanks counts as missing.
        if (graph && graph->title.trimmed().isEmpty())
            graph->title = material->name();
    }
    create_automatic_view(QStringLiteral("Optical constant view"),
                          executable_directory() + QStringLiteral("/pictures/view_opticalconstants_background.emf"),
                          objects);
}
