// The script commands that recompute and draw the model, and the words of the command families
// still to come: each of those refuses with a message, and its script stops.

#include "engine/keldo_98_main.h"
#include "engine/script_interpreter.h"
#include "foundation/number_text.h"

#include <vector>

namespace script_model_unit {

bool refuse_script_command(TKELDO_98_main& window, const script_line& line)
{
    window.refuse(QStringLiteral("The script command \"") + line.word + u'"');
    return false;
}

struct refused_word {
    const char16_t* word;
    script_match match;
};

const refused_word refused_words[] = {
    {u"update special computations", script_match::whole_line},
    {u"use current model for computation of confidence limits", script_match::whole_line},
    {u"start fit", script_match::whole_line},
    {u"stop fit", script_match::whole_line},
    {u"enable pre-fit", script_match::by_word},
    {u"disable pre-fit", script_match::by_word},
    {u"create fit parameter", script_match::by_word},
    {u"create fit parameter by name", script_match::by_word},
    {u"delete all fit parameters", script_match::whole_line},
    {u"edit fit parameter", script_match::by_word},
    {u"create master parameter", script_match::by_word},
    {u"edit master parameter", script_match::by_word},
    {u"set master parameter", script_match::by_word},
    {u"move master parameter", script_match::by_word},
    {u"parameter variation", script_match::by_word},
    {u"repeat parameter variation", script_match::by_word},
    {u"set number of spectral points", script_match::by_word},
    {u"set global spectral range minimum", script_match::by_word},
    {u"set global spectral range maximum", script_match::by_word},
    {u"set emissivity", script_match::by_word},
    {u"assign layer stack to spectrum simulation object", script_match::by_word},
    {u"show pane wizard", script_match::by_word},
    {u"flip target and measured spectra", script_match::whole_line},
    {u"flip measured and target spectra", script_match::whole_line},
    {u"save simulated as measured spectra", script_match::whole_line},
    {u"save simulated as target spectra", script_match::whole_line},
    {u"generate new substrate", script_match::by_word},
    {u"generate new substrate correction range", script_match::by_word},
    {u"generate new substrate reset correction range", script_match::by_word},
    {u"select database", script_match::whole_line},
    {u"update database lists", script_match::whole_line},
    {u"select material from database", script_match::whole_line},
    {u"assign selected database material to layer", script_match::by_word},
    {u"rename material", script_match::by_word},
    {u"rename material dialog", script_match::by_word},
    {u"save material to database", script_match::by_word},
    {u"append material to excel file", script_match::by_word},
    {u"object command", script_match::by_word},
    {u"simple object command", script_match::by_word},
    {u"view object command", script_match::by_word},
    {u"go to view", script_match::by_word},
    {u"set label", script_match::by_word},
    {u"edit label", script_match::by_word},
    {u"acquire", script_match::whole_line},
    {u"data acquisition: do it", script_match::whole_line},
    {u"data acquisition: edit delay", script_match::whole_line},
    {u"data acquisition: edit number of measurements", script_match::whole_line},
    {u"store angle dependent reference", script_match::by_word},
    {u"load angle dependent reference", script_match::by_word},
    {u"take sample position y from traverse", script_match::by_word},
    {u"take sample position from x_y_table", script_match::by_word},
    {u"start automation timer", script_match::whole_line},
    {u"stop automation timer", script_match::whole_line},
    {u"toggle automation timer", script_match::whole_line},
    {u"set automation time interval", script_match::by_word},
    {u"reset automation step", script_match::whole_line},
    {u"increase automation step", script_match::whole_line},
    {u"set automation log file", script_match::whole_line},
    {u"write logging header", script_match::whole_line},
    {u"write logging line", script_match::whole_line},
    {u"start clock", script_match::whole_line},
    {u"stop clock", script_match::whole_line},
    {u"set path for automatic spectrum export", script_match::by_word},
    {u"automatic export of measured spectra", script_match::whole_line},
    {u"automatic export of measured spectra to csv files", script_match::whole_line},
    {u"automatic export of measured spectra to excel files", script_match::whole_line},
    {u"automatic export of simulated spectra to csv files", script_match::whole_line},
    {u"automatic import of measured spectra", script_match::whole_line},
    {u"automatic import of measured spectra from csv files", script_match::whole_line},
    {u"automatic import of measured spectra from excel files", script_match::whole_line},
    {u"extract single spectra from optoplex csv files", script_match::whole_line},
    {u"extract single spectra from single optoplex csv file", script_match::whole_line},
    {u"search path containing optoplex csv files", script_match::whole_line},
    {u"do not search path containing optoplex csv files", script_match::whole_line},
    {u"import all spectra from an optoplex ngq exsitu file", script_match::whole_line},
    {u"devuriraded connect", script_match::whole_line},
    {u"devuriraded database select sample", script_match::whole_line},
    {u"thin process database get spectra from position", script_match::by_word},
    {u"set devuriraded spectrum nickname", script_match::by_word},
    {u"import all spectra from a zeiss devuriraded database", script_match::whole_line},
    {u"select spectra from a zeiss devuriraded database", script_match::by_word},
    {u"import all spectra from a von ardenne exsitu file", script_match::whole_line},
};

const std::vector<script_command>& model_rows()
{
    static const std::vector<script_command> rows = [] {
        std::vector<script_command> made{
            script_command{u"update data", script_match::whole_line,
                           [](TKELDO_98_main& w, const script_line&) {
                               w.update_data();
                               return true;
                           }},
            script_command{u"update_data", script_match::whole_line,
                           [](TKELDO_98_main& w, const script_line&) {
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
                               w.import_pane_wizard_spectra_from_window_text_file(
                                   integer_from_string_null_as_default(line.lower_item(2)),
                                   integer_from_string_null_as_default(line.lower_item(3)));
                               return true;
                           }},
        };
        for (const refused_word& refused : refused_words)
            made.push_back({refused.word, refused.match, refuse_script_command});
        return made;
    }();
    return rows;
}

}  // namespace script_model_unit

std::span<const script_command> model_script_commands()
{
    return script_model_unit::model_rows();
}
