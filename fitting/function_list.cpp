/*
 * Keeps a table of function strings with the value each had at its last evaluation. Values change
 * only when an evaluation is asked for, either for the whole table or for the functions of one
 * object; both ways go through evaluate to the main window and end with a repaint. Changing a
 * string therefore needs an evaluation afterwards, as new_function and the template menu do. The
 * two windows at the end add menus and drag and drop to this shared implementation.
 */
#include "fitting/function_list.h"

#include "fitting/function_templates.h"
#include "fitting/shown_value_items.h"
#include "fitting/value_row_drag.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "materials/engine_main_window_service.h"
#include "objects/report_window_service.h"

#include <QComboBox>
#include <QMenuBar>

template <class List>
template <class... Args>
    requires std::is_constructible_v<List, Args...>
function_list_impl<List>::function_list_impl(Args&&... args)
    : plain_item_list<user_function, List>(std::forward<Args>(args)...)
{
    this->type_spec = type_name(QStringLiteral("Function list"));
    this->set_columns({30, 100, 250, 70});
    this->item_kinds.clear();
    this->type_selection_texts.clear();
}

template <class List>
std::unique_ptr<user_function> function_list_impl<List>::new_plain_item()
{
    return std::make_unique<user_function>();
}

template <class List>
bool function_list_impl<List>::may_delete(int32_t index)
{
    return value_item_delete_ok_or_in_use(the_boss, this->item_at(index));
}

template <class List>
void function_list_impl<List>::new_user_function()
{
    this->append(new_plain_item());
}

template <class List>
void function_list_impl<List>::new_function(const QString& function_string)
{
    new_user_function();
    user_function& added = *this->items.back();
    // The string is taken only while the new item still has its default name.
    if (added.name == QStringLiteral("---"))
        added.name = function_string;
    // Evaluated before the tree and the table are refreshed, so that the new value exists by then.
    evaluate_functions();
    this->update_my_tree_node();
    this->table_changed();
}

template <class List>
float function_list_impl<List>::evaluated(const QString& function_string)
{
    float value = 0.0f;
    // A failure gives 0 whatever the call left in value. A 0 in the table can thus be a true zero
    // or a failed evaluation.
    if (!the_boss || !the_boss->function_evaluation(function_string, value))
        return 0.0f;
    return value;
}

template <class List>
void function_list_impl<List>::evaluate(user_function& function)
{
    // The two messages bracket the evaluation: a "next function" without its "done" names the
    // function in which it stopped.
    read_debug_info_message(QStringLiteral("next function: ") + function.name);
    function.the_value = evaluated(function.name);
    read_debug_info_message(QStringLiteral("done"));
}

template <class List>
void function_list_impl<List>::evaluate_functions()
{
    if (!the_boss)
        return;
    for (const auto& function : this->items)
        evaluate(*function);
    this->repaint_table();
}

template <class List>
void function_list_impl<List>::update_functions_depending_on_spectrum(const QString& caption)
{
    if (!the_boss)
        return;
    // With the caption "film", the function "Film (Reflectance at 400 nm)" is evaluated again,
    // while "Film 2 (Reflectance at 400 nm)" keeps its value.
    for (const auto& function : this->items)
        if (object_from_function_string(function->name).compare(caption, Qt::CaseInsensitive) == 0)
            evaluate(*function);
    this->repaint_table();
}

template <class List>
float function_list_impl<List>::get_number_from_search_string(const QString& text, bool& found)
{
    found = false;
    float result = 0.0f;
    // The loop does not stop at a match, so each matching function is evaluated and the last one
    // gives the result. The values stored in the table are not changed, and found is also true
    // when the evaluation failed.
    for (const auto& function : this->items)
        if (function->name.contains(text, Qt::CaseInsensitive)) {
            found = true;
            result = evaluated(function->name);
        }
    return result;
}

template <class List>
void function_list_impl<List>::export_to_workbook_vertical(report_window_service* window, const QString& sheet,
                                                           int32_t start_column, int32_t start_row)
{
    // Comes before the window check, so the table is brought up to date even when there is no
    // workbook to write to.
    evaluate_functions();
    if (!window)
        return;
    window->select_sheet(sheet);
    // Asked for after select_sheet, since the older list writes to the sheet that is active then,
    // whatever its name; the newer one writes to the sheet requested.
    const QString target = old_list ? window->active_sheet_name() : sheet;
    for (int32_t i = 0; i < this->no_items(); ++i) {
        const user_function& function = *this->items[size_t(i)];
        // Decided at compile time for each list kind. With start_row 5 the third function goes to
        // row 7 in both.
        if constexpr (old_list)
            window->write_cell_number(target, start_row + i, start_column, function.the_value);
        else
            window->write_cell_number_and_format(target, start_row + i, start_column, function.the_value,
                                                 function.decimals);
    }
}

template <class List>
void function_list_impl<List>::export_functions_to_workbook_vertical(report_window_service* window,
                                                                     const QString& sheet, int32_t start_column,
                                                                     int32_t start_row)
{
    if (!window)
        return;
    window->select_sheet(sheet);
    // Uses the same row rule as the export of the values, so equal start rows put each name beside
    // its value. Nothing is evaluated here.
    for (int32_t i = 0; i < this->no_items(); ++i)
        window->write_cell_text(sheet, start_row + i, start_column, this->items[size_t(i)]->output_name());
}

template <class List>
QString function_list_impl<List>::function_name(int32_t index) const
{
    // The index counts from 0 here, unlike the grid rows given to row_item, which count from 1.
    const user_function* function = this->item_at(index);
    return function ? function->name : QString();
}

template <class List>
float function_list_impl<List>::function_value(int32_t index) const
{
    const user_function* function = this->item_at(index);
    return function ? function->the_value : 0.0f;
}

template <class List>
QString function_list_impl<List>::column_name(int32_t column)
{
    return column == 1 ? QStringLiteral("Value") : column == 2 ? QStringLiteral("Function")
                                                               : column == 3 ? QStringLiteral("Decimals") : QString();
}

template <class List>
QString function_list_impl<List>::cell_name(int32_t row, int32_t column)
{
    const user_function* function = this->row_item(row);
    if (!function)
        return QString();
    switch (column) {
    case 1:
        return single_to_string(function->the_value, 10, function->decimals);
    case 2:
        return function->name;
    case 3:
        return integer_to_string(function->decimals, 10);
    default:
        return QString();
    }
}

template <class List>
bool function_list_impl<List>::cell_editable(int32_t row, int32_t column) const
{
    // Column 1 shows the computed value and cannot be typed in.
    return this->row_item(row) && (column == 2 || column == 3);
}

template <class List>
void function_list_impl<List>::edit_item()
{
    // Text still being typed in a cell is stored before edit() works on the function. Without a
    // window there is nothing to store.
    if (list_window* parts = this->window_parts())
        parts->store_cell();
    if (user_function* function = this->row_item(this->grid_row))
        function->edit();
    this->repaint_table();
}

template <class List>
void function_list_impl<List>::gridEndDrag(QObject* target, int32_t, int32_t)
{
    // The dropped row is passed on counted from 0, so grid row 3 becomes 2; a drag without a
    // current function is ignored.
    if (this->row_item(this->grid_row))
        drop_value_row(target, QStringLiteral("Optical function view"), this->grid_row - 1);
}

// The header declares both instances extern and the member definitions are only here, so without
// these two lines the program would not link.
template class function_list_impl<Tgeneric_list>;
template class function_list_impl<nv_generic_list>;

// ---- nv_function_list ----

nv_function_list::nv_function_list(const QString& name) : function_list_impl<nv_generic_list>(name) {}

Tv_generic_keldo_object* nv_function_list::create_view()
{
    auto* view = new Tv_function_list();
    view->attach(this);
    return view;
}

// ---- Tfunction_list ----

Tfunction_list::Tfunction_list(QWidget* owner) : function_list_impl<Tgeneric_list>(owner)
{
    setWindowTitle(QStringLiteral("Optical functions"));
    Type_selection->hide();
    // In a scroll area the viewport is the widget under the mouse, so drops arrive there and not
    // at the grid.
    accept_drags(*grid->viewport());
    drag_value_rows<Tfunction_list>(*this, optical_function_drag_format);
}

// ---- Tv_function_list ----

Tv_function_list::Tv_function_list()
{
    Type_selection->hide();
    add_template_menus(*MainMenu1, true, [this](const QString& text, bool refresh_tree) {
        // Looked up at each click, because the window may show another list, or none, by then.
        auto* list = dynamic_cast<nv_function_list*>(shown_list());
        if (!list)
            return;
        list->new_item(QString());
        // new_item ignores its argument, so the text is set afterwards on the item just added, and
        // before the evaluation that reads it.
        list->items.back()->name = text;
        list->evaluate_functions();
        if (refresh_tree)
            list->update_my_tree_node();
        list->update_lists();
    });
    accept_drags(*grid->viewport());
    drag_value_rows<nv_function_list>(*this, optical_function_drag_format);
}

void Tv_function_list::new_function(const QString& formula)
{
    if (auto* list = dynamic_cast<nv_function_list*>(shown_list()))
        list->new_function(formula);
}
