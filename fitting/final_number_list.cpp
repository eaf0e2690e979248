/*
 * Keeps a list of formulas that each give one named number, and offers the results to a grid, to
 * list views, to a workbook and to callers by 1-based index. evaluate_functions computes the
 * numbers; the index getters and the value export read what the last evaluation left in the_value.
 * Row lookups go through row_item with rows counted from 1, while the loops over items count from
 * 0. The window class at the end adds numbers from a template menu and sets up row drags.
 */
#include "fitting/final_number_list.h"

#include "fitting/function_templates.h"
#include "fitting/shown_value_items.h"
#include "fitting/value_row_drag.h"
#include "foundation/number_text.h"
#include "objects/report_window_service.h"

#include <QComboBox>
#include <QMenuBar>

nv_final_number_list::nv_final_number_list(const QString& name) : plain_item_list<final_number, nv_generic_list>(name)
{
    type_spec = type_name(QStringLiteral("Final number list"));
    required_object_generation = 3.46f;
    set_columns({30, 100, 100, 250, 70});
    item_kinds.clear();
    type_selection_texts.clear();
}

std::unique_ptr<final_number> nv_final_number_list::new_plain_item()
{
    return std::make_unique<final_number>();
}

bool nv_final_number_list::may_delete(int32_t index)
{
    return value_item_delete_ok_or_in_use(the_boss, item_at(index));
}

void nv_final_number_list::new_user_function()
{
    append(new_plain_item());
}

void nv_final_number_list::evaluate_functions()
{
    // Without an owner the stored values stay as they are and the table is not repainted.
    if (!the_boss)
        return;
    for (const auto& number : items)
        number->evaluate();
    repaint_table();
}

float nv_final_number_list::final_number_value(int32_t index) const
{
    const final_number* number = row_item(index);
    return number ? number->the_value : 0.0f;
}

QString nv_final_number_list::final_number_name(int32_t index) const
{
    const final_number* number = row_item(index);
    return number ? number->name : QStringLiteral("---");
}

int32_t nv_final_number_list::final_number_decimals(int32_t index) const
{
    const final_number* number = row_item(index);
    return number ? int32_t(number->decimals) : 0;
}

void nv_final_number_list::export_to_workbook_vertical(report_window_service* window, const QString& sheet,
                                                       int32_t start_row, int32_t start_column)
{
    // Evaluating comes first because the value export writes the_value as it stands. The names go
    // to column 1 whatever start_column is, so a start_column of 1 would put the values over them.
    evaluate_functions();
    export_names_to_workbook_vertical(window, sheet, start_row, 1);
    export_functions_to_workbook_vertical(window, sheet, start_row, start_column);
}

void nv_final_number_list::export_functions_to_workbook_vertical(report_window_service* window, const QString& sheet,
                                                                 int32_t start_row, int32_t start_column)
{
    if (!window)
        return;
    window->select_sheet(sheet);
    for (int32_t i = 0; i < no_items(); ++i)
        window->write_cell_number_and_format(sheet, start_row + i, start_column, items[size_t(i)]->the_value,
                                             int(items[size_t(i)]->decimals));
}

void nv_final_number_list::export_names_to_workbook_vertical(report_window_service* window, const QString& sheet,
                                                             int32_t start_row, int32_t start_column)
{
    if (!window)
        return;
    window->select_sheet(sheet);
    for (int32_t i = 0; i < no_items(); ++i)
        window->write_cell_text(sheet, start_row + i, start_column, items[size_t(i)]->name);
}

QString nv_final_number_list::column_name(int32_t column)
{
    static const char* const titles[] = {"Value", "Name", "Function", "Decimals"};
    // Columns count from 1 and the array from 0, hence column - 1; other columns get an empty
    // title.
    return column >= 1 && column <= 4 ? QString::fromLatin1(titles[column - 1]) : QString();
}

QString nv_final_number_list::cell_name(int32_t row, int32_t column)
{
    const final_number* number = row_item(row);
    if (!number)
        return QString();
    switch (column) {
    case 1:
        return number->value_text();
    case 2:
        return number->name;
    case 3:
        return number->formula;
    case 4:
        return integer_to_string(int32_t(number->decimals), 0);
    default:
        return QString();
    }
}

bool nv_final_number_list::cell_editable(int32_t row, int32_t column) const
{
    // Column 1 is the computed value, so only name, formula and decimals can be typed over, and
    // only in rows that hold a number.
    return row_item(row) && column >= 2 && column <= 4;
}

void nv_final_number_list::edit_item()
{
    // The open cell is stored before edit() runs; the other way round, its older text could
    // overwrite what edit() changed.
    if (list_window* parts = window_parts())
        parts->store_cell();
    if (final_number* number = row_item(grid_row))
        number->edit();
    repaint_table();
}

void nv_final_number_list::gridEndDrag(QObject* target, int32_t, int32_t)
{
    // grid_row counts from 1, the dropped index from 0: dragging row 3 passes 2. A drag that began
    // on no number drops nothing.
    if (row_item(grid_row))
        drop_value_row(target, QStringLiteral("Final number view"), grid_row - 1);
}

QString nv_final_number_list::list_view_header(int32_t column)
{
    return column == 1 ? QStringLiteral("Name") : column == 2 ? QStringLiteral("Value") : QString();
}

QString nv_final_number_list::list_view_content(int32_t row, int32_t column)
{
    return column == 1 ? cell_name(row, 2) : column == 2 ? cell_name(row, 1) : QString();
}

float nv_final_number_list::list_view_column_width_fraction(int32_t column)
{
    // The name's 0.6 must equal the offset at which list_view_column_offset_fraction starts the
    // value column; both widths add up to 1.
    return column == 1 ? 0.6f : column == 2 ? 0.4f : 0.0f;
}

Tv_generic_keldo_object* nv_final_number_list::create_view()
{
    auto* view = new Tv_final_number_list();
    view->attach(this);
    return view;
}

// ---- Tv_final_number_list ----

Tv_final_number_list::Tv_final_number_list()
{
    Type_selection->hide();
    add_template_menus(*MainMenu1, false, [this](const QString& text, bool refresh_tree) {
        auto* list = dynamic_cast<nv_final_number_list*>(shown_list());
        if (!list)
            return;
        list->new_user_function();
        // new_user_function appends, so items.back() is the number just made. Its formula has to
        // be in place before evaluate_functions, or the lists would be refreshed with the result
        // of the empty formula.
        list->items.back()->formula = text;
        list->evaluate_functions();
        if (refresh_tree)
            list->update_my_tree_node();
        list->update_lists();
    });
    accept_drags(*grid->viewport());
    drag_value_rows<nv_final_number_list>(*this, final_number_drag_format);
}
