#include "layers/ellipsometry.h"

#include "layers/stack_arithmetic.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace ellipsometry_unit {

using complex_single = std::complex<float>;

// Amplitudes of a coherent group, seen from above (r, t downward) and from below (r', t' upward).
struct group_amplitudes {
    Tcomplex r{0, 0};
    Tcomplex r_back{0, 0};
    Tcomplex t{1, 0};
    Tcomplex t_back{1, 0};
};

// One more boundary (reflection rho for light from above) over the group below it, with the
// phase factors of the layer below the boundary.
void add_boundary(group_amplitudes& g, Tcomplex rho, Tcomplex phase, Tcomplex phase_2)
{
    const Tcomplex divisor = 1.0 + rho * g.r * phase_2;
    const Tcomplex k = squared_modulus(divisor) <= 1e-10 ? Tcomplex{1e10, 0} : 1.0 / divisor;
    const Tcomplex r = (rho + g.r * phase_2) * k;
    g.r_back = g.r_back - rho * g.t * g.t_back * phase_2 * k;
    g.t = g.t * phase * (1.0 + rho) * k;
    g.t_back = g.t_back * phase * (1.0 - rho) * k;
    g.r = r;
}

// The incoherent sum of the orders: 1 / (1 - x) with all reflections, else sum w_k x^(k-1).
template <class Number>
Number series_of(const flattened_layer& incoherent, Number x)
{
    if (incoherent.incoherent_all_reflections) {
        const Number l = Number(1) - x;
        return std::abs(l) <= 1e-10 ? Number(1e10) : Number(1) / l;
    }
    Number sum(0);
    Number power(1);
    for (size_t k = 1; k <= 6; ++k) {
        sum += static_cast<double>(incoherent.incoherent_reflection_factors[k]) * power;
        power *= x;
    }
    return sum;
}

}  // namespace ellipsometry_unit

using namespace ellipsometry_unit;

void ellipsometric_values(flattened_stack& stack, float wavenumber, float angle, float& tan_psi, float& cos_delta,
                          float& sin_delta)
{
    tan_psi = 0;
    cos_delta = 1;
    sin_delta = 0;
    if (stack.layers.size() < 2)
        return;
    const double nu = wavenumber == 0 ? 0.00001 : static_cast<double>(wavenumber);
    const double theta = (angle >= 90 ? 89.9 : static_cast<double>(angle)) * (std::numbers::pi / 180);
    const flattened_layer& incidence = stack.layers.back();
    const double eps_0 = incidence.re_epsilon == 0 ? 1.0 : static_cast<double>(incidence.re_epsilon);
    const double tangential_squared = eps_0 * std::sin(theta) * std::sin(theta);
    for (flattened_layer& layer : stack.layers) {
        layer.epsilon_c = {layer.re_epsilon, layer.im_epsilon};
        layer.n_gen_c = older_generalized_index(layer.re_epsilon, layer.im_epsilon, tangential_squared, 1e-9);
    }
    const auto eta = [&stack](size_t j, int polarization) {
        const flattened_layer& layer = stack.layers[j];
        return polarization == 0 ? layer.n_gen_c : divided_by_epsilon(layer.n_gen_c, layer.epsilon_c);
    };

    const int32_t top = stack.last_index();
    float refl[2] = {0, 0};
    complex_single cross{0, 0};
    double attenuation = 1;
    int32_t a = 0;
    while (a < top) {
        int32_t b = a + 1;
        while (b < top && stack.layers[static_cast<size_t>(b)].coherent)
            ++b;
        group_amplitudes g[2];
        for (int p = 0; p < 2; ++p) {
            Tcomplex phase{1, 0};
            Tcomplex phase_2{1, 0};
            for (int32_t j = a + 1; j <= b; ++j) {
                const auto i = static_cast<size_t>(j);
                const flattened_layer& below = stack.layers[i - 1];
                const Tcomplex rho = guarded_quotient(eta(i, p) - eta(i - 1, p), eta(i, p) + eta(i - 1, p))
                                     * (below.has_rough_interface ? below.rho_correction : 1.0);
                add_boundary(g[p], rho, phase, phase_2);
                if (j < b) {
                    const Tcomplex delta = film_phase_angle(nu, stack.layers[i].thickness, stack.layers[i].n_gen_c);
                    phase = delta.imag() >= 100 ? Tcomplex{0, 0} : phase_factor(delta);
                    phase_2 = phase * phase;
                }
            }
        }
        const flattened_layer& incoherent = stack.layers[static_cast<size_t>(a)];
        const double a2 = attenuation * attenuation;
        const double w0 = incoherent.incoherent_all_reflections ? 1.0 : incoherent.incoherent_reflection_factors[0];
        for (int p = 0; p < 2; ++p) {
            const double s = series_of(incoherent, a2 * squared_modulus(g[p].r_back) * refl[p]);
            refl[p] = static_cast<float>(w0 * squared_modulus(g[p].r)
                                         + squared_modulus(g[p].t) * squared_modulus(g[p].t_back) * a2 * s * refl[p]);
        }
        const Tcomplex c{cross.real(), cross.imag()};
        const Tcomplex round_trip = a2 * c * g[0].r_back * std::conj(g[1].r_back);
        const Tcomplex through = a2 * (g[0].t * g[0].t_back) * std::conj(g[1].t * g[1].t_back) * c;
        const Tcomplex next = w0 * g[0].r * std::conj(g[1].r)
                              + (incoherent.incoherent_all_reflections ? guarded_quotient(through, 1.0 - round_trip)
                                                                       : through * series_of(incoherent, round_trip));
        cross = {static_cast<float>(next.real()), static_cast<float>(next.imag())};
        if (b < top) {
            const flattened_layer& layer = stack.layers[static_cast<size_t>(b)];
            const double x = 4 * std::numbers::pi * nu * layer.thickness * layer.n_gen_c.imag();
            attenuation = x >= 10 ? 0 : std::exp(-x);
        }
        a = b;
    }
    if (static_cast<double>(refl[0]) + refl[1] < 1e-10)
        return;
    const double r_s = std::max(static_cast<double>(refl[0]), 1e-30);
    const double psi = std::sqrt(refl[1] / r_s);
    tan_psi = static_cast<float>(psi);
    const double scale = psi * r_s;
    cos_delta = static_cast<float>(scale > 0 ? cross.real() / scale : 1.0);
    sin_delta = static_cast<float>(scale > 0 ? cross.imag() / scale : 0.0);
}
