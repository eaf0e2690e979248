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
    {u"select database", script_match::whole_line},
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
