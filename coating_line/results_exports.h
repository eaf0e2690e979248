#pragma once

// The files in which the results of a product leave the program and come back: the results store
// as comma-separated text (code page 1252, CR LF, every field followed by a comma, newest record
// first) or as a workbook, the two statistics tables as text, XML or a copy of their table file,
// and one text file per finished pane for the outside viewer. Numbers are written with 15
// significant digits (1E-6 below 0.00001), times as the short date and the long time of the
// program's format settings. Every file is written under a temporary name and then renamed.

#include "coating_line/results_table.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

class poi_tovra_results;
class statistics_test;

// ---- Texts of every export and of the import ----
QString export_number_text(long double value);
// The date, a blank and the time; the date alone at midnight.
QString export_time_text(double value);
// The field as it stands, or quoted ("" for a quote inside) when it holds a comma, a quote or a
// line break.
QString csv_field(const QString& text);

// ---- Results store ----
// The header line of a results text for the line's parameter names.
QString results_csv_header(const QStringList& parameter_names);
// The header and one line per record from the newest back; all records when number_of_records is
// 0 or less, otherwise at most that many.
QStringList results_csv_lines(const poi_tovra_results& results, const QStringList& parameter_names,
                              int32_t number_of_records);
bool database_export_csv(const poi_tovra_results& results, const QStringList& parameter_names, const QString& file,
                         int32_t number_of_records);
// format "2007" (xlsx) or "97" (xls); one sheet "TOVRA results" with number cells for the numbers.
bool database_export_excel(const poi_tovra_results& results, const QStringList& parameter_names,
                           const QString& file, const QString& format, int32_t number_of_records);
// The file viewer_path + pane + ".csv" of the pane of the newest record (the one before it with
// skip_last_record): that record and the records before it as long as they carry its pane. Nothing
// without the folder or without such a record; false when the file could not be written.
bool database_export_csv_last_pane_to_viewer_folder(const poi_tovra_results& results,
                                                    const QStringList& parameter_names, const QString& viewer_path,
                                                    bool skip_last_record);
// Inserts the records of a results text at the top of the store, in their original order, with
// new ids: item 2 the time, 3 to 11 the fixed fields, 12 on the parameters in the line's order.
// The whole file is checked first; a file that cannot be read or has a bad line changes nothing
// and the refusal names the file or its first bad line.
bool database_import_csv(poi_tovra_results& results, const QStringList& parameter_names, const QString& file,
                         QString& refusal);

// ---- Statistics tables ----
// The display text of a field's value: times and numbers as above, nothing for an empty field.
QString table_field_text(const QVariant& value, results_table::field_type type);
// Time, VN, Pane_index and the four fields of each parameter, rows in the table's current order.
bool database_export_statistics_csv(const results_table& table, const QStringList& parameter_names,
                                    const QString& file);
// Time, Pane_index, Specification and the field of each specification.
bool database_export_statistics_checks_csv(const results_table& table, const statistics_test& specifications,
                                           const QString& file);
// The fields and the rows of the table in its current order as XML, and back: the rows posted to
// an open table by field name.
bool save_table_xml(const results_table& table, const QString& file);
bool post_table_xml(results_table& table, const QString& file);
// A copy of the table file.
bool save_table_binary(const results_table& table, const QString& file);
