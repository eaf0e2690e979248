/*
 * Computes the absorption over depth in a layer stack and, from the same kind of matrices, how
 * strongly a wave starting inside the active layer leaves through either end. recalc_mode picks
 * the work: 0 builds the depth profile, 1 only the matrices, 2 only the amplitude factors of both
 * sides. calc_lists (mode 1) has to run before calc_T (mode 2), which returns zero otherwise. Both
 * paths share matrices, epsilon, angle and polarization, so a new depth profile makes another
 * calc_lists necessary.
 */
#include "spectra/pl_absorption_distribution.h"

#include "foundation/message_board.h"
#include "objects/model_flags.h"
#include "objects/type_name.h"
#include "spectra/collector_list.h"
#include "spectra/spectrum_object.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
namespace pl_absorption_distribution_unit {

constexpr double smallest_partial = 1e-8;
constexpr double grazing_cosine = 1e-10;

}  // namespace pl_absorption_distribution_unit
}  // namespace

TPL_Absorption_distribution::TPL_Absorption_distribution(QWidget* owner) : TAbsorption_distribution(owner)
{
    type_spec = type_name(QStringLiteral("PL Absorption distribution"));
    plotpara.title = QStringLiteral("PL Absorption distribution");
    backup_plotparas();
    setWindowTitle(QStringLiteral("Absorption distribution (PL)"));
    for (QLineEdit* editor : {angle_editor, z_min_editor, z_max_editor})
        editor->setEnabled(false);
    stack_label->setEnabled(false);
    polarization_box->setVisible(false);
}

void TPL_Absorption_distribution::clearlist()
{
    TAbsorption_distribution::clearlist();
    no_points = 0;
}

void TPL_Absorption_distribution::Update1Click()
{
    controls_to_parameters();
    parameters_to_controls();
    TAbsorption_distribution::Update1Click();
}

void TPL_Absorption_distribution::recalc()
{
    using namespace pl_absorption_distribution_unit;
    if (!layer_stack)
        return;
    // Mode 0 always prepares the layer list, mode 1 unless keep_prepared_list is set, and mode 2
    // never, since it works on the matrices mode 1 left.
    const bool prepare = recalc_mode == 0 || (recalc_mode == 1 && !keep_prepared_list);
    if (prepare) {
        if (!configuration_still_ok || !prepare_flipped_list())
            return;
        // clearlist sets no_points to zero, so the number is saved here, raised to at least 2, and
        // put back afterwards.
        const int32_t points = std::max(no_points, 2);
        clearlist();
        no_points = points;
        forget_dielectric_functions();
    } else if (recalc_mode == 1 && count() > 0) {
        clearlist();
    }
    const double wavenumber = convert_to_wn(spec_min, uint8_t(spec_unit));
    switch (recalc_mode) {
    case 0: {
        update_dielectric_functions(wavenumber);
        matrices.build(epsilon, thickness, wavenumber, angle, computed_polarization(), p_admittance::q_over_epsilon);
        // The matrices now belong to the depth profile, so calc_T must not take them for those of
        // calc_lists.
        lists_built_ = false;
        if (!fill_depth_values(wavenumber, low_transmission_reported))
            return;
        file_position(0, spec_min);
        finish_series();
        break;
    }
    case 1:
        update_dielectric_functions(wavenumber);
        matrices.build(epsilon, thickness, wavenumber, angle, computed_polarization(), p_admittance::q_over_epsilon);
        lists_built_ = matrices.count() > 0;
        computed = true;
        break;
    case 2:
        calc_rho_and_tau();
        break;
    default:
        break;
    }
}

float TPL_Absorption_distribution::depth_value(double z, double amplitude, double wavenumber)
{
    if (computed_polarization() != 1)
        return recompute(float(amplitude), wavenumber, z);
    const int32_t entry = std::min(calc_index_of_layer(z), matrices.count() - 1);
    Tcomplex forward;
    Tcomplex backward;
    matrices.wave_amplitudes(z, entry, forward, backward);
    const Tcomplex eps = epsilon[size_t(entry)];
    const Tcomplex q = matrices.q(entry);
    const double sine = std::sin(double(angle) * std::numbers::pi / 180.0);
    const double kx2 = epsilon[0].real() * sine * sine;
    const double incidence = (matrices.q(0) / epsilon[0]).real();
    if (incidence <= 0)
        return 0.0f;  // grazing incidence: no power enters
    const double k0 = 2 * std::numbers::pi * wavenumber;
    // The difference of the two waves gives the field component along the layers, their sum the
    // one across them. At angle 0 kx2 is 0 and only the first term remains; a layer without
    // imaginary epsilon yields 0.
    const double field = std::norm(q) * std::norm(forward - backward) + kx2 * std::norm(forward + backward);
    return float(k0 * eps.imag() * field / std::norm(eps) / incidence / 1e4);
}

// The parameters stay changed after the call; only recalc_mode goes back to 0, so that a later
// recalc computes the depth profile again.
void TPL_Absorption_distribution::calc_lists(float langle, float lwavenumber, int32_t lpol)
{
    polarization = lpol;
    angle = langle;
    spec_min = lwavenumber;
    spec_unit = spec_unit_type::wavenumber;
    recalc_mode = 1;
    recalc();
    recalc_mode = 0;
}

// Multiplies the matrices met on the way from lstart to lend, leaving out propagation inside both
// end layers. From 1 to 3 this is interface 1, propagation 2, interface 2; from 3 to 1 it is
// reverse interface 2, propagation 2, reverse interface 1. Equal indices give the identity.
field_matrix TPL_Absorption_distribution::calc_partial_transfer(int32_t lstart, int32_t lend) const
{
    field_matrix m{1.0, 0.0, 0.0, 1.0};
    const int32_t last = matrices.count() - 1;
    if (last < 1)
        return m;
    lstart = std::clamp(lstart, 0, last);
    lend = std::clamp(lend, 0, last);
    if (lstart < lend) {
        m = matrices.interface_matrix(lstart);
        for (int32_t k = lstart + 1; k < lend; ++k) {
            multiply_on_the_right(m, matrices.propagation_matrix(k));
            multiply_on_the_right(m, matrices.interface_matrix(k));
        }
    } else if (lend < lstart) {
        for (int32_t k = lstart - 1; k > lend; --k) {
            multiply_on_the_right(m, matrices.reverse_interface_matrix(k));
            multiply_on_the_right(m, matrices.propagation_matrix(k));
        }
        multiply_on_the_right(m, matrices.reverse_interface_matrix(lend));
    }
    return m;
}

void TPL_Absorption_distribution::calc_rho_and_tau()
{
    using pl_absorption_distribution_unit::smallest_partial;
    const auto amplitudes = [this](int32_t lend, Tcomplex& tau, Tcomplex& rho) {
        const field_matrix p = calc_partial_transfer(PL_active_layer, lend);
        // With no wave coming back from the far end, the first element gives the transmission and
        // the third the reflection: p[0] = 2 and p[2] = 1 give tau = 0.5 and rho = 0.5. A nearly
        // zero p[0] would blow up the division, so full transmission without reflection is used
        // instead.
        if (std::abs(p[0]) > smallest_partial) {
            tau = 1.0 / p[0];
            rho = p[2] / p[0];
        } else {
            tau = 1.0;
            rho = 0.0;
        }
    };
    amplitudes(0, PL_tau1, PL_rho1);
    amplitudes(matrices.count() - 1, PL_tau2, PL_rho2);
}

// The matrices are not rebuilt here, so wavenumber and polarization must be those given to the
// preceding calc_lists; the angle is taken from there.
float TPL_Absorption_distribution::calc_T(double z, float lwavenumber, int32_t lpol, bool reflectance)
{
    using namespace pl_absorption_distribution_unit;
    spec_min = lwavenumber;
    spec_unit = spec_unit_type::wavenumber;
    polarization = lpol;
    recalc_mode = 2;
    recalc();
    recalc_mode = 0;
    const int32_t count = matrices.count();
    if (!lists_built_ || PL_active_layer < 0 || PL_active_layer >= count || epsilon.size() < size_t(count))
        return 0.0f;
    const Tcomplex eps_a = epsilon[size_t(PL_active_layer)];
    const Tcomplex eps_e = epsilon[reflectance ? 0 : size_t(count - 1)];
    const double d = thickness[size_t(PL_active_layer)];
    const double sine = std::sin(double(angle) * std::numbers::pi / 180.0);
    const Tcomplex q_a = normal_wavevector_factor(eps_a, eps_e.real(), sine * sine);
    const Tcomplex ik0q = Tcomplex(0, 2 * std::numbers::pi * double(lwavenumber)) * q_a;
    const Tcomplex p1 = std::exp(ik0q * z);
    const Tcomplex p2 = std::exp(ik0q * (d - z));
    const Tcomplex p3 = std::exp(ik0q * d);
    // p3 is one crossing of the active layer, so the denominator sums the endless series of round
    // trips between its two boundaries.
    const Tcomplex denominator = 1.0 - PL_rho1 * PL_rho2 * p3 * p3;
    const Tcomplex f = reflectance ? (p1 + p2 * PL_rho2 * p3) * PL_tau1 / denominator
                                   : (p1 + p2 * PL_rho1 * p3) * PL_tau2 / denominator;
    const double n_e = c__imag_sqrt(eps_e).real();
    const double n_a = c__imag_sqrt(eps_a).real();
    // Snell's law turns the angle outside into the sine inside the active layer: 30 degrees with
    // n_e = 1.5 and n_a = 3 gives 0.25. The value 2 stands for a zero index and ends in the zero
    // result below.
    const double s = n_a == 0 ? 2.0 : sine * n_e / n_a;
    if (s >= 1)
        return 0.0f;
    const Tcomplex q_e = c__imag_sqrt(Tcomplex(eps_e.real() - n_a * n_a * s * s, eps_e.imag()));
    const double c_a = n_a * std::sqrt(1 - s * s);
    if (c_a <= grazing_cosine)
        return 0.0f;
    // Both results compare the power flow normal to the layers outside with that in the active
    // layer. For p polarization the flow goes with q / epsilon, which brings in n_a squared.
    if (lpol == 1)
        return float(n_a * n_a * std::norm(f) * (q_e / eps_e).real() / c_a);
    return float(std::norm(f) * q_e.real() / c_a);
}

float TPL_Absorption_distribution::calc_absorbance(float lz)
{
    // Needs the single spectrum of a mode 0 run; once calc_lists has emptied the list, this
    // reports the error and returns 0.
    if (count() != 1) {
        show_error_message(QStringLiteral("Something wrong in calc_absorbance"));
        return 0.0f;
    }
    return list->spectrum(0)->interpol(lz);
}

void TPL_Absorption_distribution::cleanup()
{
    // The matrices themselves stay; clearing the flag alone makes calc_T return zero until
    // calc_lists runs again.
    lists_built_ = false;
}
