/*
 * Test double for a workbook window: each write override appends one line to a shared list instead
 * of filling a sheet. A test can therefore compare a complete export with an expected list, and
 * the order of the writes counts as well.
 */
#pragma once

// A workbook window that keeps the sheet selected and every cell written, as
// "sheet!row,column=text" or "...=number" (with "/decimals" when a format was given).

#include "objects/tests/quiet_report_window.h"

#include <QStringList>

namespace fitting_test_support {

class recording_sheet final : public quiet_report_window {
public:
    QString selected;
    QStringList cells;

    bool select_sheet(const QString& sheet) override
    {
        selected = sheet;
        return true;
    }
    // Fixed text, independent of what select_sheet() stored.
    QString active_sheet_name() const override { return QStringLiteral("active"); }
    void write_cell_text(const QString& sheet, int row, int col, const QString& text) override
    {
        cells << place(sheet, row, col) + text;
    }
    void write_cell_number(const QString& sheet, int row, int col, long double number) override
    {
        // QString::number keeps six significant digits by default, so 1234567 is recorded as
        // "1.23457e+06".
        cells << place(sheet, row, col) + QString::number(double(number));
    }
    void write_cell_number_and_format(const QString& sheet, int row, int col, long double number,
                                      int decimals) override
    {
        cells << place(sheet, row, col) + QString::number(double(number)) + u'/' + QString::number(decimals);
    }

private:
    static QString place(const QString& sheet, int row, int col)
    {
        // Sheet "Data", row 2, column 3 gives "Data!2,3=", and the writers append the value.
        return sheet + u'!' + QString::number(row) + u',' + QString::number(col) + u'=';
    }
};

}  // namespace fitting_test_support
