// The engine main window turns names into numbers: object(argument) terms, script arguments, fit
// and master parameters by name and by number, and new fit parameters from list positions or names.

#include "engine/keldo_98_main.h"

#include "views/clock_window.h"
#include "fitting/fit_parameter.h"
#include "fitting/final_number_list.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/function_list.h"
#include "fitting/master_model.h"
#include "fitting/master_parameter.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computations_list.h"
#include "foundation/bulk_analysis.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/process_info.h"
#include "foundation/text_items.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/generic_mix_df.h"
#include "objects/fields/spectrum_processing.h"
#include "objects/nv_generic_list.h"
#include "spectra/spectra_list.h"
#include "views/batch_control_window.h"
#include "views/report_w.h"

#include <cmath>

namespace {
namespace names_and_values_unit {

// object(argument): the text before the last "(" and the text up to the first ")" after it, both
// trimmed; both empty without "(".
void split_name(const QString& text, QString& object, QString& argument)
{
    object.clear();
    argument.clear();
    // The last "(" separates, so an object name may hold parentheses itself: "Layer
    // (top)(thickness)" gives the object "Layer (top)" and the argument "thickness".
    const qsizetype open = text.lastIndexOf(u'(');
    if (open < 0)
        return;
    const qsizetype close = text.indexOf(u')', open + 1);
    object = text.left(open).trimmed();
    // Without a ")" the object is still set and the argument stays empty, so "global(" asks the
    // object "global" for an empty argument.
    if (close >= 0)
        argument = text.mid(open + 1, close - open - 1).trimmed();
}

// Upper and lower case count as equal, but blanks do not: nothing is trimmed here, so a caller
// with raw text has to trim it first, as value_from_name does.
bool same_name(const QString& a, const QString& b)
{
    return a.toUpper() == b.toUpper();
}

// Item 4 of the argument as the 1-based index into the peak table; 0 outside the stored peaks.
float peak_entry(const QString& argument, const std::vector<float>& table)
{
    int32_t i = 0;
    if (!integer_from_string(item_from_string(argument, 4), i))
        return 0.0f;
    // The peak count and the table are separate members, so the index has to lie within both.
    // Index 1 reads table[0].
    if (i < 1 || i > global_peak_number_of || size_t(i) > table.size())
        return 0.0f;
    return table[size_t(i - 1)];
}

// The list numbers create_fit_parameter accepts. Those for layer stacks, spectra and master
// parameters also go on as the kind of the new fit parameter; materials use the two kinds below
// instead.
constexpr int32_t target_materials = 1;
constexpr int32_t target_layer_stacks = 2;
constexpr int32_t target_spectra = 3;
constexpr int32_t target_master_parameters = 4;

// The kind a fit parameter of a material's susceptibility term is made with, and that of one of the
// material itself.
constexpr int32_t kind_material = 0;
// Same number as target_materials, with another meaning: this one is a kind handed to
// new_fit_parameter, never a list number to switch on.
constexpr int32_t kind_term = 1;

// A material with a term list: either model, but not the master model.
bool has_term_list(const generic_keldo_object* material)
{
    // The master model has to be ruled out by name of its type, because create_fit_parameter asks
    // this first and would otherwise demand a term number for it instead of making a parameter of
    // the material itself.
    return dynamic_cast<const Tdf_model*>(material) ||
           (dynamic_cast<const nv_df_model*>(material) && !dynamic_cast<const nv_master_model*>(material));
}

// The 0 for other materials makes every term number fail the range test 1 to count in
// create_fit_parameter.
int32_t number_of_terms(const generic_keldo_object* material)
{
    if (const auto* old_model = dynamic_cast<const Tdf_model*>(material))
        return old_model->suscept_list->count();
    if (const auto* new_model = dynamic_cast<const nv_df_model*>(material))
        return new_model->suscept_list->count();
    return 0;
}

// The 1-based number of the term of that name (lower case) and the index of its parameter; false
// when the material has no such term.
bool term_parameter(generic_keldo_object* material, const QString& term_name, const QString& parameter_name,
                    int32_t& term_number, int32_t& parameter)
{
    // Only the term name is lowered for the search; the parameter name goes to the term as it was
    // given.
    const QString key = term_name.toLower();
    susceptibility* term = nullptr;
    if (auto* old_model = dynamic_cast<Tdf_model*>(material)) {
        // index_by_name counts from 1 while term() counts from 0, hence the step down by one. A
        // result of 0 or less leaves the term null.
        term_number = old_model->suscept_list->index_by_name(key);
        term = term_number > 0 ? old_model->suscept_list->term(term_number - 1) : nullptr;
    } else if (auto* new_model = dynamic_cast<nv_df_model*>(material)) {
        term_number = new_model->suscept_list->index_by_name(key);
        term = term_number > 0 ? new_model->suscept_list->term(term_number - 1) : nullptr;
    }
    if (!term)
        return false;
    // True tells only that the term was found; the parameter index is passed on just as the term
    // answers it.
    parameter = term->parameter_index_by_name(parameter_name);
    return true;
}

}  // namespace names_and_values_unit
}  // namespace

// ---- object(argument) ----

bool TKELDO_98_main::function_evaluation(const QString& text, float& value)
{
    QString object;
    QString argument;
    // The sources are asked in a fixed order: global values, the object lists, the sample
    // position, then the workbooks. The first that answers wins, and when none does the caller's
    // value is left as it was.
    names_and_values_unit::split_name(text, object, argument);
    if (global_function_evaluation(object, argument, value))
        return true;
    if (evaluate_in_lists(object, argument, value))
        return true;
    bool ready = false;
    // Asked after the lists, so a list object called "sample" that knows the argument hides the
    // sample position.
    final_function_check(object, argument, ready, value);
    if (!ready)
        workbook_function_check(object, argument, ready, value);
    return ready;
}

// Asks materials, layer stacks, spectra, special computations and spectrometers in that order. If
// two lists hold an object of the same name, the later one is reached only when the earlier does
// not answer the argument.
bool TKELDO_98_main::evaluate_in_lists(const QString& object, const QString& argument, float& value)
{
    // The casts give the braces one common element type. Each list is dereferenced when its turn
    // comes, so it has to exist by then.
    for (generic_list* list : {static_cast<generic_list*>(the_df_list.get()), static_cast<generic_list*>(stacks.get()),
                               static_cast<generic_list*>(the_spectra.get()),
                               static_cast<generic_list*>(the_special_computations.get()),
                               static_cast<generic_list*>(the_spectrometers_list.get())})
        if (ask_list(*list, object, argument, value))
            return true;
    return false;
}

// The list works on a copy, so one that writes a number and then reports failure cannot change the
// value the next list starts from.
bool TKELDO_98_main::ask_list(generic_list& list, const QString& object, const QString& argument, float& value)
{
    float answer = value;
    if (!list.evaluate_string(object, argument, answer))
        return false;
    value = answer;
    return true;
}

bool TKELDO_98_main::global_function_evaluation(const QString& object, const QString& argument, float& value)
{
    using names_and_values_unit::peak_entry;
    // False leaves the value untouched and lets function_evaluation go on to the lists. That also
    // happens for the object "global" with an argument not known below.
    if (object.toLower() != QStringLiteral("global"))
        return false;
    // Plain values are compared as a whole. The peak arguments are compared by their beginning,
    // because the peak number follows: "global peak position 2" has 2 as its fourth item and reads
    // entry 1 of the table. A peak number out of range still counts as answered, with 0.
    const QString key = argument.toLower();
    if (key == QStringLiteral("fit deviation"))
        value = fit_deviation();
    else if (key == QStringLiteral("memory consumption"))
        value = float(currentmemoryusage());
    else if (key == QStringLiteral("total fit time"))
        value = float(the_clock->stopped_time_milliseconds());
    else if (key == QStringLiteral("sample position x"))
        value = sample_x;
    else if (key == QStringLiteral("sample position y"))
        value = sample_y;
    else if (key == QStringLiteral("sample position z"))
        value = sample_z;
    else if (key == QStringLiteral("sample index"))
        value = float(get_sample_index());
    else if (key == QStringLiteral("violation of experimental limits"))
        value = violation_of_experimental_limits();
    else if (key == QStringLiteral("violation of confidence limits"))
        value = violation_of_confidence_limits();
    else if (key == QStringLiteral("number of global peaks"))
        value = float(global_peak_number_of);
    else if (key.startsWith(QStringLiteral("global peak position")))
        value = peak_entry(argument, global_peak_position);
    else if (key.startsWith(QStringLiteral("global peak height")))
        value = peak_entry(argument, global_peak_height);
    else if (key.startsWith(QStringLiteral("bulk analysis number of fits to do")))
        value = float(bulk_analysis_number_of_fits_to_do());
    else if (key.startsWith(QStringLiteral("bulk analysis number of new spectra")))
        value = float(bulk_analysis_number_of_new_spectra());
    else if (key.startsWith(QStringLiteral("batch control number of samples"))) {
        // max_column is a stored result, so it is computed anew before it is read; without this
        // call an earlier count could be returned.
        the_batch_control->compute_max_column();
        value = float(the_batch_control->max_column);
    } else
        return false;
    return true;
}

void TKELDO_98_main::final_function_check(const QString& object, const QString& argument, bool& ready, float& value)
{
    // ready is only ever set to true here, never cleared, so the caller has to start it as false.
    if (object.toLower() != QStringLiteral("sample"))
        return;
    // Each axis can be written with a blank or an underscore, in any case: "Sample(Position_X)"
    // and "sample(position x)" both give sample_x.
    const QString key = argument.toLower();
    if (key == QStringLiteral("position x") || key == QStringLiteral("position_x"))
        value = sample_x;
    else if (key == QStringLiteral("position y") || key == QStringLiteral("position_y"))
        value = sample_y;
    else if (key == QStringLiteral("position z") || key == QStringLiteral("position_z"))
        value = sample_z;
    else
        return;
    ready = true;
}

void TKELDO_98_main::workbook_function_check(const QString& object, const QString& argument, bool& ready,
                                             float& value)
{
    const QString key = object.toLower();
    Treport_window* book = key == QStringLiteral("workbook")        ? engine_report_window()
                           : key == QStringLiteral("batch control") ? the_batch_control.get()
                                                                    : nullptr;
    // Any other object name ends here with ready and value unchanged, which makes
    // function_evaluation report failure.
    if (!book)
        return;
    // An unknown workbook function answers NaN, which no cell and no value view takes.
    value = book->evaluate_function(argument);
    // Set for an unknown function too, so function_evaluation then returns true with NaN. A caller
    // that needs a real number has to test for that.
    ready = true;
}

long double TKELDO_98_main::function_evaluation_by_number(float number)
{
    // The number comes as a float, so it is rounded rather than cut: 2.9999998 means function 3,
    // which is item 2 of the list.
    const auto n = int32_t(std::nearbyint(number));
    user_function* function = the_functions->item_at(n - 1);
    if (!function)
        return 0.0L;
    float value = 0.0f;
    // The result is also stored in the function, where optical_function reads it later without
    // computing. A failed evaluation stores 0 and so replaces the previous value.
    function->the_value = function_evaluation(function->name, value) ? value : 0.0f;
    return function->the_value;
}

QString TKELDO_98_main::function_text_by_number(float number)
{
    // Rounds exactly as function_evaluation_by_number does, so one number gives the name and the
    // value of the same function.
    return optical_function_name(int32_t(std::nearbyint(number)));
}

// Tries the text as a number, as a formula, as a master parameter, as a fit parameter and last as
// an object(argument) term. The order matters where a text fits several of these.
long double TKELDO_98_main::value_from_name(const QString& name)
{
    const QString text = name.trimmed();
    float number = 0.0f;
    if (number_from_string(text, number))
        return number;
    // Any text that parses as a formula ends here, so a parameter whose name is also a valid
    // formula is never looked up. The formula is computed with zeros for its five further
    // arguments.
    if (const formula_tree formula = FunktionsAnalyse(text))
        return float(FunktionsBerechnung(formula.get(), 0, 0, 0, 0, 0));
    int32_t decimals = 0;
    // The master parameter is asked first and hides a fit parameter of the same name. The decimals
    // are needed only to make the calls.
    if (get_master_parameter_by_name(text, number, decimals) || get_fit_parameter_by_name(text, number, decimals))
        return number;
    // An unknown name gives 0, which the caller cannot tell from a true result of 0.
    return function_evaluation(text, number) ? number : 0.0f;
}

// ---- Fit parameters and optical functions by number ----

float TKELDO_98_main::fitparameter(int32_t n) const
{
    // Numbers count from 1 and list items from 0, here and in the other methods by number:
    // parameter 1 is item 0. A number without an item gives 0.
    const fit_parameter* parameter = fit_parameters->item_at(n - 1);
    return parameter ? parameter->best_value : 0.0f;
}

QString TKELDO_98_main::fitparameter_name(int32_t n) const
{
    // The range is tested here because cell_name is asked with the number itself, with no item
    // pointer to test for null.
    return n >= 1 && n <= no_fit_parameters() ? fit_parameters->cell_name(n, 2) : QString();
}

int32_t TKELDO_98_main::fitparameter_decimals(int32_t n) const
{
    const fit_parameter* parameter = fit_parameters->item_at(n - 1);
    return parameter ? parameter->decimals : 0;
}

int32_t TKELDO_98_main::no_fit_parameters() const
{
    return fit_parameters->no_items();
}

// A number without a parameter is ignored silently; set_fit_parameter_by_name is the variant that
// reports a missing one.
void TKELDO_98_main::set_fit_parameter(int32_t n, float value)
{
    if (fit_parameter* parameter = fit_parameters->item_at(n - 1)) {
        // The value has to be stored first: send_best_value takes no argument and works from what
        // the parameter holds.
        parameter->best_value = value;
        parameter->send_best_value();
    }
}

// Returns the value stored last and evaluates nothing. To get a fresh one, call
// function_evaluation_by_number, which stores its result in the same place.
float TKELDO_98_main::optical_function(int32_t n) const
{
    const user_function* function = the_functions->item_at(n - 1);
    return function ? function->the_value : 0.0f;
}

QString TKELDO_98_main::optical_function_name(int32_t n) const
{
    const user_function* function = the_functions->item_at(n - 1);
    return function ? function->name : QString();
}

int32_t TKELDO_98_main::optical_function_decimals(int32_t n) const
{
    const user_function* function = the_functions->item_at(n - 1);
    return function ? function->decimals : 0;
}

int32_t TKELDO_98_main::no_optical_functions() const
{
    return the_functions->no_items();
}

// ---- The numbered values of the workbook commands ----

int32_t TKELDO_98_main::workbook_value_count(workbook_values which) const
{
    // The answer for a kind outside the three is 0, which makes workbook_value_name refuse every
    // number for it.
    switch (which) {
    case workbook_values::fit_parameters:
        return no_fit_parameters();
    case workbook_values::final_numbers:
        return final_numbers->no_final_numbers();
    case workbook_values::optical_functions:
        return no_optical_functions();
    }
    return 0;
}

QString TKELDO_98_main::workbook_value_name(workbook_values which, int32_t n) const
{
    // n runs from 1 to the count of the chosen kind. The test stands before the switch, so
    // final_number_name is not asked for a number outside its list.
    if (n < 1 || n > workbook_value_count(which))
        return QString();
    switch (which) {
    case workbook_values::fit_parameters:
        return fitparameter_name(n);
    case workbook_values::final_numbers:
        return final_numbers->final_number_name(n);
    case workbook_values::optical_functions:
        return optical_function_name(n);
    }
    return QString();
}

// Unlike workbook_value_name this has no range test of its own: fit parameters and optical
// functions answer 0 for a missing item, and final numbers are left to their list.
float TKELDO_98_main::workbook_value(workbook_values which, int32_t n) const
{
    switch (which) {
    case workbook_values::fit_parameters:
        return fitparameter(n);
    case workbook_values::final_numbers:
        return final_numbers->final_number_value(n);
    case workbook_values::optical_functions:
        return optical_function(n);
    }
    return 0.0f;
}

// Takes the same kind and number as workbook_value, so that a value can be written with the
// decimals that belong to it.
int32_t TKELDO_98_main::workbook_value_decimals(workbook_values which, int32_t n) const
{
    switch (which) {
    case workbook_values::fit_parameters:
        return fitparameter_decimals(n);
    case workbook_values::final_numbers:
        return final_numbers->final_number_decimals(n);
    case workbook_values::optical_functions:
        return optical_function_decimals(n);
    }
    return 0;
}

// ---- Fit and master parameters by name ----

fit_parameter* TKELDO_98_main::fit_parameter_by_name(const QString& name) const
{
    // Linear search in list order: with duplicate names the first one is found and later ones
    // cannot be reached by name. Empty items are skipped. The pointer refers to the list's own
    // item, so it should not be kept across changes to the list.
    for (int32_t i = 0; i < fit_parameters->no_items(); ++i)
        if (fit_parameter* parameter = fit_parameters->item_at(i);
            parameter && names_and_values_unit::same_name(parameter->name(), name))
            return parameter;
    return nullptr;
}

// Follows the same rules as fit_parameter_by_name: first match in list order, case ignored, null
// when there is none.
master_parameter* TKELDO_98_main::master_parameter_by_name(const QString& name) const
{
    for (int32_t i = 0; i < masters->no_items(); ++i)
        if (master_parameter* master = masters->item_at(i);
            master && names_and_values_unit::same_name(master->name, name))
            return master;
    return nullptr;
}

// value and decimals are written only on success, so a caller can keep its defaults in them.
bool TKELDO_98_main::get_fit_parameter_by_name(const QString& name, float& value, int32_t& decimals) const
{
    const fit_parameter* parameter = fit_parameter_by_name(name);
    if (!parameter)
        return false;
    value = parameter->best_value;
    decimals = parameter->decimals;
    return true;
}

bool TKELDO_98_main::set_fit_parameter_by_name(const QString& name, float value)
{
    fit_parameter* parameter = fit_parameter_by_name(name);
    if (!parameter)
        return false;
    // Stored before sending, as in set_fit_parameter, since send_best_value reads the parameter.
    parameter->best_value = value;
    parameter->send_best_value();
    return true;
}

bool TKELDO_98_main::get_master_parameter_by_name(const QString& name, float& value, int32_t& decimals) const
{
    const master_parameter* master = master_parameter_by_name(name);
    if (!master)
        return false;
    value = master->the_value;
    decimals = master->decimals;
    return true;
}

bool TKELDO_98_main::set_master_parameter_by_name(const QString& name, float value)
{
    master_parameter* master = master_parameter_by_name(name);
    if (!master)
        return false;
    master->the_value = value;
    // Has to follow the assignment, so that the formula parameters are prepared with the new value
    // and not the old one.
    masters->prepare_formula_parameters();
    return true;
}

void TKELDO_98_main::create_master_parameter_by_name(const QString& name, float value, int32_t decimals)
{
    // The name is cut to 30 characters, while the lookups by name compare whole names. A longer
    // name therefore has to be cut the same way before it is looked up.
    masters->create_master_parameter(name.left(30), value, decimals);
}

// Moves the master parameter in equal steps and redraws after each one, so that the change can be
// watched. It returns false only when the name is unknown; a step count of zero or less moves
// nothing and still gives true.
bool TKELDO_98_main::move_master_parameter_by_name(const QString& name, float start, float end, float steps)
{
    master_parameter* master = master_parameter_by_name(name);
    if (!master)
        return false;
    // A count that is no number, or none an int32 holds, moves nothing.
    const float rounded = std::nearbyint(steps);
    // The bound of 2.0e9 lies below the largest int32, 2147483647, so the conversion cannot
    // overflow. NaN and infinity are caught by isfinite, and 3.0e9 gives 0 steps.
    const int32_t n = std::isfinite(rounded) && std::fabs(rounded) < 2.0e9f ? int32_t(rounded) : 0;
    for (int32_t i = 1; i <= n; ++i) {
        // Counting from 1 leaves out the start value and ends at the end value: from 10 to 20 in 4
        // steps gives 12.5, 15, 17.5 and 20. Each value is computed from the start, so rounding
        // errors do not add up.
        master->the_value = start + (end - start) * float(i) / float(n);
        update_data();
        update_plot();
        // The pause comes after the redraw and sets the pace; it adds to the time the updates
        // take.
        Delay(25);
    }
    return true;
}

void TKELDO_98_main::edit_fit_parameter(const QString& name)
{
    // The text serves for the dialog title and the error message, while the flag selects which
    // pair of get and set methods is used.
    edit_parameter_by_name(QStringLiteral("Fit parameter"), name, false);
}

void TKELDO_98_main::edit_master_parameter(const QString& name)
{
    edit_parameter_by_name(QStringLiteral("Master parameter"), name, true);
}

void TKELDO_98_main::edit_parameter_by_name(const QString& kind, const QString& name, bool master)
{
    float value = 0.0f;
    int32_t decimals = 0;
    // The lookup comes before the dialog, so an unknown name is reported at once and no input is
    // asked for.
    if (!(master ? get_master_parameter_by_name(name, value, decimals)
                 : get_fit_parameter_by_name(name, value, decimals))) {
        show_message(QStringLiteral("Error: ") + kind + u' ' + name + QStringLiteral(" could not be found."));
        return;
    }
    const QString shown = single_to_string(value, 0, decimals);
    // Repeats until the answer is a number. Cancel falls back on the text shown at first, so it
    // ends the loop in the same way as confirming that text unchanged.
    for (;;) {
        QString answer = shown;
        if (!dialogs().input_box(kind + QStringLiteral(" value"), name + QStringLiteral(": "), answer))
            answer = shown;
        if (number_from_string(answer, value))
            break;
        show_message(answer + QStringLiteral(" could not be converted to a number. Please try again!"));
    }
    // The parameter is looked up again by name instead of being held by pointer while the dialog
    // was open. If it has gone by then, nothing is set.
    if (master)
        set_master_parameter_by_name(name, value);
    else
        set_fit_parameter_by_name(name, value);
}

// ---- New fit parameters ----

void TKELDO_98_main::create_fit_parameter(int32_t list, int32_t object, int32_t subobject, int32_t,
                                          int32_t parameter)
{
    using namespace names_and_values_unit;
    // object and subobject count from 1, the stored indices from 0, and -1 fills the places a kind
    // does not use. The fourth argument is not read. A request that fails a test returns without
    // making anything.
    const int32_t index = object - 1;
    switch (list) {
    case target_materials: {
        generic_keldo_object* material =
            index >= 0 && index < the_df_list->count() ? the_df_list->material_at(index) : nullptr;
        if (!material)
            return;
        // Here subobject is the number of a term: object 2, subobject 3, parameter 1 makes
        // new_fit_parameter(1, 1, 2, -1, 1). Mixed materials and the master model take the next
        // branch, where subobject is ignored.
        if (has_term_list(material)) {
            if (subobject < 1 || subobject > number_of_terms(material))
                return;
            fit_parameters->new_fit_parameter(kind_term, index, subobject - 1, -1, parameter);
        } else if (dynamic_cast<Tgeneric_mix_df*>(material) || dynamic_cast<nv_generic_mix_df*>(material) ||
                   dynamic_cast<nv_master_model*>(material))
            fit_parameters->new_fit_parameter(kind_material, index, -1, -1, parameter);
        else
            return;
        break;
    }
    case target_layer_stacks: {
        const Tlayer_controller* stack = index >= 0 ? stacks->stack(index) : nullptr;
        if (!stack || subobject < 1 || subobject > stack->count())
            return;
        // A layer is stored by the index layer_index gives for it, not by its stack and position,
        // so the stack number serves only to find the entry.
        fit_parameters->new_fit_parameter(target_layer_stacks, stacks->layer_index(stack->entry(subobject - 1)), -1,
                                          -1, parameter);
        break;
    }
    case target_spectra:
        if (index < 0 || index >= the_spectra->count())
            return;
        fit_parameters->new_fit_parameter(target_spectra, index, -1, -1, parameter);
        break;
    case target_master_parameters:
        if (index < 0 || index >= masters->no_items())
            return;
        // A master parameter has one value, so the parameter argument is not used and -1 is stored
        // in its place.
        fit_parameters->new_fit_parameter(target_master_parameters, index, -1, -1, -1);
        break;
    default:
        return;
    }
    // Reached only when a parameter was made, because every refusal returns earlier.
    fit_parameters->repaint_grid();
}

void TKELDO_98_main::create_fit_parameter_by_name(const QString& list_name, const QString& object_name,
                                                  const QString& subobject_name, const QString&,
                                                  const QString& parameter_name)
{
    // "layers stack" is accepted and makes nothing, as does any other list name.
    if (list_name != QStringLiteral("material"))
        return;
    // The first material with this name decides. If it has no term list or no such term, the
    // search ends all the same and a later material of that name is not tried.
    for (int32_t i = 0; i < the_df_list->count(); ++i) {
        generic_keldo_object* material = the_df_list->material_at(i);
        if (!material || material->name().toUpper() != object_name.toUpper())
            continue;
        int32_t term_number = 0;
        int32_t parameter = 0;
        // Both numbers go on counted from 1, as create_fit_parameter expects: i + 1 for the
        // material and the term number as found.
        if (names_and_values_unit::has_term_list(material) &&
            names_and_values_unit::term_parameter(material, subobject_name, parameter_name, term_number, parameter))
            create_fit_parameter(names_and_values_unit::target_materials, i + 1, term_number, 0, parameter);
        return;
    }
}
