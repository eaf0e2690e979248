/*
 * Computes the waves inside a layer stack from 2x2 matrices. A build first finds each entry's
 * normal wavevector factor, then walks from the exit halfspace back to the incidence medium,
 * multiplying interface and propagation matrices into partial products and summing thicknesses.
 * The depth queries only read these tables, so a build must come first, and index_of_layer
 * supplies the entry that the amplitude methods expect along with the depth.
 */
#include "spectra/field_transfer_matrices.h"

#include <cmath>
#include <numbers>

namespace {
namespace field_transfer_matrices_unit {

constexpr uint8_t unit_nanometer = 1;
constexpr uint8_t unit_electronvolt = 2;
constexpr uint8_t unit_micron = 3;
constexpr uint8_t unit_terahertz = 4;
constexpr int32_t p_polarization = 1;

field_matrix product(const field_matrix& a, const field_matrix& b)
{
    return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
            a[2] * b[1] + a[3] * b[3]};
}

// (1/t) [[1, r], [r, 1]] for light from the medium of admittance a into that of b.
field_matrix interface_from(Tcomplex a, Tcomplex b)
{
    // For admittances 1 and 1.5, r is -0.2 and t is 0.8, which gives 1.25 on the diagonal and
    // -0.25 beside it.
    const Tcomplex r = (a - b) / (a + b);
    const Tcomplex t = 2.0 * a / (a + b);
    return {1.0 / t, r / t, r / t, 1.0 / t};
}

}  // namespace field_transfer_matrices_unit
}  // namespace

void multiply_on_the_right(field_matrix& m, const field_matrix& x)
{
    m = field_transfer_matrices_unit::product(m, x);
}

double convert_to_wn(double x, uint8_t unit)
{
    using namespace field_transfer_matrices_unit;
    switch (unit) {
    case unit_nanometer:
        // 500 nm gives 20000 1/cm. The cutoff keeps zero and negative positions from reaching the
        // division.
        return x <= 1e-10 ? 1e10 : 1e7 / x;
    case unit_electronvolt:
        return x * 8065.452;
    case unit_micron:
        return x <= 1e-10 ? 1e10 : 1e4 / x;
    case unit_terahertz:
        return x / 0.02997925;
    default:
        return x;
    }
}

Tcomplex normal_wavevector_factor(Tcomplex epsilon, double incidence_epsilon_real, double sin2)
{
    Tcomplex q = std::sqrt(epsilon - incidence_epsilon_real * sin2);
    // The root is chosen so that exp(i k0 d q) cannot grow with the thickness d; the other sign
    // would turn absorption into gain.
    if (q.imag() < 0)
        q = -q;
    return q;
}

void field_transfer_matrices::build(std::span<const Tcomplex> epsilon, std::span<const float> thickness,
                                    double wavenumber, double angle, int32_t polarization, p_admittance admittance)
{
    using namespace field_transfer_matrices_unit;
    const size_t n = epsilon.size() < 2 || thickness.size() < epsilon.size() ? 0 : epsilon.size();
    // Resizing comes before the early return, so a stack that cannot be built also clears the
    // results of the previous one.
    q_.resize(n);
    partial_.resize(n);
    interface_.resize(n);
    reverse_interface_.resize(n);
    propagation_.resize(n);
    exit_side_depth_.resize(n);
    t_ = 0;
    k0_ = 2 * std::numbers::pi * wavenumber;
    if (n == 0)
        return;
    const double sine = std::sin(angle * std::numbers::pi / 180.0);
    const double sin2 = sine * sine;
    const double incidence_real = epsilon[0].real();
    for (size_t k = 0; k < n; ++k)
        q_[k] = normal_wavevector_factor(epsilon[k], incidence_real, sin2);
    const auto admittance_of = [&](size_t k) {
        if (polarization != p_polarization)
            return q_[k];
        return admittance == p_admittance::epsilon_over_q ? epsilon[k] / q_[k] : q_[k] / epsilon[k];
    };
    const field_matrix unit{1.0, 0.0, 0.0, 1.0};
    propagation_[0] = unit;
    for (size_t k = 1; k < n; ++k) {
        const Tcomplex phase = k0_ * double(k + 1 < n ? thickness[k] : 0.0f) * q_[k];
        propagation_[k] = {std::exp(Tcomplex(0, -1) * phase), 0.0, 0.0, std::exp(Tcomplex(0, 1) * phase)};
    }

    // T(N - 1) is the unit matrix; T(j) = I_j P_j+1 T(j + 1), with no propagation into the exit
    // halfspace.
    partial_[n - 1] = unit;
    interface_[n - 1] = unit;
    reverse_interface_[n - 1] = unit;
    exit_side_depth_[n - 1] = 0;
    exit_side_depth_[n - 2] = 0;
    // The unsigned index is tested before it is decremented, so the body runs from n - 2 down to 0
    // without wrapping.
    for (size_t j = n - 1; j-- > 0;) {
        const Tcomplex a = admittance_of(j);
        const Tcomplex b = admittance_of(j + 1);
        interface_[j] = interface_from(a, b);
        reverse_interface_[j] = interface_from(b, a);
        field_matrix next = partial_[j + 1];
        if (j + 1 < n - 1) {
            next = product(propagation_[j + 1], next);
            // With four entries and layer thicknesses d1 and d2, the depths of entries 2, 1 and 0
            // become 0, d2 and d1 + d2.
            exit_side_depth_[j] = exit_side_depth_[j + 1] + double(thickness[j + 1]);
        }
        partial_[j] = product(interface_[j], next);
    }
    t_ = std::abs(partial_[0][0]) == 0 ? Tcomplex(0, 0) : 1.0 / partial_[0][0];
}

int32_t field_transfer_matrices::index_of_layer(double z) const
{
    const int32_t n = count();
    if (z <= 0)
        return n - 1;
    // Entry k ends where the depth of entry k - 1 begins. With d1 = 3 and d2 = 2 in a stack of
    // four, z = 2 gives entry 2, z = 2.5 entry 1 and z = 6 entry 0.
    for (int32_t k = n - 2; k >= 1; --k)
        if (exit_side_depth_[static_cast<size_t>(k) - 1] >= z)
            return k;
    return 0;
}

void field_transfer_matrices::wave_amplitudes(double z, int32_t entry, Tcomplex& forward, Tcomplex& backward) const
{
    const auto j = static_cast<size_t>(entry);
    // The phase counts from the entry's boundary on the exit side, where the partial product
    // holds. Only its first column is needed, because no wave enters from the exit halfspace.
    const Tcomplex phase = k0_ * (z - exit_side_depth_[j]) * q_[j];
    const field_matrix& m = partial_[j];
    forward = std::exp(Tcomplex(0, -1) * phase) * m[0] * t_;
    backward = std::exp(Tcomplex(0, 1) * phase) * m[2] * t_;
}

double field_transfer_matrices::field_amplitude(double z, int32_t entry) const
{
    Tcomplex forward;
    Tcomplex backward;
    wave_amplitudes(z, entry, forward, backward);
    return std::abs(forward + backward);
}
