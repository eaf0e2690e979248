/*
 * Lets one layer stack appear as a single entry inside another. The reference is stored as a
 * position in the_list, which update_after_loading turns into a pointer once loading is done; the
 * other methods mostly reach the stack through included(), which yields null as soon as the list
 * no longer holds it. Flattening, optical updates and the sheet resistance are passed on to the
 * included stack with busy_ set, because stacks can refer to each other in a circle and the call
 * could come back to this entry.
 */
#include "layers/included_stack.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/measured_layers.h"
#include "layers/stack_flattening.h"
#include "objects/model_flags.h"

#include <algorithm>
#include <vector>

namespace included_stack_unit {
// The orientation is stored from this generation on (2.73 stored as a single is above it).
constexpr long double stored_inversion_above = 2.73L;

// Depth-first search through the included stacks. The target is compared with each included stack,
// not with the starting one, so passing a stack as its own target asks whether it lies on a cycle:
// if A includes B and B includes A, the search from A for A succeeds at B's entry.
bool includes(const Tlayer_controller& stack, const Tlayer_controller* target,
              std::vector<const Tlayer_controller*>& visited)
{
    // A stack seen before is either searched already or still being searched further up, so
    // skipping it loses no result and ends the recursion on cycles that do not contain the target.
    if (std::find(visited.begin(), visited.end(), &stack) != visited.end())
        return false;
    visited.push_back(&stack);
    for (int32_t i = 0; i < stack.count(); ++i) {
        // Entries of other kinds give null here and are passed over, as are include entries
        // without a valid stack.
        const auto* include = dynamic_cast<const sub_layer_stack*>(stack.entry(i));
        const Tlayer_controller* inner = include ? include->included() : nullptr;
        if (inner && (inner == target || includes(*inner, target, visited)))
            return true;
    }
    return false;
}

}  // namespace included_stack_unit

using included_stack_unit::stored_inversion_above;

bool stack_includes(const Tlayer_controller& stack, const Tlayer_controller* target)
{
    std::vector<const Tlayer_controller*> visited;
    return included_stack_unit::includes(stack, target, visited);
}

sub_layer_stack::sub_layer_stack(const QString& name) : generic_layer(name)
{
    type_id = layer_type::include_layer_stack;
    type_spec = QStringLiteral("Include layer stack");
}

// The position is looked up on each call, so a stack taken out of the list counts as absent even
// while the_pointer is still set.
Tlayer_controller* sub_layer_stack::included() const
{
    return the_list && the_pointer && the_list->layer_stack_position(the_pointer) >= 0 ? the_pointer : nullptr;
}

void sub_layer_stack::copy_to(std::vector<flattened_layer>& external_layer_list)
{
    Tlayer_controller* stack = included();
    if (!stack)
        return;
    // Tested before the included stack is flattened, since its preparation would otherwise descend
    // into the cycle. busy_ catches a call that returns to this very entry, stack_includes a
    // circle among the stacks below.
    if (busy_ || stack_includes(*stack, stack)) {
        show_error_message(QStringLiteral("Error! You cannot enter a layer stack as a sublayer in itself."));
        configuration_still_ok = false;
        return;
    }
    busy_ = true;
    // Brings the included stack's flattened list up to date; it has to come before the list is
    // read below.
    stack->prepare_layer_list_new();
    busy_ = false;
    const std::vector<flattened_layer>& layers = stack->simple_layer_list.layers;
    const auto n = static_cast<int32_t>(layers.size());
    const auto take = [this, &external_layer_list](const flattened_layer& record) {
        flattened_layer copy = record;
        copy.roughness_layer_ptr = nullptr;
        copy.has_rough_interface = false;
        copy.rho_correction = copy.tau_correction = 1;
        // For a measured coating the whole record is replaced by one made from its inverted twin,
        // as reversing the order of layers alone does not turn around a layer with its own
        // measured data.
        if (inverted)
            if (auto* coating = dynamic_cast<measured_coating*>(copy.entry))
                copy = flattened_record(*coating->myself_inverted);
        external_layer_list.push_back(copy);
    };
    // The first and last records are the halfspaces and are left out. With n = 5 the upright order
    // is 1, 2, 3 and the inverted one 3, 2, 1; with n of 2 or less neither loop runs, which for n
    // = 0 relies on n being signed.
    if (!inverted)
        for (int32_t i = 1; i < n - 1; ++i)
            take(layers[static_cast<size_t>(i)]);
    else
        for (int32_t i = n - 2; i >= 1; --i)
            take(layers[static_cast<size_t>(i)]);
}

void sub_layer_stack::update_dielectric_functions(float wavenumber, float angle_of_incidence)
{
    Tlayer_controller* stack = included();
    if (!stack || busy_)
        return;
    busy_ = true;
    stack->prepare_wavenumber(wavenumber, angle_of_incidence);
    busy_ = false;
}

// Needs the_list to be set and filled, because the_index read by load_config is only a position in
// it.
void sub_layer_stack::update_after_loading()
{
    the_pointer = nullptr;
    if (!the_list)
        return;
    the_pointer = the_list->stack(the_index);
    if (!the_pointer)
        show_message(QStringLiteral("Warning: Included layer stack assignment failed.\n\rLayer stack does not exist. "
                                    "Index of stack: ") +
                     integer_to_string(the_index, 0));
}

QString sub_layer_stack::the_name() const
{
    const Tlayer_controller* stack = included();
    return stack ? stack->name() : QString();
}

QString sub_layer_stack::string_out(int32_t n)
{
    switch (n) {
    case 1:
        return QStringLiteral("Included layer stack");
    case 4:
        return the_name();
    case 5:
        return inverted ? QStringLiteral("Inverted") : QStringLiteral("Not inverted");
    default:
        return QString();
    }
}

color_ref sub_layer_stack::color_in_list()
{
    const Tlayer_controller* stack = included();
    return stack ? stack->color_in_list : 0xC0C0C0;
}

// Without a stack, or when the call comes back to this entry through a cycle, a huge value stands
// for practically no conduction.
float sub_layer_stack::sheet_resistance()
{
    Tlayer_controller* stack = included();
    if (!stack || busy_)
        return 1e20f;
    busy_ = true;
    const float value = stack->sheet_resistance();
    busy_ = false;
    return value;
}

void sub_layer_stack::store_config(QIODevice& stream)
{
    generic_layer::store_config(stream);
    if (the_list) {
        // The position is looked up anew, as the list may have changed since loading. An undefined
        // stack is reported but still written as -1, so the stream keeps its layout.
        the_index = the_pointer ? the_list->layer_stack_position(the_pointer) : -1;
        if (the_index < 0)
            show_message(QStringLiteral("Error - included layer stack is undefined. The configuration is "
                                        "invalid!\n\rPlease check all included layer stacks. Then save the "
                                        "configuration again."));
    } else {
        show_message(QStringLiteral("Error - included layer stack object has no assigned layer stack list."));
        the_index = -1;
    }
    write_int32(stream, the_index);
    if (generation_above(program_object_version, stored_inversion_above))
        write_bool(stream, inverted);
}

void sub_layer_stack::load_config(QIODevice& stream)
{
    generic_layer::load_config(stream);
    the_index = read_int32(stream);
    // Files from before this field hold no orientation and are read as upright; reading a byte
    // here would shift everything after it.
    inverted = generation_above(file_object_version, stored_inversion_above) ? read_bool(stream) : false;
}
