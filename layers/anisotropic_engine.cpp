#include "layers/anisotropic_engine.h"

#include "layers/compute_r_t.h"
#include "layers/stack_arithmetic.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace anisotropic_engine_unit {

using Eigen::Matrix4cd;
using Eigen::Vector4cd;

// Growth of a phase factor beyond e^300 no longer changes a result: the light through such a
// layer is below e^-300 of what enters it.
constexpr double largest_growth = 300;
// Products are rescaled before they overflow; the scale is carried as its logarithm.
constexpr double rescale_above = 1e100;

// The matrices of one medium. Wave vectors are in units of 2 pi nu, which leaves every transfer
// matrix as it is (a common factor of the field rows cancels in D P D^-1).
struct medium_matrices {
    Matrix4cd d;
    Matrix4cd d_inv;
    Vector4cd kz;
    double thickness = 0;
};

Tcomplex unit_component(Tcomplex a, Tcomplex b, Tcomplex& other)
{
    double length = std::sqrt(squared_modulus(a) + squared_modulus(b));
    if (length < 1e-10) {
        a = b = Tcomplex{1, 0};
        length = std::sqrt(2.0);
    }
    other = b / length;
    return a / length;
}

// The inverse of [[a, b], [c, d]] into the rows and columns given; a singular block counts as one
// of determinant 1e-300.
void invert_block(Tcomplex a, Tcomplex b, Tcomplex c, Tcomplex d, Matrix4cd& inverse, int row_0, int row_1,
                  int column_0, int column_1)
{
    Tcomplex det = a * d - b * c;
    if (!(squared_modulus(det) > 1e-300))
        det = {1e-150, 0};
    inverse(row_0, column_0) = d / det;
    inverse(row_0, column_1) = -b / det;
    inverse(row_1, column_0) = -c / det;
    inverse(row_1, column_1) = a / det;
}

medium_matrices matrices_of(const anisotropic_medium& m, double kx)
{
    medium_matrices out;
    out.thickness = m.thickness;
    const double kx_2 = kx * kx;
    const Tcomplex a_x = m.epsilon_x - kx_2;
    const Tcomplex a_z = (m.anisotropic ? m.epsilon_z : m.epsilon_x) - kx_2;
    const Tcomplex kz_p = m.anisotropic
                              ? root_with_positive_imaginary_part(guarded_quotient(m.epsilon_x, m.epsilon_z) * a_z)
                              : root_with_positive_imaginary_part(a_x);
    const Tcomplex kz_s = root_with_positive_imaginary_part(a_x);
    out.kz << kz_p, -kz_p, kz_s, -kz_s;
    out.d.setZero();
    out.d_inv.setZero();
    // p-like modes: p = (A_z, 0, -kx kz) normalized, q = k x p = (0, kz px - kx pz, 0).
    for (int j = 0; j < 2; ++j) {
        const Tcomplex kz = out.kz(j);
        Tcomplex pz;
        const Tcomplex px = unit_component(a_z, -kx * kz, pz);
        out.d(0, j) = px;
        out.d(3, j) = kz * px - kx * pz;
    }
    // s-like modes: p = (0, 1, 0), q = (-kz, 0, kx).
    for (int j = 2; j < 4; ++j) {
        out.d(1, j) = 1;
        out.d(2, j) = -out.kz(j);
    }
    invert_block(out.d(0, 0), out.d(0, 1), out.d(3, 0), out.d(3, 1), out.d_inv, 0, 1, 0, 3);
    invert_block(out.d(1, 2), out.d(1, 3), out.d(2, 2), out.d(2, 3), out.d_inv, 2, 3, 1, 2);
    return out;
}

// D P D^-1 of a medium at a thickness, P = diag(exp(-i kz k0 d)).
Matrix4cd layer_matrix(const medium_matrices& m, double k0, double thickness, bool& cut_off)
{
    Vector4cd p;
    for (int j = 0; j < 4; j += 2) {
        const Tcomplex phase = m.kz(j) * (k0 * thickness);
        cut_off = cut_off || phase.imag() > largest_growth;
        const double growth = std::min(phase.imag(), largest_growth);
        p(j) = std::polar(std::exp(growth), -phase.real());
        p(j + 1) = std::polar(std::exp(-growth), phase.real());
    }
    return m.d * p.asDiagonal() * m.d_inv;
}

struct scaled_matrix {
    Matrix4cd m;
    double log_scale = 0;

    void times(const Matrix4cd& right)
    {
        m = m * right;
        const double largest = m.cwiseAbs().maxCoeff();
        if (largest > rescale_above) {
            m /= largest;
            log_scale += std::log(largest);
        }
    }
};

anisotropic_intensities intensities_of(const scaled_matrix& total, const medium_matrices& incidence,
                                       const medium_matrices& exit)
{
    const Matrix4cd& m = total.m;
    const double scale = std::exp(-2 * total.log_scale);
    const Tcomplex r_p = guarded_quotient(m(1, 0), m(0, 0));
    const Tcomplex r_s = guarded_quotient(m(3, 2), m(2, 2));
    // The p amplitudes as tangential fields: the x components of the unit vectors of the modes.
    const Tcomplex t_p = guarded_quotient(exit.d(0, 0), m(0, 0) * incidence.d(0, 0));
    const Tcomplex t_s = guarded_quotient(1.0, m(2, 2));
    return {squared_modulus(r_s), squared_modulus(t_s) * scale, squared_modulus(r_p), squared_modulus(t_p) * scale};
}

}  // namespace anisotropic_engine_unit

using namespace anisotropic_engine_unit;

void add_share(anisotropic_intensities& mean, const anisotropic_intensities& one, double weight)
{
    mean.refl_s += weight * one.refl_s;
    mean.trans_s += weight * one.trans_s;
    mean.refl_p += weight * one.refl_p;
    mean.trans_p += weight * one.trans_p;
}

double thickness_average_step(double wavenumber)
{
    if (wavenumber <= 60)
        return 0.005;
    if (wavenumber <= 600)
        return 0.0005;
    if (wavenumber <= 6000)
        return 0.00005;
    return 0.000005;
}

anisotropic_intensities anisotropic_transfer(const anisotropic_media& media, double wavenumber, double tangential)
{
    const size_t n = media.count();
    if (n < 2)
        return {};
    const double k0 = 2 * std::numbers::pi * wavenumber;
    const medium_matrices incidence = matrices_of(media.at(0), tangential);
    const medium_matrices exit = matrices_of(media.at(n - 1), tangential);
    bool cut_off = false;
    size_t averaged = 0;
    for (size_t l = 1; l + 1 < n; ++l)
        if (!media.at(l).coherent)
            averaged = l;

    scaled_matrix before{incidence.d_inv};
    for (size_t l = 1; l < (averaged ? averaged : n - 1); ++l) {
        const medium_matrices m = matrices_of(media.at(l), tangential);
        before.times(layer_matrix(m, k0, m.thickness, cut_off));
    }
    if (!averaged) {
        before.times(exit.d);
        anisotropic_intensities single = intensities_of(before, incidence, exit);
        single.phases_cut_off = cut_off;
        return single;
    }
    scaled_matrix after{Matrix4cd::Identity()};
    for (size_t l = averaged + 1; l + 1 < n; ++l) {
        const medium_matrices m = matrices_of(media.at(l), tangential);
        after.times(layer_matrix(m, k0, m.thickness, cut_off));
    }
    after.times(exit.d);
    const medium_matrices spread = matrices_of(media.at(averaged), tangential);
    const double step = thickness_average_step(wavenumber);
    anisotropic_intensities mean;
    for (int i = -50; i <= 50; ++i) {
        scaled_matrix total = before;
        total.times(layer_matrix(spread, k0, spread.thickness + i * step, cut_off));
        total.times(after.m);
        total.log_scale += after.log_scale;
        add_share(mean, intensities_of(total, incidence, exit), 1.0 / 101);
    }
    mean.phases_cut_off = cut_off;
    return mean;
}

anisotropic_medium medium_of(const flattened_layer& layer)
{
    const bool anisotropic = layer.type_id == layer_type::anisotropic_layer;
    const Tcomplex x{layer.re_epsilon, layer.im_epsilon};
    return {x, anisotropic ? Tcomplex{layer.re_epsilon2, layer.im_epsilon2} : x, layer.thickness, anisotropic,
            layer.coherent};
}

namespace anisotropic_engine_unit {

// A run of the flattened stack, from its upper medium down or from its lower medium up.
class flattened_run final : public anisotropic_media {
public:
    flattened_run(const flattened_stack& stack, int32_t lower, int32_t upper, bool from_upper)
        : stack_(stack), lower_(lower), upper_(upper), from_upper_(from_upper)
    {
    }
    size_t count() const override { return static_cast<size_t>(upper_ - lower_ + 1); }
    anisotropic_medium at(size_t position) const override
    {
        const int32_t index = from_upper_ ? upper_ - static_cast<int32_t>(position)
                                          : lower_ + static_cast<int32_t>(position);
        return medium_of(stack_.layers[static_cast<size_t>(index)]);
    }

private:
    const flattened_stack& stack_;
    int32_t lower_;
    int32_t upper_;
    bool from_upper_;
};

}  // namespace anisotropic_engine_unit

void anisotropic3_calculation(flattened_stack& stack, int32_t index_top, int32_t index_bottom, float wavenumber,
                              float angle, uint8_t polarization, double& refl, double& trans)
{
    anisotropic_run(stack, index_top, index_bottom, wavenumber, tangential_index(stack, angle), angle <= 90,
                    polarization, refl, trans);
}

void anisotropic_run(flattened_stack& stack, int32_t index_top, int32_t index_bottom, float wavenumber,
                     double tangential, bool from_upper, uint8_t polarization, double& refl, double& trans)
{
    if (index_top < 0 || index_top >= index_bottom || index_bottom > stack.last_index())
        return;
    const anisotropic_intensities v =
        anisotropic_transfer(flattened_run(stack, index_top, index_bottom, from_upper), wavenumber, tangential);
    if (v.phases_cut_off)
        report_numerical_limit(stack, numerical_limit::phase_cut_off);
    switch (polarization) {
    case 0:
        refl = v.refl_s;
        trans = v.trans_s;
        break;
    case 1:
        refl = v.refl_p;
        trans = v.trans_p;
        break;
    default:
        refl = (v.refl_s + v.refl_p) / 2;
        trans = (v.trans_s + v.trans_p) / 2;
        break;
    }
}

void older_anisotropic_result(const anisotropic_intensities& values, Tcomplex incidence_epsilon,
                              Tcomplex exit_epsilon, float angle, uint8_t polarization, float& refl, float& trans)
{
    const double theta = angle * (std::numbers::pi / 180);
    const double tangential = root_with_positive_imaginary_part(incidence_epsilon).real() * std::sin(theta);
    const Tcomplex incidence_n_gen = root_with_positive_imaginary_part(incidence_epsilon - tangential * tangential);
    const Tcomplex exit_n_gen = root_with_positive_imaginary_part(exit_epsilon - tangential * tangential);
    const double cosine = std::cos(theta);
    const auto factor = [&](uint8_t p) {
        return transmittance_factor(incidence_epsilon, incidence_n_gen, exit_epsilon, exit_n_gen, p, cosine);
    };
    switch (polarization) {
    case 0:
        refl = static_cast<float>(values.refl_s);
        trans = static_cast<float>(values.trans_s * factor(0));
        break;
    case 1:
        refl = static_cast<float>(values.refl_p);
        trans = static_cast<float>(values.trans_p * factor(1));
        break;
    case 2:
        refl = static_cast<float>((values.refl_s + values.refl_p) / 2);
        trans = static_cast<float>((values.trans_s * factor(0) + values.trans_p * factor(1)) / 2);
        break;
    default:
        break;
    }
}
