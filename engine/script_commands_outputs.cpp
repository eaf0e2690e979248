// The script commands that work with the workbook window and the spreadsheet application, write
// pictures and configurations, run batch fits, keep measurement reports and use the SQL database.

#include "engine/config_db_window.h"
#include "engine/keldo_98_main.h"
#include "engine/script_interpreter.h"
#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "platform/spreadsheet/excel_command.h"
#include "views/batch_control_window.h"
#include "views/report_w.h"

#include <array>

namespace {
namespace script_outputs_unit {

using line_t = const script_line&;
using window_t = TKELDO_98_main&;

// The engine's report window must exist before a workbook row runs, because the pointer is
// dereferenced here without a test.
Treport_window& book()
{
    return *engine_report_window();
}

// Item 2, or the temporary string when item 2 is empty, as an Excel 2007 file.
bool save_workbook_to_file(line_t line)
{
    const QString file = line.argument1.isEmpty() ? view_dialog_temporary_string : line.argument1;
    // A failed save is shown to the user but does not end the script: the function returns true
    // either way, so the lines after it still run.
    if (!book().savetofile(local_path(file), QStringLiteral("2007")))
        show_message(book().last_file_error());
    return true;
}

// A row whose command needs nothing of the line.
template <void (*act)(window_t)>
constexpr script_command plain(const char16_t* word, script_match match = script_match::whole_line)
{
    // The action is a template argument rather than a captured value, so the inner lambda captures
    // nothing. It returns true after the action, which means that a row made this way can end a
    // script only by throwing.
    return {word, match, [](window_t w, line_t) {
                act(w);
                return true;
            }};
}

// Rows made by plain match the whole line unless told otherwise, so "save workbook" with a comma
// and more text after it does not reach that row. "load workbook from file" is matched by its
// first item instead, and whatever follows the comma is ignored.
const std::array outputs_rows{
    // Workbook and spreadsheet application.
    plain<[](window_t) {
        book().clear_workbook();
        book().clear_this_sheet();
        book().reset_dimensions();
    }>(u"clear workbook"),
    plain<[](window_t) { book().Open1Click(); }>(u"load workbook from file", script_match::by_word),
    plain<[](window_t) { book().Saveas1Click(); }>(u"save workbook"),
    script_command{u"save workbook to file", script_match::by_word,
                   [](window_t, line_t l) { return save_workbook_to_file(l); }},
    script_command{u"save workbook to measurement report folder", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The three arguments keep the case in which the script wrote them, unlike
                       // those read through lower_item.
                       w.save_workbook_to_measurement_report_folder(l.argument1, l.argument2, l.argument3);
                       return true;
                   }},
    script_command{u"rename worksheet", script_match::by_word,
                   [](window_t, line_t l) {
                       // The new name is read from the lower-case copy of the line, so "rename
                       // worksheet,Glass" passes "glass".
                       book().rename_active_sheet(l.lower_item(2));
                       return true;
                   }},
    script_command{u"show workbook as modal dialog", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The item is passed on in lower case. The reset has to follow the show
                       // call, since it puts the workbook back to its normal state once that call
                       // has returned.
                       w.show_workbook_as_model_dialog(l.lower_item(2));
                       w.reset_workbook_to_normal();
                       return true;
                   }},
    script_command{u"workbook command", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The complete line goes on with its case kept and the command word still
                       // in front, so the receiver has to take it apart itself.
                       w.workbook_command(l.line);
                       return true;
                   }},
    script_command{u"excel command", script_match::by_word,
                   [](window_t, line_t l) {
                       // Also receives the complete line including the command word, but in lower
                       // case, so any name or text in it loses its capitals.
                       excel_command(l.lower_line);
                       return true;
                   }},
    script_command{u"export fit results to workbook", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Item 2 is turned into a whole number before the export is called.
                       w.export_fit_results_to_workbook(integer_from_string_null_as_default(l.argument1));
                       return true;
                   }},
    plain<[](window_t w) { w.export_data_acquisition_results_to_workbook(2); }>(
        u"export data acquisition results to workbook"),

    // Outputs of the main window.
    plain<[](window_t w) { w.SaveAs1Click(); }>(u"save as"),
    plain<[](window_t w) { w.copytoclipboardwmf(); }>(u"copy to clipboard"),
    plain<[](window_t w) { w.write_bitmap(); }>(u"copy to bitmap"),

    // Measurement reports.
    plain<[](window_t w) { w.export_measurement_report_to_excel(); }>(u"export measurement report to excel"),
    plain<[](window_t w) {
        // The report is brought up to date first, so the click handler that follows works on the
        // new state.
        w.update_measurement_report();
        w.Update1Click();
    }>(u"update measurement report"),
    script_command{u"copy measurement report to transfer folder", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The folder text keeps its case. As in the row above, the click handler
                       // runs only after the report work is done.
                       w.copy_measurement_report_to_transfer_folder(l.argument1);
                       w.Update1Click();
                       return true;
                   }},
    script_command{u"set measurement report folder", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Only hands over the folder text; unlike the two rows above, it does not
                       // call Update1Click.
                       w.set_measurement_report_folder(l.argument1);
                       return true;
                   }},

    // Batch fit.
    plain<[](window_t w) { w.batch_control_window()->prepare_new_batch(); }>(u"prepare new batch fit"),
    plain<[](window_t w) { w.batch_control_window()->go(); }>(u"start batch fit"),
    plain<[](window_t w) { w.batch_control_window()->stop(); }>(u"stop batch fit"),
    plain<[](window_t w) { w.batch_control_window()->loop_through_results(); }>(u"loop through batch results"),
    plain<[](window_t w) { w.batch_control_window()->load_data_acquisition_file_and_generate_results_page(); }>(
        u"load data acquisition file and generate batch fit"),
    plain<[](window_t w) { w.batch_control_window()->prepare_von_ardenne_exsitu_batch_fit(); }>(
        u"prepare von ardenne exsitu batch fit"),
    plain<[](window_t w) { w.batch_control_window()->prepare_optoplex_ngq_batch_fit(); }>(
        u"prepare optoplex ngq batch fit"),
    plain<[](window_t w) { w.batch_control_window()->new_batch_fit_for_optoplex_51_files(); }>(
        u"prepare batch fit using optoplex csv files"),

    // Databases.
    plain<[](window_t w) {
        // The plot is redrawn after the connect call returns, whatever that call did, as its
        // result is not examined here. The two MySQL rows below follow the same pattern.
        w.generate_sql_database_window().ado_connect();
        w.update_plot();
    }>(u"connect to ado database"),
    plain<[](window_t w) {
        w.generate_sql_database_window().mysql_connect_1();
        w.update_plot();
    }>(u"connect to first mysql database"),
    plain<[](window_t w) {
        w.generate_sql_database_window().mysql_connect_2();
        w.update_plot();
    }>(u"connect to second mysql database"),
    script_command{u"load configuration from sql database", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The configuration is chosen by number, taken from item 2, and the row
                       // itself asks for no redraw.
                       w.load_sql_database_configuration_by_index(integer_from_string_null_as_default(l.argument1));
                       return true;
                   }},
    plain<[](window_t w) {
        // The results are written before the redraw, so an exception while writing skips the
        // redraw and ends the script.
        w.write_fit_results_to_sql_table();
        w.update_plot();
    }>(u"export results to sql database"),
    plain<[](window_t w) { w.generate_sql_table_for_fit_results(); }>(u"generate sql table for fit results"),
};

}  // namespace script_outputs_unit
}  // namespace

std::span<const script_command> outputs_script_commands()
{
    // The array converts to a span that points into it without copying. It has static storage, so
    // the view stays valid after the return.
    return script_outputs_unit::outputs_rows;
}
