#pragma once

#include <QString>

#include <functional>
#include <memory>

// The engine-wide workbook window, as the object framework and the value fields use it. The views
// subsystem implements it and installs the process-wide instance in report_window; rows and
// columns are 1-based unless said otherwise.
class report_window_service {
public:
    virtual ~report_window_service() = default;

    virtual bool select_sheet(const QString& sheet_name) = 0;
    virtual void create_sheet(const QString& sheet_name) = 0;
    virtual void rename_active_sheet(const QString& sheet_name) = 0;
    virtual void clear_sheet() = 0;
    virtual int active_sheet_index() const = 0;
    virtual QString active_sheet_name() const = 0;
    // Top-left cell of the first selected area of the active sheet, counted from 0.
    virtual int col() const = 0;
    virtual int row() const = 0;
    // The larger of the last used row (column) of the active sheet and the extent the grid has
    // shown, counted from 0: the first free row below a table is last_row() + 2.
    virtual int last_row() const = 0;
    virtual int last_col() const = 0;
    // Selects a block of the active sheet, in grid coordinates (from 1): left 0 selects whole
    // rows, top 0 whole columns, both the whole used area.
    virtual void set_selection(int left, int top, int right, int bottom) = 0;
    virtual void write_cell_text(const QString& sheet_name, int row, int col, const QString& text) = 0;
    virtual void write_cell_formula(const QString& sheet_name, int row, int col, const QString& formula) = 0;
    // The formula with the result it gives, which the cell shows until the workbook is computed
    // again (the window computes no formulas itself).
    virtual void write_cell_formula_and_result(const QString& sheet_name, int row, int col, const QString& formula,
                                               long double result) = 0;
    virtual void write_cell_number(const QString& sheet_name, int row, int col, long double number) = 0;
    virtual void write_cell_number_and_format(const QString& sheet_name, int row, int col, long double number,
                                              int decimals) = 0;
    virtual QString read_cell_text(const QString& sheet_name, int row, int col) = 0;
    virtual bool cell_is_empty(const QString& sheet_name, int row, int col) = 0;
    virtual bool cell_contains_number(const QString& sheet_name, int row, int col) = 0;
    virtual long double read_cell_number(const QString& sheet_name, int row, int col) = 0;
    virtual bool loadfromfile(const QString& file_name, const QString& version) = 0;
    virtual bool savetofile(const QString& file_name, const QString& version) = 0;
    virtual void line(const QString& text) = 0;
    // Shows the window, not modally, with a sizeable border.
    virtual void open_workbook() = 0;
    virtual bool is_visible() const = 0;
    virtual void repaint_window() = 0;
    // Sizes the grid to the content and repaints it.
    virtual void grid_update() = 0;

    // Of the workbook behind the window: the name of the first sheet, and the first and last column
    // and row of the active sheet's first selected area, counted from 0.
    virtual QString first_sheet_name() const = 0;
    virtual int selection_first_col() const = 0;
    virtual int selection_last_col() const = 0;
    virtual int selection_first_row() const = 0;
    virtual int selection_last_row() const = 0;
};

// The process-wide workbook window; null until the views subsystem installs it.
extern report_window_service* report_window;

// Makes a private, hidden workbook window holding one empty sheet "Sheet1" (the workbook spectrum
// formats read and write through one); installed by the views subsystem.
extern std::function<std::unique_ptr<report_window_service>()> make_private_report_window;
