#pragma once

// The sheet names, file names and small helpers the batch fit's units share.

#include <QString>

class report_window_service;

namespace batch_sheets {

inline const QString results_sheet = QStringLiteral("Results");
inline const QString input_options_sheet = QStringLiteral("Input options");
inline const QString pre_fit_sheet = QStringLiteral("Pre-fit");
inline const QString start_values_sheet = QStringLiteral("Start values");
inline const QString input_spectra_sheet = QStringLiteral("Input spectra");
inline const QString acquisition_sheet = QStringLiteral("Data acquisition results");
inline const QString all_files_filter = QStringLiteral("All file types|*.*");
inline const QString workbook_filter = QStringLiteral("Excel 2007 workbook|*.xlsx|All file types|*.*");
// A path in "Input options" that begins with this mark lies in the user's data folder, on every
// machine the configuration is opened on.
inline const QString user_data_folder_mark = QStringLiteral("%APPDATA%");
// The first input row of "Results"; input row r (from 1) is row r + 5.
inline constexpr int first_input_row = 6;

// Makes the sheet active, appending it first when the workbook has none of that name.
void select_or_create(report_window_service& book, const QString& sheet);
// The folder part of a path, with its closing separator; empty for a bare name.
QString folder_of(const QString& path);
// "batch_control_template.xlsx" in the per-user application folder.
QString template_file();

}  // namespace batch_sheets
