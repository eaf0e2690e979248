/*
 * Runs one script line against the shared spreadsheet application and workbook. excel_command
 * takes the command from the second item and passes the whole line to execute, which reads its
 * arguments from the third item on. A connect must come before a load or open, and that before
 * cell commands or close; otherwise the helpers throw automation_error. excel_command turns
 * exceptions into error messages, so a script line sees just true or false.
 */
#include "platform/spreadsheet/excel_command.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"

#include <exception>

std::shared_ptr<spreadsheet_application> excel;
std::shared_ptr<spreadsheet_workbook> excel_workbook;

namespace {
namespace excel_command_unit {

QString item(const QString& line, int32_t n)
{
    return item_from_string_comma(line, n).trimmed();
}

int32_t number_item(const QString& line, int32_t n)
{
    return integer_from_string_null_as_default(item(line, n));
}

spreadsheet_application& application()
{
    if (!excel)
        throw automation_error(QStringLiteral("No spreadsheet application: connect to one first."));
    return *excel;
}

spreadsheet_workbook& workbook()
{
    if (!excel_workbook)
        throw automation_error(QStringLiteral("No workbook: load or open one first."));
    return *excel_workbook;
}

void close_workbook()
{
    // Taken from the workbook rather than from excel, since a later connect may have put another
    // application there. Holding it here also keeps it alive until quit returns.
    const std::shared_ptr<spreadsheet_application> owner = workbook().application();
    // With alerts off, quit asks no question about other workbooks still open.
    owner->set_display_alerts(false);
    // If saving throws, the lines below do not run: both references stay set and the application
    // keeps running.
    excel_workbook->close(true);
    excel_workbook.reset();
    owner->quit();
    // Clears the reference only if it is the application that just ended, so the next command asks
    // for a connect instead of meeting an ended one.
    if (excel == owner)
        excel.reset();
}

// True when the command is one of ours; raises what the application refuses.
bool execute(const QString& command, const QString& line)
{
    if (command == QLatin1String("close")) {
        close_workbook();
    } else if (command == QLatin1String("connect")) {
        excel = spreadsheet_application::connect();
        excel->set_visible(false);
    } else if (command == QLatin1String("hide")) {
        application().set_visible(false);
    } else if (command == QLatin1String("load") || command == QLatin1String("open")) {
        // If opening throws, the earlier workbook stays the current one. After a success the
        // earlier one is not closed; it stays in its application's list.
        excel_workbook = application().open_workbook(item(line, 3));
    } else if (command == QLatin1String("read cell")) {
        show_message(workbook().cell_value(number_item(line, 3), number_item(line, 4)));
    } else if (command == QLatin1String("show")) {
        application().set_visible(true);
    } else if (command == QLatin1String("write cell text")) {
        workbook().set_cell_value(number_item(line, 3), number_item(line, 4), item(line, 5));
    } else if (command == QLatin1String("write cell number") ||
               command == QLatin1String("write cell number to first available cell in column")) {
        // No item of the line says which number to write.
        message_board_message(QStringLiteral("Spreadsheet command not supported: ") + command);
        return false;
    } else {
        message_board_message(QStringLiteral("Unknown spreadsheet command: ") + command);
        return false;
    }
    return true;
}

}  // namespace excel_command_unit
}  // namespace

bool excel_command(const QString& line)
{
    // Only the command is lowered; file names and cell texts are read from the line again and keep
    // their case.
    const QString command = excel_command_unit::item(line, 2).toLower();
    try {
        return excel_command_unit::execute(command, line);
    } catch (const automation_error& error) {
        show_error_message(QStringLiteral("Spreadsheet command \"") + command + QStringLiteral("\" failed: ") +
                           error.message());
    } catch (const std::exception& error) {
        show_error_message(QStringLiteral("Spreadsheet command \"") + command + QStringLiteral("\" failed: ") +
                           QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void release_excel()
{
    // Drops the references only, without calling close or quit.
    excel_workbook.reset();
    excel.reset();
}
