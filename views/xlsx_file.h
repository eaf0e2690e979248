#pragma once

// Excel 2007 workbook files (xlsx).

#include "views/workbook.h"

#include <QString>

// Writes every sheet with its cells, number formats and column widths; formulas go in with their
// known result. The file appears under its name only when complete (written under a temporary
// name in its folder, then renamed). Sheet names as sheet_names_for_file gives them. Raises
// workbook_file_error.
void write_xlsx_file(const workbook& book, const QString& path);

// Reads the sheets in their order with their names; texts (shared and inline), numbers with their
// number formats, booleans, error codes, formulas with their stored results, and column widths.
// Raises workbook_file_error for a file that is no readable xlsx workbook.
workbook read_xlsx_file(const QString& path);
