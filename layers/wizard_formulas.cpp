#include "layers/wizard_formulas.h"

#include <cmath>

namespace {

constexpr double four_pi = 12.566370614359172954;
constexpr double pane_thickness_cm = 0.4;

// 0 for a value that is not 0 or more (negative or no number).
double at_least_zero(double value)
{
    return value >= 0 ? value : 0;
}

float clipped_fraction(double value)
{
    if (!(value >= 0))
        return 0;
    return value > 1 ? 1.0f : static_cast<float>(value);
}

}  // namespace

pane_optics single_pane(double reflectance, double transmittance, double wavenumber, bool clip_kappa)
{
    const double big_r = reflectance;
    const double big_t = transmittance;
    pane_optics pane;
    const double a = big_t * big_t + 2 - (1 - big_r) * (1 - big_r);
    pane.r = (a - std::sqrt(a * a - 8 * big_r + 4 * big_r * big_r)) / (2 * (2 - big_r));
    pane.kappa = -std::log((big_r - pane.r) / (pane.r * big_t)) / (four_pi * wavenumber * pane_thickness_cm);
    if (clip_kappa)
        pane.kappa = at_least_zero(pane.kappa);
    pane.n = (1 + pane.r + std::sqrt(4 * pane.r - (pane.r - 1) * (pane.r - 1) * pane.kappa * pane.kappa)) / (1 - pane.r);
    pane.r_face = std::pow((pane.n - 1) / (pane.n + 1), 2);
    pane.x = std::exp(-four_pi * wavenumber * pane_thickness_cm * pane.kappa);
    return pane;
}

coating_spectra glass_coating_point(double rho_s, double tau_s, double rho_1, double rho_2, double tau,
                                    double wavenumber)
{
    const pane_optics pane = single_pane(rho_s, tau_s, wavenumber, false);
    const double r = pane.r_face;
    const double l = (1 - r) * (1 - r) + r * (rho_2 - r);
    coating_spectra result;
    result.reflectance_top = clipped_fraction(rho_1 - r * tau * tau / l);
    result.reflectance_bottom = clipped_fraction((rho_2 - r) / (l * pane.x * pane.x));
    result.transmittance = clipped_fraction((1 - r) * tau / (l * pane.x));
    return result;
}

dielectric_point foil_point(double r_1, double t_1, double r_2, double t_2, double r_foil, double t_foil,
                            double wavenumber, double thickness_cm)
{
    const pane_optics top = single_pane(r_1, t_1, wavenumber, true);
    const pane_optics bottom = single_pane(r_2, t_2, wavenumber, true);
    const double path = four_pi * wavenumber * thickness_cm;
    const double panes = (1 - top.r_face) * (1 - bottom.r_face) * top.x * bottom.x;
    const double kappa_0 = at_least_zero(-std::log(t_foil / panes) / path);
    const double x_f = std::exp(-path * kappa_0);
    const double through = top.x * bottom.x * x_f;
    const double s =
        at_least_zero((r_foil - top.r_face - through * through * bottom.r_face) / (top.x * top.x * (x_f * x_f + 1)));
    const double q = (s + 1) / (s - 1);
    double n_f = -top.n * (q - std::sqrt(q * q - 1));
    if (!(n_f >= 1))
        n_f = -top.n * (q + std::sqrt(q * q - 1));
    const double t = (n_f - top.n) / (n_f + top.n);
    const double u = 1 - t * t;
    const double kappa_f =
        at_least_zero(-std::log(t_foil / ((1 - top.r_face) * u * u * (1 - bottom.r_face) * top.x * bottom.x)) / path);
    return {static_cast<float>(n_f * n_f - kappa_f * kappa_f), static_cast<float>(2 * n_f * kappa_f)};
}

dielectric_point screenprint_point(double r_1, double t_1, double t_screenprint, double area_fraction,
                                   double wavenumber, double thickness_cm)
{
    const pane_optics substrate = single_pane(r_1, t_1, wavenumber, true);
    const double z = 1 - std::pow((substrate.n - 1) / (substrate.n + 1), 2);
    const double kappa_p = at_least_zero(
        -std::log(((t_screenprint / (z * z) / substrate.x) - (1 - area_fraction)) / area_fraction)
        / (four_pi * wavenumber * thickness_cm));
    const double n = substrate.n;
    return {static_cast<float>(n * n - kappa_p * kappa_p), static_cast<float>(2 * n * kappa_p)};
}
