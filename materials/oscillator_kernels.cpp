#include "materials/oscillator_kernels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace oscillator_kernels {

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

namespace {

TOVRA_VECTOR_CLONES
void add_brendel_values(std::size_t n, const float* __restrict nu, float* __restrict re, float* __restrict im,
                        float omega_to, float omega_p, float omega_tau, float sigma)
{
    for (std::size_t i = 0; i < n; ++i) {
        const chi_value v = brendel(nu[i], omega_to, omega_p, omega_tau, sigma);
        re[i] += v.re;
        im[i] += v.im;
    }
}

}  // namespace

void add_brendel(std::span<const float> nu, std::span<float> re, std::span<float> im, float omega_to, float omega_p,
                 float omega_tau, float sigma)
{
    add_brendel_values(std::min({nu.size(), re.size(), im.size()}), nu.data(), re.data(), im.data(), omega_to,
                       omega_p, omega_tau, sigma);
}

}  // namespace oscillator_kernels
