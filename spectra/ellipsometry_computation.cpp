// The computation of the ellipsometry spectrum: the ellipsometric quantities of the stack at every
// grid point (at one angle or averaged over the angle distribution), the pair of the spectrum type,
// the two formulas, the smoothing, the deviation from the measured pair and the axis texts; and
// the amplitude reflection coefficient of one coherent group (types 10 and 11).

#include "spectra/ellipsometry.h"

#include "foundation/user_dialogs.h"
#include "layers/compute_r_t.h"
#include "layers/layer_controller.h"
#include "objects/exchange/poi_tanpsi_cosdelta_spectra.h"
#include "objects/model_flags.h"
#include "spectra/spectra_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
namespace ellipsometry_computation_unit {

// Degrees per radian and radians per degree as the quantities are computed.
constexpr float degrees_per_radian = 1.0f / 0.017453292f;
constexpr float radians_per_degree = 0.017453292f;

struct axis_texts {
    const char* combined;
    const char* first;
    const char* second;
};

// By type 0 ... 5, then 10 and 11 at 6 and 7.
constexpr std::array<axis_texts, 8> texts{{
    {"tan |Y|, cos |D|", "tan |Y|", "cos |D|"},
    {"|Y|, |D|", "|Y|", "|D|"},
    {"sin(2|Y|)cos(|D|),sin(2|Y|)sin(|D|)", "sin(2|Y|)cos(|D|)", "sin(2|Y|)sin(|D|)"},
    {"-cos(2|Y|),sin(2|Y|)cos(|D|)", "-cos(2|Y|)", "sin(2|Y|)cos(|D|)"},
    {"tan |Y|, sin |D|", "tan |Y|", "sin |D|"},
    {"Pseudo n, pseudo k", "Pseudo n", "Pseudo k"},
    {"Amplitude refl. coeff. (s-pol)", "Amplitude refl. coeff. real part (s-pol)",
     "Amplitude refl. coeff. imaginary part (s-pol)"},
    {"Amplitude refl. coeff. (p-pol)", "Amplitude refl. coeff. real part (p-pol)",
     "Amplitude refl. coeff. imaginary part (p-pol)"},
}};

// An empty text gives a null tree, and that null is what the later code tests to see whether a
// formula exists. An absent formula therefore leaves its quantity as computed.
formula_tree parsed(const QString& text)
{
    return text.isEmpty() ? nullptr : FunktionsAnalyse(text);
}

}  // namespace ellipsometry_computation_unit
}  // namespace

// Types above 9 take the amplitude path, which applies the formulas but neither smooths nor
// computes a deviation. The other types go point by point from the ellipse of the stack to the
// pair of the type and then through the formulas. Each exit calls release_focus() before it
// returns, so a new early return has to do the same.
void TEllipsometry::recalc()
{
    update_angles();
    if (layer_stack)
        layer_stack->flip_stack = flip_stack;
    if (!configuration_still_ok) {
        release_focus();
        return;
    }
    if (spectrum_type > 9) {
        parse_ellipsometry_formulas();
        compute_amplitude_coefficients();
        release_focus();
        return;
    }
    if (!older_flattening_ready()) {
        release_focus();
        return;
    }
    parse_ellipsometry_formulas();
    const size_t n = size_t(std::max(no_points, 0));
    y_data.resize(n);
    delta_sim.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const float wn = wavenumber_from_point(int32_t(i));
        float t = 0.0f, c = 0.0f, s = 0.0f;
        stack_ellipse(*layer_stack, wn, t, c, s);
        set_point_quantities(i, t, c, s);
        apply_formulas(i, wn);
    }
    // The order matters here. The smoothing works on whole arrays, so the pair must be complete at
    // all points with its formulas applied, and the deviation then compares the smoothed pair with
    // the measured one.
    do_resolution_smoothing();
    compute_ellipsometric_deviation();
    data_changed = true;
    set_ellipsometry_axis_texts();
    release_focus();
}

void TEllipsometry::parse_ellipsometry_formulas()
{
    using ellipsometry_computation_unit::parsed;
    func = parsed(combining_formula.toUpper());
    func2 = parsed(formula2.toUpper());
    weight_func = parsed(weight_formula);
    weight2 = parsed(weight_formula2);
}

// Without a distribution, or with an empty one, the stack is computed once at incidence_angle.
// Otherwise the member incidence_angle itself steps through the angles and is put back at the end,
// because the next grid point takes it as its centre and the pseudo n, k conversion reads it.
void TEllipsometry::stack_ellipse(Tlayer_controller& stack, float wavenumber, float& tan_psi, float& cos_delta,
                                  float& sin_delta)
{
    const int32_t entries = use_angle_distribution ? angle_distribution->no_entries() : 0;
    if (entries == 0) {
        stack.calculate_ellipse(wavenumber, incidence_angle, tan_psi, cos_delta, sin_delta);
        return;
    }
    // The distribution averages tan Psi, cos Delta and sin Delta with its weights as they stand.
    angle_distribution->set_center_angle(incidence_angle);
    const float centre = incidence_angle;
    tan_psi = cos_delta = sin_delta = 0.0f;
    for (int32_t j = 1; j <= entries; ++j) {
        incidence_angle = angle_distribution->get_angle(j);
        // The side is decided anew for each angle, since a distribution can straddle 90 degrees:
        // an entry at 89 clears the flag and one at 91 sets it.
        stack.flip_stack = incidence_angle > 90.0f && incidence_angle <= 180.0f;
        float tj = 0.0f, cj = 0.0f, sj = 0.0f;
        stack.calculate_ellipse(wavenumber, incidence_angle, tj, cj, sj);
        const float w = angle_distribution->get_weight(j);
        // After the averaging, the squares of cosine and sine need not add up to 1. Weights of 0.5
        // on Delta 0 and Delta 180 give 0 for the cosine and practically 0 for the sine.
        tan_psi += w * tj;
        cos_delta += w * cj;
        sin_delta += w * sj;
    }
    incidence_angle = centre;
}

// The arc cosine covers 0 to 180 degrees only, so the sign of the sine selects the half circle. A
// cosine of 0 gives 90 degrees with a sine of 1 and 360 - 90 = 270 with a sine of -1.
void TEllipsometry::psi_delta_degrees(float tan_psi, float cos_delta, float sin_delta, float& psi, float& delta)
{
    using ellipsometry_computation_unit::degrees_per_radian;
    // Rounding, or weights adding up to more than 1, can carry the cosine past 1, where acos would
    // return NaN. A NaN cosine passes the clamp unchanged and ends as Delta 0 below.
    const float c = std::clamp(cos_delta, -1.0f, 1.0f);
    delta = std::acos(c) * degrees_per_radian;
    if (std::isnan(delta))
        delta = 0.0f;
    else if (sin_delta < 0)
        delta = 360.0f - delta;
    psi = std::atan(tan_psi) * degrees_per_radian;
}

void TEllipsometry::set_point_quantities(size_t i, float tan_psi, float cos_delta, float sin_delta)
{
    using namespace ellipsometry_computation_unit;
    // The detour through degrees and back can change the last bits against a plain arc tangent. A
    // tan Psi of 1 gives about 0.785, so sin(2 Psi) is 1 and the pair of type 2 becomes cos Delta
    // and sin Delta.
    const auto psi_radians = [tan_psi] { return std::atan(tan_psi) * degrees_per_radian * radians_per_degree; };
    switch (spectrum_type) {
    case psi_delta:
        psi_delta_degrees(tan_psi, cos_delta, sin_delta, y_data[i], delta_sim[i]);
        break;
    case sin_2psi_cos_sin_delta: {
        const float sin_2psi = std::sin(2.0f * psi_radians());
        y_data[i] = sin_2psi * cos_delta;
        delta_sim[i] = sin_2psi * sin_delta;
        break;
    }
    case cos_2psi_sin_2psi_cos_delta: {
        const float psi = psi_radians();
        y_data[i] = -std::cos(2.0f * psi);
        delta_sim[i] = std::sin(2.0f * psi) * cos_delta;
        break;
    }
    case tan_psi_sin_delta:
        y_data[i] = tan_psi;
        delta_sim[i] = sin_delta;
        break;
    case pseudo_n_k:
        // The conversion takes its angle in radians. With an angle distribution this is the centre
        // angle, which stack_ellipse() has restored by now.
        two_phase_pseudo_n_k(tan_psi, cos_delta, sin_delta, incidence_angle * std::numbers::pi_v<float> / 180.0f,
                             y_data[i], delta_sim[i]);
        break;
    default:
        y_data[i] = tan_psi;
        delta_sim[i] = cos_delta;
        break;
    }
}

void TEllipsometry::apply_formulas(size_t i, float wavenumber)
{
    if (!func && !func2)
        return;
    // This has to come before the evaluation, so that the formulas run after the list was updated
    // for the same wavenumber. With an owner that is not a spectra list the cast gives null and
    // the step is left out.
    if (auto* list = dynamic_cast<Tspectra_list*>(owner_widget()))
        list->update_spectrum_values_for_equations(this, wavenumber);
    apply_formula_pair(wavenumber, y_data[i], delta_sim[i]);
}

void TEllipsometry::apply_formula_pair(float wavenumber, float& first, float& second)
{
    // Both formulas see the pair as the type gave it.
    const float y = first;
    // The copies are needed because the first formula overwrites its target before the second one
    // runs. Two formulas that each return the other quantity turn (2, 3) into (3, 2) and not into
    // (3, 3).
    const float z = second;
    const auto value = [&](const formula_tree& formula) {
        return static_cast<float>(
            function_call_complete(formula.get(), wavenumber, y, z, 0, 0, 0, 0, d[0], d[1], d[2], d[3], d[4], d[5]));
    };
    if (func)
        first = value(func);
    if (func2)
        second = value(func2);
}

void TEllipsometry::do_resolution_smoothing()
{
    smooth_over_resolution(y_data);
    smooth_over_resolution(delta_sim);
}

void TEllipsometry::compute_ellipsometric_deviation()
{
    // Weights apply only when both formulas exist; a single one is ignored and the plain sum of
    // squares is used.
    const bool weighted = weight_func && weight2;
    const size_t n = std::min({size_t(std::max(no_points, 0)), y_data.size(), delta_sim.size()});
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const float wn = wavenumber_from_point(int32_t(i));
        const float d_psi = y_data[i] - psi_exp_interpol(wn);
        const float d_delta = delta_sim[i] - delta_exp_interpol(wn);
        if (weighted) {
            // The weights get the abscissa from xval() and the simulated value, while the measured
            // pair is looked up by wavenumber.
            const float x = xval(int32_t(i));
            const auto w1 = static_cast<float>(FunktionsBerechnung(weight_func.get(), x, y_data[i], 0, 0, 0));
            const auto w2 = static_cast<float>(FunktionsBerechnung(weight2.get(), x, delta_sim[i], 0, 0, 0));
            sum += w1 * (d_psi * d_psi) + w2 * (d_delta * d_delta);
        } else {
            sum += d_psi * d_psi + d_delta * d_delta;
        }
    }
    // The result is a mean over the grid points of both squared differences together, without a
    // root. Differences of 0.1 and 0.2 at every point give 0.01 + 0.04 = 0.05.
    fit_deviation = no_points > 0 ? sum / float(no_points) : 0.0f;
}

void TEllipsometry::compute_amplitude_coefficients()
{
    if (!parameters_ok() || !layer_stack || !layer_stack->prepare_layer_list_new()) {
        report_check_layer_parameters();
        return;
    }
    Tlayer_controller& stack = *layer_stack;
    flattened_stack& layers = stack.simple_layer_list;
    // A single coherent group has one complex amplitude for the whole stack. The list of spaces
    // must therefore be empty and there must be exactly one interface, the one that front() takes
    // below. On these returns the arrays keep their former content.
    if (!layers.space_list.empty()) {
        show_message(
            QStringLiteral("Computation of amplitude reflection coefficients can be done for completely coherent stacks "
                           "only.\n\rPlese remove all thick, incoherent layers from the stack definition!"));
        return;
    }
    if (layers.interface_list.size() != 1) {
        show_message(QStringLiteral("There must be exactly 1 interface. This is not the case - sorry, nothing computed."));
        return;
    }
    const uint8_t polarization = spectrum_type == s_amplitude_coefficient ? 0 : 1;
    const size_t n = size_t(std::max(no_points, 0));
    y_data.resize(n);
    delta_sim.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const float wn = wavenumber_from_point(int32_t(i));
        // The stack is prepared for this wavenumber before the amplitudes are computed from its
        // layer list. The two powers from compute_r_t() are not used further.
        stack.prepare_wavenumber_new(wn, incidence_angle);
        float r_power = 0.0f, t_power = 0.0f;
        stack.compute_r_t(wn, incidence_angle, 0, r_power, t_power);
        an_interface& group = layers.interface_list.front();
        Tcomplex r, t;
        coherent_refl_trans(layers, group.layer_index_top, group.layer_index_bottom, true, polarization, wn, r, t);
        group.ampl_refl_top = r;
        group.ampl_trans_top = t;
        // The pair is the real and the imaginary part of the reflected amplitude, so either can be
        // negative. The formulas then work on it as on any other pair.
        y_data[i] = static_cast<float>(r.real());
        delta_sim[i] = static_cast<float>(r.imag());
        apply_formulas(i, wn);
    }
    set_ellipsometry_axis_texts();
}

void TEllipsometry::set_ellipsometry_axis_texts()
{
    using ellipsometry_computation_unit::texts;
    size_t row = 0;
    // Types up to pseudo n, k index the table directly, and the s and p amplitude types go to the
    // rows from 6 on. Any other type leaves the axis texts as they are.
    if (spectrum_type <= pseudo_n_k)
        row = spectrum_type;
    else if (spectrum_type == s_amplitude_coefficient || spectrum_type == p_amplitude_coefficient)
        row = spectrum_type - s_amplitude_coefficient + 6;
    else
        return;
    if (plotpara_delta.frame_mode == 0) {
        plotpara.y_axis.text = QString::fromLatin1(texts[row].combined);
    } else {
        plotpara.y_axis.text = QString::fromLatin1(texts[row].first);
        plotpara_delta.y_axis.text = QString::fromLatin1(texts[row].second);
    }
}
