#pragma once

// How an equidistant spectrum reads itself from a file and writes itself to one: the formats by
// number (the filter index of the file dialogs), the import and export commands of the spectrum
// windows with their dialogs, and the retrying import.
//
// Import formats, numbered as the import dialog's filters: 1 standard format (standard_format.h), 2 x-y table
// (xy_text_format.h; the option is the value column), 3 JCAMP-DX and 16 JASCO (jcamp_jasco_format.h), 4 SPC
// (spc_format.h), 5 Perkin-Elmer (perkin_elmer_format.h), 6 Zeiss (zeiss_format.h), 7 OPUS (opus_format.h), 9
// Perkin-Elmer ASCII (pe_ascii_format.h), 8, 11, 12, 15 and 19 the customer formats (customer_formats.h; 15 and
// 19 take the option as spectrum number), 10 NanoSpec, 13 NanoCalc, 14 UltraScan and 20 Minolta
// (colour_and_thickness_formats.h; 14 and 20 take the option as spectrum number), 17 and 26 the ellipsometry text
// files (wvase32_format.h; 17 with the spectrum's stored type and angle, 26 with "uR" at the first angle), 18
// Hitachi and 21 to 23 WINDOW (hitachi_window_format.h), 24 Optoplex P (exsitu_formats.h), 25 tec5
// (tec5_format.h; spectrum 3), 27 workbook (csv_xlsx_format.h). Export formats, numbered as the export dialog's
// filters: 1 standard format, 2 x-y table, 5 comma separated text, all three with their format dialogs, 3 SPC, 4
// Perkin-Elmer (perkin_elmer_format.h), 6 ellipsometry text file with the stored type and file angle, and 7
// workbook. Any other number (from an older or damaged configuration) is refused with "Import format not
// available: <number>" ("Export format not available: ..."), a failure that leaves the spectrum as it was. The
// readers and writers are called as the spectrum's own virtual operations, so those of a derived spectrum are
// the ones used. Every reader answers whether it read the file: true only when the file gave what
// its format needs; otherwise it has shown its own message.

#include "objects/fields/generic_y_field.h"
#include "objects/formats/spectrum_file_dialogs.h"
#include "objects/object_file.h"

#include <QString>

#include <cstdint>
#include <functional>

// ---- Formats by number ----

// Runs the reader of the import format and answers whether it read the file. False when the format
// has none, after "File could not be opened: <name>" when the file does not open, and after the
// reader's own message when the file did not give what the format needs; the spectrum then holds
// exactly what it held before. Exceptions of the reader pass to the caller.
template <class Field>
bool import_data_from_file(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t format,
                           int32_t option);
// Runs one reader of the spectrum (an import operation called without the formats by number) and
// answers what it answered; when it read nothing or raised, the spectrum gets back exactly what it
// held before. Exceptions of the reader pass to the caller.
template <class Field>
bool import_or_keep(generic_y_field_impl<Field>& spectrum, const std::function<bool()>& read);
// Runs the writer of the export format (numbered as the export dialog's filters); false when the
// format has none.
template <class Field>
bool export_data_to_file(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t format);
// Export without the dialog, numbered as the import formats: 1 standard format, 2 x-y table (both
// still ask for their widths), 4 SPC, 5 Perkin-Elmer, 27 workbook; any other number is refused, false.
bool export_to_file_2(Tgeneric_y_field& spectrum, const QString& file_name, int32_t format);
// The writer of the export dialog's filter, with the dialog's file name.
bool export_to_file(Tgeneric_y_field& spectrum, const object_file_dialog& export_dialog);

// ---- Retrying import ----

// Runs the read (import_or_keep) and answers what it answered; only a read that raises is tried
// again, up to five times. After each raise the spectrum is as it was before the attempt, and five
// waits of 100 ms follow (the application's events are handled meanwhile); after the fifth
// "Importing data failed 5 times - I have given up!" is shown and the answer is false. A read that
// answers false (the reader has said why) is not repeated.
template <class Field>
bool import_with_retries(generic_y_field_impl<Field>& spectrum, const std::function<bool()>& read_once);

// The retrying import of the file and format the import dialog names; false when the reads failed,
// the file does not open or the format has no reader. The newer model remembers file name and
// filter index after a successful read.
bool import_action(Tgeneric_y_field& spectrum, const object_file_dialog& import_dialog);
bool import_action(nv_generic_y_field& spectrum, const object_file_dialog& import_dialog);

// ---- Commands of the spectrum windows ----

// "from file" of the "Import" menu: the import dialog, import_action, the range dialog for the
// unit after a read (mode 1; the older model skips it when skip_range_dialog_after_import is set),
// and a full redraw, also after a cancelled dialog. The older
// model remembers file name and filter index after any import, the newer after a successful one.
// True when a file was read; a file that was not gets no range dialog.
bool Import1Click(Tgeneric_y_field& spectrum, object_file_dialog& import_dialog);
bool Import1Click(nv_generic_y_field& spectrum, object_file_dialog& import_dialog);
// "to file" of the "Export" menu: the export dialog titled after the window (": Save spectrum"),
// the writer of the chosen filter, and the file name and filter index remembered.
void Export1Click(Tgeneric_y_field& spectrum, object_file_dialog& export_dialog);
void Export1Click(nv_generic_y_field& spectrum, object_file_dialog& export_dialog);
// The same with another title of the dialog.
void export_with_title(Tgeneric_y_field& spectrum, object_file_dialog& export_dialog, const QString& title);
