// The exchange of a deposition device's parameters with the workbook window.

#include "coating_line/deposition_device.h"

#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"
#include "objects/report_window_service.h"

#include <memory>

namespace {

// The order is that of the rows below the block's head line: entry i stands in row + 2 + i.
// write_to_workbook and read_from_workbook use fixed row numbers, so a title added or moved here
// needs both changed too.
const char* const row_titles[] = {"#",
                                  "Name",
                                  "Tolerated minimum",
                                  "Target value",
                                  "Tolerated maximum",
                                  "Decimals",
                                  "Temporary target value set 1 from ...",
                                  "Temporary target value set 2 from ...",
                                  "Temporary target value set 3 from ..."};

}  // namespace

// With row and col 0 the name lands in A1, the count in B1, the titles in A2 to A10 and the first
// parameter in B2 to B10.
void deposition_device::write_to_workbook(const QString& sheet, int32_t row, int32_t col)
{
    report_window_service* book = report_window;
    if (!book)
        return;
    if (!book->select_sheet(sheet)) {
        book->create_sheet(sheet);
        book->select_sheet(sheet);
    }
    // The service counts rows and columns from 1: cell (r + i, c + j) of the block is (row + i, col + j).
    book->write_cell_text(sheet, row + 1, col + 1, name);
    book->write_cell_number(sheet, row + 1, col + 2, the_parameters.size());
    book->write_cell_text(sheet, row + 1, col + 3, QStringLiteral("Parameters"));
    // The 9 is the number of entries in row_titles and must follow it.
    for (int32_t i = 0; i < 9; ++i)
        book->write_cell_text(sheet, row + 2 + i, col + 1, QString::fromLatin1(row_titles[i]));
    int32_t k = 0;
    for (const auto& p : the_parameters) {
        const int32_t column = col + 2 + k;
        // Comes first, because the decimals serve both as the format of the three numbers and as a
        // row of their own.
        p->update_decimals();
        book->write_cell_number(sheet, row + 2, column, k + 1);
        book->write_cell_text(sheet, row + 3, column, p->name);
        book->write_cell_number_and_format(sheet, row + 4, column, p->tolerated_min, p->decimals);
        book->write_cell_number_and_format(sheet, row + 5, column, p->target_value(), p->decimals);
        book->write_cell_number_and_format(sheet, row + 6, column, p->tolerated_max, p->decimals);
        book->write_cell_number(sheet, row + 7, column, p->decimals);
        book->write_cell_text(sheet, row + 8, column, p->temporary_target_set1_vn);
        book->write_cell_text(sheet, row + 9, column, p->temporary_target_set2_vn);
        book->write_cell_text(sheet, row + 10, column, p->temporary_target_set3_vn);
        ++k;
    }
}

void deposition_device::read_from_workbook(const QString& sheet, int32_t row, int32_t col)
{
    report_window_service* book = report_window;
    if (!book)
        return;
    // Checked before anything is cleared, so a wrong sheet name costs the device nothing.
    if (!book->select_sheet(sheet)) {
        show_message(QStringLiteral("Worksheet ") + sheet + QStringLiteral("  not found!"));
        return;
    }
    const long double count = book->read_cell_number(sheet, row + 1, col + 2);
    // A block holds at most one parameter per column the sheet can have.
    const int32_t n = count > 0 && count < 16384 ? round_to_int32(count) : 0;
    // The old parameters are dropped, not updated. Fields the block does not hold, such as the
    // temporary target value and the optical value, start as in a newly made parameter.
    the_parameters.clear();
    for (int32_t k = 0; k < n; ++k) {
        // Parameter k sits in the column write_to_workbook gave it: with col = 0 the first is in
        // column 2. The number in row + 2 is not read back, so the position alone sets the order.
        const int32_t column = col + 2 + k;
        auto p = std::make_unique<a_parameter>();
        p->name = book->read_cell_text(sheet, row + 3, column);
        p->tolerated_min = float(book->read_cell_number(sheet, row + 4, column));
        p->permanent_target_value = float(book->read_cell_number(sheet, row + 5, column));
        p->tolerated_max = float(book->read_cell_number(sheet, row + 6, column));
        const long double decimals = book->read_cell_number(sheet, row + 7, column);
        // Outside 0 to 18, or for NaN, the new parameter keeps the decimals it was constructed
        // with; the range check comes before the conversion to an integer.
        p->decimals = decimals >= 0 && decimals <= 18 ? round_to_int32(decimals) : p->decimals;
        p->temporary_target_set1_vn = book->read_cell_text(sheet, row + 8, column);
        p->temporary_target_set2_vn = book->read_cell_text(sheet, row + 9, column);
        p->temporary_target_set3_vn = book->read_cell_text(sheet, row + 10, column);
        the_parameters.push_back(std::move(p));
    }
    // "---" goes to the base class only. The settings file is that of the current product and the
    // device's name, which the block's name cell does not change.
    save_settings(QStringLiteral("---"));
}
