// The script commands that acquire spectra, step the automation, write the automation log, read
// positions from motion devices, and move measured spectra through the automatic exchange folders
// and the outside data sources.

#include "engine/keldo_98_main.h"
#include "engine/script_interpreter.h"
#include "foundation/number_text.h"
#include "views/clock_window.h"

#include <array>

namespace {
namespace script_devices_unit {

using line_t = const script_line&;
using window_t = TKELDO_98_main&;

// Data are updated before the plot, so that the plot is drawn from current values.
void update(window_t window)
{
    window.update_data();
    window.update_plot();
}

// A row whose command runs the operation and goes on.
template <auto operation>
bool run(window_t window, line_t)
{
    (window.*operation)();
    // The operation's own result is dropped, so a failure inside it does not stop the script. The
    // operation is a template argument, which gives each row its own plain function; it has to be
    // callable without arguments.
    return true;
}

// The same, followed by update.
template <auto operation>
bool run_then_update(window_t window, line_t)
{
    (window.*operation)();
    // Runs after the operation has returned. For the data acquisition series this means once more
    // after its last measurement, and for the two edit commands also after the user has cancelled.
    update(window);
    return true;
}

bool take_sample_position_y_from_traverse(window_t window, line_t line)
{
    // The position is stored before the change is announced, so that whatever reacts to the
    // announcement finds the new value. Item 2 of the line names the traverse.
    window.sample_y = window.traverse_position(line.argument1);
    window.sample_description_has_changed();
    return true;
}

bool take_sample_position_from_x_y_table(window_t window, line_t line)
{
    // Both coordinates are set before the single announcement, so nothing sees a new x together
    // with an old y. The z position is not touched.
    window.sample_x = window.table_position_x(line.argument1);
    window.sample_y = window.table_position_y(line.argument1);
    window.sample_description_has_changed();
    return true;
}

// The number of rows is deduced from the list, so a command is added by adding a row. Operations
// without arguments use run or run_then_update; a row that needs items of the line, sets a field
// or passes a fixed value has its own lambda.
const std::array device_and_exchange_rows{
    // Acquisition and devices.
    script_command{u"acquire", script_match::whole_line, run<&TKELDO_98_main::acquire_spectra>},
    script_command{u"data acquisition: do it", script_match::whole_line,
                   run_then_update<&TKELDO_98_main::data_acquisition_do_it>},
    script_command{u"data acquisition: edit delay", script_match::whole_line,
                   run_then_update<&TKELDO_98_main::data_acquisition_edit_delay>},
    script_command{u"data acquisition: edit number of measurements", script_match::whole_line,
                   run_then_update<&TKELDO_98_main::data_acquisition_edit_no_points>},
    script_command{u"store angle dependent reference", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Items count from 1 with the command itself as item 1, so items 2 to 5 are
                       // the four values after the command.
                       w.store_angle_dependent_reference(l.lower_item(2), l.lower_item(3), l.lower_item(4),
                                                         l.lower_item(5));
                       return true;
                   }},
    script_command{u"load angle dependent reference", script_match::by_word,
                   [](window_t w, line_t l) {
                       w.load_angle_dependent_reference(l.lower_item(2), l.lower_item(3), l.lower_item(4),
                                                        l.lower_item(5));
                       return true;
                   }},
    script_command{u"take sample position y from traverse", script_match::by_word,
                   take_sample_position_y_from_traverse},
    script_command{u"take sample position from x_y_table", script_match::by_word,
                   take_sample_position_from_x_y_table},

    // Automation, log and stopwatch.
    script_command{u"start automation timer", script_match::whole_line,
                   run<&TKELDO_98_main::start_automation_timer>},
    script_command{u"stop automation timer", script_match::whole_line, run<&TKELDO_98_main::stop_automation_timer>},
    script_command{u"toggle automation timer", script_match::whole_line,
                   run<&TKELDO_98_main::toggle_automation_timer>},
    script_command{u"set automation time interval", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Only the interval is stored here; the row does not start, stop or restart
                       // the timer itself.
                       w.automation_time_interval = integer_from_string_null_as_default(l.lower_item(2));
                       return true;
                   }},
    script_command{u"reset automation step", script_match::whole_line,
                   [](window_t w, line_t) {
                       // Sets the counter back without touching the timer, so a running automation
                       // goes on from step 0.
                       w.automation_step = 0;
                       return true;
                   }},
    script_command{u"increase automation step", script_match::whole_line,
                   run<&TKELDO_98_main::increase_automation_step>},
    script_command{u"set automation log file", script_match::whole_line,
                   run<&TKELDO_98_main::set_automation_log_file>},
    script_command{u"write logging header", script_match::whole_line, run<&TKELDO_98_main::write_logging_header>},
    script_command{u"write logging line", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.write_logging_line();
                       return true;
                   }},
    script_command{u"start clock", script_match::whole_line,
                   [](window_t w, line_t) {
                       // process_stopwatch makes the clock when there is none yet, so a script can
                       // start it without any preparation.
                       w.process_stopwatch().start();
                       return true;
                   }},
    script_command{u"stop clock", script_match::whole_line,
                   [](window_t w, line_t) {
                       // Goes through the same accessor as "start clock", so both commands reach
                       // the same clock as long as Clock is not replaced in between.
                       w.process_stopwatch().stop();
                       return true;
                   }},

    // Automatic exchange folders.
    script_command{u"set path for automatic spectrum export", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Only stores the folder, so a script sets it ahead of the export and
                       // import commands that follow.
                       w.automatic_spectrum_folder = l.argument1;
                       return true;
                   }},
    script_command{u"automatic export of measured spectra", script_match::whole_line,
                   run<&TKELDO_98_main::automatic_export_of_measured_spectra>},
    script_command{u"automatic export of measured spectra to csv files", script_match::whole_line,
                   run<&TKELDO_98_main::automatic_export_of_measured_spectra_to_csv_files>},
    script_command{u"automatic export of measured spectra to excel files", script_match::whole_line,
                   run<&TKELDO_98_main::automatic_export_of_measured_spectra_to_excel_files>},
    script_command{u"automatic export of simulated spectra to csv files", script_match::whole_line,
                   run<&TKELDO_98_main::automatic_export_of_simulated_spectra_to_csv_files>},
    script_command{u"automatic import of measured spectra", script_match::whole_line,
                   run<&TKELDO_98_main::automatic_import_of_measured_spectra>},
    script_command{u"automatic import of measured spectra from csv files", script_match::whole_line,
                   run<&TKELDO_98_main::automatic_import_of_measured_spectra_from_csv_files>},
    script_command{u"automatic import of measured spectra from excel files", script_match::whole_line,
                   run<&TKELDO_98_main::automatic_import_of_measured_spectra_from_excel_files>},

    // Outside data sources.
    script_command{u"extract single spectra from optoplex csv files", script_match::whole_line,
                   run<&TKELDO_98_main::extract_single_spectra_from_optoplex_csv_files>},
    script_command{u"extract single spectra from single optoplex csv file", script_match::whole_line,
                   run<&TKELDO_98_main::extract_single_spectra_from_single_optoplex_csv_file>},
    script_command{u"search path containing optoplex csv files", script_match::whole_line,
                   [](window_t w, line_t) {
                       // Sets a lasting switch: it holds for later commands until "do not search
                       // path containing optoplex csv files" clears it.
                       w.optoplex_51_path_search = true;
                       return true;
                   }},
    script_command{u"do not search path containing optoplex csv files", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.optoplex_51_path_search = false;
                       return true;
                   }},
    script_command{u"import all spectra from an optoplex ngq exsitu file", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.optoplex_ngq_import();
                       return true;
                   }},
    script_command{u"devuriraded connect", script_match::whole_line, run<&TKELDO_98_main::thin_process_connect>},
    script_command{u"devuriraded database select sample", script_match::whole_line,
                   run<&TKELDO_98_main::thin_process_database_select_sample>},
    script_command{u"thin process database get spectra from position", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Both items are passed on as text; the row converts and checks nothing
                       // itself.
                       w.thin_process_database_get_spectra_from_position(l.lower_item(2), l.lower_item(3));
                       return true;
                   }},
    script_command{u"set devuriraded spectrum nickname", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The nickname is set first and the window updated afterwards, so that data
                       // and plot are refreshed with the new assignment.
                       w.set_thin_process_spectrum_nickname(l.argument1, l.argument2);
                       update(w);
                       return true;
                   }},
    script_command{u"import all spectra from a zeiss devuriraded database", script_match::whole_line,
                   run<&TKELDO_98_main::import_all_spectra_from_zeiss_database>},
    // Reads no item: the sample description is the search text.
    script_command{u"select spectra from a zeiss devuriraded database", script_match::by_word,
                   [](window_t w, line_t) {
                       w.select_spectra_from_zeiss_database(w.sample_description());
                       return true;
                   }},
    script_command{u"import all spectra from a von ardenne exsitu file", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.Import_all_spectra_from_ardenne_exsitu_file(false);
                       return true;
                   }},
};

}  // namespace script_devices_unit
}  // namespace

std::span<const script_command> device_and_exchange_script_commands()
{
    // Gives a view of the table, not a copy. The table is a constant with static storage, so the
    // view may be kept.
    return script_devices_unit::device_and_exchange_rows;
}

// Returns the stopwatch held in Clock and makes one on first use. The reference is good only while
// Clock keeps this object, so callers should ask again instead of storing it.
TClock& TKELDO_98_main::process_stopwatch()
{
    // The cast gives null both for an empty Clock and for one that holds another kind of object.
    // In either case a new TClock takes its place below, and Clock gives up what it held before.
    if (auto* clock = dynamic_cast<TClock*>(Clock.get()))
        return *clock;
    auto made = std::make_unique<TClock>();
    // The plain pointer has to be taken before the move, which leaves made empty. It owns nothing;
    // it only records which object was made here, so that release_process_stopwatch can recognise
    // it.
    made_stopwatch_ = made.get();
    Clock = std::move(made);
    return *made_stopwatch_;
}

void TKELDO_98_main::release_process_stopwatch()
{
    // Resets Clock only if it still holds the object made by process_stopwatch. A clock that was
    // put there by other code stays in place.
    if (made_stopwatch_ && Clock.get() == made_stopwatch_)
        Clock.reset();
    // Cleared in both cases, so no pointer to a deleted clock is left and a second call does
    // nothing.
    made_stopwatch_ = nullptr;
}
