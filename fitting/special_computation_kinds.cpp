/*
 * Pairs each type name with a factory in one table and finds an entry by its name. Callers look
 * the name up, then call make, and own the object it returns.
 */
#include "fitting/special_computation_kinds.h"

#include "fitting/color_box.h"
#include "fitting/function_fluctuations.h"
#include "fitting/parameter_variation.h"
#include "fitting/polynomial_fit.h"
#include "fitting/two_parameter_variation.h"

const std::vector<special_computation_kind>& special_computation_kinds()
{
    // Filled on the first call and kept to the program's end, so pointers from the lookup stay
    // valid. The list's load_action looks stored type names up here: changing a name stops lists
    // stored under the old one from loading.
    static const std::vector<special_computation_kind> kinds = {
        {QStringLiteral("Generic special computation"),
         [] { return std::make_unique<generic_special_computation>(); }},
        {QStringLiteral("Color box"), [] { return std::make_unique<color_box>(); }},
        {QStringLiteral("Optical function fluctuation"),
         [] { return std::make_unique<optical_function_fluctuation>(); }},
        {QStringLiteral("Function fluctuation"), [] { return std::make_unique<function_fluctuation>(); }},
        {QStringLiteral("Parameter variation"),
         [] { return std::make_unique<special_computation_parameter_variation>(); }},
        {QStringLiteral("2 parameter variation"),
         [] { return std::make_unique<special_computation_2_parameter_variation>(); }},
        {QStringLiteral("Polynomial fit"), [] { return std::make_unique<polynomial_fit>(); }},
    };
    return kinds;
}

const special_computation_kind* special_computation_kind_for(const QString& type_name)
{
    for (const special_computation_kind& kind : special_computation_kinds())
        if (kind.type_name == type_name)
            return &kind;
    return nullptr;
}
