#pragma once

// A workbook window for the tests of the complex fields: a sheet of cells with a selected cell,
// which keeps the numbers written to it and reads them back as the workbook window does.

#include "foundation/number_text.h"
#include "objects/report_window_service.h"
#include "objects/tests/quiet_report_window.h"

#include <QMap>
#include <QPair>
#include <QString>

#include <algorithm>
#include <cmath>

namespace complex_field_test_support {

// A workbook sheet of cells, with the selection at a cell.
class cell_workbook final : public quiet_report_window {
public:
    QMap<QPair<int, int>, QString> cells;
    int selected_row = 0;
    int selected_col = 0;
    int shown = 0;

    QString active_sheet_name() const override { return QStringLiteral("Sheet1"); }
    int col() const override { return selected_col; }
    int row() const override { return selected_row; }
    int last_row() const override
    {
        int last = 0;
        for (const auto& key : cells.keys())
            last = std::max(last, key.first - 1);
        return last;
    }
    void write_cell_text(const QString&, int row, int col, const QString& text) override { cells[{row, col}] = text; }
    void write_cell_number(const QString& sheet, int row, int col, long double number) override
    {
        if (!std::isnan(number))
            write_cell_text(sheet, row, col, float_to_text_general(number, 18));
    }
    void write_cell_number_and_format(const QString& sheet, int row, int col, long double number, int) override
    {
        write_cell_number(sheet, row, col, number);
    }
    QString read_cell_text(const QString&, int row, int col) override { return cells.value({row, col}); }
    bool cell_is_empty(const QString&, int row, int col) override
    {
        return trim_blanks_and_controls(cells.value({row, col})).isEmpty();
    }
    long double read_cell_number(const QString&, int row, int col) override
    {
        const QString text = cells.value({row, col});
        const long double value = float_from_text(text, NAN);
        return std::isnan(value) ? float_from_text(QString(text).replace(u',', u'.'), 0) : value;
    }
    void open_workbook() override { ++shown; }

    bool select_sheet(const QString&) override { return true; }
    int last_col() const override { return 10; }
    QString first_sheet_name() const override { return QStringLiteral("Sheet1"); }
    int selection_first_col() const override { return selected_col; }
    int selection_last_col() const override { return selected_col; }
    int selection_first_row() const override { return selected_row; }
    int selection_last_row() const override { return selected_row; }
};

class installed_workbook {
public:
    installed_workbook() { report_window = &book; }
    ~installed_workbook() { report_window = nullptr; }
    installed_workbook(const installed_workbook&) = delete;
    installed_workbook& operator=(const installed_workbook&) = delete;
    cell_workbook book;
};

}  // namespace complex_field_test_support
