/*
 * Builds, streams, recomputes, copies and exports a list of special computations, and hands a
 * dragged one to a view. Reading and duplicating both go through new_item, which shows a message
 * and adds nothing when it fails, so they compare the item count before and after and then take
 * the new item from the back of items. The window's commands go through current_item, which stores
 * the open cell before it reads the row. Grid rows count from 1 and items from 0, with row 0 as
 * the header.
 */
#include "fitting/special_computations_list.h"

#include "fitting/shown_value_items.h"
#include "fitting/special_computation_engine.h"
#include "fitting/special_computation_kinds.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "materials/material_drop_targets.h"
#include "objects/grid_drag.h"
#include "objects/model_flags.h"

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>

namespace {
namespace special_computations_list_unit {

// The width of the type name's field in the stream. Writing and reading share it; another width
// would shift every byte behind the name and make existing streams unreadable.
constexpr qint64 type_bytes = 31;

}  // namespace special_computations_list_unit
}  // namespace

nv_special_computations_list::nv_special_computations_list(const QString& name)
    : plain_item_list<generic_special_computation, nv_generic_list>(name)
{
    type_spec = type_name(QStringLiteral("Special computation list"));
    item_kinds.clear();
    // These texts must match the names in special_computation_kinds letter for letter, or new_item
    // finds no kind for them.
    type_selection_texts = {QStringLiteral("Color box"),
                            QStringLiteral("Optical function fluctuation"),
                            QStringLiteral("Function fluctuation"),
                            QString(),
                            QStringLiteral("Parameter variation"),
                            QStringLiteral("2 parameter variation"),
                            QString(),
                            QStringLiteral("Polynomial fit")};
}

void nv_special_computations_list::new_item(const QString& type_name)
{
    const special_computation_kind* kind = special_computation_kind_for(type_name);
    if (!kind) {
        show_message(QStringLiteral("View controller warning: Object of type ") + type_name +
                     QStringLiteral(" could not be created!"));
        return;
    }
    std::unique_ptr<generic_special_computation> made = kind->make();
    // The owner is set before the item joins the list, so it is in place when load_config or
    // loadfromfile runs on the new item.
    made->main_window = the_boss;
    append(std::move(made));
}

bool nv_special_computations_list::may_delete(int32_t index)
{
    // The study comes first: while one runs, the check for views that show the item is not reached
    // and only one message appears.
    if (study_running) {
        show_message(QStringLiteral("This is not possible while a parameter study runs: stop the study first."));
        return false;
    }
    return value_item_delete_ok(the_boss, item_at(index));
}

void nv_special_computations_list::store_action(int32_t index, QIODevice& stream)
{
    generic_special_computation* item = item_at(index);
    if (!item)
        return;
    // The field is written at full width however short the name is, so load_action can read a
    // fixed number of bytes without a length in front.
    write_bytes(stream, item->type_spec.bytes.data(), special_computations_list_unit::type_bytes);
    item->store_config(stream);
}

void nv_special_computations_list::load_action(int32_t index, QIODevice& stream)
{
    type_name stored;
    read_bytes(stream, stored.bytes.data(), special_computations_list_unit::type_bytes);
    // Puts a terminator in the array's last byte, so that a field filled without one still ends
    // inside the array.
    stored.bytes.back() = '\0';
    grid_row = 0;
    const int32_t before = no_items();
    new_item(stored.text());
    // new_item tells of a failure only by its message, so an unchanged count is the sign here. The
    // position is given from 1: index 2 reads "Special computation 3".
    if (no_items() == before)
        throw std::runtime_error(("Special computation " + QString::number(index + 1) + " of the list: type \"" +
                                  stored.text() + "\" could not be created; the rest of the list stays unread")
                                     .toStdString());
    // Set before the item reads its stream, so the list counts as changed even if load_config
    // raises; the new item is already appended by then.
    data_changed = true;
    items.back()->load_config(stream);
}

void nv_special_computations_list::update_data()
{
    // An item without the flag keeps its last result until explicit_update_data runs.
    for (const auto& item : items)
        if (item->automatic_update)
            item->re_compute();
}

void nv_special_computations_list::explicit_update_data()
{
    for (const auto& item : items)
        item->re_compute();
}

bool nv_special_computations_list::object_command(const QString& object, const QString& command, list_operation)
{
    for (const auto& item : items)
        if (item->object_command(object, command))
            return true;
    return false;
}

bool nv_special_computations_list::evaluate_string(const QString& object, const QString& argument, float& number)
{
    // The first name match settles the answer, even if its evaluate_request returns false: a later
    // item of the same name is not asked. Without a match, number keeps what the caller put there.
    for (const auto& item : items)
        if (item->name.text() == object)
            return item->evaluate_request(argument, number);
    return false;
}

QString nv_special_computations_list::column_name(int32_t column)
{
    return column == 1 ? QStringLiteral("Name") : column == 2 ? QStringLiteral("Type") : QString();
}

QString nv_special_computations_list::cell_name(int32_t row, int32_t column)
{
    const generic_special_computation* item = row_item(row);
    if (!item)
        return QString();
    return column == 1 ? item->name.text() : column == 2 ? item->type_spec.text() : QString();
}

bool nv_special_computations_list::cell_editable(int32_t row, int32_t column) const
{
    return row_item(row) && column == 1;
}

generic_special_computation* nv_special_computations_list::current_item()
{
    // Text still being typed in a cell reaches the item first; otherwise an edit, export or copy
    // would work with the old name.
    if (list_window* parts = window_parts())
        parts->store_cell();
    return row_item(grid_row);
}

void nv_special_computations_list::edit_item()
{
    if (generic_special_computation* item = current_item())
        item->edit();
}

void nv_special_computations_list::export_current_to_workbook()
{
    if (generic_special_computation* item = current_item())
        item->export_to_workbook();
}

void nv_special_computations_list::export_current_to_file()
{
    if (generic_special_computation* item = current_item())
        item->export_to_file();
}

// Copies by writing the original to a file and reading that into a new item of the same type name,
// so the copy gets what savetofile writes.
void nv_special_computations_list::duplicate_item()
{
    if (!window_parts())
        return;
    generic_special_computation* original = current_item();
    if (!original)
        return;
    QDir().mkpath(application_directory());
    const QString file = temporary_filename(application_directory());
    // A failed write can leave part of a file behind, so it is removed before the message.
    if (!original->savetofile(file)) {
        QFile::remove(file);
        show_message(QStringLiteral("Error: The special computation could not be written to ") + file);
        return;
    }
    const int32_t before = no_items();
    new_item(original->type_spec.text());
    // Without this check a failed new_item would leave an older item at the back, and loading
    // would overwrite that one.
    if (no_items() > before)
        items.back()->loadfromfile(file);
    else
        QFile::remove(file);
    update_my_tree_node();
    table_changed();
}

void nv_special_computations_list::gridEndDrag(QObject* target, int32_t x, int32_t y)
{
    // The view image counts only with a special computation engine as owner and a real row under
    // the drag; otherwise the drop is tried as one on a view page.
    if (auto* study = dynamic_cast<special_computation_engine*>(the_boss);
        study && row_item(grid_row) && dynamic_cast<engine_view_image_drop_target*>(target)) {
        study->create_special_computation_view(grid_row - 1, x, y);
        return;
    }
    auto* page = grid_drop_target<view_page_drop_target>(target);
    if (!page)
        return;
    // The view must exist before it is bound, because set_special_computation_of_last works on the
    // page's last object.
    page->new_item(QStringLiteral("Special computation view"));
    if (!row_item(grid_row) || !page->set_special_computation_of_last(grid_row - 1))
        show_message(QStringLiteral("New object of type Integral quantity view not found!"));
    page->repaint_view_grid();
}

Tv_generic_keldo_object* nv_special_computations_list::create_view()
{
    auto* view = new Tv_special_computations_list();
    view->attach(this);
    return view;
}

// ---- Tv_special_computations_list ----

Tv_special_computations_list::Tv_special_computations_list()
{
    QMenu* export_menu = MainMenu1->addMenu(QStringLiteral("Export"));
    toworkbook1 = export_menu->addAction(QStringLiteral("to workbook"));
    toASCIIfile1 = export_menu->addAction(QStringLiteral("to ASCII file"));
    // The list is looked up at each click, not captured, so the action follows the list the window
    // shows at that time and does nothing when that is of another kind.
    connect(toworkbook1, &QAction::triggered, this, [this] {
        if (auto* list = dynamic_cast<nv_special_computations_list*>(shown_list()))
            list->export_current_to_workbook();
    });
    connect(toASCIIfile1, &QAction::triggered, this, [this] {
        if (auto* list = dynamic_cast<nv_special_computations_list*>(shown_list()))
            list->export_current_to_file();
    });
    new grid_drag_starter(*grid, [this] {
        auto* list = dynamic_cast<nv_special_computations_list*>(shown_list());
        if (!list)
            return;
        // The open cell is stored before run_drag, which returns only at the drop. The dragged
        // data is the row as text, "3" for row 3, while gridEndDrag reads grid_row itself.
        store_cell();
        const drag_end end = run_drag(*grid, special_computation_drag_format,
                                      QByteArray::number(list->grid_row));
        list->gridEndDrag(end.target, end.x, end.y);
    });
}

void Tv_special_computations_list::Update1Click()
{
    if (auto* list = dynamic_cast<nv_special_computations_list*>(shown_list())) {
        list->explicit_update_data();
        list->update_plot();
    }
}
