#pragma once

// The file dialogs of the spectrum windows and their filters. The filter index chosen in a dialog
// is the format number of the import and export dispatch (spectrum_import_export.h).

#include "objects/object_file.h"

#include <QString>

#include <cstdint>

// The import dialog's filters: "KELDO standard format|*.std|xy-format (spreadsheet)|*.*|..."; the
// view of the newer model names five of the 27 formats a little differently.
QString spectrum_import_filter(bool view);
// The export dialog's seven filters.
QString spectrum_export_filter();
// The text of one filter (numbered from 1, as the dialogs count them); empty outside the table.
QString spectrum_import_filter_text(int32_t format, bool view);
QString spectrum_export_filter_text(int32_t format);
// The import dialog of a spectrum window: "*.std", default extension "std"; the older model's
// window starts on filter 26.
object_file_dialog spectrum_import_dialog(bool view);
// The export dialog of a spectrum window: "*.std", default extension "std", filter 1.
object_file_dialog spectrum_export_dialog();
