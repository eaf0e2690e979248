/*
 * Turns a field value at one depth and wavenumber into absorbed power per micron. The base class
 * supplies the layer lookup and the dielectric functions; recompute refreshes them for the
 * wavenumber before reading epsilon, where index 0 is the medium the light comes from.
 */
#include "spectra/absorption_distribution.h"

#include "objects/type_name.h"

#include <cmath>
#include <numbers>

TAbsorption_distribution::TAbsorption_distribution(QWidget* owner) : TElectric_field_distribution(owner)
{
    type_spec = type_name(QStringLiteral("Absorption distribution"));
    plotpara.title = QStringLiteral("Absorption distribution");
    set_default_axis(plotpara.y_axis, plotpara.y_axis.name, QStringLiteral("dA/dz"), 1, 0.0f, 2.0f, 0.5f,
                     plotpara.y_axis.offset, plotpara.y_axis.len);
    plotpara.y_axis.unit_str = QStringLiteral("1/|m|m");
    backup_plotparas();
}

float TAbsorption_distribution::recompute(float value, double wavenumber, double z)
{
    if (!layer_stack)
        return 0.0f;
    const int32_t entry = calc_index_of_layer(z);
    update_dielectric_functions(wavenumber);
    // Checked after the update, against the list that is about to be indexed.
    if (entry < 0 || size_t(entry) >= epsilon.size())
        return 0.0f;
    const double sine = std::sin(double(angle) * std::numbers::pi / 180.0);
    const double incidence_real = epsilon[0].real();
    const Tcomplex q = normal_wavevector_factor(epsilon[size_t(entry)], incidence_real, sine * sine);
    const Tcomplex q0 = normal_wavevector_factor(epsilon[0], incidence_real, sine * sine);
    if (q0.real() <= 0)
        return 0.0f;  // grazing incidence: no power enters
    const double k0 = 2 * std::numbers::pi * wavenumber;
    // Dividing by 1e4 turns 1/cm into 1/micron. With q = 2 + 0.1i, q0 = 1, value 1 and 20000/cm,
    // k0 is about 125664/cm and the result about 5.03.
    return float(2 * q.real() * q.imag() * k0 * double(value) * double(value) / q0.real() / 1e4);
}
