// The script commands that start and stop the fit, make and change fit and master parameters,
// change spectra, layer stacks and materials, and address engine objects and views by name.

#include "engine/keldo_98_main.h"
#include "engine/script_interpreter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/special_computations_list.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/material_database.h"
#include "foundation/number_text.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/views_list.h"

#include <array>

namespace script_parameters_unit {

using line_t = const script_line&;
using window_t = TKELDO_98_main&;

// Data comes before the plot, so that what is drawn reflects the change just made. Rows that alter
// the model call this as their last step, after the change.
void update(window_t window)
{
    window.update_data();
    window.update_plot();
}

// Short name for the conversion that the rows below apply to numeric items, so that they all treat
// an empty or unreadable number the same way.
int32_t whole_number(const QString& text)
{
    return integer_from_string_null_as_default(text);
}

// Calls the given member function on each spectrum in list order. The count is read again on every
// pass, and a position that yields a null pointer is skipped, so gaps in the list do no harm.
void for_each_spectrum(window_t window, void (TSpectrum_simulation::*action)())
{
    for (int32_t i = 0; i < window.the_spectra->count(); ++i)
        if (TSpectrum_simulation* spectrum = window.the_spectra->spectrum(i))
            (spectrum->*action)();
}

// Shared by the enable and disable rows. The switch is set before the update, so the recomputation
// already sees the new setting, and the true result lets the script go on.
bool set_prefit(window_t window, bool on)
{
    window.fit_parameters->prefit_use_in_fit = on;
    update(window);
    return true;
}

// The command text: item 3 alone up to two commas, items 3 and 4 joined by "," with three, and the
// rest after them with four or more.
QString object_command_text(line_t line)
{
    // Counting commas instead of testing for empty items keeps empty parts. "object command,obj,a"
    // has two commas and gives "a"; "object command,obj,a," has three and gives "a,"; "object
    // command,obj,a,b,c,d" has five and gives "a,b,c,d", where "c,d" comes from the rest field.
    const qsizetype commas = line.line.count(u',');
    if (commas <= 2)
        return line.argument2;
    if (commas == 3)
        return line.argument2 + u',' + line.argument3;
    return line.argument2 + u',' + line.argument3 + u',' + line.rest;
}

bool save_material_to_database(window_t window, line_t line)
{
    Tdf_list& materials = *window.the_df_list;
    // Scripts count materials from 1. With five materials the positions 1 to 5 are accepted, while
    // 0 or 6 does nothing and still returns true, so the script carries on.
    const int32_t position = whole_number(line.lower_item(2));
    if (position < 1 || position > materials.count())
        return true;
    // The export call is given no position, so the row has to be selected in the list first. The
    // selection is not put back afterwards.
    materials.grid_row = position;
    materials.database_export_action(false);
    return true;
}

bool edit_label(window_t window, line_t line)
{
    // The answer becomes the result of the command, so false ends the script at this line. It is
    // kept in a variable because the update has to run in both cases, before the result is
    // returned.
    const bool answered = window.views->edit_label(line.argument1, line.argument2, line.argument3);
    update(window);
    return answered;
}

// By-word rows compare the whole first item, not its beginning, so "create fit parameter" and
// "create fit parameter by name" cannot be mistaken for each other, whatever their order. Handlers
// use the argument fields where the case of the text has to survive, and lower_item where lower
// case will do or where the item lies beyond the fourth. Of all these rows only "edit label" can
// return false.
const std::array parameter_and_object_rows{
    // Model and fit.
    script_command{u"update special computations", script_match::whole_line,
                   [](window_t w, line_t) {
                       // The window may have no special computations; the command then does
                       // nothing and the script continues.
                       if (nv_special_computations_list* computations = w.special_computations())
                           computations->explicit_update_data();
                       return true;
                   }},
    script_command{u"use current model for computation of confidence limits", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.set_model_errors();
                       return true;
                   }},
    script_command{u"start fit", script_match::whole_line,
                   [](window_t w, line_t) {
                       // The row returns true as soon as the call comes back and does not look at
                       // how the fit went.
                       w.global_start();
                       return true;
                   }},
    script_command{u"stop fit", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.global_stop();
                       return true;
                   }},
    script_command{u"enable pre-fit", script_match::by_word, [](window_t w, line_t) { return set_prefit(w, true); }},
    script_command{u"disable pre-fit", script_match::by_word,
                   [](window_t w, line_t) { return set_prefit(w, false); }},

    // Fit and master parameters.
    script_command{u"create fit parameter", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Items 2 to 6 are all whole numbers here and are passed in the order in
                       // which they are written. The by-name row below takes the same five
                       // positions as text.
                       w.create_fit_parameter(whole_number(l.lower_item(2)), whole_number(l.lower_item(3)),
                                              whole_number(l.lower_item(4)), whole_number(l.lower_item(5)),
                                              whole_number(l.lower_item(6)));
                       update(w);
                       return true;
                   }},
    script_command{u"create fit parameter by name", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The five texts come from the lower-case line, so names reach the callee
                       // without their capitals.
                       w.create_fit_parameter_by_name(l.lower_item(2), l.lower_item(3), l.lower_item(4),
                                                      l.lower_item(5), l.lower_item(6));
                       update(w);
                       return true;
                   }},
    script_command{u"delete all fit parameters", script_match::whole_line,
                   [](window_t w, line_t) {
                       // Only the plot is refreshed here; unlike the create and edit rows, this
                       // one does not ask for the data to be recomputed.
                       w.fit_parameters->delete_all_fit_parameters();
                       w.update_plot();
                       return true;
                   }},
    script_command{u"edit fit parameter", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The text is passed with its case kept, and the update runs after the call
                       // returns, whether or not anything was changed.
                       w.edit_fit_parameter(l.argument1);
                       update(w);
                       return true;
                   }},
    script_command{u"create master parameter", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The name keeps its case, item 3 is read as a floating-point number and
                       // item 4 as a whole number. This row does not call update, so a script that
                       // needs fresh data or a redraw at this point should ask for it.
                       w.create_master_parameter_by_name(l.argument1, single_from_string_nan(l.lower_item(3)),
                                                         whole_number(l.lower_item(4)));
                       return true;
                   }},
    script_command{u"edit master parameter", script_match::by_word,
                   [](window_t w, line_t l) {
                       w.edit_master_parameter(l.argument1);
                       update(w);
                       return true;
                   }},
    script_command{u"set master parameter", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Item 3 goes through value_from_name rather than a number parser, so the
                       // window decides what the text stands for. The result is narrowed to float,
                       // and this row does not call update itself, which lets a script set several
                       // parameters and then update once.
                       w.set_master_parameter_by_name(l.argument1, float(w.value_from_name(l.lower_item(3))));
                       return true;
                   }},
    script_command{u"move master parameter", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Items 3, 4 and 5 are floating-point numbers, passed in the order written.
                       // After the move returns, data and plot are refreshed once.
                       w.move_master_parameter_by_name(l.argument1, single_from_string_nan(l.lower_item(3)),
                                                       single_from_string_nan(l.lower_item(4)),
                                                       single_from_string_nan(l.lower_item(5)));
                       update(w);
                       return true;
                   }},
    script_command{u"parameter variation", script_match::by_word,
                   [](window_t w, line_t) {
                       // Runs the same handler as the main window's own action; items after the
                       // command word are accepted by the match but not used.
                       w.Parametervariation1Click();
                       return true;
                   }},
    script_command{u"repeat parameter variation", script_match::by_word,
                   [](window_t w, line_t) {
                       w.Repeatparametervariation1Click();
                       return true;
                   }},

    // Spectra, layer stacks and substrate.
    script_command{u"set number of spectral points", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The item is passed as text, not as a number, so reading and checking it
                       // is left to the callee.
                       w.set_all_no_points(l.lower_item(2));
                       return true;
                   }},
    script_command{u"set global spectral range minimum", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Handed on as text with its case kept. Minimum and maximum are separate
                       // commands, so between the two lines the range is a mix of one new and one
                       // old limit.
                       w.set_global_range_minimum(l.argument1);
                       return true;
                   }},
    script_command{u"set global spectral range maximum", script_match::by_word,
                   [](window_t w, line_t l) {
                       w.set_global_range_maximum(l.argument1);
                       return true;
                   }},
    script_command{u"set emissivity", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Item 2 is passed as lower-case text, item 3 as a whole number, and item 4
                       // is resolved by value_from_name, as in "set master parameter".
                       w.the_spectra->set_emissivity(l.lower_item(2), whole_number(l.lower_item(3)),
                                                     float(w.value_from_name(l.lower_item(4))));
                       update(w);
                       return true;
                   }},
    script_command{u"assign layer stack to spectrum simulation object", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Item 2 is the first argument and item 3 the second, both in lower case.
                       w.assign_layer_stack_to_spectrum_simulation(l.lower_item(2), l.lower_item(3));
                       return true;
                   }},
    script_command{u"show pane wizard", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Both items are passed as whole numbers exactly as written, without the
                       // shift by one that the layer assignment further down applies.
                       w.stacks->show_pane_wizard(whole_number(l.argument1), whole_number(l.argument2));
                       return true;
                   }},
    script_command{u"flip target and measured spectra", script_match::whole_line,
                   [](window_t w, line_t) {
                       // The row after this one makes the same call for the words in the other
                       // order, so a change to one has to be made in both.
                       w.the_spectra->flip_measured_and_target_spectra();
                       return true;
                   }},
    script_command{u"flip measured and target spectra", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.the_spectra->flip_measured_and_target_spectra();
                       return true;
                   }},
    script_command{u"save simulated as measured spectra", script_match::whole_line,
                   [](window_t w, line_t) {
                       // Works through the spectra one by one with the helper above, whereas the
                       // target version below leaves the whole job to the main window.
                       for_each_spectrum(w, &TSpectrum_simulation::save_simulated_spectrum_as_measured_spectrum);
                       return true;
                   }},
    script_command{u"save simulated as target spectra", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.save_simulated_spectra_as_target_spectra();
                       return true;
                   }},
    script_command{u"generate new substrate", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Seven texts, items 2 to 8. The argument fields reach only to item 4, so
                       // lower_item is needed for the later ones, and they all arrive in lower
                       // case.
                       w.generate_new_substrate(l.lower_item(2), l.lower_item(3), l.lower_item(4), l.lower_item(5),
                                                l.lower_item(6), l.lower_item(7), l.lower_item(8));
                       return true;
                   }},
    script_command{u"generate new substrate correction range", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Both limits are passed as text. The reset row below takes no items and
                       // undoes the setting through its own call.
                       w.generate_new_substrate_correction_range(l.lower_item(2), l.lower_item(3));
                       return true;
                   }},
    script_command{u"generate new substrate reset correction range", script_match::by_word,
                   [](window_t w, line_t) {
                       w.generate_new_substrate_reset_correction_range();
                       return true;
                   }},

    // Materials.
    script_command{u"select database", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.select_database();
                       return true;
                   }},
    script_command{u"update database lists", script_match::whole_line,
                   [](window_t w, line_t) {
                       // The list keeps ownership of the database; the plain pointer is only
                       // borrowed for this call. With no database present nothing is read and the
                       // script continues.
                       if (material_database* database = w.the_df_list->my_DF_Database.get())
                           database->reread_folder();
                       return true;
                   }},
    script_command{u"select material from database", script_match::whole_line,
                   [](window_t w, line_t) {
                       w.select_material_from_database();
                       return true;
                   }},
    script_command{u"assign selected database material to layer", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Scripts count from 1 and the callee from 0, so "assign selected database
                       // material to layer,2,3" passes 1 and 2. The rename rows below pass their
                       // number unchanged, so the shift must not be copied there.
                       w.stacks->assign_selected_database_material_to_layer(whole_number(l.lower_item(2)) - 1,
                                                                            whole_number(l.lower_item(3)) - 1);
                       return true;
                   }},
    script_command{u"rename material", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The material is picked by number and the new name arrives in lower case.
                       w.the_df_list->rename_material_by_index(whole_number(l.lower_item(2)), l.lower_item(3));
                       return true;
                   }},
    script_command{u"rename material dialog", script_match::by_word,
                   [](window_t w, line_t l) {
                       w.the_df_list->rename_material_dialog(whole_number(l.lower_item(2)));
                       return true;
                   }},
    script_command{u"save material to database", script_match::by_word,
                   [](window_t w, line_t l) { return save_material_to_database(w, l); }},
    script_command{u"append material to excel file", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Both texts are in lower case, which matters where a file name is
                       // case-sensitive. The update follows the append.
                       w.append_material_data_to_excel_file(l.lower_item(2), l.lower_item(3));
                       update(w);
                       return true;
                   }},

    // Objects and views.
    script_command{u"object command", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The object's name keeps its case, and the command may itself contain
                       // commas, which is why it is put together again from several fields.
                       w.object_command(l.argument1, object_command_text(l));
                       return true;
                   }},
    script_command{u"simple object command", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Takes item 3 alone as the command: from "simple object command,obj,a,b"
                       // the object receives "a", where "object command" would send "a,b".
                       w.object_command(l.argument1, l.argument2);
                       return true;
                   }},
    script_command{u"view object command", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The views get the entire lower-case line with the command word in front,
                       // not separate items.
                       w.views->process_object_command(l.lower_line);
                       return true;
                   }},
    script_command{u"go to view", script_match::by_word,
                   [](window_t w, line_t l) {
                       // The page is selected before the update, so the redraw is done for the new
                       // page.
                       w.select_view_page(l.argument1);
                       update(w);
                       return true;
                   }},
    script_command{u"set label", script_match::by_word,
                   [](window_t w, line_t l) {
                       // Sets the text directly and lets the script go on, while "edit label"
                       // below can end it through its answer.
                       w.set_view_label(l.argument1, l.argument2);
                       update(w);
                       return true;
                   }},
    script_command{u"edit label", script_match::by_word, [](window_t w, line_t l) { return edit_label(w, l); }},
};

}  // namespace script_parameters_unit

std::span<const script_command> parameter_and_object_script_commands()
{
    // A view of the static array, with nothing copied here; the interpreter copies the rows when
    // it builds its own table.
    return script_parameters_unit::parameter_and_object_rows;
}
