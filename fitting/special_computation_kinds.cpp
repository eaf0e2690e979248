#include "fitting/special_computation_kinds.h"

const std::vector<special_computation_kind>& special_computation_kinds()
{
    static const std::vector<special_computation_kind> kinds = {
        {QStringLiteral("Generic special computation"),
         [] { return std::make_unique<generic_special_computation>(); }},
        {QStringLiteral("Color box"), nullptr},
        {QStringLiteral("Optical function fluctuation"), nullptr},
        {QStringLiteral("Function fluctuation"), nullptr},
        {QStringLiteral("Parameter variation"), nullptr},
        {QStringLiteral("2 parameter variation"), nullptr},
        {QStringLiteral("Polynomial fit"), nullptr},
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
