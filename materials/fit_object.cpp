/*
 * Supplies neutral answers for model objects without fit parameters: the count of 0 leaves no
 * valid parameter number to ask about, and delete_ok raises no objection to a deletion.
 */
#include "materials/fit_object.h"

int32_t fit_object::no_of_fit_parameters()
{
    return 0;
}

void fit_object::get_fit_parameter(int32_t, int32_t& decimals, float& value)
{
    decimals = 3;
    value = 0.0f;
}

QString fit_object::name_of_fit_parameter(int32_t)
{
    return QStringLiteral("noname");
}

void fit_object::set_fit_parameter(int32_t, float) {}

bool fit_object::fit_parameter_is_standard(int32_t)
{
    return true;
}

bool fit_object::delete_ok(generic_keldo_object*)
{
    return true;
}

bool fit_object::fit_parameter_is_level(int32_t, int32_t)
{
    return false;
}
