// The script commands of the bulk analysis: "bulk analysis command" with its sub-commands, "bulk
// analysis write report" and "bulk analysis do one fit".

#include "engine/keldo_98_main.h"
#include "engine/script_interpreter.h"
#include "foundation/bulk_analysis.h"
#include "foundation/default_values.h"
#include "foundation/foundation_startup.h"
#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"

#include <array>

namespace {
namespace script_bulk_unit {

// The text after the third comma of the line.
QString after_third_comma(const QString& line)
{
    // Starting at -1 makes the first search begin at position 0. The loop steps from comma to
    // comma, and a line with fewer than three commas gives an empty text. For "a,b,2,delay,500"
    // the result is "delay,500", with its own comma kept.
    qsizetype at = -1;
    for (int i = 0; i < 3; ++i) {
        at = line.indexOf(u',', at + 1);
        if (at < 0)
            return QString();
    }
    return line.mid(at + 1);
}

// The comparisons are exact, letter case included. A sub-command that matches no row does nothing,
// and the result is still true, so the script goes on.
bool bulk_analysis_command(TKELDO_98_main& w, const script_line& line)
{
    const QString& sub = line.argument1;
    const QString& argument = line.argument2;
    // Every row that matches runs, in this order.
    if (sub == u"start")
        w.bulk_analysis_start_analysis(bulk_analysis_sample, bulk_analysis_method);
    // Needs only the stored sample; bulk_analysis_method is not read here.
    if (sub == u"start using current method")
        w.bulk_analysis_start_analysis_using_current_method(bulk_analysis_sample);
    if (sub == u"stop")
        w.bulk_analysis_stop_analysis(bulk_analysis_sample);
    if (sub == u"set path")
        bulk_analysis_path = argument;
    if (sub == u"set sample")
        bulk_analysis_sample = argument;
    // Copies the description as it is now; a later change of the sample description does not reach
    // the bulk analysis until this line runs again.
    if (sub == u"set default sample")
        bulk_analysis_sample = w.sample_description();
    if (sub == u"set method")
        bulk_analysis_method = argument;
    if (sub == u"set method of all servers")
        w.bulk_analysis_send_method_to_all_servers(argument);
    if (sub == u"set file processing mode") {
        // Stored before the servers are informed, because the call that informs them takes no mode
        // as an argument.
        bulk_analysis_file_processing_mode = integer_from_string_null_as_default(argument);
        w.bulk_analysis_inform_servers_about_mode();
    }
    if (sub == u"move new spectra to sample folder")
        w.bulk_analysis_move_new_spectra_to_sample_folder();
    if (sub == u"read results file")
        w.bulk_analysis_read_results_file(argument);
    if (sub == u"select and read results file")
        w.bulk_analysis_select_and_read_results_file();
    if (sub == u"write results file")
        w.bulk_analysis_write_results_file(argument, false);
    if (sub == u"write modified results file")
        w.bulk_analysis_write_modified_results_file();
    if (sub == u"write report")
        w.bulk_analysis_write_report();
    if (sub == u"show all servers")
        w.external_ole_servers_show_all();
    if (sub == u"hide all servers")
        w.external_ole_servers_hide_all();
    if (sub == u"show first server")
        w.external_ole_servers_show_first();
    if (sub == u"set transfer folder")
        bulk_analysis_transfer_folder = argument;
    // Item 3 is the server number and the text from item 4 on is the line to send. It is cut from
    // the whole line rather than taken from one item, so that a command with several items arrives
    // complete.
    if (sub == u"send scriptline to external server")
        w.send_script_line_to_external_server(integer_from_string_minus_one_as_default(argument), after_third_comma(line.lower_line));
    // The limits come from the temporary string, which "set temporary string" or "edit temporary
    // string" has to fill beforehand.
    if (sub == u"set global range minimum from temporary string")
        w.bulk_analysis_set_global_range_min(single_from_string_nan(view_dialog_temporary_string));
    if (sub == u"set global range maximum from temporary string")
        w.bulk_analysis_set_global_range_max(single_from_string_nan(view_dialog_temporary_string));
    // Two sources are combined: item 3 gives the fit parameter's number, the temporary string
    // gives the limit.
    if (sub == u"set fitparameter range minimum from temporary string")
        w.bulk_analysis_set_fitparameter_range_min(integer_from_string_null_as_default(argument),
                                                   single_from_string_nan(view_dialog_temporary_string));
    if (sub == u"set fitparameter range maximum from temporary string")
        w.bulk_analysis_set_fitparameter_range_max(integer_from_string_null_as_default(argument),
                                                   single_from_string_nan(view_dialog_temporary_string));
    return true;
}

const std::array<script_command, 3> rows{{
    {u"bulk analysis command", script_match::by_word, bulk_analysis_command},
    {u"bulk analysis write report", script_match::by_word,
     [](TKELDO_98_main& w, const script_line&) {
         // Runs the same operation as the "write report" sub-command above.
         w.bulk_analysis_write_report();
         return true;
     }},
    {u"bulk analysis do one fit", script_match::whole_line,
     [](TKELDO_98_main& w, const script_line&) {
         w.bulk_analysis_fit_first_sample();
         return true;
     }},
}};

}  // namespace script_bulk_unit
}  // namespace

std::span<const script_command> bulk_analysis_script_commands()
{
    // The span only points into rows, which has static storage, so it stays valid for the whole
    // run of the program.
    return script_bulk_unit::rows;
}
