/*
 * Computes the U-value of a glazing as the reciprocal of its summed surface, gap and pane
 * resistances, and stores, loads and edits the parameters. compute() flattens the stack, splits it
 * into gas gaps and pane groups, settles the emissivities, derives the gap conductances and adds
 * up the resistances; each step reads member arrays filled by the one before. Gaps and groups
 * count from 1 at the top of the stack: gap k lies between groups k and k + 1 and between surfaces
 * 2k - 1 and 2k, while surfaces 0 and 2n + 1 are the outer faces. Storing and loading must keep
 * the same field order and thresholds.
 */
#include "integral_quantities/u_value.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "integral_quantities/u_parameter_dialog.h"
#include "layers/layer_controller.h"
#include "spectra/spectrum_simulation.h"

#include <QStringList>

#include <cmath>

namespace {
namespace u_value_unit {

// Generations above which the stream holds these fields.
constexpr long double coefficients_above = 3.0L;
constexpr long double kelvin_flag_above = 3.01L;
constexpr long double tilt_angle_above = 3.17L;
constexpr long double emissivity_arrays_above = 3.29L;
constexpr long double inside_emissivity_above = 3.33L;
constexpr long double rules_2011_above = 3.54L;
constexpr long double tilt_formula_above = 4.07L;

// The wavenumbers (1/cm) of the 30 wavelengths of the normal-emissivity method, 5.5 to 50 um.
constexpr std::array<float, 30> emissivity_wavenumbers{
    1818.1818f, 1492.5374f, 1351.3513f, 1234.5679f, 1162.7906f, 1086.9565f, 1030.9279f, 980.39215f,
    934.57947f, 884.95575f, 847.45764f, 806.4516f,  775.1938f,  740.7407f,  704.22534f, 675.67566f,
    641.02563f, 613.49695f, 581.3953f,  552.4862f,  520.8333f,  492.61084f, 460.8295f,  429.18454f,
    396.8254f,  361.01083f, 323.6246f,  280.11203f, 227.79044f, 200.0f};

// compute_hi_he divides by the same number, written there as a literal, so an inner surface with
// this default gives the standard hi of 7.7 or 8.0.
constexpr float default_emissivity = 0.837f;

// A layer of the flattened stack that the glazing counts as thick: incoherent, a plate described
// by measured spectra, or an inverted measured coating standing for such a plate.
bool is_measured_plate(const flattened_layer& layer)
{
    // An inverted coating counts only if it was a measured plate before the inversion.
    return layer.type_id == layer_type::plate_measured
           || (layer.type_id == layer_type::inverted_measured_coating
               && layer.original_type_id == layer_type::plate_measured);
}

QString millimetres(float metres)
{
    return single_to_string(metres * 1000.0f, 3, 1);
}

class u_value_factory_of_integral_quantities final : public u_value_factory {
public:
    // The new quantity is tied to its spectrum and hides the choice to take emissivities from the
    // spectrum, because it is itself made to serve as the spectrum's own U-value.
    std::unique_ptr<spectrum_u_value> create(generic_keldo_object& spectrum) override
    {
        auto own = std::make_unique<u>();
        own->the_spectrum_object = &spectrum;
        own->spec_list = nullptr;
        own->show_take_emi_button = false;
        return own;
    }
};

}  // namespace u_value_unit
}  // namespace

u::u()
{
    type_spec.assign(QStringLiteral("U"));
    // The emissivities must be filled before compute_hi_he reads the inner one. That call then
    // replaces the two values set below: with the defaults it gives 7.7 and 25.
    initialize_eps();
    hi = 8.0f;
    he = 23.0f;
    hi_he_2011 = true;
    compute_hi_he();
    pane[1] = QStringLiteral("Group 1");
}

void u::initialize_eps()
{
    eps.fill(u_value_unit::default_emissivity);
    compute_eps.fill(true);
}

void u::compute_tilt_angle()
{
    // An empty formula leaves the angle as entered. Otherwise the formula is parsed again at every
    // compute() and evaluated with all its variables at 0.
    if (tilt_angle_formula.isEmpty())
        return;
    const formula_tree tree = FunktionsAnalyse(tilt_angle_formula);
    tilt_angle = static_cast<float>(FunktionsBerechnungImproved(tree.get(), 0, 0, 0, 0, 0));
}

TSpectrum_simulation* u::spectrum_with_stack() const
{
    auto* simulation = dynamic_cast<TSpectrum_simulation*>(the_spectrum_object.get());
    // Null stands both for an object that is not a simulation and for a simulation without a layer
    // stack, so callers need one test.
    return simulation && simulation->layer_stack ? simulation : nullptr;
}

bool u::read_glazing(Tlayer_controller& stack)
{
    using u_value_unit::is_measured_plate;
    const flattened_stack& list = stack.simple_layer_list;
    space_count = list.no_incoherent_layers;
    pane_count = 1;
    // The walk runs from the top of the stack downwards and leaves out the first and last entries.
    // Coherent films are skipped, so they add no resistance and do not move the index.
    for (int32_t i = list.last_index() - 1; i >= 1; --i) {
        const flattened_layer& layer = list.layers[static_cast<size_t>(i)];
        simple_layer* entry = layer.entry;
        const bool measured_plate = is_measured_plate(layer);
        if (!entry || (layer.coherent && !measured_plate))
            continue;
        // A measured plate does not lower the count, so space_count at a gas layer still names the
        // interface group just below that gap, which get_eps relies on.
        if (!measured_plate)
            --space_count;
        if (!entry->is_gas_layer()) {
            add_to_pane_group(pane_count, *entry, layer.thickness);
            continue;
        }
        // The test comes before the increment, so no array is indexed beyond max_gaps and the gap
        // that is one too many is not recorded.
        if (gas_count == max_gaps) {
            show_error_message(QStringLiteral("Error: The glazing has more than 50 gas gaps; its thermal values "
                                              "cannot be computed!"));
            return false;
        }
        ++gas_count;
        gas_u[size_t(gas_count)] = space_count;
        take_gas(gas_count, *entry, i, layer.thickness * 0.01f);
        ++pane_count;
        pane[size_t(pane_count)] = QStringLiteral("Group ") + QString::number(pane_count);
        // Clears what an earlier computation left in this group. Group 1 has no gap before it and
        // is cleared in compute().
        start_pane_group(pane_count);
    }
    return true;
}

void u::start_pane_group(int32_t j)
{
    d_u[size_t(j)] = 0.0f;
}

void u::add_to_pane_group(int32_t j, simple_layer& layer, float thickness_cm)
{
    // The thickness arrives in cm: 0.4 cm at a conductivity of 1 W/(m K) adds 0.004 m²K/W.
    d_u[size_t(j)] += thickness_cm * 0.01f / layer.external_thermal_conductivity;
}

void u::take_emissivities(TSpectrum_simulation& spectrum)
{
    // Covers surfaces 0 to 2n + 1, so one gap uses four entries; the rest stay untouched.
    const size_t used = size_t(2 * gas_count + 2);
    if (take_emissivity_settings_from_spectrum)
        if (const auto* own = dynamic_cast<const u*>(spectrum.my_u_value.get()); own && own != this) {
            std::copy_n(own->eps.begin(), used, eps.begin());
            std::copy_n(own->compute_eps.begin(), used, compute_eps.begin());
        }
    // Runs after the copy, so the copied flags decide: surfaces marked as computed are worked out
    // from the current stack, fixed ones keep the copied value. It needs gas_count and gas_u from
    // read_glazing.
    for (size_t p = 0; p < used; ++p)
        if (compute_eps[p])
            eps[p] = get_eps(int32_t(p), spectrum);
}

// The width is in metres. The unnamed parameter receives the layer's list index and is not used
// here.
void u::take_gas(int32_t gap, simple_layer& layer, int32_t, float width)
{
    const auto k = static_cast<size_t>(gap);
    rho_u[k] = layer.density();
    mu_u[k] = layer.dynamic_viscosity();
    lambda_u[k] = layer.thermal_conductivity();
    c_u[k] = layer.specific_heat();
    s_u[k] = width;
    gas[k] = layer.material_name() + QStringLiteral("  (") + u_value_unit::millimetres(width) + QStringLiteral(" mm)");
}

float u::get_eps(int32_t position, TSpectrum_simulation& spectrum)
{
    Tlayer_controller& stack = *spectrum.layer_stack;
    const flattened_stack& list = stack.simple_layer_list;
    const int32_t groups = static_cast<int32_t>(list.interface_list.size());
    int32_t group = -1;
    float angle = 0.0f;
    // Picks the interface group and the side from which the surface is seen. With one gap, four
    // groups and gas_u[1] = 1, positions 0 to 3 give group 3 from above, 2 from below, 1 from
    // above and 0 from below.
    if (position == 0) {
        group = groups - 1;
    } else if (position == 2 * gas_count + 1) {
        group = 0;
        angle = 180.0f;
    } else if (position > 0 && position <= 2 * gas_count) {
        const int32_t k = (position + 1) / 2;
        const int32_t g = gas_u[static_cast<size_t>(k)];
        group = position % 2 == 1 ? g + 1 : g;
        angle = position % 2 == 1 ? 180.0f : 0.0f;
    }
    // A position outside the glazing yields 0, which gap_conductance takes as a face without
    // radiation exchange.
    if (group < 0 || group >= groups)
        return 0.0f;
    float sum = 0.0f;
    for (const float wavenumber : u_value_unit::emissivity_wavenumbers) {
        stack.prepare_wavenumber_new(wavenumber, 0.0f);
        float refl = 0.0f;
        float trans = 0.0f;
        stack.compute_partial_r_t(group, group, wavenumber, angle, 0, refl, trans);
        sum += refl;
    }
    // The transmittance is left out, so the surface counts as opaque at these wavelengths:
    // reflectances summing to 3.3 over the 30 points mean a normal emissivity of 0.89 before the
    // conversion.
    return effective_emissivity(1.0f - sum / 30.0f);
}

void u::gap_conductance(int32_t gap)
{
    float a_coefficient = 0.0f;
    float n_exponent = 0.0f;
    get_a_n(tilt_angle, a_coefficient, n_exponent);
    // Convection needs the warm side below or, at 90 degrees, the inside warmer. Otherwise a
    // coefficient of 0 holds the Nusselt number at 1, pure conduction.
    const bool convects = (tilt_angle <= 90.0f && ti > ta) || (tilt_angle > 90.0f && ta > ti);
    gap_conductance(gap, std::fabs(dt_u[size_t(gap)]), convects ? a_coefficient : 0.0f, n_exponent);
}

void u::gap_conductance(int32_t gap, float dt, float a_coefficient, float n_exponent)
{
    const auto k = static_cast<size_t>(gap);
    const float tm = (ti + ta) / 2.0f;
    const float mu_2_tm = mu_u[k] * mu_u[k] * tm;
    const float gr = mu_2_tm > 0.0f ? 9.81f * s_u[k] * s_u[k] * s_u[k] * dt * rho_u[k] * rho_u[k] / mu_2_tm : 0.0f;
    const float gr_pr = lambda_u[k] > 0.0f ? gr * (mu_u[k] * c_u[k] / lambda_u[k]) : 0.0f;
    // The Nusselt number does not fall below 1, since still gas conducts anyway. With 0.035 and
    // 0.38, the values for a vertical gap, convection adds something only above a product of
    // roughly 6800. The sign test also keeps the logarithm defined.
    const float nu = a_coefficient > 0.0f && gr_pr > 0.0f
                         ? std::max(1.0f, a_coefficient * std::exp(n_exponent * std::log(gr_pr)))
                         : 1.0f;
    hg_u[k] = s_u[k] > 0.0f ? nu * lambda_u[k] / s_u[k] : 0.0f;
    // A face that does not emit exchanges no radiation across the gap.
    const float e_1 = eps[2 * k - 1];
    const float e_2 = eps[2 * k];
    const float sum = ti + ta;
    // The cube over 8 is the mean temperature cubed, and 2.268e-7 is four times the
    // Stefan-Boltzmann constant. At a mean of 283 K and two faces of 0.837 this gives about 3.7
    // W/(m²K).
    hr_u[k] = e_1 > 0.0f && e_2 > 0.0f ? sum * sum * sum * 2.268e-7f / 8.0f / (1.0f / e_2 + 1.0f / e_1 - 1.0f) : 0.0f;
}

void u::gap_conductances_and_lambda_values()
{
    const int32_t n = gas_count;
    for (int32_t k = 1; k <= n; ++k) {
        // The split starts even, as the conductances depend on the differences and the differences
        // on the conductances. Requires at least one gap.
        dt_u[size_t(k)] = (ti - ta) / float(n);
        gap_conductance(k);
        h_gas_u[size_t(k)] = hr_u[size_t(k)] + hg_u[size_t(k)];
    }
    // Each pass shares the total difference out in proportion to the gap resistances, then renews
    // the conductances: resistances of 0.2 and 0.1 turn 15 K into 10 K and 5 K. A single gap
    // carries the whole difference and needs no passes.
    if (n > 1)
        for (int pass = 0; pass < 4; ++pass) {
            float s = 0.0f;
            for (int32_t k = 1; k <= n; ++k)
                s += 1.0f / (hg_u[size_t(k)] + hr_u[size_t(k)]);
            for (int32_t k = 1; k <= n; ++k)
                dt_u[size_t(k)] = (ti - ta) / (hg_u[size_t(k)] + hr_u[size_t(k)]) / s;
            for (int32_t k = 1; k <= n; ++k)
                gap_conductance(k);
        }
    const auto resistance = [this](int32_t k) { return 1.0f / (hg_u[size_t(k)] + hr_u[size_t(k)]); };
    if (n == 1) {
        delta_u[1] = 1.0f / (d_u[1] + d_u[2] + resistance(1));
        return;
    }
    // An inner pane group is halved between its two neighbouring gaps, while the outermost groups
    // count in full. With two gaps the loop below does not run.
    delta_u[1] = 1.0f / (d_u[1] + 0.5f * d_u[2] + resistance(1));
    delta_u[size_t(n)] = 1.0f / (0.5f * d_u[size_t(n)] + d_u[size_t(n + 1)] + resistance(n));
    for (int32_t k = 2; k < n; ++k)
        delta_u[size_t(k)] = 1.0f / (0.5f * d_u[size_t(k)] + 0.5f * d_u[size_t(k + 1)] + resistance(k));
}

void u::label_pane_groups()
{
    for (int32_t j = 1; j <= gas_count + 1; ++j)
        pane[size_t(j)] = QStringLiteral("Group ") + QString::number(j) + QStringLiteral(" (") +
                          u_value_unit::millimetres(d_u[size_t(j)]) + QStringLiteral(" mm)");
}

void u::compute()
{
    // Cleared first, so any early end leaves the result marked invalid.
    valid_result = false;
    compute_tilt_angle();
    gas_count = 0;
    pane[1] = QStringLiteral("Group 1");
    d_u[1] = 0.0f;
    TSpectrum_simulation* spectrum = spectrum_with_stack();
    if (spectrum) {
        Tlayer_controller& stack = *spectrum->layer_stack;
        stack.flip_stack = false;
        stack.prepare_layer_list_new();
        if (glazing_flattened(stack) && read_glazing(stack)) {
            take_emissivities(*spectrum);
            if (gas_count >= 1)
                gap_conductances_and_lambda_values();
            // Must follow the emissivities and the gap count, because the inner surface sits at
            // position 2n + 1.
            compute_hi_he();
            final_computation();
        } else {
            // A reading that broke off may have counted gaps already; with 0 only the first group
            // is labelled.
            gas_count = 0;
        }
    }
    label_pane_groups();
}

void u::compute_hi_he()
{
    // A coated inner surface lowers hi if the switch is on: an emissivity of 0.1 gives 3.6 + 4.1 *
    // 0.1 / 0.837, about 4.09, instead of 7.7.
    const float inside = eps[size_t(2 * gas_count + 1)];
    if (hi_he_2011) {
        hi = use_inside_emissivity ? 3.6f + 4.1f * inside / 0.837f : 7.7f;
        he = 25.0f;
    } else {
        hi = use_inside_emissivity ? 3.6f + 4.4f * inside / 0.837f : 8.0f;
        he = 23.0f;
    }
}

void u::final_computation()
{
    // A single pane with d_u = 0.004, hi = 7.7 and he = 25 sums to about 0.174 and gives a U-value
    // near 5.75.
    float reciprocal = 1.0f / hi + 1.0f / he;
    for (int32_t k = 1; k <= gas_count; ++k)
        reciprocal += 1.0f / (hr_u[size_t(k)] + hg_u[size_t(k)]);
    for (int32_t j = 1; j <= pane_count; ++j)
        reciprocal += d_u[size_t(j)];
    // A zero conductance makes the sum infinite and is caught here. thevalue then keeps its former
    // content, so valid_result has to be checked first.
    valid_result = std::isfinite(reciprocal) && reciprocal > 0.0f;
    if (valid_result)
        thevalue = 1.0f / reciprocal;
}

void u::set_emissivity(int32_t position, float value)
{
    // Callers count surfaces from 1 and the array from 0: position 2 sets eps[1], the upper face
    // of the first gap. Positions out of range are ignored, and clearing the flag keeps compute()
    // from replacing the value.
    if (position < 1 || position > surface_positions)
        return;
    eps[size_t(position - 1)] = value;
    compute_eps[size_t(position - 1)] = false;
}

void u::set_emissivity(const QString& position, float value)
{
    bool ok = false;
    const int32_t number = position.trimmed().toInt(&ok);
    if (ok)
        set_emissivity(number, value);
}

void u::edit_parameters()
{
    // The flag holds for this one call and makes edit() go straight to the U parameters.
    skip_inherited_edit_actions = true;
    edit();
    skip_inherited_edit_actions = false;
}

float u::get_internal_quantity(const QString& quantity_name)
{
    const QString name = quantity_name.toLower();
    if (name == QStringLiteral("tilt angle"))
        return tilt_angle;
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    if (!words.isEmpty() && words.first() == QStringLiteral("emissivity")) {
        bool ok = false;
        const int32_t n = words.size() > 1 ? words[1].toInt(&ok) : 0;
        // "Emissivity 2" reads eps[1], the same counting as set_emissivity. A missing or invalid
        // number returns 0 and does not reach the base class.
        return ok && n >= 1 && n <= surface_positions ? eps[size_t(n - 1)] : 0.0f;
    }
    return integral_quantity::get_internal_quantity(quantity_name);
}

void u::store_config(QIODevice& stream)
{
    using namespace u_value_unit;
    integral_quantity::store_config(stream);
    const auto above = [](long double threshold) { return generation_above(program_object_version, threshold); };
    write_single(stream, ti);
    write_single(stream, ta);
    // These four stand at a fixed place in every stream and are written again with the full
    // arrays, which begin at index 0.
    for (size_t p = 1; p <= 4; ++p)
        write_single(stream, eps[p]);
    for (size_t p = 1; p <= 4; ++p)
        write_bool(stream, compute_eps[p]);
    if (above(coefficients_above)) {
        write_single(stream, hi);
        write_single(stream, he);
    }
    if (above(kelvin_flag_above))
        write_bool(stream, flag_kelvin);
    if (above(tilt_angle_above))
        write_single(stream, tilt_angle);
    if (above(emissivity_arrays_above)) {
        write_bool(stream, take_emissivity_settings_from_spectrum);
        for (const float e : eps)
            write_single(stream, e);
        for (const bool computed : compute_eps)
            write_bool(stream, computed);
    }
    if (above(inside_emissivity_above))
        write_bool(stream, use_inside_emissivity);
    if (above(rules_2011_above))
        write_bool(stream, hi_he_2011);
    if (above(tilt_formula_above))
        save_string_to_stream(tilt_angle_formula, stream);
}

void u::load_config(QIODevice& stream)
{
    using namespace u_value_unit;
    integral_quantity::load_config(stream);
    const auto above = [](long double threshold) { return generation_above(file_object_version, threshold); };
    ti = read_single(stream);
    ta = read_single(stream);
    for (size_t p = 1; p <= 4; ++p)
        eps[p] = read_single(stream);
    for (size_t p = 1; p <= 4; ++p)
        compute_eps[p] = read_bool(stream);
    hi = above(coefficients_above) ? read_single(stream) : 8.0f;
    he = above(coefficients_above) ? read_single(stream) : 23.0f;
    // The order of the operands matters: the byte is read only if the stream holds the field.
    // Reading it regardless would shift all that follows. A missing field yields true here, and
    // false for use_inside_emissivity below.
    flag_kelvin = !above(kelvin_flag_above) || read_bool(stream);
    tilt_angle = above(tilt_angle_above) ? read_single(stream) : 90.0f;
    take_emissivity_settings_from_spectrum = false;
    if (above(emissivity_arrays_above)) {
        take_emissivity_settings_from_spectrum = read_bool(stream);
        for (float& e : eps)
            e = read_single(stream);
        for (auto&& computed : compute_eps)
            computed = read_bool(stream);
    }
    use_inside_emissivity = above(inside_emissivity_above) && read_bool(stream);
    hi_he_2011 = !above(rules_2011_above) || read_bool(stream);
    // Cleared first, so a stream without the formula does not leave the object's earlier one in
    // force.
    tilt_angle_formula.clear();
    if (above(tilt_formula_above))
        load_string_from_stream(tilt_angle_formula, stream);
}

void u::edit()
{
    // Reset before the inherited dialog, whose cancelling is read back from this flag and skips
    // the second dialog.
    edit_cancelled = false;
    if (!skip_inherited_edit_actions) {
        integral_quantity::edit();
        if (edit_cancelled)
            return;
    }
    edit_u_parameters();
}

void u::edit_u_parameters()
{
    // The dialog draws the gap count, group labels and emissivities of the last computation, so
    // they are brought up to date first. The second call runs after Cancel as well.
    compute();
    Tu_parameter_dialog dialog;
    dialog.setWindowTitle(QStringLiteral("Modify ") + full_name());
    dialog.fill_from(*this);
    if (dialog.show_modally())
        dialog.take_into(*this);
    compute();
}

u_10deg::u_10deg()
{
    type_spec.assign(QStringLiteral("U (10 deg)"));
    ti = 288.0f;
    ta = 278.0f;
}

void get_a_n(float tilt, float& a_coefficient, float& n_exponent)
{
    // Angles above 90 are mirrored, so 120 is treated as 60, which gives about 0.078 and 0.333.
    // Both branches meet at 45 degrees with 0.1 and 0.31, so there is no jump.
    const float a = tilt > 90.0f ? 180.0f - tilt : tilt;
    if (a <= 45.0f) {
        a_coefficient = 0.16f - 0.06f * a / 45.0f;
        n_exponent = 0.28f + 0.03f * a / 45.0f;
    } else {
        a_coefficient = 0.1f - 0.065f * (a - 45.0f) / 45.0f;
        n_exponent = 0.31f + 0.07f * (a - 45.0f) / 45.0f;
    }
}

bool glazing_flattened(const Tlayer_controller& stack)
{
    const flattened_stack& list = stack.simple_layer_list;
    // There must be exactly one more interface group than spaces, since the group indices derived
    // from the layer count depend on it.
    return list.layers.size() >= 2 && list.interface_list.size() == list.space_list.size() + 1;
}

void register_u_value_factory()
{
    // The static object lives until the program ends, so the global pointer stays valid and a
    // repeated call does no harm.
    static u_value_unit::u_value_factory_of_integral_quantities factory;
    the_u_value_factory = &factory;
}
