/*
 * Finds or creates the sheets the batch units write to, and derives folder and template paths by
 * plain string operations.
 */
#include "fitting/batch_sheets.h"

#include "foundation/basics_extension.h"
#include "foundation/folders.h"
#include "objects/report_window_service.h"

namespace batch_sheets {

void select_or_create(report_window_service& book, const QString& sheet)
{
    if (book.select_sheet(sheet))
        return;
    book.create_sheet(sheet);
    book.select_sheet(sheet);
}

QString folder_of(const QString& path)
{
    // Cutting the name's length off the end turns "C:/a/b.txt" into "C:/a/".
    return path.left(path.size() - extract_filename(path).size());
}

QString template_file()
{
    return application_directory() + QStringLiteral("batch_control_template.xlsx");
}

}  // namespace batch_sheets
