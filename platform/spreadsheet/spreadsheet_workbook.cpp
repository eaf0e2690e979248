/*
 * Opens a workbook file into a window object and serves cell reads, cell writes, saving and
 * showing from that window. The format is decided once, in the constructor, from the first bytes
 * of the file, and that choice later selects the cell limits and the format of a save. The window
 * pointer doubles as the open flag: calls that need the content go through open_window, which
 * throws once close has dropped the window. The application is held weakly, so a workbook does not
 * keep it alive.
 */
#include "platform/spreadsheet/spreadsheet_workbook.h"

#include "foundation/folders.h"
#include "platform/spreadsheet/spreadsheet_application.h"
#include "views/report_w.h"
#include "views/xls_file.h"

#include <QFile>
#include <QFileInfo>

namespace {
namespace spreadsheet_workbook_unit {

const QByteArray compound_file_signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Excel 97 files are compound files; everything else is read as Excel 2007, whose reader says
// what is wrong with a file that is neither.
bool is_excel_97_file(const QString& file_name)
{
    QFile file(local_path(file_name));
    if (!file.open(QIODevice::ReadOnly))
        throw automation_error(QStringLiteral("The workbook ") + file_name + QStringLiteral(" cannot be opened: ") +
                               file.errorString());
    // A file shorter than the signature, even an empty one, gives fewer bytes, compares unequal
    // and so goes to the Excel 2007 reader.
    return file.read(compound_file_signature.size()) == compound_file_signature;
}

}  // namespace spreadsheet_workbook_unit
}  // namespace

spreadsheet_workbook::spreadsheet_workbook(std::weak_ptr<spreadsheet_application> application,
                                           const QString& file_name)
    : application_(std::move(application)), file_name_(file_name)
{
    // Comes before the load, which needs the format; a file that cannot be opened throws here,
    // before a window exists.
    excel_97_ = spreadsheet_workbook_unit::is_excel_97_file(file_name);
    // Kept in a local until the load has succeeded, so a throw frees the window.
    auto window = std::make_unique<Treport_window>();
    if (!window->loadfromfile(file_name, excel_97_ ? QStringLiteral("97") : QStringLiteral("2007")))
        throw automation_error(QStringLiteral("The workbook ") + file_name + QStringLiteral(" cannot be opened: ") +
                               window->last_file_error());
    window->setWindowTitle(QFileInfo(local_path(file_name)).fileName());
    window_ = std::move(window);
}

// Defined here because deleting through unique_ptr needs the complete Treport_window, which the
// header only declares.
spreadsheet_workbook::~spreadsheet_workbook() = default;

std::shared_ptr<spreadsheet_application> spreadsheet_workbook::application() const
{
    auto application = application_.lock();
    if (!application)
        throw automation_error(QStringLiteral("The spreadsheet application has ended."));
    return application;
}

Treport_window& spreadsheet_workbook::open_window() const
{
    if (!window_)
        throw automation_error(QStringLiteral("The workbook ") + file_name_ + QStringLiteral(" is closed."));
    return *window_;
}

void spreadsheet_workbook::check_cell(int row, int column) const
{
    // The limits follow the format of the file, since close writes the workbook back in that
    // format.
    const int rows = excel_97_ ? xls_max_rows : workbook_max_rows;
    const int columns = excel_97_ ? xls_max_cols : workbook_max_cols;
    if (row < 1 || row > rows || column < 1 || column > columns)
        throw automation_error(QStringLiteral("There is no cell in row %1, column %2: rows run from 1 to %3, "
                                              "columns from 1 to %4.")
                                   .arg(row)
                                   .arg(column)
                                   .arg(rows)
                                   .arg(columns));
}

QString spreadsheet_workbook::cell_value(int row, int column) const
{
    Treport_window& window = open_window();
    check_cell(row, column);
    return window.read_cell_text(window.active_sheet_name(), row, column);
}

void spreadsheet_workbook::set_cell_value(int row, int column, const QString& text)
{
    // Checked before the cell, so a closed workbook is reported as closed even when the position
    // is wrong too.
    Treport_window& window = open_window();
    check_cell(row, column);
    window.write_cell_text(window.active_sheet_name(), row, column, text);
    // The old text is not compared, so writing the same text again also counts as a change.
    changed_ = true;
    if (window.is_visible())
        window.grid_update();
}

void spreadsheet_workbook::close(bool save_changes)
{
    Treport_window& window = open_window();
    // Saving comes before the window is dropped, so a failure leaves the content in place for
    // another try. With save_changes set the file is written even when no cell was changed;
    // without it the edits are discarded.
    if (save_changes && !window.savetofile(file_name_, excel_97_ ? QStringLiteral("97") : QStringLiteral("2007")))
        throw automation_error(QStringLiteral("The workbook ") + file_name_ + QStringLiteral(" cannot be saved: ") +
                               window.last_file_error());
    window_.reset();
}

void spreadsheet_workbook::set_window_visible(bool visible)
{
    Treport_window& window = open_window();
    if (visible)
        window.open_workbook();
    else
        window.hide();
}
