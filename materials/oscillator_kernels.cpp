#include "materials/oscillator_kernels.h"

#include "foundation/spectral_unit.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace oscillator_kernels {
namespace {

// pi as a double, the value the formulas were fixed with.
constexpr long double pi_double = std::numbers::pi;

// Squares are formed in extended precision.
long double square(long double x)
{
    return x * x;
}

// amplitude / (re - i im_negated) in single precision.
chi_value single_quotient(float amplitude, float re, float im)
{
    chi_value v;
    c_div(amplitude, 0.0f, re, im, v.re, v.im);
    return v;
}

struct complex_double {
    double re;
    double im;
};

complex_double add(complex_double a, complex_double b)
{
    complex_double r;
    cd_add(a.re, a.im, b.re, b.im, r.re, r.im);
    return r;
}

complex_double mult(complex_double a, complex_double b)
{
    complex_double r;
    cd_mult(a.re, a.im, b.re, b.im, r.re, r.im);
    return r;
}

complex_double quotient(complex_double a, complex_double b)
{
    complex_double r;
    cd_div(a.re, a.im, b.re, b.im, r.re, r.im);
    return r;
}

// Nodes t_k and weights c_k of the closed-form Gaussian average, summed in this order.
struct brendel_node {
    complex_double t;
    complex_double c;
};
constexpr brendel_node brendel_nodes[] = {
    {{1.460839, 0.843416}, {0.076655, -0.132771}},
    {{-1.460839, 0.843416}, {0.076655, 0.132771}},
    {{0.0, 1.68683}, {0.153246, 0.0}},
    {{-0.66317, 0.66317}, {0.116131, 0.116131}},
    {{0.66317, 0.66317}, {0.116131, -0.116131}},
    {{0.0, 0.361855}, {0.031805, 0.0}},
};

// weight / (1 + u^2).
complex_double damped(double weight, complex_double u_squared)
{
    return quotient({weight, 0.0}, {1.0 + u_squared.re, u_squared.im});
}

}  // namespace

chi_value drude(float nu, float omega_p, float omega_tau)
{
    return single_quotient(static_cast<float>(square(omega_p)), static_cast<float>(-square(nu)),
                           static_cast<float>(-static_cast<long double>(nu) * omega_tau));
}

float ext_drude_damping(float nu, float low, float high, float crossover, float width)
{
    const long double step = std::atan((static_cast<long double>(nu) - crossover) / width) + pi_double / 2;
    return static_cast<float>(low - step * (static_cast<long double>(low) - high) / pi_double);
}

chi_value debye(float nu, float delta_eps, float omega_tau)
{
    return single_quotient(delta_eps, 1.0f, static_cast<float>(-static_cast<long double>(nu) / omega_tau));
}

chi_value harmonic(float nu, float omega_to, float omega_p, float omega_tau)
{
    return single_quotient(static_cast<float>(square(omega_p)), static_cast<float>(square(omega_to) - square(nu)),
                           static_cast<float>(-static_cast<long double>(nu) * omega_tau));
}

chi_value kim(float nu, float omega_to, float omega_p, float omega_tau, float s)
{
    const long double distance = (static_cast<long double>(nu) - omega_to) / omega_tau;
    const auto damping = static_cast<float>(omega_tau * std::exp(-square(distance) / (1 + square(s))));
    return harmonic(nu, omega_to, omega_p, damping);
}

chi_value brendel(float nu, float omega_to, float omega_p, float omega_tau, float sigma)
{
    const auto nu2 = static_cast<double>(square(nu));
    const auto nu_gamma = static_cast<double>(static_cast<long double>(nu) * omega_tau);

    complex_double a;
    cd_sqrt(nu2, -nu_gamma, a.re, a.im);

    const double width = sigma;
    complex_double s1{0.0, 0.0};
    for (const brendel_node& node : brendel_nodes) {
        const complex_double z{omega_to + width * node.t.re, width * node.t.im};
        const complex_double z2 = mult(z, z);
        s1 = add(s1, quotient(node.c, {z2.re - nu2, z2.im + nu_gamma}));
    }
    const float s1_re = static_cast<float>(s1.re);
    const float s1_im = static_cast<float>(s1.im);

    const complex_double shifted{a.re - omega_to, a.im};
    auto scaled = [&](double factor) {
        const double d = factor * width;
        return complex_double{shifted.re / d, shifted.im / d};
    };
    const complex_double u1 = scaled(0.361855);
    const complex_double u2 = scaled(0.937864);
    const complex_double u3 = scaled(2.06507);
    const complex_double u2_squared = mult(u2, u2);
    const complex_double u3_cubed = mult(u3, mult(u3, u3));
    complex_double s2 = damped(0.1243, mult(u1, u1));
    s2 = add(s2, damped(0.4953, mult(u2_squared, u2_squared)));
    s2 = add(s2, damped(0.3856, mult(u3_cubed, u3_cubed)));

    const double i_factor = 1.0 / (width * std::sqrt(2.0));
    const complex_double b = quotient(mult({0.0, i_factor}, s2), a);

    const auto strength = static_cast<float>(std::sqrt(static_cast<double>(pi_double)) * square(omega_p));
    return {static_cast<float>((s1_re + static_cast<long double>(b.re)) * strength),
            static_cast<float>(-(s1_im + static_cast<long double>(b.im)) * strength)};
}

chi_value leng(float nu, float c0, float beta, float eg, float gamma, float mu)
{
    using complex = std::complex<double>;
    const double e = static_cast<double>(nu) / 8065.0;
    auto power = [](complex z, double p) { return std::exp(p * std::log(z)); };
    const complex forward = std::exp(complex(0.0, beta));
    const complex backward = std::exp(complex(0.0, -beta));
    const complex q1 = forward * power(complex(eg - e, -gamma), mu);
    const complex q2 = backward * power(complex(eg + e, gamma), mu);
    const complex q3 = backward * power(complex(eg, gamma), mu);
    const complex q4 = backward * power(complex(eg, gamma), static_cast<double>(mu) - 1.0);
    const double scale = c0 / (e * e);
    return {static_cast<float>(scale * (q1.real() + q2.real() - 2.0 * q3.real())),
            static_cast<float>(scale * (q1.imag() + q2.imag() - 2.0 * mu * e * q4.imag()))};
}

chi_value gervais(float nu, float eps_inf, std::span<const gervais_mode> modes)
{
    chi_value v{eps_inf, 0.0f};
    const long double nu2 = square(nu);
    for (const gervais_mode& mode : modes) {
        c_mult(v.re, v.im, static_cast<float>(square(mode.omega_lo) - nu2),
               static_cast<float>(-static_cast<long double>(nu) * mode.omega_lo_tau), v.re, v.im);
        c_div(v.re, v.im, static_cast<float>(square(mode.omega_to) - nu2),
              static_cast<float>(-static_cast<long double>(nu) * mode.omega_to_tau), v.re, v.im);
    }
    return v;
}

}  // namespace oscillator_kernels
