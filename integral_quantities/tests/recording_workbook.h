#pragma once

// A workbook window for the tests that keeps the sheets made and the cells written (numbers as
// their shortest text, formatted numbers with "|" and their decimals), and whether it was shown.

#include "objects/tests/quiet_report_window.h"

#include <QStringList>

#include <map>
#include <utility>

class recording_workbook : public quiet_report_window {
public:
    QStringList sheets;
    std::map<std::pair<int, int>, QString> cells;
    bool shown = false;

    bool select_sheet(const QString& name) override { return sheets.contains(name); }
    void create_sheet(const QString& name) override { sheets << name; }
    void clear_sheet() override { cells.clear(); }
    void write_cell_text(const QString&, int row, int col, const QString& text) override { cells[{row, col}] = text; }
    void write_cell_number(const QString&, int row, int col, long double number) override
    {
        cells[{row, col}] = QString::number(static_cast<double>(number));
    }
    void write_cell_number_and_format(const QString&, int row, int col, long double number, int decimals) override
    {
        cells[{row, col}] = QString::number(static_cast<double>(number)) + u'|' + QString::number(decimals);
    }
    void open_workbook() override { shown = true; }
};
