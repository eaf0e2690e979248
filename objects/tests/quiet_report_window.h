/*
 * Answers each request of the report window interface with an empty text, zero or false and keeps
 * only the text passed to line(), in the order of the calls. The answers are fixed and do not
 * follow earlier calls: a sheet just created still cannot be selected, and a cell just written
 * still reads as empty. Code under test therefore runs as if against a blank, hidden window, and a
 * test compares the collected lines afterwards.
 */
#pragma once

#include "objects/report_window_service.h"

#include <QString>
#include <QStringList>

// A workbook window for tests that has no sheets and no cells and keeps the report lines sent to it.
// Test windows derive from it and answer only what their test looks at.
class quiet_report_window : public report_window_service {
public:
    // Grows with each call of line() and is not emptied by clear_sheet(), so a test that runs
    // several reports on one window has to clear it itself.
    QStringList lines;

    bool select_sheet(const QString&) override { return false; }
    void create_sheet(const QString&) override {}
    void rename_active_sheet(const QString&) override {}
    void clear_sheet() override {}
    int active_sheet_index() const override { return 0; }
    QString active_sheet_name() const override { return QString(); }
    int col() const override { return 0; }
    int row() const override { return 0; }
    int last_row() const override { return 0; }
    int last_col() const override { return 0; }
    void set_selection(int, int, int, int) override {}
    void write_cell_text(const QString&, int, int, const QString&) override {}
    void write_cell_formula(const QString&, int, int, const QString&) override {}
    void write_cell_formula_and_result(const QString&, int, int, const QString&, long double) override {}
    void write_cell_number(const QString&, int, int, long double) override {}
    void write_cell_number_and_format(const QString&, int, int, long double, int) override {}
    QString read_cell_text(const QString&, int, int) override { return QString(); }
    // Agrees with the two answers after it: a cell is empty, holds no number and reads as 0.
    bool cell_is_empty(const QString&, int, int) override { return true; }
    bool cell_contains_number(const QString&, int, int) override { return false; }
    long double read_cell_number(const QString&, int, int) override { return 0.0L; }
    // Loading and saving report failure, so code that needs a workbook file takes its error path
    // unless a derived window answers otherwise.
    bool loadfromfile(const QString&, const QString&) override { return false; }
    bool savetofile(const QString&, const QString&) override { return false; }
    void line(const QString& text) override { lines << text; }
    void open_workbook() override {}
    bool is_visible() const override { return false; }
    void repaint_window() override {}
    void grid_update() override {}
    QString first_sheet_name() const override { return QString(); }
    int selection_first_col() const override { return 0; }
    int selection_last_col() const override { return 0; }
    int selection_first_row() const override { return 0; }
    int selection_last_row() const override { return 0; }
};
