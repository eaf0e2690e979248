#include "integral_quantities/nfrc_shgc.h"

nfrc_shgc::nfrc_shgc()
{
    type_spec.assign(QStringLiteral("NFRC SHGC"));
    ta = 305.15f;
    ti = 297.15f;
    windspeed = 2.75f;
    theta_sky = 305.15f;
    theta_room = 297.15f;
    solar_power = 783.0f;
    required_object_generation = 3.79f;
}

void nfrc_shgc::final_computation()
{
    valid_result = true;
}

void nfrc_shgc::compute()
{
    const float power = solar_power;
    solar_power = 0.0f;
    nfrc_ufactor::compute();
    solar_power = power;
    if (!valid_result)
        return;
    const float without_sun = room_side_flux();
    nfrc_ufactor::compute();
    valid_result = valid_result && power != 0.0f;
    if (valid_result)
        thevalue = (room_side_flux() - without_sun) / power + solar_t;
}

nfrc_shgc_winter::nfrc_shgc_winter()
{
    type_spec.assign(QStringLiteral("NFRC SHGC (winter)"));
    ta = 255.15f;
    ti = 294.15f;
    windspeed = 5.5f;
    theta_sky = 255.15f;
    theta_room = 293.15f;
    required_object_generation = 3.89f;
}
