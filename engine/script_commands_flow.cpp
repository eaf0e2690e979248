// The script commands that steer a script's flow, talk to the operator, keep small values between
// lines and set the data of the current sample.

#include "engine/keldo_98_main.h"
#include "engine/script_interpreter.h"
#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "foundation/numerics/equation.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/running_work.h"
#include "foundation/safe_copy.h"
#include "foundation/shell.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/model_flags.h"

#include <QFile>

#include <array>
#include <cmath>
#include <limits>

namespace script_flow_unit {

using line_t = const script_line&;
using window_t = TKELDO_98_main&;

// The instruction text of item 4, with the rest joined by "," when there is one.
QString instruction_text(line_t line)
{
    // The line is split at commas, so an instruction that contains some arrives in pieces: "Load
    // the glass" and "then press OK" become "Load the glass,then press OK".
    return line.rest.isEmpty() ? line.argument3 : line.argument3 + u',' + line.rest;
}

// A formula's value as a whole number; false when the formula fails or the value is no int32.
bool whole_formula_value(const QString& formula, int32_t& value)
{
    // A failed formula is reported through the special result formula_failure_value, so that
    // number has to be excluded as well as infinity and NaN. On failure, value is left as the
    // caller set it.
    const long double exact = funktionsberechnung_aus_string(formula);
    if (!std::isfinite(exact) || exact == formula_failure_value)
        return false;
    // Rounds to the nearest whole number; in the default rounding mode a half goes to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is tested on the rounded value before
    // the cast, which is undefined for numbers outside int32.
    const long double rounded = std::nearbyint(exact);
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(rounded);
    return true;
}

// A sample position from item 2 as a formula, or from the temporary string when item 2 is empty.
// A formula that fails leaves the position as it is.
bool set_sample_position(window_t window, line_t line, float& position)
{
    // position refers to the window's own sample_x, sample_y or sample_z, as chosen by the row, so
    // the assignment below changes the sample directly. With "10/4" in item 2 the position becomes
    // 2.5. The change is announced and the window updated even when the formula failed.
    const QString formula = line.argument1.isEmpty() ? view_dialog_temporary_string : line.argument1;
    const long double value = funktionsberechnung_aus_string(formula);
    if (std::isfinite(value) && value != formula_failure_value)
        position = float(value);
    window.sample_description_has_changed();
    then_update(window);
    return true;
}

bool copy_file(line_t line)
{
    int32_t n = 0;
    // Items 2 and 3 must be filled and item 5 must be a formula with a whole-number value,
    // otherwise nothing is copied. The script goes on in either case, so a later line cannot rely
    // on the copy having been made.
    if (line.argument1.isEmpty() || line.argument2.isEmpty() || !whole_formula_value(line.lower_item(5), n))
        return true;
    // The call takes item 4 ahead of item 3, so the order here differs from the order in the
    // script line.
    safe_filecopy_using_wildcard(line.argument1, line.argument3, line.argument2, n);
    return true;
}

bool loop(window_t window, line_t line)
{
    int32_t count = 0;
    int32_t interval = 0;
    // Both numbers have to convert, otherwise the loop is skipped without a message and the script
    // goes on. The text after item 4 is handed over unsplit as the last argument.
    if (integer_from_string(line.argument2, count) && integer_from_string(line.argument3, interval))
        window.script_loop(line.argument1, count, interval, line.rest);
    return true;
}

bool accept_instruction(window_t window, line_t line)
{
    // For a program version that is not above 5.16 the operator is told and the script goes on as
    // if the instruction had been accepted.
    if (!generation_above(program_object_version, 5.16L)) {
        show_message(QStringLiteral("The script command \"accept instruction\" does not work in your program version. "
                                    "\n\rThe logical flow of the script you are running might not be ok now ..."));
        return true;
    }
    // The answer is kept while the window is updated, so the update happens after a refusal too. A
    // refusal returns false, which ends the script.
    const bool accepted = window.accept_instruction(line.argument1, line.argument2, instruction_text(line));
    then_update(window);
    return accepted;
}

bool check_if_calibration_needed(window_t window, line_t line)
{
    // No calibration needed means no question: the script goes on without the operator. Otherwise
    // the operator's answer decides, and a refusal ends the script.
    if (!window.device_calibration_needed(line.argument1))
        return true;
    return window.accept_instruction(line.argument1, line.argument2, instruction_text(line));
}

bool exit_if_calibration_needed(window_t window, line_t line)
{
    // Differs from check_if_calibration_needed in that the operator has no choice: when a
    // calibration is due, the message in item 3 is shown and the script ends.
    if (!window.device_calibration_needed(line.argument1))
        return true;
    show_message(line.argument2);
    then_update(window);
    return false;
}

bool verify_function_value(window_t window, line_t line)
{
    // The result is handed back unchanged. Two rows use it: "verify function value" drops it and
    // goes on, while the variant "exit script when false" returns it and so ends the script on
    // false.
    return window.verify_function_value(line.lower_item(2), line.lower_item(3), line.lower_item(4),
                                        line.lower_item(5));
}

bool edit_temporary_string(window_t window, line_t line)
{
    // The leading :: selects the global function that shows the dialog, not this wrapper of the
    // same name. The wrapper adds the window update and reports whether the user confirmed; the
    // row decides whether a cancel ends the script.
    const bool confirmed = ::edit_temporary_string(line.argument1, line.argument2, line.argument3);
    then_update(window);
    return confirmed;
}

bool exit_program(window_t window)
{
    // Set before close, so that drawing is already blocked while the window is closing.
    display_blocked = true;
    // A close that the close query refused leaves the window drawing again.
    if (!window.close())
        display_blocked = false;
    return true;
}

bool edit_username(window_t window)
{
    // The dialog edits a copy, so a cancel leaves the stored name as it was. An empty name that is
    // confirmed is stored.
    QString name = window.username_text;
    if (dialogs().input_box(QStringLiteral("Username"), QStringLiteral("Enter name of current user"), name))
        window.username_text = name;
    then_update(window);
    return true;
}

bool set_sample_description(window_t window, line_t line)
{
    // An empty item 2 selects the temporary string, so a script can let the operator type the
    // description with "edit temporary string" first. The text is set before the change is
    // announced and the window updated.
    window.set_sample_description(line.argument1.isEmpty() ? view_dialog_temporary_string : line.argument1);
    window.sample_description_has_changed();
    then_update(window);
    return true;
}

// The bool a row returns steers the script: true goes on to the next line, false ends it. Commands
// that come with and without "exit script" share one function; the plain form drops the result and
// returns true.
const std::array flow_and_sample_rows{
    // Flow and timing.
    script_command{u"loop", script_match::by_word, [](window_t w, line_t l) { return loop(w, l); }},
    script_command{u"delay", script_match::by_word,
                   [](window_t, line_t l) {
                       // The named object marks the work as running until the lambda returns, so
                       // it covers the whole delay. An unnamed temporary would be gone before
                       // Delay begins.
                       const running_work waiting(QStringLiteral("the script's delay"));
                       Delay(get_integer_from_string(l.lower_item(2)), waiting);
                       return true;
                   }},
    script_command{u"delay since last time marker", script_match::by_word,
                   [](window_t, line_t l) {
                       const running_work waiting(QStringLiteral("the script's delay"));
                       Delay_since_last_time_marker(get_integer_from_string(l.lower_item(2)), waiting);
                       return true;
                   }},
    script_command{u"set time marker", script_match::whole_line,
                   [](window_t, line_t) {
                       // Overwrites the one shared marker, so only the latest "set time marker"
                       // counts.
                       time_marker = my_gettickcount();
                       return true;
                   }},
    script_command{u"show time since last time marker", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.show_time_since_last_time_marker_on_message_board();
                       return true;
                   }},
    script_command{u"continue if fit stopped", script_match::by_word,
                   [](window_t w, line_t l) {
                       // A text that gives NaN makes the wait end at once, because the time
                       // comparison in continue_if_fit_stopped is then false.
                       w.continue_if_fit_stopped(single_from_string_nan(l.lower_item(2)));
                       return true;
                   }},
    script_command{u"exit program", script_match::whole_line, [](window_t w, line_t) { return exit_program(w); }},

    // Messages and checks.
    script_command{u"show message dialog", script_match::by_word,
                   [](window_t w, line_t l) {
                       // An empty item 2 shows no message, even if later items are filled, but the
                       // window is still updated. Otherwise each item gets its own line in the
                       // message.
                       if (!l.argument1.isEmpty())
                           show_message(join_to_last_filled(l, QStringLiteral("\n\r")));
                       then_update(w);
                       return true;
                   }},
    script_command{u"accept instruction", script_match::by_word,
                   [](window_t w, line_t l) { return accept_instruction(w, l); }},
    script_command{u"check if calibration needed", script_match::by_word,
                   [](window_t w, line_t l) { return check_if_calibration_needed(w, l); }},
    script_command{u"exit if calibration needed", script_match::by_word,
                   [](window_t w, line_t l) { return exit_if_calibration_needed(w, l); }},
    script_command{u"verify function value", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The check is made but its result is dropped, so the script goes on even
                       // when the value is refused.
                       verify_function_value(w, l);
                       return true;
                   }},
    script_command{u"verify function value exit script when false", script_match::by_word,
                   [](window_t w, line_t l) { return verify_function_value(w, l); }},

    // Temporary values and files.
    script_command{u"set temporary string", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The items are joined with commas again because the line was split at
                       // them. The text then passes through text_function, and that result, not
                       // the raw text, is what later commands read from the temporary string.
                       view_dialog_temporary_string = w.text_function(join_to_last_filled(l, QStringLiteral(",")));
                       return true;
                   }},
    script_command{u"edit temporary string", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The answer is dropped, so the script goes on after a cancel; the next row
                       // returns it instead.
                       edit_temporary_string(w, l);
                       return true;
                   }},
    script_command{u"edit temporary string exit script after cancel", script_match::by_word,
                   [](window_t w, line_t l) { return edit_temporary_string(w, l); }},
    script_command{u"compose temporary string", script_match::by_word,
                   [](window_t w, line_t l) {
                       w.compose_temporary_script_string(l.argument1, l.argument2, l.argument3);
                       return true;
                   }},
    script_command{u"generate temporary filename", script_match::whole_line,
                   [](window_t, line_t) {
                       // Only a name is stored, for later lines to use. A second call replaces it,
                       // and "delete temporary file" then acts on the new name only.
                       view_dialog_temporary_filename = temporary_filename_in_user_folder();
                       return true;
                   }},
    script_command{u"delete temporary file", script_match::whole_line,
                   [](window_t, line_t) {
                       // The guard skips the removal when no name has been generated yet. The name
                       // is kept afterwards, and the result of the removal is not reported to the
                       // script.
                       if (!view_dialog_temporary_filename.isEmpty())
                           QFile::remove(view_dialog_temporary_filename);
                       return true;
                   }},
    script_command{u"copy file", script_match::by_word, [](window_t, line_t l) { return copy_file(l); }},
    script_command{u"open explorer and show file", script_match::by_word,
                   [](window_t, line_t l) {
                       open_explorer_and_show_file(l.argument1);
                       return true;
                   }},

    // Sample data and operator.
    script_command{u"edit sample description", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.edit_sample_description();
                       then_update(w);
                       return true;
                   }},
    script_command{u"edit sample description exit script after cancel", script_match::whole_line,
                   [](window_t w, line_t) {
                       // The answer is stored first so that the window is updated after a cancel
                       // as well; false then ends the script.
                       const bool confirmed = w.edit_sample_description();
                       then_update(w);
                       return confirmed;
                   }},
    script_command{u"edit sample description using small dialog", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Although its name does not say so, this command also ends the script when
                       // the dialog is cancelled.
                       const bool confirmed = w.small_sample_dialog(l.argument1, l.argument2, l.argument3);
                       then_update(w);
                       return confirmed;
                   }},
    script_command{u"edit username", script_match::whole_line, [](window_t w, line_t) { return edit_username(w); }},
    script_command{u"set sample description", script_match::by_word,
                   [](window_t w, line_t l) { return set_sample_description(w, l); }},
    script_command{u"set sample position x", script_match::by_word,
                   [](window_t w, line_t l) { return set_sample_position(w, l, w.sample_x); }},
    script_command{u"set sample position y", script_match::by_word,
                   [](window_t w, line_t l) { return set_sample_position(w, l, w.sample_y); }},
    script_command{u"set sample position z", script_match::by_word,
                   [](window_t w, line_t l) { return set_sample_position(w, l, w.sample_z); }},
    script_command{u"set sample orientation to normal", script_match::whole_line,
                   [](window_t w, line_t) {
                       // Changes only the flag; the plot and the data are not refreshed by this
                       // row.
                       w.sample_reversed_orientation = false;
                       return true;
                   }},
    script_command{u"set sample orientation to reversed", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.sample_reversed_orientation = true;
                       return true;
                   }},
    script_command{u"reset sample index", script_match::whole_line,
                   [](window_t w, line_t) {
                       // The description is changed first and the plot drawn afterwards. When name
                       // and index are not merged, the description stays as it is and only the
                       // plot is redrawn.
                       w.reset_sample_index();
                       w.update_plot();
                       return true;
                   }},
    script_command{u"increase sample index", script_match::whole_line,
                   [](window_t w, line_t) {
                       // Same order as for the reset: the new index has to be in the description
                       // before the plot is drawn.
                       w.increase_sample_index();
                       w.update_plot();
                       return true;
                   }},
    script_command{u"get sample index from workbook", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.get_sample_index_from_workbook();
                       return true;
                   }},
    script_command{u"ignore invalid data warning", script_match::whole_line,
                   [](window_t w, line_t) {
                       // Stays set after the script line, until "do not ignore invalid data
                       // warning" clears it.
                       w.ignore_invalid_data_warning = true;
                       return true;
                   }},
    script_command{u"do not ignore invalid data warning", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.ignore_invalid_data_warning = false;
                       return true;
                   }},
    script_command{u"set main window dimensions", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The fourth value is taken from rest, which holds everything after item 4,
                       // so the command expects exactly four values after its name.
                       w.set_main_window_dimensions(l.argument1, l.argument2, l.argument3, l.rest);
                       return true;
                   }},
    script_command{u"edit climate", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.edit_climate();
                       return true;
                   }},
    script_command{u"edit window tilt angle", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.edit_window_tilt_angle();
                       return true;
                   }},
};

}  // namespace script_flow_unit

std::span<const script_command> flow_and_sample_script_commands()
{
    // The table has static storage, so the returned view remains valid after the call.
    return script_flow_unit::flow_and_sample_rows;
}
