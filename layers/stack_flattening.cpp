#include "layers/stack_flattening.h"

#include "foundation/message_board.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "layers/concentration_gradient.h"
#include "layers/included_stack.h"
#include "layers/layer_kinds.h"
#include "layers/measured_layers.h"
#include "layers/special_layers.h"
#include "objects/model_flags.h"

#include <algorithm>
#include <utility>

namespace stack_flattening_unit {

bool always_incoherent(int32_t type_id)
{
    return type_id == layer_type::thick_layer || type_id == layer_type::screen_print
           || type_id == layer_type::scattering_layer;
}

bool variable_thickness(int32_t type_id)
{
    return type_id == layer_type::variable_thickness || type_id == layer_type::thickness_averaging;
}

// What a flattening does with an entry of a kind.
enum class treatment { append, attach_roughness, include, sublayers, skip, skip_with_message };

treatment treatment_of(int32_t type_id, flattening_kind kind)
{
    switch (type_id) {
    case layer_type::simple_layer:
    case layer_type::halfspace:
    case layer_type::variable_thickness:
    case layer_type::thickness_averaging:
    case layer_type::thin_film:
    case layer_type::thick_layer:
        return treatment::append;
    case layer_type::rough_interface:
        return treatment::attach_roughness;
    case layer_type::include_layer_stack:
        return treatment::include;
    case layer_type::concentration_gradient:
        return treatment::sublayers;
    case layer_type::measured_coating:
    case layer_type::plate_measured:
    case layer_type::glass_coating:
        if (kind == flattening_kind::current)
            return treatment::append;
        return kind == flattening_kind::older ? treatment::skip_with_message : treatment::skip;
    case layer_type::anisotropic_layer:
    case layer_type::screen_print:
    case layer_type::scattering_layer:
        return kind == flattening_kind::current ? treatment::append : treatment::skip;
    default:
        return treatment::skip;
    }
}

// The walk through the entries, upward from the bottom halfspace.
class flattening_walk {
public:
    flattening_walk(flattening_kind kind, bool report, flattened_stack& stack)
        : kind_(kind), report_(report), stack_(stack)
    {
    }

    void append(generic_layer& entry)
    {
        auto* layer = dynamic_cast<simple_layer*>(&entry);
        if (!layer)
            return;
        flattened_layer record = flattened_record(*layer);
        if (kind_ == flattening_kind::master && record.type_id == layer_type::thick_layer)
            record.coherent = layer->coherent;
        append_record(record);
    }

    void append_record(const flattened_layer& record)
    {
        if (!record.coherent)
            ++stack_.no_incoherent_layers;
        if (variable_thickness(record.type_id))
            ++stack_.no_var_thick_layers;
        stack_.layers.push_back(record);
    }

    // The walk position of the entry above the one at index.
    int32_t take(std::span<generic_layer* const> top_down, int32_t index)
    {
        generic_layer* entry = top_down[static_cast<size_t>(index)];
        if (!entry)
            return index - 1;
        switch (entry->type_id) {
        case layer_type::end_superlattice:
            if (superlattice_open_) {
                message(QStringLiteral("End superlattice occured in illegal position!"));
            } else {
                superlattice_open_ = true;
                repetition_ = 0;
                restart_ = index - 1;
            }
            return index - 1;
        case layer_type::begin_superlattice:
            return begin_superlattice_at(entry, index);
        case layer_type::halfspace:
            if (superlattice_open_)
                message(QStringLiteral("Halfspace occured within superlattice!"));
            break;
        default:
            break;
        }
        switch (treatment_of(entry->type_id, kind_)) {
        case treatment::append:
            append(*entry);
            break;
        case treatment::attach_roughness:
            attach_roughness(*entry);
            break;
        case treatment::include:
            include(*entry);
            break;
        case treatment::sublayers:
            if (auto* gradient = dynamic_cast<concentration_gradient*>(entry)) {
                gradient->update_no_of_sublayers();
                for (auto sublayer = gradient->sub_stack.rbegin(); sublayer != gradient->sub_stack.rend(); ++sublayer)
                    append(**sublayer);
            }
            break;
        case treatment::skip_with_message:
            message(QStringLiteral("Warning!\n\rA layer of type \"Measured coating\" is not supported yet."));
            break;
        case treatment::skip:
            break;
        }
        return index - 1;
    }

private:
    int32_t begin_superlattice_at(generic_layer* entry, int32_t index)
    {
        if (!superlattice_open_) {
            message(QStringLiteral("Begin superlattice occured in illegal position!"));
            return index - 1;
        }
        const auto* mark = dynamic_cast<const begin_superlattice*>(entry);
        const int32_t repetitions = mark ? std::max(mark->no_of_repetitions, 1) : 1;
        if (++repetition_ >= repetitions) {
            superlattice_open_ = false;
            return index - 1;
        }
        return restart_;
    }

    void include(generic_layer& entry)
    {
        auto* included = dynamic_cast<sub_layer_stack*>(&entry);
        if (!included)
            return;
        std::vector<flattened_layer> records;
        included->copy_to(records);
        for (const flattened_layer& record : records)
            append_record(record);
    }

    // The rough interface lies on the layer appended last, the one physically below it.
    void attach_roughness(generic_layer& entry)
    {
        const auto* roughness = dynamic_cast<const boundary_roughness*>(&entry);
        if (!roughness || stack_.layers.empty())
            return;
        flattened_layer& below = stack_.layers.back();
        below.roughness_layer_ptr = roughness;
        below.has_rough_interface = true;
        below.rho_correction = roughness->rho_correction;
        below.tau_correction = roughness->tau_correction;
    }

    void message(const QString& text) const
    {
        if (report_)
            show_error_message(text);
    }

    flattening_kind kind_;
    bool report_;
    flattened_stack& stack_;
    bool superlattice_open_ = false;
    int32_t repetition_ = 0;
    int32_t restart_ = 0;
};

bool gas_or_vacuum(const flattened_layer& layer)
{
    return layer.entry && (layer.entry->is_gas_layer() || layer.entry->is_vacuum_layer());
}

void glass_coating_refused(const QString& english, const QString& german)
{
    configuration_still_ok = false;
    if (!show_error_message_popups)
        message_board_message(english);
    else if (language == 1)
        show_message(english);
    else if (language == 2)
        show_message(german);
}

void move_roughness(flattened_layer& to, const flattened_layer& from)
{
    to.roughness_layer_ptr = from.roughness_layer_ptr;
    to.has_rough_interface = from.has_rough_interface;
    to.rho_correction = from.rho_correction;
    to.tau_correction = from.tau_correction;
}

// What a fit, a fluctuation or an edit may change between two flattenings: everything of the
// record but its kind, its coherence and its place in the sequence.
void take_entry_values(flattened_layer& record, const simple_layer& entry)
{
    record.thickness = entry.thickness;
    record.incoherent_all_reflections = entry.incoherent_all_reflections;
    record.incoherent_reflection_factors = entry.incoherent_reflection_factors;
    if (record.type_id == layer_type::screen_print)
        if (const auto* print = dynamic_cast<const screen_print*>(&entry))
            record.area_fraction = print->area_fraction;
    record.re_epsilon = entry.re_epsilon;
    record.im_epsilon = entry.im_epsilon;
    switch (record.type_id) {
    case layer_type::variable_thickness:
    case layer_type::thickness_averaging:
        if (const auto* spread = dynamic_cast<const var_thick_layer*>(&entry)) {
            record.thickness_variation = spread->thickness_variation;
            record.profile = spread->profile;
        }
        break;
    case layer_type::anisotropic_layer:
        if (const auto* anisotropic = dynamic_cast<const anisotropic_layer*>(&entry)) {
            record.re_epsilon2 = anisotropic->re_epsilon2;
            record.im_epsilon2 = anisotropic->im_epsilon2;
        }
        break;
    case layer_type::scattering_layer:
        if (const auto* scattering = dynamic_cast<const scattering_layer*>(&entry)) {
            record.km_absorption = scattering->km_absorption;
            record.km_scattering = scattering->km_scattering;
        }
        break;
    default:
        break;
    }
    if (const measured_point* measured = entry.measured_values()) {
        record.measured_transmittance = measured->transmittance;
        record.measured_reflectance_top = measured->reflectance_top;
        record.measured_reflectance_bottom = measured->reflectance_bottom;
    }
}

}  // namespace stack_flattening_unit

using stack_flattening_unit::always_incoherent;
using stack_flattening_unit::flattening_walk;
using stack_flattening_unit::gas_or_vacuum;
using stack_flattening_unit::glass_coating_refused;
using stack_flattening_unit::move_roughness;
using stack_flattening_unit::take_entry_values;

void flatten_entries(std::span<generic_layer* const> top_down, flattening_kind kind, bool report,
                     flattened_stack& stack)
{
    stack.layers.clear();
    stack.no_incoherent_layers = 0;
    stack.no_var_thick_layers = 0;
    stack.limits_reported = 0;
    if (top_down.empty())
        return;
    flattening_walk walk(kind, report, stack);
    const auto last = static_cast<int32_t>(top_down.size()) - 1;
    if (generic_layer* bottom = top_down[static_cast<size_t>(last)])
        walk.append(*bottom);
    for (int32_t index = last - 1; index >= 0;)
        index = walk.take(top_down, index);
}

bool flattening_follows_entries(std::span<generic_layer* const> top_down)
{
    return std::all_of(top_down.begin(), top_down.end(), [](const generic_layer* entry) {
        if (!entry)
            return true;
        switch (entry->type_id) {
        case layer_type::simple_layer:
        case layer_type::halfspace:
        case layer_type::variable_thickness:
        case layer_type::thickness_averaging:
        case layer_type::thin_film:
        case layer_type::thick_layer:
        case layer_type::anisotropic_layer:
        case layer_type::screen_print:
        case layer_type::scattering_layer:
        case layer_type::rough_interface:
            return true;
        default:
            return false;
        }
    });
}

bool records_follow_entries(std::span<const flattened_layer> records)
{
    return std::all_of(records.begin(), records.end(), [](const flattened_layer& record) {
        return record.entry && record.entry->type_id == record.type_id
               && record.coherent == (record.entry->coherent && !always_incoherent(record.type_id));
    });
}

flattened_layer flattened_record(simple_layer& entry)
{
    flattened_layer record;
    record.entry = &entry;
    record.type_id = entry.type_id;
    record.coherent = entry.coherent && !always_incoherent(entry.type_id);
    if (const auto* measured = dynamic_cast<const measured_coating*>(&entry))
        record.flipped = measured->flipped;
    if (const auto* twin = dynamic_cast<const inverted_measured_coating*>(&entry); twin && twin->the_original) {
        record.original_type_id = twin->the_original->type_id;
        record.flipped = twin->the_original->flipped;
    }
    take_entry_values(record, entry);
    return record;
}

void take_point_values(flattened_stack& stack)
{
    for (flattened_layer& record : stack.layers) {
        if (record.entry)
            take_entry_values(record, *record.entry);
        if (record.roughness_layer_ptr) {
            record.rho_correction = record.roughness_layer_ptr->rho_correction;
            record.tau_correction = record.roughness_layer_ptr->tau_correction;
        }
    }
}

bool check_glass_coatings(flattened_stack& stack)
{
    const int32_t last = stack.last_index();
    for (int32_t i = 0; i <= last && configuration_still_ok; ++i) {
        flattened_layer& coating = stack.layers[static_cast<size_t>(i)];
        if (coating.type_id != layer_type::glass_coating)
            continue;
        if (i == 0 || i == last) {
            glass_coating_refused(
                QStringLiteral("Glass coating occurs at wrong position in the stack.\n\r\n\rWe should have a halfspace "
                               "here!"),
                QStringLiteral("Glasbeschichtung an falscher Position im Schichtsystem.\n\r\n\rHier sollte ein "
                               "Halbraum sein!"));
            return false;
        }
        const bool gas_above = gas_or_vacuum(stack.layers[static_cast<size_t>(i) + 1]);
        const bool gas_below = gas_or_vacuum(stack.layers[static_cast<size_t>(i) - 1]);
        if (gas_above && gas_below) {
            glass_coating_refused(QStringLiteral("Glass coating occurs between two gas layers. This is not allowed!"),
                                  QStringLiteral("Glasbeschichtung umgeben von Füllgasen. Das ist nicht erlaubt!"));
            return false;
        }
        if (!gas_above && !gas_below) {
            glass_coating_refused(
                QStringLiteral("Glass coating has no gas layer as neighbour. This is not allowed!"),
                QStringLiteral("Glasbeschichtung hat kein Füllgas als Nachbar. Das ist nicht erlaubt!"));
            return false;
        }
        coating.flipped = gas_below;
        if (auto* entry = dynamic_cast<measured_coating*>(coating.entry))
            entry->flipped = gas_below;
    }
    return true;
}

void flip_layer_stack(flattened_stack& stack)
{
    std::reverse(stack.layers.begin(), stack.layers.end());
    for (size_t i = 0; i + 1 < stack.layers.size(); ++i)
        move_roughness(stack.layers[i], stack.layers[i + 1]);
}
