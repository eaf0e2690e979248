// The script commands that recompute and draw the model.

#include "engine/keldo_98_main.h"
#include "engine/script_interpreter.h"
#include "foundation/number_text.h"

#include <vector>

namespace script_model_unit {

// Each handler returns true, so none of these rows ends a script by its result; only an exception
// thrown by a call can.
const std::vector<script_command>& model_rows()
{
    // Built on the first call and kept for the life of the program, so the span handed out below
    // stays valid.
    static const std::vector<script_command> rows{
        script_command{u"update data", script_match::whole_line,
                       [](TKELDO_98_main& w, const script_line&) {
                           // Recomputes without drawing. A script that wants to see the result
                           // follows it with "update plot".
                           w.update_data();
                           return true;
                       }},
        script_command{u"update_data", script_match::whole_line,
                       [](TKELDO_98_main& w, const script_line&) {
                           // Second spelling with an underscore. Lookup compares exact text, so
                           // each accepted spelling needs its own row.
                           w.update_data();
                           return true;
                       }},
        script_command{u"update plot", script_match::whole_line,
                       [](TKELDO_98_main& w, const script_line&) {
                           w.update_plot();
                           return true;
                       }},
        script_command{u"import pane wizard spectra from window text file", script_match::by_word,
                       [](TKELDO_98_main& w, const script_line& line) {
                           // Items 2 and 3 of the line are passed as whole numbers, in that order;
                           // item 1 is the command text itself.
                           w.import_pane_wizard_spectra_from_window_text_file(
                               integer_from_string_null_as_default(line.lower_item(2)),
                               integer_from_string_null_as_default(line.lower_item(3)));
                           return true;
                       }},
    };
    return rows;
}

}  // namespace script_model_unit

std::span<const script_command> model_script_commands()
{
    return script_model_unit::model_rows();
}
