#pragma once

// The spreadsheet commands of scripts: "<family>, <command>, <arguments>", items separated by
// commas and trimmed, the command compared in lower case. Rows and columns count from 1.
//
//   connect                      the running spreadsheet application (or a new one), hidden
//   show / hide                  shows or hides the application's workbook windows
//   load / open, file            opens the workbook (xlsx or xls)
//   read cell, row, column       shows the cell of the active sheet in a message box
//   write cell text, row, column, text
//                                writes the text into the cell of the active sheet
//   close                        saves the workbook to its file, closes it and ends the application

#include "platform/spreadsheet/spreadsheet_application.h"
#include "platform/spreadsheet/spreadsheet_workbook.h"

#include <QString>

#include <memory>

// The application set by "connect" and the workbook opened last.
extern std::shared_ptr<spreadsheet_application> excel;
extern std::shared_ptr<spreadsheet_workbook> excel_workbook;

// True when the command ran. False, with a message, when the application refused it (no
// application or workbook yet, a file that does not open or save, a cell outside the sheet); false,
// with a message-board line, for the number commands, which are not supported, and for unknown
// commands. Raises nothing.
bool excel_command(const QString& line);

// Releases both references at the end of the process (the application keeps running for others
// that hold it).
void release_excel();
