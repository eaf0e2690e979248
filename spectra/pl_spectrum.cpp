/*
 * Computes a luminescence spectrum in two passes through one optical engine, absorption.
 * calc_absorption runs it at the excitation wavelength and fills prob_abs with the fraction
 * absorbed at each source position of the active layer. For each wavenumber calc_PL_intensity then
 * uses the engine again to weight these fractions with outcoupling factors, and recalc multiplies
 * the sum by the interpolated internal efficiency. The members prob_abs, refl_type and the z_
 * boundaries carry the first pass into the second, so calc_absorption has to run before an
 * emission is computed.
 */
#include "spectra/pl_spectrum.h"

#include "foundation/message_board.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "objects/model_flags.h"
#include "spectra/pl_absorption_distribution.h"
#include "spectra/pl_internal_efficiency.h"
#include "spectra/spectra_list.h"

#include <QComboBox>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {
namespace pl_spectrum_unit {

const QString observation_angle_request = QStringLiteral("observation angle");

}  // namespace pl_spectrum_unit
}  // namespace

TPL_Spectrum_Simulation::TPL_Spectrum_Simulation(QWidget* owner)
    : Tactive_layer_spectrum(owner), absorption(std::make_unique<TPL_Absorption_distribution>(this))
{
    setWindowTitle(QStringLiteral("PL-Spectrum"));
    type_spec = type_name(QStringLiteral("Photoluminescence spectrum"));
    transition_names_after_spectrum = true;
    absorption->change_name(new_item_name);
    // The engine holds stack pointers of its own, which start out equal to the spectrum's but can
    // differ after loading. That is why check and calc_absorption test both.
    absorption->layer_stacks = layer_stacks;
    absorption->layer_stack = layer_stack;
    plotpara.y_axis.text = QStringLiteral("PL intensity");
    plotpara.y_axis.unit_str = QStringLiteral("a.u.");
    backup_plotparas();
}

// Defined here because the header only forward-declares TPL_Absorption_distribution, and the
// unique_ptr needs the complete type to delete it.
TPL_Spectrum_Simulation::~TPL_Spectrum_Simulation() = default;

// An entry that is not a simple_layer, or is null, fails the cast and gets the base class's text.
QString TPL_Spectrum_Simulation::layer_text(int32_t k)
{
    auto* layer = dynamic_cast<simple_layer*>(layer_stack->entry(k));
    return layer ? layer->material_name() : Tactive_layer_spectrum::layer_text(k);
}

// ---- Settings ----

void TPL_Spectrum_Simulation::update_dependencies()
{
    absorption->change_name(new_item_name);
    // The excitation is a single wavelength in nanometres; the range ends one nanometre higher so
    // that it has a width, for example 405 to 406.
    absorption->spec_min = excite;
    absorption->spec_max = excite + 1;
    hand_settings_to_absorption(spec_unit_type::nanometer);
}

void TPL_Spectrum_Simulation::absorption_use_layer_stack(Tlayer_controller& stack)
{
    absorption->use_layer_stack(stack);
}

void TPL_Spectrum_Simulation::create_treeview_item(QTreeWidgetItem* parent)
{
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    TSpectrum_simulation::create_treeview_item(parent);
    ie->create_treeview_item(my_tree_node);
    absorption->create_treeview_item(my_tree_node);
}

TElectric_field_distribution& TPL_Spectrum_Simulation::absorption_engine()
{
    return *absorption;
}

// Prepares the layer list itself, because the valid range of active_layer depends on the number of
// entries. Both halfspaces are excluded: with 4 entries only 1 and 2 pass. At least two sources
// are needed since z_position_source divides by sources - 1.
bool TPL_Spectrum_Simulation::check()
{
    const bool prepared = layer_stack && layer_stack->prepare_layer_list_new();
    const int32_t entries = prepared ? int32_t(layer_stack->simple_layer_list.layers.size()) : 0;
    const bool placed = layer_stack && absorption->layer_stack && active_layer >= 1 &&
                        active_layer <= entries - 2 && sources >= 2;
    // A count read from a file is held to the bound the box keeps.
    if (sources > most_sources) {
        refuse_too_many_sources();
        return false;
    }
    if (!placed) {
        show_error_message(QStringLiteral("Active layer problem\n\rIndex of active layer: ") +
                           QString::number(active_layer) +
                           QStringLiteral("\n\rNumber of layers in layer stack ") +
                           (layer_stack ? layer_stack->name() : QString()) + QStringLiteral(": ") +
                           QString::number(entries));
        return false;
    }
    // These conditions fail without a message of their own; recalc reports them with its general
    // one. Angles stop short of 90 degrees, where light would run parallel to the layers.
    return no_points >= 2 && out_angle >= 0 && out_angle < 90 && incidence_angle >= 0 && incidence_angle < 90 &&
           spectrum_type <= 1;
}

// Thicknesses are in cm and the results in micron, hence the factor 1e4. Take a 0.2 micron active
// layer at index 1 above a 0.1 micron layer, with 10 sources: the interfaces lie at 0.1 and 0.3,
// the outermost sources at 0.11 and 0.29.
void TPL_Spectrum_Simulation::calc_boundaries_active_layer(float& lbottom_source, float& ltop_source,
                                                           float& lbottom_interface, float& ltop_interface,
                                                           float& lthickness)
{
    const std::vector<flattened_layer>* layers = layer_stack ? &layer_stack->simple_layer_list.layers : nullptr;
    const auto count = layers ? int32_t(layers->size()) : 0;
    double bottom = 0;
    double thick = 1e-4;
    double bottom_source = 0;
    double top = 1e-4;
    double top_source = 1e-4;
    if (active_layer != -1 && layers && active_layer >= 0 && active_layer < count) {
        // The list runs from top to bottom, so the layers below the active one have the higher
        // indexes. The last entry is the bottom halfspace and is left out.
        for (int32_t j = active_layer + 1; j <= count - 2; ++j)
            bottom += double((*layers)[size_t(j)].thickness);
        thick = double((*layers)[size_t(active_layer)].thickness);
        top = bottom + thick;
        // The lowest source sits in the middle of its slice, half a slice above the interface. The
        // highest is its mirror image about the layer's centre, which makes the spacing of the
        // sources equal to thick / sources.
        bottom_source = bottom + thick / (2.0 * sources);
        top_source = 2 * bottom + thick - bottom_source;
    }
    lbottom_interface = float(bottom * 1e4);
    lbottom_source = float(bottom_source * 1e4);
    ltop_interface = float(top * 1e4);
    ltop_source = float(top_source * 1e4);
    lthickness = float(thick * 1e4);
}

// Linear from lz_b at s = 0 to lz_t at s = sources - 1. Between 0.11 and 0.29 with 10 sources, s =
// 5 lies at 0.21.
float TPL_Spectrum_Simulation::z_position_source(float lz_b, float lz_t, int32_t s) const
{
    return lz_b + (lz_t - lz_b) * float(s) / float(sources - 1);
}

// ---- Computation ----

void TPL_Spectrum_Simulation::calc_prob_abs(int32_t pol)
{
    absorption->polarization = pol;
    absorption->recalc();
    // Multiplying by the slice thickness turns the absorption per depth into the fraction absorbed
    // in the slice. The values are added to prob_abs, so the caller must zero it first and halve
    // it after two polarizations.
    for (int32_t i = 0; i < sources; ++i)
        prob_abs[size_t(i)] +=
            absorption->calc_absorbance(z_position_source(z_b, z_t, i)) * z_thick / float(sources);
}

void TPL_Spectrum_Simulation::calc_absorption()
{
    refl_type = spectrum_type == 0;
    // Has to come before calc_boundaries_active_layer, which reads the thicknesses from the list
    // by the flipped index.
    if (configuration_still_ok && layer_stack && absorption->layer_stack)
        absorption->prepare_flipped_list();
    prob_abs.assign(size_t(std::max(sources, 0)) + 1, 0.0f);
    update_dependencies();
    calc_boundaries_active_layer(z_b, z_t, z_bi, z_ti, z_thick);
    TPL_Absorption_distribution& a = *absorption;
    // Set after update_dependencies, so these values replace whatever that call handed to the
    // engine. The depth range covers just the sources, with one point for each.
    a.min = z_b;
    a.max = z_t;
    a.clearlist();
    a.spec_min = excite;
    a.spec_max = excite + 1;
    a.spec_points = 1;
    a.spec_unit = spec_unit_type::nanometer;
    a.angle = incidence_angle;
    a.change_no_points(sources);
    a.PL_active_layer = active_layer;
    if (polarization_type == 0 || polarization_type == 1) {
        calc_prob_abs(polarization_type);
        return;
    }
    // Unpolarized excitation is the mean of both passes: 0.02 for s and 0.04 for p leave 0.03 in
    // prob_abs.
    calc_prob_abs(0);
    calc_prob_abs(1);
    for (float& p : prob_abs)
        p /= 2;
    a.polarization_box->setCurrentIndex(0);
}

// Sources are added as intensities, without interference between them. The lists of calc_lists
// must exist before the first calc_T and serve all sources of this wavenumber; cleanup ends them.
float TPL_Spectrum_Simulation::calc_PL_intensity(int32_t lpol, float wavenumber)
{
    TPL_Absorption_distribution& a = *absorption;
    a.calc_lists(out_angle, wavenumber, lpol);
    double sum = 0;
    for (int32_t i = 0; i < sources; ++i) {
        const float z = z_position_source(z_b, z_t, i);
        // Distance to the interface on the observed side, converted from micron to cm. With the
        // top interface at 0.3, a source at 0.29 observed from above gives 0.01 micron, or 1e-6
        // cm.
        const double distance = double(refl_type ? z_ti - z : z - z_bi) / 1e4;
        sum += double(a.calc_T(distance, wavenumber, lpol, refl_type)) * double(prob_abs[size_t(i)]);
    }
    a.cleanup();
    return float(sum);
}

float TPL_Spectrum_Simulation::observed_intensity(float wavenumber)
{
    if (polarization_out_type == mixed_polarization)
        return (calc_PL_intensity(0, wavenumber) + calc_PL_intensity(1, wavenumber)) / 2;
    return calc_PL_intensity(polarization_out_type == 1 ? 1 : 0, wavenumber);
}

// The formula is applied before the smoothing, and the deviation is taken last, from the finished
// curve.
void TPL_Spectrum_Simulation::finish_luminescence_spectrum(const QString& intensity_title)
{
    if (func)
        apply_combining_formula(dynamic_cast<Tspectra_list*>(owner_widget()));
    do_resolution_smoothing();
    compute_point_deviation();
    plotpara.y_axis.text = func ? QStringLiteral("Modified ") + intensity_title : intensity_title;
}

void TPL_Spectrum_Simulation::recalc()
{
    parse_formulas(false);
    // Comes before check so that the values tested are those entered in the controls.
    controls_to_parameters();
    if (!check()) {
        show_error_message(QStringLiteral("Check parameters !"));
        return;
    }
    absorption->low_transmission_reported = false;
    // Brings the internal efficiency up to date before interpol reads it in the loop below.
    ie->recalc();
    calc_absorption();
    update_wavenumbers();
    y_data.resize(wavenumbers_.size());
    // The list prepared by calc_absorption stays valid through the loop, as only wavenumber and
    // polarization change. The flag must be cleared again before the list is prepared anew.
    absorption->keep_prepared_list = true;
    for (size_t i = 0; i < wavenumbers_.size(); ++i) {
        const float wavenumber = wavenumbers_[i];
        y_data[i] = observed_intensity(wavenumber) * ie->interpol(wavenumber);
    }
    absorption->keep_prepared_list = false;
    finish_luminescence_spectrum(QStringLiteral("PL intensity"));
    // The emission loop used the engine for other wavenumbers and the observation angle; this
    // second run brings back the excitation settings and profile.
    calc_absorption();
    data_changed = true;
}

// ---- Requests and commands ----

bool TPL_Spectrum_Simulation::evaluate_request(const QString& argument, float& number)
{
    using pl_spectrum_unit::observation_angle_request;
    if (argument.left(observation_angle_request.size()).compare(observation_angle_request, Qt::CaseInsensitive) == 0) {
        number = out_angle;
        return true;
    }
    return TSpectrum_simulation::evaluate_request(argument, number);
}

bool TPL_Spectrum_Simulation::object_command(const QString& object_name, const QString& command)
{
    if (object_name.compare(name(), Qt::CaseInsensitive) != 0)
        return false;
    // The command is lowered once and compared exactly, so the literals below must be written in
    // lower case.
    const QString lower = command.toLower();
    if (lower == QStringLiteral("import measured spectrum"))
        Import1Click();
    else if (lower == QStringLiteral("import internal emission spectrum"))
        ie->import_data_from_file();
    else if (lower == QStringLiteral("copy internal emission spectrum to clipboard"))
        ie->data_to_clipboard();
    else if (lower == QStringLiteral("paste internal emission spectrum from clipboard"))
        ie->import_data_from_clipboard();
    else if (lower == QStringLiteral("show internal emission spectrum"))
        ie->show();
    else if (lower == QStringLiteral("acquire"))
        get_acquired_spectrum();
    return true;
}

void TPL_Spectrum_Simulation::show_absorption()
{
    absorption->setWindowTitle(name() + QStringLiteral(": Absorption distribution"));
    absorption->show();
}

// ---- Stream ----

void TPL_Spectrum_Simulation::after_loading()
{
    // The absorption distribution names its own stack in the stream, which may be none.
    if (configuration_still_ok && layer_stack && absorption->layer_stack)
        absorption->prepare_flipped_list();
}
