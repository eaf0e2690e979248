#include "materials/mixing_formulas.h"

#include "foundation/colours_and_text.h"
#include "foundation/spectral_unit.h"

#include <algorithm>
#include <cmath>

namespace {
namespace mixing_formulas_unit {

constexpr double two_pi = 6.283185307179586;
constexpr double pi = 3.141592653589793;

std::complex<float> mult(std::complex<float> a, std::complex<float> b)
{
    float re, im;
    c_mult(a.real(), a.imag(), b.real(), b.imag(), re, im);
    return {re, im};
}

std::complex<float> add(std::complex<float> a, std::complex<float> b)
{
    float re, im;
    c_add(a.real(), a.imag(), b.real(), b.imag(), re, im);
    return {re, im};
}

std::complex<float> div(std::complex<float> a, std::complex<float> b)
{
    float re, im;
    c_div(a.real(), a.imag(), b.real(), b.imag(), re, im);
    return {re, im};
}

std::complex<float> sqrt_single(std::complex<float> z)
{
    float re, im;
    c_sqrt(z.real(), z.imag(), re, im);
    return {re, im};
}

template <class T>
T distance_squared(std::complex<T> a, std::complex<T> b)
{
    const T dr = a.real() - b.real();
    const T di = a.imag() - b.imag();
    return dr * dr + di * di;
}

}  // namespace mixing_formulas_unit
}  // namespace

using namespace mixing_formulas_unit;

std::complex<float> mixture_t(std::complex<float> eps_host, std::complex<float> eps_particle)
{
    if (distance_squared(eps_host, eps_particle) < 1e-10f)
        return {-1e10f, -1e10f};
    float re, im;
    c_sub(eps_host.real(), eps_host.imag(), eps_particle.real(), eps_particle.imag(), re, im);
    return div(eps_host, {re, im});
}

std::complex<double> mixture_t_double(std::complex<double> eps_host, std::complex<double> eps_particle)
{
    if (distance_squared(eps_host, eps_particle) < 1e-20)
        return {-1e20, -1e20};
    double re, im;
    const std::complex<double> d = eps_host - eps_particle;
    cd_div(eps_host.real(), eps_host.imag(), d.real(), d.imag(), re, im);
    return {re, im};
}

std::complex<float> maxwell_garnett(std::complex<float> eps_m, std::complex<float> t, float f)
{
    const std::complex<float> q = div({1.0f, 0.0f}, {t.real() - (1.0f - f) / 3.0f, t.imag()});
    return mult(eps_m, {1.0f - f * q.real(), -f * q.imag()});
}

double winkel(double x, double y)
{
    if (x == 0) {
        if (y > 0)
            return pi / 2;
        if (y < 0)
            return 3 * pi / 2;
        return 0;
    }
    if (x > 0)
        return y > 0 ? std::atan(y / x) : std::atan(y / x) + two_pi;
    return y > 0 ? pi - std::atan(y / std::fabs(x)) : std::atan(y / x) + pi;
}

bool looyenga_cube_root(std::complex<float> t, std::complex<float>& w)
{
    const double tr = t.real(), ti = t.imag();
    const double r0 = std::hypot(tr, ti);
    if (r0 == 0)
        return false;
    const double r1 = std::hypot(tr - 1, ti);
    const double a0 = winkel(tr, ti);
    const double a1 = winkel(tr - 1, ti);
    const double rho = std::exp(std::log(r1 / r0) / 3);
    const double phi = (a1 - a0) / 3;
    w = {float(rho * std::cos(phi)), float(rho * std::sin(phi))};
    return true;
}

std::complex<float> looyenga(std::complex<float> eps_m, std::complex<float> t, float f)
{
    std::complex<float> w;
    if (!looyenga_cube_root(t, w))
        return eps_m;
    const std::complex<float> u = add({1.0f - f, 0.0f}, {f * w.real(), f * w.imag()});
    const std::complex<float> u2 = mult(u, u);
    return mult(eps_m, mult(u, u2));
}

bruggeman_constants bruggeman_constants_of(float f)
{
    const double fd = f;
    const double a = std::sqrt(8 * fd * (1 - fd));
    return {(1 + fd - a) / 3, (1 + fd + a) / 3, fd};
}

std::complex<double> upper_sqrt(std::complex<double> z)
{
    // By modulus and half sums: one root, then the one of the pair with Im >= 0.
    const double re = z.real(), im = z.imag();
    const double r = std::sqrt(re * re + im * im);
    if (r == 0)
        return {0.0, 0.0};
    if (re >= 0) {
        const double a = std::sqrt((r + re) / 2);
        const double b = im / (2 * a);
        return b < 0 ? std::complex<double>(-a, -b) : std::complex<double>(a, b);
    }
    const double b = std::sqrt((r - re) / 2);
    return {im / (2 * b), b};
}

std::complex<double> bruggeman(std::complex<double> eps_m, std::complex<double> eps_p, const bruggeman_constants& c)
{
    const std::complex<double> d = eps_m - eps_p;
    const double d2 = d.real() * d.real() + d.imag() * d.imag();
    if (d2 < 1e-20)
        return eps_m;
    // t = eps_m / d by the naive quotient, as cd_div forms it.
    const std::complex<double> t{(eps_m.real() * d.real() + eps_m.imag() * d.imag()) / d2,
                                 (eps_m.imag() * d.real() - eps_m.real() * d.imag()) / d2};
    const std::complex<double> p = upper_sqrt(t - c.alpha) * upper_sqrt(t - c.beta);
    const std::complex<double> q{t.real() - 3 * c.f + 1 + 3 * p.real(), t.imag() + 3 * p.imag()};
    return d * q * 0.25;
}

std::complex<float> bruggeman_single(std::complex<float> eps_m, std::complex<float> eps_p, float f)
{
    const std::complex<float> t = mixture_t(eps_m, eps_p);
    if (t == std::complex<float>(-1e10f, -1e10f))
        return eps_m;
    const float a = std::sqrt(8.0f * f * (1.0f - f));
    const float alpha = (1.0f + f - a) / 3.0f;
    const float beta = (1.0f + f + a) / 3.0f;
    const std::complex<float> p = mult(sqrt_single({t.real() - alpha, t.imag()}), sqrt_single({t.real() - beta, t.imag()}));
    const std::complex<float> q = add({t.real() - 3.0f * f + 1.0f, t.imag()}, {3.0f * p.real(), 3.0f * p.imag()});
    float dr, di;
    c_sub(eps_m.real(), eps_m.imag(), eps_p.real(), eps_p.imag(), dr, di);
    const std::complex<float> product = mult({dr, di}, q);
    return {product.real() / 4.0f, product.imag() / 4.0f};
}

void bruggeman_spectrum(std::span<const float> re_m, std::span<const float> im_m, std::span<const float> re_p,
                        std::span<const float> im_p, float f, std::span<float> re, std::span<float> im)
{
    const bruggeman_constants c = bruggeman_constants_of(f);
    const size_t n = std::min({re_m.size(), im_m.size(), re_p.size(), im_p.size(), re.size(), im.size()});
    for (size_t i = 0; i < n; ++i) {
        const std::complex<double> eps = bruggeman({re_m[i], im_m[i]}, {re_p[i], im_p[i]}, c);
        re[i] = float(eps.real());
        const float imaginary = float(eps.imag());
        im[i] = imaginary < 0 ? 0.0f : imaginary;
    }
}

color_ref blend_colour(color_ref matrix, color_ref particle, float f)
{
    uint8_t rm, gm, bm, rp, gp, bp;
    rgb_from_color(matrix, rm, gm, bm);
    rgb_from_color(particle, rp, gp, bp);
    // A fraction from a file may be anything: the colour stays between the two.
    const float fraction = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
    const auto channel = [fraction](uint8_t m, uint8_t p) {
        return color_ref(int32_t(std::trunc(float(int32_t(p) - int32_t(m)) * fraction + float(m))) & 0xFF);
    };
    return channel(rm, rp) + 256 * channel(gm, gp) + 65536 * channel(bm, bp);
}
