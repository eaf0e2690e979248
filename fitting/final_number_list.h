#pragma once

// The engine's final numbers ("Final number list"): named result values, evaluated after the
// optical functions in every recomputation and read by index by views, the batch fit and the
// operator window.
//
// Two exports keep their own argument order: (window, sheet, start row, start column).

#include "fitting/final_number.h"
#include "fitting/plain_item_list.h"
#include "objects/nv_generic_list.h"

#include <QString>

#include <cstdint>

class engine_main_window_service;
class report_window_service;

// The format of a dragged final-number row (its grid row as text).
inline constexpr const char* final_number_drag_format = "application/x-keldo-final-number";

class nv_final_number_list : public plain_item_list<final_number, nv_generic_list> {
public:
    explicit nv_final_number_list(const QString& name);

    // The engine main window when it owns the list; set by the engine. Nothing is evaluated
    // without it.
    engine_main_window_service* the_boss = nullptr;

    // Appends "---" with an empty formula and 2 decimals.
    virtual void new_user_function();
    void new_item(const QString&) override { new_user_function(); }
    // Every formula parsed, evaluated with all variables 0 and released, in list order.
    void evaluate_functions();
    void update_data() override { evaluate_functions(); }

    // By 1-based index: 0, "---" and 0 outside the list.
    float final_number_value(int32_t index) const;
    QString final_number_name(int32_t index) const;
    int32_t final_number_decimals(int32_t index) const;
    int32_t no_final_numbers() const { return no_items(); }

    // Evaluates, then number i: its name into row start_row + i, column 1, its value (with its
    // decimals) into the start column.
    void export_to_workbook_vertical(report_window_service* window, const QString& sheet, int32_t start_row,
                                     int32_t start_column);
    // The values as last evaluated, with their decimals, into the start column from the start row.
    void export_functions_to_workbook_vertical(report_window_service* window, const QString& sheet,
                                               int32_t start_row, int32_t start_column);
    // The names into the start column from the start row.
    void export_names_to_workbook_vertical(report_window_service* window, const QString& sheet, int32_t start_row,
                                           int32_t start_column);

    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    bool cell_editable(int32_t row, int32_t column) const override;
    void edit_item() override;
    // The end of a drag of the current row: on the grid of a view page a "Final number view" bound
    // to the row's final number.
    void gridEndDrag(QObject* target, int32_t x, int32_t y);

    // Views: "Name" and "Value".
    int32_t list_view_no_columns() override { return 2; }
    QString list_view_header(int32_t column) override;
    QString list_view_content(int32_t row, int32_t column) override;
    float list_view_column_offset_fraction(int32_t column) override { return column == 2 ? 0.6f : 0.0f; }
    float list_view_column_width_fraction(int32_t column) override;
    int32_t list_view_column_alignment(int32_t column) override { return column == 1 ? -1 : 0; }

protected:
    std::unique_ptr<final_number> new_plain_item() override;
    // Refused while a view element shows the number.
    bool may_delete(int32_t index) override;
    Tv_generic_keldo_object* create_view() override;
};

// The window of the final numbers, with the "Templates" menu; its grid takes any drag.
class Tv_final_number_list : public Tv_generic_list {
    Q_OBJECT

public:
    Tv_final_number_list();
};
