// The ways fit parameters come into the list besides streams and drops: the selection dialog over
// every fittable parameter, the group selections and term tidying on the active material, the
// level-1 lists of the materials, and fit options applied by views.

#include "fitting/fit_parameter_list.h"

#include "fitting/fit_parameter_selector.h"
#include "fitting/master_model.h"
#include "fitting/master_parameters.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/generic_mix_df.h"
#include "materials/interpolate_tables.h"
#include "materials/material_kinds.h"
#include "materials/oscillator_terms.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <cmath>

namespace {
namespace fit_parameter_selection_unit {

// The names count the blanks after the ">" sign. Both prefixes stand on lines that bind a
// parameter; headings get plain blanks or nothing.
const QString seven = QStringLiteral(">       ");
const QString eight = QStringLiteral(">        ");

// Every parameter line of an object: prefix and the parameter's name, bound to (kind, object,
// -1, p).
template <class Object>
void add_parameter_lines(std::vector<selection_line>& lines, Object& object, const QString& prefix, int32_t kind,
                         int32_t index)
{
    // Parameters are numbered from 1, so the count itself is a valid number. An object with no
    // parameters adds no line.
    for (int32_t p = 1; p <= object.no_of_fit_parameters(); ++p)
        lines.push_back({prefix + object.name_of_fit_parameter(p), true, kind, index, -1, p});
}

// Makes a heading or a spacer. With binds false the dialog evaluation skips the line even when the
// user has selected it, so its zeros are not taken as a target.
void add_text(std::vector<selection_line>& lines, const QString& text)
{
    lines.push_back({text, false, 0, 0, 0, 0});
}

// The oscillator classes of the group selections, and how many of a term's parameters count as
// oscillator parameters (0 for other terms).
int32_t oscillator_parameters(susceptibility& term)
{
    // A kim_osc counts at most its first three parameters: one with four gives 3, one with two
    // gives 2. The classes tested below count all of theirs.
    if (dynamic_cast<kim_osc*>(&term))
        return std::min(3, term.no_of_fit_parameters());
    if (dynamic_cast<damp_harm_osc*>(&term) || dynamic_cast<brendel_osc*>(&term))
        return term.no_of_fit_parameters();
    return 0;
}

}  // namespace fit_parameter_selection_unit
}  // namespace

// ---- The selection dialog ----

std::vector<selection_line> Tfit_parameter_list::selection_lines() const
{
    using namespace fit_parameter_selection_unit;
    // The position of an entry here becomes its row in the dialog, and the evaluation reads the
    // selection back by that position. Headings and spacers must therefore be entries too.
    std::vector<selection_line> lines;
    read_debug_info_message(QStringLiteral("Start build up fit parameter dialog"));
    add_text(lines, QStringLiteral("Materials"));
    for (int32_t i = 0; the_df_list && i < the_df_list->count(); ++i) {
        generic_keldo_object* material = the_df_list->item(i);
        add_text(lines, QStringLiteral("   ") + material->name());
        // A nv_master_model offers its own parameters as material parameters. The callback given
        // to with_model instead lists the parameters term by term, under a heading for each term.
        if (dynamic_cast<nv_master_model*>(material))
            add_parameter_lines(lines, *material, seven, target_material, i);
        else
            with_model(material, [&](auto& model) {
                // Terms count from 0 but parameters from 1. The third parameter of the second term
                // in material 0 is thus bound as (target_term, 0, 1, 3).
                for (int32_t t = 0; model.suscept_list && t < model.suscept_list->count(); ++t) {
                    susceptibility& term = *model.suscept_list->term(t);
                    add_text(lines, QStringLiteral("      ") + term.name());
                    for (int32_t p = 1; p <= term.no_of_fit_parameters(); ++p)
                        lines.push_back({eight + term.name_of_fit_parameter(p), true, target_term, i, t, p});
                }
            });
        // Only parameter 1 of the tables is offered. This test and the next one stand apart from
        // the branch above, so their lines come in addition to whatever that branch added.
        if (auto* tables = dynamic_cast<nv_interpolate_tables*>(material))
            lines.push_back({seven + tables->name_of_fit_parameter(1), true, target_material, i, -1, 1});
        if (dynamic_cast<Tgeneric_mix_df*>(material) || dynamic_cast<nv_generic_mix_df*>(material))
            add_parameter_lines(lines, *material, seven, target_material, i);
    }
    add_text(lines, QString());
    read_debug_info_message(QStringLiteral("df ready fit parameter dialog"));

    add_text(lines, QStringLiteral("Layers"));
    // A position without a layer adds no line, but i still advances, so the stored index remains
    // the position in the_layer_stacks.
    for (int32_t i = 0; the_layer_stacks && i < the_layer_stacks->no_layers(); ++i)
        if (generic_layer* layer = the_layer_stacks->get_layer(i)) {
            read_debug_info_message(layer->name());
            add_text(lines, layer->name());
            add_parameter_lines(lines, *layer, eight, target_layer, i);
        }
    add_text(lines, QString());
    read_debug_info_message(QStringLiteral("layers ready fit parameter dialog"));

    add_text(lines, QStringLiteral("Layer stacks"));
    for (int32_t i = 0; the_layer_stacks && i < the_layer_stacks->count(); ++i) {
        Tlayer_controller& stack = *the_layer_stacks->stack(i);
        add_text(lines, QStringLiteral("   ") + stack.name());
        add_parameter_lines(lines, stack, eight, target_layer_stack, i);
    }
    add_text(lines, QString());
    read_debug_info_message(QStringLiteral("layer stacks ready fit parameter dialog"));

    add_text(lines, QStringLiteral("Spectra"));
    for (int32_t i = 0; the_spectra_list && i < the_spectra_list->count(); ++i)
        if (TSpectrum_simulation* spectrum = the_spectra_list->spectrum(i)) {
            add_text(lines, QStringLiteral("   ") + spectrum->name());
            add_parameter_lines(lines, *spectrum, eight, target_spectrum, i);
        }
    add_text(lines, QString());
    read_debug_info_message(QStringLiteral("spectra ready fit parameter dialog"));

    add_text(lines, QStringLiteral("Master parameters"));
    // Each master parameter gives two lines for the same object index: parameter 1 under the plain
    // name and parameter 2 for its fluctuation.
    for (int32_t i = 0; the_master_list && i < the_master_list->no_items(); ++i) {
        const QString name = the_master_list->item_at(i)->name;
        lines.push_back({seven + name, true, target_master, i, -1, 1});
        lines.push_back({seven + name + QStringLiteral(" (fluctuation)"), true, target_master, i, -1, 2});
    }
    return lines;
}

// Fills the dialog, shows it and turns every selected binding line into a fit parameter. False
// means the dialog was not accepted; OK with nothing selected still returns true. The given fp is
// written only when variation_flag is set as well; with fp null, new parameters are added whatever
// the flag says.
bool Tfit_parameter_list::process_fp_selector_dialog(Tfit_parameter_selector& dialog, fit_parameter* fp)
{
    // This one vector serves for both filling the dialog and evaluating it. Building it again
    // after the dialog closes could shift the rows if the objects changed meanwhile.
    const std::vector<selection_line> lines = selection_lines();
    QStringList texts;
    for (const selection_line& line : lines)
        texts << line.text;
    dialog.set_lines(texts);
    if (!dialog.run())
        return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const selection_line& line = lines[i];
        // The list box lets the user select headings and spacers too, so the binds test has to
        // filter them out here.
        if (!line.binds || !dialog.line_selected(int(i)))
            continue;
        // Lines of a nv_master_model carry subobject -1. The variation branch passes 0 in its
        // place, while new_fit_parameter below gets the -1 unchanged.
        const bool master_model =
            line.kind == target_material && the_df_list && dynamic_cast<nv_master_model*>(the_df_list->item(line.object));
        // In this branch all selected rows are applied to the same fp, one after the other in list
        // order. The other branch makes one new parameter for each row.
        if (dialog.variation_flag && fp)
            set_dialog_fit_parameter(*fp, line.kind, line.object, master_model ? 0 : line.subobject, -1,
                                     line.parameter);
        else
            new_fit_parameter(line.kind, line.object, line.subobject, -1, line.parameter);
    }
    return true;
}

void Tfit_parameter_list::process_fp_selector_dialog()
{
    Tfit_parameter_selector dialog(this);
    // Without the flag the range controls stay hidden, and the null fp below makes each selected
    // row a new parameter.
    dialog.variation_flag = false;
    dialog.re_scale();
    process_fp_selector_dialog(dialog, nullptr);
    repaint_grid();
}

// ---- The active material ----

void Tfit_parameter_list::set_active_material()
{
    // The input box edits a copy, so active_material keeps its value unless the box returns true.
    QString name = active_material;
    if (dialogs().input_box(QStringLiteral("Active material"), QStringLiteral("Enter name of active material: "), name))
        active_material = name;
}

// Resolves the name in active_material to the object and its position in the_df_list. The two
// results agree: a null return goes with index -1, and a non-null return with a valid index, so
// callers need to test the pointer only.
generic_keldo_object* Tfit_parameter_list::active_material_object(int32_t& index) const
{
    index = -1;
    if (!the_df_list)
        return nullptr;
    bool found = false;
    generic_keldo_object* material = the_df_list->pointer_to_df(active_material, found, true);
    // A material without a forwarding owner is handled like a name that was not found.
    if (!material || !material->forwarding_owner())
        return nullptr;
    // The fit parameters address materials by position, so the pointer has to be searched in the
    // list again. An object that is not an item of the list leaves index at -1 and ends in a null
    // return.
    for (int32_t i = 0; i < the_df_list->count(); ++i)
        if (the_df_list->item(i) == material)
            index = i;
    return index < 0 ? nullptr : material;
}

// Adds fit parameters for one group of the active material. Materials with terms are handled term
// by term inside with_model; nv_master_model objects and materials for which with_model returns
// false go to the fallback after it. Without a valid active material nothing happens, not even a
// repaint.
void Tfit_parameter_list::select_on_active_material(active_material_group group)
{
    using fit_parameter_selection_unit::oscillator_parameters;
    int32_t index = -1;
    generic_keldo_object* material = active_material_object(index);
    if (!material)
        return;
    const bool master_model = dynamic_cast<nv_master_model*>(material) != nullptr;
    // The && keeps a nv_master_model away from with_model, so model is false for it and the
    // fallback below adds its parameters.
    const bool model = !master_model && with_model(material, [&](auto& m) {
        for (int32_t t = 0; m.suscept_list && t < m.suscept_list->count(); ++t) {
            susceptibility& term = *m.suscept_list->term(t);
            // For a kim_osc with four parameters this is 3: "oscillators" then takes 1, 2 and 3,
            // "strengths" takes 2, and "damping" takes 3. A term that is no oscillator gives 0 and
            // contributes to "all" alone.
            const int32_t oscillator = oscillator_parameters(term);
            std::vector<int32_t> chosen;
            switch (group) {
            case active_material_group::all:
                for (int32_t p = 1; p <= term.no_of_fit_parameters(); ++p)
                    chosen.push_back(p);
                break;
            case active_material_group::oscillators:
                for (int32_t p = 1; p <= oscillator; ++p)
                    chosen.push_back(p);
                break;
            case active_material_group::strengths:
                // Parameter 2 is taken as the strength, provided the term counts at least two
                // oscillator parameters; the damping case asks for three in the same way.
                if (oscillator >= 2)
                    chosen.push_back(2);
                break;
            case active_material_group::damping:
                if (oscillator >= 3)
                    chosen.push_back(3);
                break;
            }
            for (const int32_t p : chosen)
                new_fit_parameter(target_term, index, t, -1, p);
        }
    });
    // Here the parameters belong to the material itself, marked by subobject -1. "all" and
    // "oscillators" both take the whole set, while "strengths" and "damping" add nothing because
    // there are no terms to pick them from.
    if (!model && (group == active_material_group::all || group == active_material_group::oscillators))
        for (int32_t p = 1; p <= material->no_of_fit_parameters(); ++p)
            new_fit_parameter(target_material, index, -1, -1, p);
    repaint_grid();
}

// Sorts the terms of the active material or, with sort false, gives them their default names.
// Models without a term list are left alone.
void Tfit_parameter_list::tidy_active_material_terms(bool sort)
{
    if (active_material.isEmpty())
        return;
    int32_t index = -1;
    generic_keldo_object* material = active_material_object(index);
    with_model(material, [sort](auto& m) {
        if (!m.suscept_list)
            return;
        if (sort)
            m.suscept_list->sort_susceptibilities();
        else
            m.suscept_list->set_default_names();
    });
}

void Tfit_parameter_list::remove_weak_oscillators_of_active_material(const QString& threshold)
{
    if (active_material.isEmpty() || !the_df_list)
        return;
    float value = 0;
    // A threshold text that does not convert counts as 0; the removal still runs.
    if (!number_from_string(threshold, value))
        value = 0;
    the_df_list->remove_weak_oscillators(active_material, value);
}

// Looks up the oscillator at a position and keeps its name and index in members. The return value
// is the member, so without an active material or a term list the caller gets the name remembered
// from before.
QString Tfit_parameter_list::oscillator_name(spec_unit_type unit, float position)
{
    if (active_material.isEmpty())
        return active_material_oscillator_name;
    int32_t index = -1;
    generic_keldo_object* material = active_material_object(index);
    with_model(material, [&](auto& m) {
        if (!m.suscept_list)
            return;
        m.suscept_list->find_oscillator(position, unit, active_material_oscillator_name,
                                        active_material_oscillator_index);
    });
    return active_material_oscillator_name;
}

// ---- Level lists ----

void Tfit_parameter_list::set_level_1_parameters()
{
    // Yields the material a fit parameter belongs to, or null for parameters of layers, stacks,
    // spectra and other targets, which both loops below then skip.
    const auto on_material = [](const fit_parameter& fp) {
        return (fp.mode == target_material || fp.mode == target_term) ? fp.df : nullptr;
    };
    // Clearing needs a pass of its own. In a single loop, a material with two fit parameters would
    // lose the first entry when the second one cleared the level again. Materials without a
    // parameter in the list are not visited and keep their level 1.
    for (const auto& fp : items)
        if (generic_keldo_object* material = on_material(*fp))
            material->fitparameters_by_level_clear_level(1);
    for (const auto& fp : items)
        if (generic_keldo_object* material = on_material(*fp))
            material->add_fitparameter_by_level(1, fp->subobject_fitparameter_string());
}

void Tfit_parameter_list::get_level_1_parameters()
{
    // When the deletion returns false, the present list stays and nothing is read from the
    // materials.
    if (!delete_all_fit_parameters())
        return;
    for (int32_t i = 0; the_df_list && i < the_df_list->count(); ++i)
        get_level_1_parameters_of_material_by_index(i);
    repaint_grid();
}

void Tfit_parameter_list::get_level_1_parameters_of_material_by_index(int32_t index)
{
    generic_keldo_object* material = the_df_list ? the_df_list->item(index) : nullptr;
    // Level 1 is stored at position 0 of fitparameter_by_level, so the outer vector must have at
    // least one entry before it is read.
    if (!material || material->fitparameter_by_level.empty())
        return;
    // Generating appends to the list only, never to the level: a copy keeps the walk safe.
    const std::vector<QString> texts = material->fitparameter_by_level[0];
    for (const QString& text : texts)
        generate_material_fitparameter(index, text);
}

// Reads the first and third comma fields of the text; the second is not used. "2,-1,3" becomes
// parameter 3 of term 2, and "-1,-1,3" becomes parameter 3 of the material itself, since a
// negative term number selects target_material. A missing field arrives as empty text.
void Tfit_parameter_list::generate_material_fitparameter(int32_t index, const QString& text)
{
    const QStringList items_of_text = text.split(u',');
    const int32_t s = integer_from_string_null_as_default(items_of_text.value(0).trimmed());
    const int32_t p = integer_from_string_null_as_default(items_of_text.value(2).trimmed());
    new_fit_parameter(s >= 0 ? target_term : target_material, index, s, -1, p);
}

// ---- Fit options ----

void Tfit_parameter_list::apply_fit_option_to_last_fitparameter(const QString& option)
{
    // The option goes to the parameter added last, so callers have to apply it before they add
    // another one.
    if (items.empty())
        return;
    fit_parameter& fp = *items.back();
    const QStringList parts = option.split(u',');
    int32_t mode = 0;
    // The parts are mode, minimum and maximum: "3,0.5,2" sets var_mode 3, range_min 0.5 and
    // range_max 2. Each part is taken on its own, so an unreadable mode keeps the old one and the
    // limits are still processed.
    if (integer_from_string(parts.value(0).trimmed(), mode))
        fp.var_mode = mode;
    // An unreadable limit keeps the old one: a NaN limit would reach grids and sliders.
    const auto take = [&fp](const QString& text, float& limit) {
        float value = 0;
        if (number_from_string(text.trimmed(), value))
            limit = value;
        else
            message_board_message(QStringLiteral("Fit option limit not a number: ") + text + QStringLiteral(" - ") +
                                  fp.name() + QStringLiteral(" keeps its limit"));
    };
    take(parts.value(1), fp.range_min);
    take(parts.value(2), fp.range_max);
}
