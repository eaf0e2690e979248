/*
 * Computes the intensity that emitters inside one layer send out of the stack, wavenumber by
 * wavenumber. recalc reads the controls, has the stack flattened, locates the emitting layer with
 * analyze_layer_stack and samples the density with prepare_emitters. For each wavenumber it then
 * prepares the layers' optical values and internal_angle, on which calc_PL_intensity and its
 * helpers depend. calc_PL_intensity branches to the incoherent or the coherent emission, according
 * to which of the two emitting indices was found. The working values are members, so the helpers
 * give meaningful results just for the wavenumber prepared last.
 */
#include "spectra/el_spectrum.h"

#include "foundation/message_board.h"
#include "layers/compute_r_t.h"
#include "layers/layer_controller.h"
#include "layers/stack_waves.h"
#include "objects/model_flags.h"
#include "spectra/pl_absorption_distribution.h"
#include "spectra/pl_internal_efficiency.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {
namespace el_spectrum_unit {

// The fit-parameter methods index emitter_constants.names and emitter_constants.d with 0 ... 5, so
// both need at least this many entries.
constexpr int32_t distribution_constants = 6;
// At or below this attenuation for one crossing, an incoherent layer counts as opaque and what
// would pass through it is taken as 0.
constexpr double single_pass_limit = 1e-20;
// Compared with the squared attenuation when the emitting group is the top or the bottom one: a
// crossing of 1e-5 gives 1e-10 there and back, and the reflected part is then dropped while the
// direct emission stays.
constexpr double double_pass_limit = 1e-10;

// Reads the layer's dielectric function as it stands, so the stack must already be prepared for
// the wavenumber in question.
double real_index(const flattened_layer& layer)
{
    return c__imag_sqrt(Tcomplex(layer.re_epsilon, layer.im_epsilon)).real();
}

}  // namespace el_spectrum_unit
}  // namespace

// emitter_constants is declared before spatial_distribution and therefore exists when the
// distribution is built from it; swapping the two members would hand over an unconstructed object.
TEL_Spectrum_Simulation::TEL_Spectrum_Simulation(QWidget* owner)
    : TPL_Spectrum_Simulation(owner),
      spatial_distribution(std::make_unique<Tgradient_definition>(emitter_constants, this))
{
    setWindowTitle(QStringLiteral("EL_Spectrum_Simulation"));
    type_spec = type_name(QStringLiteral("Electroluminescence spectrum"));
    plotpara.y_axis.text = QStringLiteral("EL intensity");
    plotpara.y_axis.unit_str = QStringLiteral("a.u.");
    // Taken after the axis texts are set, so that the backup includes them; the density's backup
    // below follows the same order.
    backup_plotparas();
    Tgradient_definition& density = *spatial_distribution;
    density.change_name(name() + QStringLiteral(": Emitter distribution"));
    density.plotpara.title = QStringLiteral("Spatial distribution of emitters");
    density.plotpara.y_axis.text = QStringLiteral("Density");
    density.plotpara.y_axis.unit_str = QStringLiteral("a.u.");
    density.plotpara.x_axis.text = QStringLiteral("Depth");
    density.plotpara.x_axis.unit_str = QStringLiteral("rel.");
    density.backup_plotparas();
    // The controls go into head_panel and layer_controls, so their building is handed over as a
    // window step instead of being called here.
    add_window_step([this] { build_distribution_controls(); });
}

void TEL_Spectrum_Simulation::build_distribution_controls()
{
    active_layer_controls& c = layer_controls;
    // Hiding the parent widget of each caption takes away the caption together with whatever
    // shares that parent, such as its editor.
    for (QLabel* excitation : std::initializer_list<QLabel*>{head_panel.angle_of_incidence_caption,
                                                             head_panel.polarization_caption, c.excitation_caption})
        excitation->parentWidget()->hide();
    c.absorption_button->hide();
    c.absorbance_item->setVisible(false);
    window_menus.recaption(c.efficiency_button, QStringLiteral("Int. efficiency"));
    distribution_button = new QPushButton(QStringLiteral("Distribution"), head_panel.panel);
    add_to_head_column(*c.conversion_caption, distribution_button);
    distribution_item = window_menus.objects->addAction(QStringLiteral("Spatial distribution of emitters"));
    window_menus.translated.emplace_back(distribution_button, distribution_button->text());
    window_menus.translated.emplace_back(distribution_item, distribution_item->text());
    connect(distribution_button, &QPushButton::clicked, this, [this] { show_distribution(); });
    connect(distribution_item, &QAction::triggered, this, [this] { show_distribution(); });
}

TEL_Spectrum_Simulation::~TEL_Spectrum_Simulation() = default;

const Tgeneric_y_field& TEL_Spectrum_Simulation::internal_efficiency() const
{
    return *ie;
}

void TEL_Spectrum_Simulation::show_distribution()
{
    // The title is built from name() on each call, so a spectrum renamed since its construction
    // shows its present name.
    spatial_distribution->setWindowTitle(name() + QStringLiteral(": Emitter distribution"));
    spatial_distribution->show();
}

// ---- The stack ----

void TEL_Spectrum_Simulation::analyze_layer_stack()
{
    // The results are reset first, so that a failed search leaves emitter_found false and no index
    // from an earlier stack. After success exactly one of emitting_interface_index and
    // emitting_space_index is 0 or more, and calc_PL_intensity chooses its method by that.
    emitter_found = false;
    emitting_interface_index = -1;
    emitting_space_index = -1;
    active_layer_in_simple_layer_list = -1;
    const generic_layer* my_simple_layer = layer_stack->entry(sel);
    const flattened_stack& list = layer_stack->simple_layer_list;
    // Layers are matched by the address of their stack entry and the first match wins. Without a
    // selected entry the loop does not run and the index stays -1.
    for (size_t j = 0; j < list.layers.size() && my_simple_layer; ++j)
        if (list.layers[j].entry == my_simple_layer) {
            active_layer_in_simple_layer_list = int32_t(j);
            break;
        }
    const int32_t j = active_layer_in_simple_layer_list;
    // A layer missing from the list (j < 0) takes this branch too: the group search is skipped and
    // the coherent warning appears.
    if (j < 0 || list.layers[size_t(j)].coherent) {
        const auto groups = int32_t(list.interface_list.size());
        for (int32_t g = 0; g < groups && j >= 0; ++g) {
            const an_interface& group = list.interface_list[size_t(g)];
            if (group.layer_index_top <= j && j <= group.layer_index_bottom) {
                emitting_interface_index = g;
                break;
            }
        }
        if (emitting_interface_index < 0) {
            show_error_message(QStringLiteral("Warning: Emitting coherent layer has not been localized in the current stack!"));
            return;
        }
        const int32_t g = emitting_interface_index;
        // The test for a single group has to come first, because its g = 0 is also the last group.
        // With three groups, g = 0, 1, 2 gives the positions 2, 3, 1.
        position_emitting_layer = groups == 1 ? 0 : g == groups - 1 ? 1 : g == 0 ? 2 : 3;
        emitter_found = true;
        return;
    }
    // An incoherent layer belongs to no group; its number k in space_list also tells its
    // neighbours, group k below it and group k + 1 above it.
    for (size_t k = 0; k < list.space_list.size(); ++k)
        if (list.space_list[k].layer_index == j) {
            emitting_space_index = int32_t(k);
            emitter_found = true;
            return;
        }
    show_error_message(QStringLiteral("Warning: Emitting incoherent layer has not been localized in the current stack!"));
}

// Applies Snell's law with the real indices of the outer halfspace and the emitting layer. At 30
// degrees outside, with n_ext = 1 and n_int = 1.5, the sine is 0.5 / 1.5 = 0.333 and the result
// about 19.5 degrees. The wavenumber argument is ignored, since the layers already hold the values
// for it.
float TEL_Spectrum_Simulation::get_internal_angle(bool observe_top, float)
{
    using el_spectrum_unit::real_index;
    const std::vector<flattened_layer>& layers = layer_stack->simple_layer_list.layers;
    const float n_ext = float(real_index(observe_top ? layers.back() : layers.front()));
    const float n_int = float(real_index(layers[size_t(active_layer_in_simple_layer_list)]));
    const float a = float(std::sin(double(out_angle) * std::numbers::pi / 180.0)) * n_ext / n_int;
    // Written as a negated comparison so that a NaN, as 0 / 0 would give, also ends as 90 degrees
    // instead of reaching asin.
    if (!(std::abs(a) < 1.0f))
        return 90.0f;
    return float(std::asin(double(a)) * 180.0 / std::numbers::pi);
}

// Places the emitters at the centres of equal slices of the layer. With 4 sources they sit at
// 0.125, 0.375, 0.625 and 0.875 of the thickness, and the density is read at the same relative
// depths. The densities are used as weights as they are, without normalization.
void TEL_Spectrum_Simulation::prepare_emitters()
{
    // A negative count becomes 0 before the conversion, which would otherwise turn it into a huge
    // size.
    const auto n = size_t(std::max(sources, 0));
    const double d = double(layer_stack->simple_layer_list.layers[size_t(active_layer_in_simple_layer_list)].thickness);
    emitter_depth_.resize(n);
    emitter_density_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const double relative = (double(i) + 0.5) / double(n);
        emitter_depth_[i] = relative * d;
        emitter_density_[i] = spatial_distribution->interpol(float(relative));
    }
}

// Groups a to b are both included. Callers pass the internal angle for light going up and 180
// degrees minus it for light going down.
TEL_Spectrum_Simulation::partial_stack TEL_Spectrum_Simulation::partial(int32_t a, int32_t b, float angle,
                                                                        int32_t lpol, float wavenumber)
{
    float r = 0;
    float t = 0;
    layer_stack->compute_partial_r_t(a, b, wavenumber, angle, uint8_t(lpol), r, t);
    // The struct holds t before r, the reverse of the order in the call above.
    return {double(t), double(r)};
}

// Uses the member internal_angle, which recalc sets anew for each wavenumber. A distance of 0 is a
// real distance; a negative one, such as the callers' -1, stands for the full thickness.
double TEL_Spectrum_Simulation::decay(int32_t k, double distance, float wavenumber)
{
    const flattened_stack& list = layer_stack->simple_layer_list;
    const a_space& space = list.space_list[size_t(k)];
    const double x = distance < 0 ? double(list.layers[size_t(space.layer_index)].thickness) : distance;
    return double(intensity_decay(list, space, wavenumber, float(x), internal_angle));
}

// ---- The emission ----

double TEL_Spectrum_Simulation::incoherent_emission(int32_t lpol, float wavenumber)
{
    // Adds up intensities, not amplitudes. Light from depth t reaches the upper boundary directly
    // after the path t, or after reflection below along (d - t) + d = 2d - t; towards the lower
    // boundary the paths are d - t and d + t. For d = 2 and t = 0.5 that is 0.5 and 3.5 upwards,
    // 1.5 and 2.5 downwards. The result is the mean over the emitters.
    const flattened_stack& list = layer_stack->simple_layer_list;
    const int32_t k = emitting_space_index;
    const auto last = int32_t(list.interface_list.size()) - 1;
    const double d = double(list.layers[size_t(active_layer_in_simple_layer_list)].thickness);
    const partial_stack above = partial(k + 1, last, internal_angle, lpol, wavenumber);
    const partial_stack below = partial(0, k, 180.0f - internal_angle, lpol, wavenumber);
    // Sums the series of further round trips, each of which multiplies the intensity by the
    // attenuation over 2d and both reflectances. With no attenuation and both reflectances 0.5 the
    // factor is 1 / 0.75 = 1.33.
    const double denominator = 1 - decay(k, 2 * d, wavenumber) * above.r * below.r;
    double sum = 0;
    for (size_t i = 0; i < emitter_depth_.size(); ++i) {
        const double t_i = emitter_depth_[i];
        const double rho = emitter_density_[i];
        if (refl) {
            const double w = t_i;
            sum += above.t * rho * (decay(k, w, wavenumber) + below.r * decay(k, 2 * d - w, wavenumber)) / denominator;
        } else {
            const double w = d - t_i;
            sum += below.t * rho * (decay(k, w, wavenumber) + above.r * decay(k, 2 * d - w, wavenumber)) / denominator;
        }
    }
    return sum / double(emitter_depth_.size());
}

TEL_Spectrum_Simulation::group_amplitudes TEL_Spectrum_Simulation::coherent_amplitudes(int32_t lpol,
                                                                                      float wavenumber)
{
    // Needs n_gen_c of the layers for the present wavenumber, which coherent_emission sets before
    // it asks for either emission.
    flattened_stack& list = layer_stack->simple_layer_list;
    const int32_t j = active_layer_in_simple_layer_list;
    const int32_t g = emitting_interface_index;
    const auto groups = int32_t(list.interface_list.size());
    group_amplitudes a;
    // The group reaches up to the next incoherent layer, or to the last list entry when it is the
    // top group; downwards it ends likewise at the incoherent layer below or at entry 0.
    a.upper = g < groups - 1 ? list.space_list[size_t(g)].layer_index : int32_t(list.layers.size()) - 1;
    a.lower = g > 0 ? list.space_list[size_t(g - 1)].layer_index : 0;
    coherent_refl_trans(list, j, a.upper, false, uint8_t(lpol), wavenumber, a.r_a, a.t_a);
    coherent_refl_trans(list, a.lower, j, true, uint8_t(lpol), wavenumber, a.r_b, a.t_b);
    a.ik0q = Tcomplex(0, 2 * std::numbers::pi * double(wavenumber)) * list.layers[size_t(j)].n_gen_c;
    a.d = double(list.layers[size_t(j)].thickness);
    // One round trip inside the layer changes the amplitude by both reflections and the phase and
    // damping of the path 2d; dividing by this sums all round trips coherently.
    a.denominator = 1.0 - a.r_b * a.r_a * std::exp(2.0 * a.ik0q * a.d);
    return a;
}

double TEL_Spectrum_Simulation::coherent_emission_in_reflection(int32_t lpol, float wavenumber)
{
    const group_amplitudes a = coherent_amplitudes(lpol, wavenumber);
    // exp(i k0 q t) at the emitters' depths t, one step of d / N from one emitter to the next.
    const auto n = double(emitter_depth_.size());
    const Tcomplex step = std::exp(a.ik0q * (a.d / n));
    const Tcomplex twice_across = std::exp(a.ik0q * (2 * a.d));
    Tcomplex forward = std::exp(a.ik0q * (a.d / (2 * n)));
    double sum = 0;
    for (size_t i = 0; i < emitter_depth_.size(); ++i, forward *= step) {
        // The direct wave travels t up to the boundary. Dividing exp(i k0 q 2d) by forward leaves
        // the path 2d - t of the wave that is first reflected below. Both are added as amplitudes,
        // so they interfere before std::norm squares them.
        const Tcomplex wave = forward + a.r_b * twice_across / forward;
        sum += emitter_density_[i] * std::norm(wave * a.t_a / a.denominator);
    }
    // The factor for the two bounding layers turns the squared amplitudes into an intensity, and
    // the division by n makes it a mean over the emitters.
    return sum *
           q_correction_transmittance_2(layer_stack->simple_layer_list, active_layer_in_simple_layer_list, a.upper,
                                        uint8_t(lpol), internal_angle) /
           n;
}

double TEL_Spectrum_Simulation::coherent_emission_in_transmission(int32_t lpol, float wavenumber)
{
    const group_amplitudes a = coherent_amplitudes(lpol, wavenumber);
    const auto n = double(emitter_depth_.size());
    const Tcomplex step = std::exp(a.ik0q * (a.d / n));
    const Tcomplex across = std::exp(a.ik0q * a.d);
    Tcomplex forward = std::exp(a.ik0q * (a.d / (2 * n)));
    double sum = 0;
    for (size_t i = 0; i < emitter_depth_.size(); ++i, forward *= step) {
        // The mirror image of the upward case: the direct path down is d - t, and the wave first
        // reflected above travels t + d.
        const Tcomplex wave = across / forward + a.r_a * across * forward;
        sum += emitter_density_[i] * std::norm(wave * a.t_b / a.denominator);
    }
    const int32_t j = active_layer_in_simple_layer_list;
    const flattened_stack& list = layer_stack->simple_layer_list;
    const double correction = second_form
                                  ? q_correction_transmittance_2(list, a.lower, j, uint8_t(lpol), internal_angle)
                                  : q_correction_transmittance_2(list, j, a.lower, uint8_t(lpol), internal_angle);
    return sum * correction / n;
}

double TEL_Spectrum_Simulation::coherent_emission(int32_t lpol, float wavenumber)
{
    using namespace el_spectrum_unit;
    flattened_stack& list = layer_stack->simple_layer_list;
    // The in-plane part of the wave vector is the same in all layers, so the halfspace observed
    // fixes it. With n_ext = 1 and 30 degrees it is 0.5, and a layer with epsilon 2.25 gets the
    // root of 2.25 - 0.25 = 2 as n_gen_c.
    const double n_ext = real_index(refl ? list.layers.back() : list.layers.front());
    const double in_plane = n_ext * std::sin(double(out_angle) * std::numbers::pi / 180.0);
    for (flattened_layer& layer : list.layers) {
        layer.epsilon_c = Tcomplex(layer.re_epsilon, layer.im_epsilon);
        layer.n_gen_c = c__imag_sqrt(layer.epsilon_c - in_plane * in_plane);
    }
    // Each emission is computed where a formula needs it; the partial stacks below take the
    // layers' values as they are, so both come first.
    const auto e_up_value = [&] { return coherent_emission_in_reflection(lpol, wavenumber); };
    const auto e_dn_value = [&] { return coherent_emission_in_transmission(lpol, wavenumber); };
    // A group inside the stack also needs the emission away from the observer, because part of it
    // is reflected back. The exceptions are light going up from the top group and down from the
    // bottom group: it leaves the stack at once and adds nothing on the other side.
    const bool need_up = position_emitting_layer == 0 ? refl : refl || position_emitting_layer != 1;
    const bool need_down = position_emitting_layer == 0 ? !refl : !refl || position_emitting_layer != 2;
    const double e_up = need_up ? e_up_value() : 0.0;
    const double e_dn = need_down ? e_dn_value() : 0.0;
    const int32_t g = emitting_interface_index;
    const auto last = int32_t(list.interface_list.size()) - 1;
    const float up = internal_angle;
    const float down = 180.0f - internal_angle;
    switch (position_emitting_layer) {
    // The only group spans the whole stack, so there is no incoherent layer left to cross.
    case 0:
        return refl ? e_up : e_dn;
    // Below the top group lie incoherent layer g - 1 and the groups 0 ... g - 1. Seen from above,
    // the downward emission crosses that layer, is reflected, crosses it again and passes the
    // group. With a = 0.5, group.t = 0.9, below.r = 0.2 and group.r = 0.1 this adds e_dn * 0.25 *
    // 0.9 * 0.2 / (1 - 0.1 * 0.2 * 0.25), about 0.045 e_dn.
    case 1: {
        const partial_stack group = partial(g, g, up, lpol, wavenumber);
        const partial_stack below = partial(0, g - 1, down, lpol, wavenumber);
        const double a = decay(g - 1, -1, wavenumber);
        if (refl) {
            const double twice = a * a;
            return twice <= double_pass_limit ? e_up
                                              : e_up + e_dn * twice * group.t * below.r / (1 - group.r * below.r * twice);
        }
        return a <= single_pass_limit ? 0.0 : e_dn * a * below.t / (1 - a * a * group.r * below.r);
    }
    // The mirror image of the top group: incoherent layer 0 and the groups 1 ... last lie above,
    // and the upward emission is the one reflected back when observed from below.
    case 2: {
        const partial_stack group = partial(0, 0, down, lpol, wavenumber);
        const partial_stack above = partial(1, last, up, lpol, wavenumber);
        const double a = decay(0, -1, wavenumber);
        if (refl)
            return a <= single_pass_limit ? 0.0 : e_up * a * above.t / (1 - a * a * above.r * group.r);
        const double twice = a * a;
        return twice <= double_pass_limit ? e_dn
                                          : e_dn + e_up * twice * group.t * above.r / (1 - above.r * group.r * twice);
    }
    default: {
        // A middle group: the direct emission through the side observed, and the emission towards
        // the other side reflected back by the part of the stack there.
        const int32_t near_space = refl ? g : g - 1;
        const int32_t far_space = refl ? g - 1 : g;
        // The stack is cut at the incoherent layer on the observed side. For g = 2 of the groups 0
        // ... 4, seen from above, that is layer 2, with the groups 0 ... 2 below and 3 ... 4
        // above.
        const partial_stack below = partial(0, refl ? g : g - 1, down, lpol, wavenumber);
        const partial_stack above = partial(refl ? g + 1 : g, last, up, lpol, wavenumber);
        const double a = decay(near_space, -1, wavenumber);
        double result = 0;
        if (a > single_pass_limit)
            result = refl ? e_up * a * above.t / (1 - a * a * above.r * below.r)
                          : e_dn * a * below.t / (1 - a * a * above.r * below.r);
        // Now the cut is at the layer on the far side, so the emitting group belongs to the part
        // the reflected light has to pass. In the same example layer 1 separates the groups 0 ...
        // 1 from 2 ... 4.
        const partial_stack below_2 = partial(0, refl ? g - 1 : g, down, lpol, wavenumber);
        const partial_stack above_2 = partial(refl ? g : g + 1, last, up, lpol, wavenumber);
        const float far = float(decay(far_space, -1, wavenumber));
        const float twice = far * far;
        if (twice > single_pass_limit)
            result += refl ? e_dn * twice * below_2.r * above_2.t / (1 - above_2.r * below_2.r * twice)
                           : e_up * twice * above_2.r * below_2.t / (1 - above_2.r * below_2.r * twice);
        return result;
    }
    }
}

float TEL_Spectrum_Simulation::calc_PL_intensity(int32_t lpol, float wavenumber)
{
    // Without a located layer the indices below would be -1, so the intensity is 0.
    if (!emitter_found)
        return 0.0f;
    double result = emitting_space_index >= 0 ? incoherent_emission(lpol, wavenumber)
                                              : coherent_emission(lpol, wavenumber);
    if (second_form) {
        const flattened_stack& list = layer_stack->simple_layer_list;
        const int32_t j = active_layer_in_simple_layer_list;
        // The layer range runs from the emitting layer to the halfspace observed, the last list
        // entry above or entry 0 below.
        result *= refl ? q_correction_transmittance_2(list, j, int32_t(list.layers.size()) - 1, uint8_t(lpol),
                                                      180.0f - incidence_angle)
                       : q_correction_transmittance_2(list, j, 0, uint8_t(lpol), incidence_angle);
    }
    return float(result);
}

void TEL_Spectrum_Simulation::recalc()
{
    if (!spatial_distribution)
        return;
    parse_formulas(false);
    // Until a density is typed there are no emitters: the density stays empty, and the profile's
    // "Error in formula" does not come with every computation of a new spectrum.
    if (spatial_distribution->has_formula())
        spatial_distribution->recalc();
    if (spatial_distribution->isVisible())
        spatial_distribution->update_plot();
    controls_to_parameters();
    refl = spectrum_type == 0;
    // On failure the method returns before y_data is touched, so the earlier spectrum stays.
    if (!check()) {
        show_error_message(QStringLiteral("Check parameters !"));
        return;
    }
    // Must come before the loop, which reads the efficiency at each wavenumber.
    ie->recalc();
    if (configuration_still_ok || second_form)
        layer_stack->prepare_layer_list_new();
    // Searches the flattened list, so it follows its preparation; prepare_emitters in turn needs
    // the index found here for the thickness.
    analyze_layer_stack();
    if (emitter_found)
        prepare_emitters();
    update_wavenumbers();
    y_data.resize(wavenumbers_.size());
    for (size_t i = 0; i < wavenumbers_.size(); ++i) {
        const float wavenumber = wavenumbers_[i];
        if (!emitter_found) {
            // An unlocated layer gives a spectrum of zeros instead of values from the previous
            // stack.
            y_data[i] = 0.0f;
            continue;
        }
        // The order matters: this call provides the dielectric functions from which the internal
        // angle is derived, and the emission uses both.
        layer_stack->prepare_wavenumber_new(wavenumber, out_angle);
        internal_angle = get_internal_angle(refl, wavenumber);
        y_data[i] = observed_intensity(wavenumber) * ie->interpol(wavenumber);
    }
    finish_luminescence_spectrum(QStringLiteral("EL intensity"));
    data_changed = true;
}

// ---- Fit parameters ----

int32_t TEL_Spectrum_Simulation::no_of_fit_parameters()
{
    return TPL_Spectrum_Simulation::no_of_fit_parameters() + el_spectrum_unit::distribution_constants;
}

// The base class answers for its own indices first. Those after own_parameters are the constants:
// own_parameters + 1 is the first and own_parameters + 6 the last; any other index returns false.
bool TEL_Spectrum_Simulation::own_parameter_name(int32_t k, QString& name)
{
    if (TPL_Spectrum_Simulation::own_parameter_name(k, name))
        return true;
    const int32_t c = k - own_parameters;
    if (c < 1 || c > el_spectrum_unit::distribution_constants)
        return false;
    name = emitter_constants.names[size_t(c - 1)];
    return true;
}

bool TEL_Spectrum_Simulation::get_own_parameter(int32_t k, int32_t& decimals, float& value)
{
    if (TPL_Spectrum_Simulation::get_own_parameter(k, decimals, value))
        return true;
    const int32_t c = k - own_parameters;
    if (c < 1 || c > el_spectrum_unit::distribution_constants)
        return false;
    decimals = 6;
    value = emitter_constants.d[size_t(c - 1)];
    return true;
}

// Stores the constant without recomputing; the density takes it up at the next recalc.
bool TEL_Spectrum_Simulation::set_own_parameter(int32_t k, float value)
{
    if (TPL_Spectrum_Simulation::set_own_parameter(k, value))
        return true;
    const int32_t c = k - own_parameters;
    if (c < 1 || c > el_spectrum_unit::distribution_constants)
        return false;
    emitter_constants.d[size_t(c - 1)] = value;
    return true;
}

// ---- Stream ----

void TEL_Spectrum_Simulation::store_config(QIODevice& stream)
{
    TPL_Spectrum_Simulation::store_config(stream);
    spatial_distribution->store_config(stream);
}

void TEL_Spectrum_Simulation::load_config(QIODevice& stream)
{
    // The stream is read in sequence, so this order has to stay the same as in store_config.
    TPL_Spectrum_Simulation::load_config(stream);
    spatial_distribution->load_config(stream);
}

// ---- TEL_Spectrum_Simulation2 ----

TEL_Spectrum_Simulation2::TEL_Spectrum_Simulation2(QWidget* owner) : TEL_Spectrum_Simulation(owner)
{
    setWindowTitle(QStringLiteral("EL_Spectrum_Simulation2"));
    type_spec = type_name(QStringLiteral("EL spectrum 2"));
    // The flag is set after the base constructor has finished and is read during computations, so
    // both classes can share the construction.
    second_form = true;
}
