// The computation of the simulated spectrum: R and T of the stack at every grid point, the
// quantity of the spectrum type, the combining formula, the resolution smoothing and the axis
// title.

#include "spectra/spectrum_simulation.h"

#include "foundation/default_values.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/message_board.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "objects/model_flags.h"
#include "spectra/spectra_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {
namespace spectrum_computation_unit {

// Indexed by the numeric value of the spectrum type, so the order of the titles must follow the
// order of the type constants. set_y_axis_title checks the type against the size before it reads
// an entry, and decodes the text as UTF-8.
const std::array<const char*, 7> german_titles{"Reflexionsvermögen", "Transmissionsvermögen", "ATR", "Absorbanz",
                                               "Absorbanz (Refl)",   "1-R-T",                 "Rp/Rs"};

// Does nothing when no widget of the window has the focus. recalc calls it on each of its exits,
// the early ones included.
void clear_focus(QWidget& window)
{
    if (QWidget* focused = window.focusWidget())
        focused->clearFocus();
}

// R or T of a stored polarization other than s (0) and p (1): the mean of both, as the stack's
// point computation gives it.
float mean_of_polarizations(float s, float p)
{
    return static_cast<float>((static_cast<double>(s) + p) / 2);
}

// Whether the type's quantity reads R, T or both.
intensities intensities_read(uint8_t spectrum_type)
{
    // Types without a case of their own, among them ATR, the reflection absorbance and Rp/Rs, need
    // R alone and take the default.
    switch (spectrum_type) {
    case transmittance:
    case absorbance:
        return intensities::transmittance;
    case one_minus_r_minus_t:
        return intensities::both;
    default:
        return intensities::reflectance;
    }
}

// Whether the type's quantity is formed of s and p.
bool both_polarizations_read(uint8_t spectrum_type, uint8_t polarization_type)
{
    // Rp/Rs needs both polarizations whatever polarization type is stored; the other types need
    // both here only for the mixed polarization.
    return polarization_type == mixed_polarization || spectrum_type == rp_over_rs;
}

// At normal incidence s and p coincide: one polarization is computed and serves for both.
bool normal_incidence(float angle)
{
    // An exact comparison: an angle of 0.01 already counts as oblique, and both polarizations are
    // then computed.
    return angle == 0.0f || angle == 180.0f;
}

}  // namespace spectrum_computation_unit
}  // namespace

// The absorbances are decadic: T = 0.01 gives 2, and T = 0 gives infinity. Rp/Rs cannot be formed
// from one polarization and ends in the default, 0.
float single_polarization_value(uint8_t spectrum_type, float r, float t)
{
    switch (spectrum_type) {
    case reflectance:
    case atr:
        return r;
    case transmittance:
        return t;
    case absorbance:
        return -std::log10(t);
    case reflection_absorbance:
        return -std::log10(r);
    case one_minus_r_minus_t:
        return 1.0f - r - t;
    default:
        return 0.0f;
    }
}

// f is the share of s, and 1 - f that of p. The absorbances mix the intensities first and take the
// logarithm afterwards: f = 0.5, ts = 0.1 and tp = 0.001 give -log10(0.0505), about 1.30, where
// the mean of the two absorbances would be 2. Rp/Rs does not depend on f.
float mixed_polarization_value(uint8_t spectrum_type, float f, float rs, float ts, float rp, float tp)
{
    switch (spectrum_type) {
    case reflectance:
    case atr:
        return f * rs + (1.0f - f) * rp;
    case transmittance:
        return f * ts + (1.0f - f) * tp;
    case absorbance:
        return -std::log10(f * ts + (1.0f - f) * tp);
    case reflection_absorbance:
        return -std::log10(f * rs + (1.0f - f) * rp);
    case one_minus_r_minus_t:
        return f * (1.0f - rs - ts) + (1.0f - f) * (1.0f - rp - tp);
    case rp_over_rs:
        return rp / rs;
    default:
        return 0.0f;
    }
}

// Each step works on the results of the one before: r_t_ is filled from the stack, y_data is
// formed from r_t_, then changed in place by the formula and the smoothing, and compared with the
// measurement last. On the two early exits y_data and the deviation keep their previous values.
void TSpectrum_simulation::recalc()
{
    using namespace spectrum_computation_unit;
    update_angles();
    if (!configuration_still_ok) {
        clear_focus(*this);
        return;
    }
    // The tests run from left to right, so the stack is touched only when it exists and the
    // parameters are in order. Its layer list has to be prepared before compute_stack_r_t uses it.
    if (!parameters_ok() || !layer_stack || !layer_stack->prepare_layer_list_new()) {
        report_check_layer_parameters();
        clear_focus(*this);
        return;
    }
    // Comes before the computation because func is used below on the point values and weight_func
    // in compute_point_deviation.
    parse_formulas();
    compute_stack_r_t();
    compute_point_values();
    if (func)
        apply_combining_formula(dynamic_cast<Tspectra_list*>(owner_widget()));
    // Smooths after the combining formula, so the formula works on unsmoothed values, and before
    // the deviation, so the smoothed curve is the one compared with the measurement.
    do_resolution_smoothing();
    compute_point_deviation();
    data_changed = true;
    set_y_axis_title();
    // Replaces the mean deviation that compute_point_deviation has just stored in fit_deviation;
    // difference_data stays as that call left it.
    if (interval_amplitude_fit)
        fit_deviation = interval_amplitude_deviation();
    clear_focus(*this);
}

void TSpectrum_simulation::release_focus()
{
    spectrum_computation_unit::clear_focus(*this);
}

// The same preconditions as in recalc, but with the layer list prepared by
// prepare_layer_list(true). On failure the user is told here, so a caller needs only the result.
bool TSpectrum_simulation::older_flattening_ready()
{
    if (parameters_ok() && layer_stack && layer_stack->prepare_layer_list(true))
        return true;
    report_check_layer_parameters();
    return false;
}

void TSpectrum_simulation::report_check_layer_parameters()
{
    // With popups switched off the text goes to the message board. In a popup the translation
    // takes precedence over the language number, and the built-in German text serves only when
    // translations are off.
    const QString text = QStringLiteral("Check layer parameters");
    if (!show_error_message_popups)
        message_board_message(translate(text));
    else if (use_translations)
        show_message(translate(text));
    else if (language == 2)
        show_message(QStringLiteral("Überprüfen Sie bitte den Schichtaufbau!"));
    else
        show_message(text);
}

// Each old function is released before its formula is parsed again, and an empty formula is not
// parsed. Without with_penalty_shape the penalty function of an earlier call is dropped as well.
void TSpectrum_simulation::parse_formulas(bool with_penalty_shape)
{
    delete_function(func);
    if (!combining_formula.isEmpty())
        func = FunktionsAnalyse(combining_formula);
    delete_function(weight_func);
    if (!weight_formula.isEmpty())
        weight_func = FunktionsAnalyse(weight_formula);
    delete_function(penalty_shape_func);
    if (with_penalty_shape && !penalty_shape_formula.isEmpty())
        penalty_shape_func = FunktionsAnalyse(penalty_shape_formula);
    // compute_point_deviation goes by this flag: when it is set, the penalty function takes the
    // place of the squared difference.
    penalty_shape_flag = with_penalty_shape && !penalty_shape_formula.isEmpty();
}

void TSpectrum_simulation::update_wavenumbers()
{
    const size_t n = size_t(std::max(no_points, 0));
    // The points are kept as long as their number, the grid and the unit are unchanged. The unit
    // has to be compared too, because the same grid numbers stand for other wavenumbers in another
    // unit.
    if (wavenumbers_.size() == n && same_grid(grid(), wavenumbers_grid_) && spectral_unit == wavenumbers_unit_)
        return;
    wavenumbers_.resize(n);
    for (size_t i = 0; i < n; ++i)
        wavenumbers_[i] = wavenumber_from_point(int32_t(i));
    wavenumbers_grid_ = grid();
    wavenumbers_unit_ = spectral_unit;
    // The generation is passed along with the points to polarization_positions_ and
    // measured_positions_, so it has to change whenever the points are refilled.
    ++wavenumbers_generation_;
}

r_t_request TSpectrum_simulation::r_t_read() const
{
    using namespace spectrum_computation_unit;
    const bool both = both_polarizations_read(spectrum_type, polarization_type);
    // Starts from both polarizations, which is also what a stored polarization other than 0 and 1
    // needs for its mean. Type 1 with absorbance narrows this to p and transmittance; type 1 with
    // Rp/Rs keeps both. The shortcut for normal incidence is left out with an angle distribution,
    // whose entries have angles of their own.
    r_t_request request{polarizations::both, intensities_read(spectrum_type)};
    if (polarization_type == 0 && !both)
        request.polarization = polarizations::s;
    else if (polarization_type == 1 && !both)
        request.polarization = polarizations::p;
    else if (both && !use_angle_distribution && normal_incidence(incidence_angle))
        request.polarization = polarizations::s;
    return request;
}

void TSpectrum_simulation::compute_stack_r_t()
{
    // Comes first: the stack is prepared for these wavenumbers, and n is their number.
    update_wavenumbers();
    const size_t n = wavenumbers_.size();
    Tlayer_controller& stack = *layer_stack;
    stack.prepare_spectrum(wavenumbers_, incidence_angle);
    const std::optional<Tcomplex> incidence_epsilon =
        spectrum_type == atr ? std::optional<Tcomplex>(Tcomplex(atr_n, 0.0)) : std::nullopt;
    const r_t_request request = r_t_read();
    // A distribution without entries counts as none, and the single incidence angle is computed
    // instead of a sum that would stay zero.
    const int32_t entries = use_angle_distribution ? angle_distribution->no_entries() : 0;
    if (entries == 0) {
        stack.compute_r_t_spectrum(incidence_angle, r_t_, incidence_epsilon, request);
        // Both polarizations read at normal incidence, where s serves for p.
        if (request.polarization == polarizations::s
            && spectrum_computation_unit::both_polarizations_read(spectrum_type, polarization_type)) {
            // compute_both_polarization_values reads all four rows, so the p rows have to be
            // filled although only s was requested.
            r_t_.refl_p = r_t_.refl_s;
            r_t_.trans_p = r_t_.trans_s;
        }
        return;
    }
    // The weights are summed as they stand, entry by entry in list order at every point.
    angle_distribution->set_center_angle(incidence_angle);
    // Sizes the sums and clears what an earlier computation left, since the loop below only adds.
    for (std::vector<float>* sum : {&r_t_.refl_s, &r_t_.trans_s, &r_t_.refl_p, &r_t_.trans_p})
        sum->assign(n, 0.0f);
    // The entries are numbered from 1. With weights of 0.5 each, R of 0.2 and 0.4 at a point adds
    // up to 0.3; weights that sum to 2 would double the result.
    for (int32_t j = 1; j <= entries; ++j) {
        stack.compute_r_t_spectrum(angle_distribution->get_angle(j), angle_r_t_, incidence_epsilon, request);
        const float weight = angle_distribution->get_weight(j);
        // Adds up all four rows whatever was requested, so each row of angle_r_t_ must hold at
        // least n values.
        for (size_t i = 0; i < n; ++i) {
            r_t_.refl_s[i] += weight * angle_r_t_.refl_s[i];
            r_t_.trans_s[i] += weight * angle_r_t_.trans_s[i];
            r_t_.refl_p[i] += weight * angle_r_t_.refl_p[i];
            r_t_.trans_p[i] += weight * angle_r_t_.trans_p[i];
        }
    }
}

void TSpectrum_simulation::compute_point_values(bool without_rp_over_rs)
{
    // The methods called below take their number of points from y_data, so it is sized first. With
    // without_rp_over_rs an Rp/Rs spectrum is set to zero and r_t_ is not read.
    y_data.resize(wavenumbers_.size());
    if (without_rp_over_rs && spectrum_type == rp_over_rs)
        std::fill(y_data.begin(), y_data.end(), 0.0f);
    else if (spectrum_computation_unit::both_polarizations_read(spectrum_type, polarization_type))
        compute_both_polarization_values();
    else
        compute_single_polarization_values();
}

void TSpectrum_simulation::compute_single_polarization_values()
{
    using spectrum_computation_unit::mean_of_polarizations;
    const r_t_spectrum& v = r_t_;
    // R or T of s or p as they are: a copy.
    const bool r_read = spectrum_type == reflectance || spectrum_type == atr;
    // The absorbances and 1-R-T cannot take this way because their values have to be calculated,
    // nor can the mean polarization, which needs two rows.
    if ((r_read || spectrum_type == transmittance) && (polarization_type == 0 || polarization_type == 1)) {
        const std::vector<float>& s_row = r_read ? v.refl_s : v.trans_s;
        const std::vector<float>& p_row = r_read ? v.refl_p : v.trans_p;
        std::copy_n((polarization_type == 0 ? s_row : p_row).begin(), y_data.size(), y_data.begin());
        return;
    }
    // r_at and t_at give R and T at a point for the chosen polarization. The type is tested once
    // outside the loops, and only types that need a formula call single_polarization_value.
    const auto fill = [this](auto r_at, auto t_at) {
        // R and T as they are without a call per point.
        if (spectrum_type == reflectance || spectrum_type == atr) {
            for (size_t i = 0; i < y_data.size(); ++i)
                y_data[i] = r_at(i);
        } else if (spectrum_type == transmittance) {
            for (size_t i = 0; i < y_data.size(); ++i)
                y_data[i] = t_at(i);
        } else {
            for (size_t i = 0; i < y_data.size(); ++i)
                y_data[i] = single_polarization_value(spectrum_type, r_at(i), t_at(i));
        }
    };
    // In the last case the mean is taken of R and T before the quantity is formed, so an
    // absorbance is the logarithm of the mean and not the mean of two logarithms.
    if (polarization_type == 0)
        fill([&v](size_t i) { return v.refl_s[i]; }, [&v](size_t i) { return v.trans_s[i]; });
    else if (polarization_type == 1)
        fill([&v](size_t i) { return v.refl_p[i]; }, [&v](size_t i) { return v.trans_p[i]; });
    else
        fill([&v](size_t i) { return mean_of_polarizations(v.refl_s[i], v.refl_p[i]); },
             [&v](size_t i) { return mean_of_polarizations(v.trans_s[i], v.trans_p[i]); });
}

void TSpectrum_simulation::compute_both_polarization_values()
{
    // Brings the positions of the wavenumbers on the polarization field's grid up to date; value
    // reads the fraction at these positions in the loop, so this has to come first.
    polarization_positions_.update(wavenumbers_, wavenumbers_generation_, polarization_field->grid(),
                                   polarization_field->spectral_unit, polarization_field->y_data.size());
    const std::span<const float> fraction = polarization_field->y_data;
    for (size_t i = 0; i < y_data.size(); ++i) {
        const float rs = r_t_.refl_s[i], ts = r_t_.trans_s[i], rp = r_t_.refl_p[i], tp = r_t_.trans_p[i];
        const float f = polarization_positions_.value(fraction, i);
        y_data[i] = mixed_polarization_value(spectrum_type, f, rs, ts, rp, tp);
    }
}

void TSpectrum_simulation::apply_combining_formula(Tspectra_list* list)
{
    // Works in place: the formula receives the point's own value, the reference and the
    // measurement at the same wavenumber and the six parameters d. The list is updated for that
    // wavenumber before the formula is evaluated.
    for (size_t i = 0; i < wavenumbers_.size(); ++i) {
        const float wn = wavenumbers_[i];
        if (list)
            list->update_spectrum_values_for_equations(this, wn);
        y_data[i] = static_cast<float>(function_call_complete(func.get(), wn, y_data[i], 0, 0, 0,
                                                              reference_field->interpol(wn), experiment->interpol(wn),
                                                              d[0], d[1], d[2], d[3], d[4], d[5]));
    }
}

void TSpectrum_simulation::do_resolution_smoothing()
{
    smooth_over_resolution(y_data);
}

// A moving average over 2h + 1 points, where h is half the resolution expressed in grid points.
void TSpectrum_simulation::smooth_over_resolution(std::vector<float>& values) const
{
    // Half widths beyond this are no resolution but a wrong entry.
    constexpr long double widest_half_width = 1e7L;
    // Without a resolution the half width is 0 (or NaN on an empty range): nothing to smooth.
    if (no_points < 1 || values.empty() || resolution == 0)
        return;
    // A resolution of 8 on a range from 400 to 4400 with 2000 points gives 4 / 4000 * 2000 = 2, a
    // window of five points.
    const long double exact_half_width =
        static_cast<long double>(resolution) * 0.5L / (static_cast<long double>(max) - min) * no_points;
    // Below 1.5 it rounds to 1 or less; most spectra have no resolution, and the rounding is slow.
    if (!(exact_half_width >= 1.5L))
        return;
    const long double half_width = std::nearbyint(exact_half_width);
    if (half_width > widest_half_width)
        return;
    const auto h = size_t(half_width);
    const size_t n = values.size();
    // The work copy is extended by h repeats of the first and the last value, so that every window
    // is full. With h = 2 the values 1 2 3 4 5 become 1 1 1 2 3 4 5 5 5, and the first result is 8
    // / 5 = 1.6.
    std::vector<float> work(n + 2 * h);
    std::fill_n(work.begin(), h, values.front());
    std::copy(values.begin(), values.end(), work.begin() + ptrdiff_t(h));
    std::fill_n(work.begin() + ptrdiff_t(h + n), h, values.back());
    const auto window = float(2 * h + 1);
    // Reads only the work copy, so values already smoothed do not enter later windows. Each sum is
    // formed afresh and carries no rounding error from point to point.
    for (size_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (size_t k = i; k <= i + 2 * h; ++k)
            sum += work[k];
        values[i] = sum / window;
    }
}

void TSpectrum_simulation::set_y_axis_title()
{
    using spectrum_computation_unit::german_titles;
    // Leaves a title entered by the user or set elsewhere untouched when automatic titles are off.
    if (spectrum_type == no_quantity || skip_automatic_graphics_title_generation)
        return;
    const QString type_text = spectrum_type_text(spectrum_type);
    QString title;
    if (use_translations)
        title = translate(type_text);
    else if (language == 1)
        title = type_text;
    else if (language == 2 && spectrum_type < german_titles.size())
        title = QString::fromUtf8(german_titles[spectrum_type]);
    else
        return;
    // Marks a curve changed by the combining formula: in front of the title for translations and
    // language 1, behind it in German. Rp/Rs keeps its plain title even with a formula.
    if (func && spectrum_type != rp_over_rs) {
        if (use_translations)
            title = translate(QStringLiteral("Modified ")) + title;
        else if (language == 1)
            title = QStringLiteral("Modified ") + title;
        else
            title += QStringLiteral(" (modifiziert)");
    }
    plotpara.y_axis.text = title;
}
