/*
 * Ties one adjustable number to a place in the optical model (a material, a term of a material, a
 * layer, a spectrum, a master parameter or a layer stack) and moves its value there and back. mode
 * selects which handle counts; has_target checks that handle first and, when a material has
 * rebuilt its terms, finds the term again by name. Reads, writes, names and colours therefore
 * start with has_target. best_value and the limits are held without factor, while grid edits and
 * the slider work with them multiplied by it. send_best_value writes the kept value to the target,
 * transfer_test_value a trial value that leaves best_value unchanged.
 */
#include "fitting/fit_parameter.h"

#include "fitting/fit_parameter_list.h"
#include "fitting/fitparameter_options_dialog.h"
#include "fitting/master_model.h"
#include "fitting/master_parameter.h"
#include "fitting/slider.h"
#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "materials/kkr_suscept.h"
#include "materials/material_kinds.h"
#include "spectra/spectrum_simulation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <array>
#include <cmath>

float honey_mode_global_mobility = 0.02f;
bool honey_mode_use_global_mobility = true;

void reset_honey_mode_settings()
{
    honey_mode_global_mobility = 0.02f;
    honey_mode_use_global_mobility = true;
}

namespace {
namespace fit_parameter_unit {

// File generations at which the stream layout changed. The first is compared with
// generation_at_least, the other three with generation_above, so a file of exactly that generation
// counts as new for the long formula and as old for the rest.
constexpr long double long_formula_from = 1.62L;
constexpr long double names_above = 1.645L;
constexpr long double formula_above = 3.62L;
constexpr long double mobility_above = 3.92L;
constexpr int short_name_characters = 30;
// Factors of this magnitude or less are refused: values are divided by the factor.
constexpr float smallest_factor = 1e-8f;

struct var_mode_texts {
    const char* grid;
    const char* view;
    const char* tiny;
    color_ref colour;
};

// Modes -1 to 10 at index mode + 1; the grid and view texts of mode 1 are the formula and empty.
constexpr std::array<var_mode_texts, 12> mode_table{{
    {"Frozen", "Frozen", "F", 0x808080},
    {"Downhill simplex", "Downhill", "D", 0x0000FF},
    {"", "", "U", 0xFFFFFF},
    {"Grid (10 points)", "Grid 10 pts", "10", 0x006464},
    {"Grid (20 points)", "Grid 20 pts", "20", 0x008282},
    {"Grid (50 points)", "Grid 50 pts", "50", 0x00A0A0},
    {"Grid (100 points)", "Grid 100 pts", "100", 0x00BEBE},
    {"Start at low limit", "Low limit", "Low", 0x646400},
    {"Start at interval center", "Center", "Cen", 0x969600},
    {"Start at high limit", "High limit", "Hi", 0xC8C800},
    {"Grid (n points)", "Grid n pts)", "UG", 0x00DCDC},
    {"Honey mode", "Honey mode", "HM", 0x9696FF},
}};
constexpr color_ref unknown_mode_colour = 0x00FFFF;

const var_mode_texts* texts_of(int32_t mode)
{
    // Mode -1 gives index 0 and mode 10 index 11, the last. load_config takes any integer as mode,
    // so others can occur; they give null and callers fall back to the bare number.
    return mode >= var_frozen && mode <= var_honey ? &mode_table[size_t(mode + 1)] : nullptr;
}

QString unknown_mode_text(int32_t mode)
{
    return integer_to_string(mode, 3);
}

// The layout follows the generation being written; read_old_formula makes the same choice by the
// generation of the file read. Both have to switch at the same limit, or whatever follows the
// formula in the stream would be read shifted.
void write_old_formula(const QString& formula, QIODevice& stream)
{
    if (generation_at_least(program_object_version, long_formula_from))
        save_string_to_stream(formula, stream);
    else
        save_short_string(formula, stream);
}

QString read_old_formula(QIODevice& stream)
{
    if (!generation_at_least(file_object_version, long_formula_from))
        return load_short_string(stream);
    QString text;
    load_string_from_stream(text, stream);
    return text;
}

// A Kramers-Kronig term's inner model recomputes with its new parameter.
void recompute_inner_model(susceptibility* term)
{
    if (auto* kkr = dynamic_cast<KKR_suscept*>(term)) {
        kkr->the_kkr_df->suscept_list->data_changed = true;
        kkr->the_kkr_df->update_data();
    }
}

}  // namespace fit_parameter_unit
}  // namespace

fit_parameter::fit_parameter() = default;
fit_parameter::~fit_parameter() = default;

// ---- Stream ----

void fit_parameter::store_config(QIODevice& stream)
{
    using namespace fit_parameter_unit;
    // load_config reads the fields in exactly this order and under the same conditions, so a
    // change has to be made in both. mode is not written here, though one branch depends on it:
    // before loading it has to be set to the value it had when storing. The formula can be written
    // more than once: an unbound parameter in formula mode, saved in the newest layout, writes it
    // three times.
    write_single(stream, best_value);
    write_single(stream, range_min);
    write_single(stream, range_max);
    write_int32(stream, var_mode);
    write_int32(stream, decimals);
    if (var_mode == var_formula)
        write_old_formula(formula, stream);
    if (mode == target_unbound)
        write_old_formula(formula, stream);
    if (generation_above(program_object_version, names_above)) {
        save_short_string(short_name, stream, short_name_characters);
        write_single(stream, factor);
    }
    if (generation_above(program_object_version, formula_above))
        save_string_to_stream(formula, stream);
    if (generation_above(program_object_version, mobility_above))
        write_single(stream, honey_mode_mobility);
}

void fit_parameter::load_config(QIODevice& stream)
{
    using namespace fit_parameter_unit;
    // Cleared because older files carry a formula only for formula mode or an unbound target. When
    // several copies are stored, each read replaces the one before and the last stays. Files
    // without short name and factor leave those two members as they were.
    formula.clear();
    best_value = read_single(stream);
    range_min = read_single(stream);
    range_max = read_single(stream);
    var_mode = read_int32(stream);
    decimals = read_int32(stream);
    if (var_mode == var_formula)
        formula = read_old_formula(stream);
    if (mode == target_unbound)
        formula = read_old_formula(stream);
    if (generation_above(file_object_version, names_above)) {
        short_name = load_short_string(stream, short_name_characters);
        factor = read_single(stream);
        // Written as a negated comparison so that a NaN factor is refused along with 0 and tiny
        // ones; grid edits divide by the factor.
        if (!(std::fabs(factor) > smallest_factor)) {
            message_board_message(QStringLiteral("Fit parameter ") + name() + QStringLiteral(": the stored factor ") +
                                  float_to_text_general(factor, 7) + QStringLiteral(" cannot be used; factor 1 taken."));
            factor = 1.0f;
        }
    }
    if (generation_above(file_object_version, formula_above))
        load_string_from_stream(formula, stream);
    honey_mode_mobility = generation_above(file_object_version, mobility_above) ? read_single(stream) : 0.02f;
}

// ---- Grid edits and names ----

bool fit_parameter::accept_value(int32_t column, const QString& text)
{
    using namespace fit_parameter_unit;
    float number = 0.0f;
    switch (column) {
    case 1: {
        if (!number_from_string(text, number)) {
            show_message(name() + QStringLiteral(": \"") + text.trimmed() +
                         QStringLiteral("\" is no number. The value stays as it was."));
            return false;
        }
        // Limits that are equal set none.
        const float low = factor * std::min(range_min, range_max);
        const float high = factor * std::max(range_min, range_max);
        // The text is in shown units, so the limits are multiplied by factor before comparing.
        // With limits 0.1 to 0.5 and factor 100, 30 lies within 10 to 50 and 0.3 is stored; 60 is
        // refused. A refusal leaves best_value and the target untouched.
        if (range_min != range_max && !(number >= low && number <= high)) {
            show_message(name() + QStringLiteral(": ") + text.trimmed() + QStringLiteral(" lies outside the limits ") +
                         single_to_string(low, 0, decimals) + QStringLiteral(" to ") +
                         single_to_string(high, 0, decimals) + QStringLiteral(". The value stays as it was."));
            return false;
        }
        best_value = number / factor;
        send_best_value();
        return true;
    }
    case 2:
        short_name = text.left(short_name_characters);
        return true;
    case 3:
        if (var_mode == var_formula)
            formula = text;
        return true;
    case 4:
    case 5:
        if (!number_from_string(text, number))
            return false;
        (column == 4 ? range_min : range_max) = number / factor;
        return true;
    case 6:
        if (!number_from_string(text, number) || !(std::fabs(number) > smallest_factor))
            return false;
        // Only the factor changes; best_value and the limits keep their numbers, so the shown ones
        // move with it: 0.3 shows as 30 with factor 100 and as 3 with factor 10.
        factor = number;
        return true;
    case 7:
        return integer_from_string(text, decimals);
    default:
        return false;
    }
}

QString fit_parameter::name() const
{
    return short_name.isEmpty() ? original_name() : short_name;
}

QString fit_parameter::original_name() const
{
    if (mode < target_material || mode > target_layer_stack)
        return QStringLiteral("Noname");
    if (!has_target())
        return QStringLiteral("-");
    const QString colon = QStringLiteral(":");
    switch (mode) {
    case target_material:
        return df->name() + colon +
               (sub_target() ? sub_target()->name_of_fit_parameter(parameter) : df->name_of_fit_parameter(parameter));
    case target_term:
        return df->name() + colon + sub_target()->name_of_fit_parameter(parameter);
    case target_layer:
        return layer->name_of_fit_parameter(parameter);
    case target_spectrum:
        return spectrum->name() + colon + spectrum->name_of_fit_parameter(parameter);
    case target_master:
        return master->get_name(parameter);
    default:
        return layer_stack->name() + colon + layer_stack->name_of_fit_parameter(parameter);
    }
}

// ---- Targets ----

bool fit_parameter::has_target() const
{
    switch (mode) {
    case target_material:
    case target_term:
        // Finding the term again changes the handles only; a fit parameter is never a const object.
        if ((suscept.went() || my_kkr_suscept.went()) && !const_cast<fit_parameter*>(this)->find_term_again())
            return false;
        // A lost term stays lost until the next binding. Without this test a material parameter
        // whose term vanished would fall back to the material itself, as sub_target is then null.
        if (bound_term_.lost)
            return false;
        return mode == target_material ? df != nullptr : df && sub_target();
    case target_layer:
        return valid_parameter && layer;
    case target_spectrum:
        return spectrum != nullptr;
    case target_master:
        return master != nullptr;
    case target_layer_stack:
        return layer_stack != nullptr;
    default:
        return false;
    }
}

// Leaves mode, parameter and the stored values alone and clears the handles, so that none of an
// earlier binding remains beside the new ones. The message about a gone target can be posted again
// afterwards, as gone_told_ is reset.
void fit_parameter::unbind()
{
    layer = nullptr;
    layer_stack = nullptr;
    df = nullptr;
    suscept = nullptr;
    my_kkr_suscept = nullptr;
    my_kkr_suscept_parameter_offset = 0;
    spectrum = nullptr;
    master = nullptr;
    bound_term_ = term_place();
    gone_told_ = false;
}

// Sets up the handles for a material itself or for one of its terms. stored_parameter is kept in
// bound_term_ because parameter may be renumbered below, and find_term_again must start from the
// original number. With checked, binding a term in a material that is no model fails and returns
// false; unchecked, the call returns true and has_target reports the missing term later.
bool fit_parameter::bind_in_material(generic_keldo_object* material, int32_t kind, int32_t term,
                                     int32_t stored_parameter, bool checked)
{
    unbind();
    df = material;
    parameter = stored_parameter;
    bound_term_ = {kind, -1, stored_parameter, checked, QString(), false};
    if (kind == target_material) {
        if (auto* master_model = dynamic_cast<nv_master_model*>(material)) {
            int32_t index = -1;
            susceptibility* inner = nullptr;
            master_model->get_subobject_and_parameter_index(stored_parameter, index, parameter, inner);
            suscept = master_model->suscept_list->term(index);
            my_kkr_suscept = inner;
            bound_term_.index = index;
        }
    } else {
        const bool model = with_model(material, [&](auto& m) {
            if (!m.suscept_list)
                return;
            suscept = m.suscept_list->term(term);
            auto* kkr = dynamic_cast<KKR_suscept*>(suscept.get());
            if (!kkr)
                return;
            int32_t offset = 0;
            my_kkr_suscept = checked ? m.get_susceptibility(parameter, offset)
                                     : kkr->the_kkr_df->get_susceptibility(parameter, offset);
            if (my_kkr_suscept) {
                // parameter counts through the terms of the inner model, and offset is where the
                // found term starts: 7 with offset 5 becomes parameter 2 of that term.
                my_kkr_suscept_parameter_offset = offset;
                parameter -= offset;
            }
        });
        if (checked && !model) {
            df = nullptr;
            return false;
        }
        bound_term_.index = term;
    }
    if (suscept)
        bound_term_.name = suscept->name();
    return true;
}

// Looks at the old index first, so that among terms of equal name the one in the old place wins;
// otherwise the first term with the name is taken. A term bound at index 2 as "A" is found at
// index 0 when the list now reads A, B, C. The loop relies on term giving null past the end.
susceptibility* fit_parameter::term_at_bound_place() const
{
    susceptibility* found = nullptr;
    with_model(df, [&](auto& m) {
        if (!m.suscept_list)
            return;
        susceptibility* at_index = m.suscept_list->term(bound_term_.index);
        if (at_index && at_index->name() == bound_term_.name) {
            found = at_index;
            return;
        }
        for (int32_t i = 0; susceptibility* term = m.suscept_list->term(i); ++i)
            if (term->name() == bound_term_.name) {
                found = term;
                return;
            }
    });
    return found;
}

bool fit_parameter::find_term_again()
{
    if (bound_term_.lost || !df)
        return false;
    // A copy, because bind_in_material calls unbind, which resets bound_term_ while its fields are
    // still needed, here and after a failed binding.
    const term_place place = bound_term_;
    susceptibility* term = term_at_bound_place();
    if (term) {
        int32_t index = -1;
        with_model(df, [&](auto& m) { index = m.suscept_list->index_of_object(term); });
        bind_in_material(df, place.kind, index, place.stored_parameter, place.checked);
        if (suscept && suscept->name() == place.name)
            return true;
    }
    // Marked lost and cleared before the message, since gone_target_text asks has_target through
    // gone_target_kind: with a handle still gone and lost not set, that would come back here
    // without end. lost also keeps later calls from searching again.
    bound_term_ = place;
    bound_term_.lost = true;
    suscept = nullptr;
    my_kkr_suscept = nullptr;
    gone_target_text();
    return false;
}

const char* fit_parameter::gone_target_kind()
{
    switch (mode) {
    case target_material:
    case target_term:
        if (df.went())
            return "material";
        return has_target() || !bound_term_.lost ? nullptr : "term";
    case target_layer:
        return layer.went() ? "layer" : nullptr;
    case target_spectrum:
        return spectrum.went() ? "spectrum" : nullptr;
    case target_layer_stack:
        return layer_stack.went() ? "layer stack" : nullptr;
    default:
        return nullptr;
    }
}

// Returns the text on each call, empty when gone_target_kind names nothing, but posts it to the
// message board only once until unbind resets gone_told_.
QString fit_parameter::gone_target_text()
{
    const char* kind = gone_target_kind();
    if (!kind)
        return QString();
    const QString text = QStringLiteral("The parameter's ") + QString::fromLatin1(kind) + QStringLiteral(" was deleted");
    if (!gone_told_) {
        gone_told_ = true;
        message_board_message((short_name.isEmpty() ? QStringLiteral("Fit parameter") : short_name) +
                              QStringLiteral(": ") + text + u'.');
    }
    return text;
}

susceptibility* fit_parameter::sub_target() const
{
    return my_kkr_suscept ? my_kkr_suscept : suscept;
}

void fit_parameter::read_from_target(int32_t& digits, float& value) const
{
    // Without a target, digits and value keep what the caller put in, so best_value survives a
    // deleted target.
    if (!has_target())
        return;
    switch (mode) {
    case target_material:
        if (susceptibility* term = sub_target())
            term->get_fit_parameter(parameter, digits, value);
        else
            df->get_fit_parameter(parameter, digits, value);
        break;
    case target_term:
        sub_target()->get_fit_parameter(parameter, digits, value);
        break;
    case target_layer:
        layer->get_fit_parameter(parameter, digits, value);
        break;
    case target_spectrum:
        spectrum->get_fit_parameter(parameter, digits, value);
        break;
    case target_master:
        master->get_fit_parameter(parameter, digits, value);
        break;
    default:
        layer_stack->get_fit_parameter(parameter, digits, value);
        break;
    }
}

void fit_parameter::get_original_value()
{
    read_from_target(decimals, best_value);
}

void fit_parameter::get_initial_value()
{
    // A scratch copy takes the target's decimals, so that only best_value changes here and the
    // digits chosen for this parameter stay.
    int32_t dropped = decimals;
    read_from_target(dropped, best_value);
}

// value is called only once a target is found, so a parameter without one draws no random number.
// inner_recompute brings the inner model of a Kramers-Kronig term up to date at once;
// also_material lets a material parameter that has a term reach the material as well.
void fit_parameter::write_to_target(const std::function<float()>& value, bool inner_recompute, bool also_material)
{
    using namespace fit_parameter_unit;
    if (!has_target())
        return;
    switch (mode) {
    case target_material:
    case target_term:
        if (susceptibility* term = sub_target()) {
            term->set_fit_parameter(parameter, value());
            if (inner_recompute && my_kkr_suscept)
                recompute_inner_model(suscept);
            flag_terms_changed();
            if (!also_material)
                break;
        }
        if (mode == target_material) {
            df->set_fit_parameter(parameter, value());
            df->data_changed = true;
        }
        break;
    case target_layer:
        layer->set_fit_parameter(parameter, value());
        break;
    case target_spectrum:
        spectrum->set_fit_parameter(parameter, value());
        spectrum->data_changed = true;
        break;
    case target_master:
        master->set_fit_parameter(parameter, value());
        master->data_changed = true;
        break;
    default:
        layer_stack->set_fit_parameter(parameter, value());
        layer_stack->data_changed = true;
        break;
    }
}

void fit_parameter::flag_terms_changed()
{
    generic_keldo_object* material = df;
    if (!material)
        return;
    // The two casts are repeated only when the material differs from the one of the last call;
    // otherwise the kept results serve.
    if (df_casts.material.get() != material)
        df_casts = {material, dynamic_cast<Tdf_model*>(material), dynamic_cast<nv_df_model*>(material)};
    if (df_casts.older && df_casts.older->suscept_list)
        df_casts.older->suscept_list->data_changed = true;
    else if (df_casts.newer && df_casts.newer->suscept_list)
        df_casts.newer->suscept_list->data_changed = true;
}

void fit_parameter::send_best_value()
{
    write_to_target([this] { return best_value; }, true, false);
}

void fit_parameter::transfer_test_value(float time)
{
    write_to_target([this, time] { return test_value(time); }, false, true);
}

float fit_parameter::test_value(float time)
{
    // One draw serves all three candidates. With r = 0.25, limits 2 to 10 and best_value 2,
    // in_range is 4, within_5_percent is 2 * 0.975 = 1.95 and within_half_percent is 2 * 0.9975 =
    // 1.995. Equal limits make in_range just range_min.
    const float r = random_uniform();
    const float in_range = range_min + r * (range_max - range_min);
    const float within_5_percent = best_value * (0.95f + 0.1f * r);
    const float within_half_percent = best_value * (0.995f + 0.01f * r);
    switch (var_mode) {
    case 1:
        return in_range;
    case 2:
        return within_half_percent;
    case 3:
        return within_5_percent;
    case 4:
        // The search narrows as time grows: the whole range below 300, 5 percent around best_value
        // below 600, half a percent from then on.
        return time < 300.0f ? in_range : time < 600.0f ? within_5_percent : within_half_percent;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return best_value * (0.9995f + 0.001f * r);
    default:
        return best_value;
    }
}

// Makes the slider on the first call and reuses it after that; title, digits and position are
// refreshed every time, so a renamed parameter shows its present name. An owner that is no fit
// parameter list reaches the slider as null. Showing the window is left to show_slider.
bool fit_parameter::create_slider(QWidget* owner)
{
    if (!the_slider)
        the_slider = std::make_unique<Tslider>(*this, dynamic_cast<Tfit_parameter_list*>(owner));
    the_slider->setWindowTitle(name());
    the_slider->decimals = decimals;
    set_slider_position();
    return true;
}

void fit_parameter::set_slider_position()
{
    if (!the_slider)
        return;
    Tslider& s = *the_slider;
    const float value = factor * best_value;
    const bool limits = range_min != range_max;
    // Equal limits mean none, so the ends are set 20 percent to each side of the shown value and
    // the slider stands in the middle: 50 gives 40 to 60.
    s.min_editor->setText(single_to_string(limits ? factor * range_min : 0.8f * value, 10, decimals));
    s.max_editor->setText(single_to_string(limits ? factor * range_max : 1.2f * value, 10, decimals));
    s.value_label->setText(single_to_string(value, 10, decimals));
    // factor would cancel out of the position, so the unscaled numbers do: best_value 3 with
    // limits 2 to 6 gives a quarter of Tslider::positions. The division is reached only with
    // unequal limits, so its divisor is not 0.
    s.set_position(limits ? int32_t(std::lround((best_value - range_min) * float(Tslider::positions) /
                                                (range_max - range_min)))
                          : Tslider::middle);
    s.get_value();
}

void fit_parameter::show_slider()
{
    if (the_slider)
        the_slider->show();
}

namespace {
namespace fit_parameter_unit {

// Whether object is the target or holds it, as a stack holds its layers and a material its terms:
// deleting it frees the target too.
bool is_or_holds(const generic_keldo_object* object, const generic_keldo_object* target)
{
    for (const generic_keldo_object* part = target; part; part = part->forwarding_owner())
        if (part == object)
            return true;
    return false;
}

}  // namespace fit_parameter_unit
}  // namespace

bool fit_parameter::delete_ok(const generic_keldo_object* object)
{
    using fit_parameter_unit::is_or_holds;
    // The handles are asked whatever mode says, since unbind leaves the unused ones null. Master
    // parameters have the overload below, which compares the object itself only.
    const bool used = object && (is_or_holds(object, df) || is_or_holds(object, suscept) ||
                                 is_or_holds(object, my_kkr_suscept) || is_or_holds(object, layer) ||
                                 is_or_holds(object, layer_stack) || is_or_holds(object, spectrum));
    if (used)
        show_message(QStringLiteral("Object cannot be deleted - it is used by a fit parameter!"));
    return !used;
}

bool fit_parameter::delete_ok(const master_parameter* object)
{
    if (!object || object != master)
        return true;
    show_message(QStringLiteral("Object cannot be deleted - it is used by a fit parameter!"));
    return false;
}

// ---- Factor, modes and colours ----

float fit_parameter::best_value_applying_factor() const
{
    return apply_factor_in_fit_parameter_transfers ? best_value * factor : best_value;
}

void fit_parameter::set_best_value_applying_factor(float value)
{
    // Inverse of best_value_applying_factor while the switch keeps its state: with factor 100, 30
    // is stored as 0.3 and read back as 30. With the switch off, 30 is stored as it is.
    best_value = apply_factor_in_fit_parameter_transfers ? value / factor : value;
    send_best_value();
}

void fit_parameter::increase_var_mode()
{
    // The modes form a ring from -1 to 10: 10 and anything above go to -1, and decrease_var_mode
    // takes -1 and anything below to 10.
    var_mode = var_mode >= var_honey ? var_frozen : var_mode + 1;
}

void fit_parameter::decrease_var_mode()
{
    var_mode = var_mode <= var_frozen ? var_honey : var_mode - 1;
}

color_ref fit_parameter::var_mode_color() const
{
    const auto* texts = fit_parameter_unit::texts_of(var_mode);
    return texts ? texts->colour : fit_parameter_unit::unknown_mode_colour;
}

QString fit_parameter::var_mode_text() const
{
    if (var_mode == var_formula)
        return formula;
    const auto* texts = fit_parameter_unit::texts_of(var_mode);
    return texts ? QString::fromLatin1(texts->grid) : fit_parameter_unit::unknown_mode_text(var_mode);
}

QString fit_parameter::var_mode_text_tiny() const
{
    const auto* texts = fit_parameter_unit::texts_of(var_mode);
    return texts ? QString::fromLatin1(texts->tiny) : fit_parameter_unit::unknown_mode_text(var_mode);
}

color_ref fit_parameter::draw_color(int32_t column) const
{
    if (!has_target())
        return missing_target_colour;
    switch (mode) {
    case target_material:
        if (my_kkr_suscept)
            return my_kkr_suscept->color_in_list;
        // The master model colours by its own through-counted number, so the term index and the
        // parameter that were split at binding are joined again; -1 stands for a parameter of no
        // term.
        if (auto* master_model = dynamic_cast<nv_master_model*>(df.get()))
            return master_model->cell_color(
                column, master_model->get_parameter_index_counted_through(
                            parameter, suscept ? master_model->suscept_list->index_of_object(suscept) : -1));
        return df->color_in_list;
    case target_term:
        return column == 1 ? df->color_in_list : sub_target()->color_in_list;
    case target_layer:
        return layer->color_in_list();
    case target_spectrum:
        return spectrum->parameter_color(parameter, column);
    case target_master:
        return master->color_in_list;
    default:
        return layer_stack->parameter_color(parameter, column);
    }
}

QString fit_parameter::subobject_fitparameter_string() const
{
    const QString tail = integer_to_string(parameter, 0);
    has_target();  // finds a term its material rebuilt again
    if (mode == target_term) {
        int32_t term_index = -1;
        with_model(df, [this, &term_index](auto& model) {
            if (model.suscept_list)
                term_index = model.suscept_list->index_of_object(suscept);
        });
        // For example "2,-1,5" for parameter 5 of the term at index 2, while other targets give
        // "-1,-1,5". The index is looked up afresh because a term can move within its list.
        return integer_to_string(term_index, 0) + QStringLiteral(",-1,") + tail;
    }
    if (mode >= target_material && mode <= target_layer_stack)
        return QStringLiteral("-1,-1,") + tail;
    return QStringLiteral("test");
}

// ---- Fit option texts ----

QString fitparameter_var_mode_text_for_dialog(int32_t mode)
{
    if (mode == var_formula)
        return QString();
    const auto* texts = fit_parameter_unit::texts_of(mode);
    return texts ? QString::fromLatin1(texts->grid) : fit_parameter_unit::unknown_mode_text(mode);
}

QString fitparameter_var_mode_text_for_views(const QString& option)
{
    if (option.isEmpty())
        return QString();
    const QStringList items = option.split(u',');
    const int32_t mode = get_integer_from_string(items.value(0));
    const auto* texts = fit_parameter_unit::texts_of(mode);
    QString text = texts ? QString::fromLatin1(texts->view) : fit_parameter_unit::unknown_mode_text(mode);
    // The limits are compared as text and hidden only if both are "0": "2,0,0" gives "Grid 10
    // pts", and "2,0.1,5" gives "Grid 10 pts [0.1,5]".
    const QString minimum = items.value(1);
    const QString maximum = items.value(2);
    if (!(minimum == maximum && minimum.trimmed() == QStringLiteral("0")))
        text += QStringLiteral(" [") + minimum + u',' + maximum + u']';
    return text;
}

// Takes the option apart as mode, minimum and maximum and puts it together again; option changes
// only when the dialog is accepted. The mode box must list the modes in the order of mode_table,
// as its index is mode + 1. Frozen is stored as an empty option without limits.
bool edit_fitparameter_options(QString& option)
{
    const QStringList items = option.split(u',');
    TFitparameter_options_dialog dialog;
    const int32_t shown_mode = get_integer_from_string(items.value(0));
    dialog.mode_box->setCurrentIndex(shown_mode >= var_frozen && shown_mode <= var_honey ? shown_mode + 1 : -1);
    dialog.minimum_editor->setText(items.value(1));
    dialog.maximum_editor->setText(items.value(2));
    dialog.use_limits->setChecked(items.value(1) != items.value(2));
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    const int32_t mode = dialog.mode_box->currentIndex() - 1;
    if (mode == var_frozen) {
        option.clear();
        return true;
    }
    option = integer_to_string(mode, 0);
    option += dialog.use_limits->isChecked()
                  ? u',' + dialog.minimum_editor->text() + u',' + dialog.maximum_editor->text()
                  : QStringLiteral(",0,0");
    return true;
}
