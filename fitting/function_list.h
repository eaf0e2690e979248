#pragma once

// The optical-function lists: named numbers the user watches, each a function string that the
// engine evaluates through its main window. One implementation serves the newer model's
// nv_function_list (the engine's "Optical functions", with tree nodes and the window
// Tv_function_list) and the older form Tfunction_list, which differ only where noted.

#include "fitting/plain_item_list.h"
#include "fitting/user_function.h"
#include "materials/material_drop_targets.h"
#include "objects/nv_generic_list.h"

#include <QString>

#include <cstdint>

class engine_main_window_service;
class report_window_service;

// The format of a dragged function row (its grid row as text).
inline constexpr const char* optical_function_drag_format = "application/x-keldo-optical-function";

template <class List>
class function_list_impl : public plain_item_list<user_function, List> {
public:
    static constexpr bool old_list = std::is_same_v<List, Tgeneric_list>;

    template <class... Args>
        requires std::is_constructible_v<List, Args...>
    explicit function_list_impl(Args&&... args);

    // The engine main window when it owns the list; set by the engine. Nothing is evaluated
    // without it.
    engine_main_window_service* the_boss = nullptr;

    // Appends a function "---" with 2 decimals and the value 0.
    void new_user_function();
    // A new function of that string, then every function evaluated and the tree rebuilt.
    void new_function(const QString& function_string);
    // Every function through the main window's function evaluation; 0 when it fails.
    void evaluate_functions();
    void update_data() override { evaluate_functions(); }
    // The functions whose object name (before the last "(", trimmed) is the caption, letter case
    // aside, evaluated again.
    void update_functions_depending_on_spectrum(const QString& caption);
    // The evaluation of the last function whose string contains the text, letter case aside; 0 and
    // found false when none does.
    float get_number_from_search_string(const QString& text, bool& found);
    // Evaluates, then writes value i into row start_row + i of the start column (the newer list
    // with each function's decimals).
    void export_to_workbook_vertical(report_window_service* window, const QString& sheet, int32_t start_column,
                                     int32_t start_row);
    // Writes each function's output_name into the start column from the start row.
    void export_functions_to_workbook_vertical(report_window_service* window, const QString& sheet,
                                               int32_t start_column, int32_t start_row);
    // By 0-based index; empty and 0 outside the list.
    QString function_name(int32_t index) const;
    float function_value(int32_t index) const;

    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    bool cell_editable(int32_t row, int32_t column) const override;
    void edit_item() override;
    // The end of a drag of the current row: on the grid of a view page an "Optical function view"
    // bound to the row's function.
    void gridEndDrag(QObject* target, int32_t x, int32_t y);

protected:
    std::unique_ptr<user_function> new_plain_item() override;
    // Refused while a view element shows the function.
    bool may_delete(int32_t index) override;

private:
    float evaluated(const QString& function_string);
    void evaluate(user_function& function);
};

extern template class function_list_impl<Tgeneric_list>;
extern template class function_list_impl<nv_generic_list>;

class nv_function_list : public function_list_impl<nv_generic_list> {
public:
    explicit nv_function_list(const QString& name);
    void new_item(const QString&) override { new_user_function(); }

protected:
    Tv_generic_keldo_object* create_view() override;
};

// The older form "Optical functions": no object tree; new_item does nothing (the "New" button
// adds a function). Its grid takes any drag; materials, spectra and quantities dropped there add
// functions of theirs.
class Tfunction_list : public function_list_impl<Tgeneric_list>, public function_list_drop_target {
    Q_OBJECT

public:
    explicit Tfunction_list(QWidget* owner = nullptr);
    void new_function(const QString& formula) override { function_list_impl::new_function(formula); }
    void new_item(const QString&) override {}
    void New_buttonClick() override { new_user_function(); }
    void create_treeview_item(QTreeWidgetItem*) override {}
    void update_my_tree_node() override {}
};

// The window of nv_function_list, with the "Templates" menu. Its grid takes any drag; materials,
// spectra and quantities dropped there add functions to the list shown.
class Tv_function_list : public Tv_generic_list, public function_list_drop_target {
    Q_OBJECT

public:
    Tv_function_list();
    void new_function(const QString& formula) override;
};
