/*
 * Computes the absorbed fraction of one layer by sampling a local absorption profile at source
 * depths inside it and integrating over the thickness. A recalc hands the stack over, reads the
 * controls and checks them, then prepares the depth range once and evaluates the profile at one
 * wavenumber after another; formula, smoothing and deviation work on the finished curve. The
 * preparation leaves the thickness and the depth buffer that the evaluations share, so it must
 * come first. The derived class switches the efficiency factor on and adds the efficiency to the
 * naming and the tree.
 */
#include "spectra/layer_absorption.h"

#include "foundation/message_board.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "objects/model_flags.h"
#include "spectra/local_absorption.h"
#include "spectra/pl_internal_efficiency.h"
#include "spectra/spectra_list.h"

#include <QTreeWidgetItem>

#include <algorithm>
#include <numeric>

Tlayer_absorption::Tlayer_absorption(QWidget* owner)
    : Tactive_layer_spectrum(owner), absorption(std::make_unique<TLocal_absorption>(this))
{
    type_spec = type_name(QStringLiteral("Layer absorption"));
    change_name(QStringLiteral("Layer absorption"));
    required_object_generation = 2.97f;
    // Replaces the prefixed name that change_name has just given; the next rename or
    // update_dependencies brings the prefix back.
    absorption->change_name(QStringLiteral("Local absorption"));
    add_window_step(
        [this] { window_menus.recaption(layer_controls.absorption_button, QStringLiteral("Local absorption")); });
    plotpara.y_axis.text = QStringLiteral("Absorbed fraction");
    plotpara.y_axis.unit_str.clear();
    backup_plotparas();
}

Tlayer_absorption::~Tlayer_absorption() = default;

void Tlayer_absorption::name_sub_objects()
{
    absorption->change_name(name() + QStringLiteral(": Local absorption"));
}

// The sub-objects carry this name as a prefix, so they are renamed along with it. Without a local
// absorption only the base's rename takes place.
void Tlayer_absorption::change_name(const QString& new_name)
{
    Tactive_layer_spectrum::change_name(new_name);
    if (absorption)
        name_sub_objects();
}

void Tlayer_absorption::update_dependencies()
{
    name_sub_objects();
    hand_settings_to_absorption(spec_unit_type::wavenumber);
}

TElectric_field_distribution& Tlayer_absorption::absorption_engine()
{
    return *absorption;
}

// Does not stop at the first failure, so one call reports several problems. The recalc relies on
// it: the source depths are divided by the number of sources.
bool Tlayer_absorption::check()
{
    const bool prepared = layer_stack && layer_stack->prepare_layer_list_new();
    const int32_t entries = prepared ? int32_t(layer_stack->simple_layer_list.layers.size()) : 0;
    // Entry 0 and the last entry are the halfspaces and cannot be active: with 3 prepared entries
    // only index 1 passes. A failed preparation counts as 0 entries and refuses any index.
    bool ok = layer_stack && absorption->layer_stack && active_layer > 0 && active_layer <= entries - 2;
    if (!ok)
        show_error_message(QStringLiteral("Active layer problem\n\rIndex of active layer: ") +
                           QString::number(active_layer) + QStringLiteral("\n\rNumber of layers in layer stack ") +
                           (layer_stack ? layer_stack->name() : QString()) + QStringLiteral(": ") +
                           QString::number(entries));
    if (sources < 2) {
        show_error_message(QStringLiteral("Error: Number of sources must be larger than 1."));
        ok = false;
    }
    // A count read from a file is held to the bound the box keeps.
    if (sources > most_sources) {
        refuse_too_many_sources();
        ok = false;
    }
    if (no_points < 2) {
        show_error_message(QStringLiteral("Error: Number of points must be larger than 1."));
        ok = false;
    }
    // The negated comparison also refuses a NaN, which a plain "less than 0" would let through; 0
    // passes.
    if (!(incidence_angle >= 0)) {
        show_error_message(QStringLiteral("Error: Angle of incidence must be positive."));
        ok = false;
    }
    // The spectrum type has no message of its own here; recalc answers with its general one.
    return ok && spectrum_type < 2;
}

// Adds up thicknesses from the bottom until the active layer is reached. With no stack, index -1
// or a failed preparation, the results stay at 0 and 1 micron.
void Tlayer_absorption::calc_boundaries_active_layer(float& z_start, float& z_end, float& bottom_source,
                                                     float& top_source)
{
    double start = 0;
    double end = 1e-4;
    double low = 0;
    double high = 1e-4;
    const generic_layer* wanted = layer_stack ? layer_stack->entry(active_layer) : nullptr;
    if (active_layer != -1 && layer_stack && layer_stack->prepare_layer_list_new()) {
        const std::vector<flattened_layer>& layers = layer_stack->simple_layer_list.layers;
        double sum = 0;
        double t = 0;
        // Starts at 1 because the bottom halfspace has no part in the depth. The layer is matched
        // by its entry in the editable list, not by its index in the prepared one. With layers of
        // 2 and 3 micron and the second wanted, the sum ends at 5, so the layer runs from 2 to 5.
        for (size_t j = 1; j < layers.size(); ++j) {
            t = double(layers[j].thickness);
            sum += t;
            if (layers[j].entry == wanted)
                break;
        }
        end = sum;
        start = sum - t;
        // The outer sources lie half a slab inside the interfaces, the layer being thought of as
        // cut into as many equal slabs as there are sources. With 4 sources in 1 micron they sit
        // 0.125 and 0.875 micron above the lower interface.
        low = start + t / (2.0 * sources);
        high = end - t / (2.0 * sources);
    }
    // Thicknesses are summed in cm; the factor 1e4 turns them into micron.
    z_start = float(start * 1e4);
    z_end = float(end * 1e4);
    bottom_source = float(low * 1e4);
    top_source = float(high * 1e4);
}

// Sets up what stays the same for the whole spectrum, so that calc_layer_absorption has only the
// wavenumber and the polarization to change.
void Tlayer_absorption::prepare_local_absorption()
{
    float z_start = 0;
    float z_end = 0;
    float bottom_source = 0;
    float top_source = 0;
    calc_boundaries_active_layer(z_start, z_end, bottom_source, top_source);
    thickness_ = z_end - z_start;
    TLocal_absorption& a = *absorption;
    a.min = bottom_source;
    a.max = top_source;
    a.clearlist();
    a.spec_points = 1;
    a.spec_unit = spec_unit_type::wavenumber;
    a.angle = incidence_angle;
    a.change_no_points(sources);
    a.polarization = polarization_type;
    a.parameters_to_controls();
    depth_values_.assign(size_t(std::max(sources, 0)), 0.0f);
    // The efficiency must be up to date before recalc interpolates it at the spectral points.
    if (multiply_by_ie) {
        ie->recalc();
        if (ie->isVisible())
            ie->update_plot();
    }
}

// Needs the thickness and the buffer from prepare_local_absorption; an empty buffer would mean a
// division by zero. A mean of 0.2 per micron in a layer of 0.5 micron gives 0.1.
float Tlayer_absorption::calc_layer_absorption(float wavenumber)
{
    TLocal_absorption& a = *absorption;
    a.spec_min = wavenumber;
    a.spec_max = wavenumber + 1;
    const auto mean_over_sources = [&](int32_t pol) {
        a.polarization = pol;
        a.depth_values(wavenumber, depth_values_);
        return std::accumulate(depth_values_.begin(), depth_values_.end(), 0.0) / double(depth_values_.size());
    };
    // Mixed polarization is the plain average of the two pure ones, each evaluated over all
    // sources.
    const double mean = polarization_type == mixed_polarization
                            ? (mean_over_sources(0) + mean_over_sources(1)) / 2
                            : mean_over_sources(polarization_type);
    // The lambda has overwritten the engine's polarization; the setting is put back for the recalc
    // of the local absorption that follows the loop.
    a.polarization = polarization_type;
    return float(mean * thickness_);
}

void Tlayer_absorption::recalc()
{
    // Must precede check, which also tests the stack of the local absorption.
    absorption->layer_stack = layer_stack;
    parse_formulas(false);
    controls_to_parameters();
    if (!check()) {
        show_error_message(QStringLiteral("Check parameters !"));
        // Leaves before y_data is touched, so the earlier curve stays.
        return;
    }
    prepare_local_absorption();
    update_wavenumbers();
    y_data.resize(wavenumbers_.size());
    for (size_t i = 0; i < wavenumbers_.size(); ++i) {
        const float wavenumber = wavenumbers_[i];
        y_data[i] = calc_layer_absorption(wavenumber);
        if (multiply_by_ie)
            y_data[i] *= ie->interpol(wavenumber);
    }
    // The local absorption's window shows the profile of the last point.
    if (!wavenumbers_.empty())
        absorption->recalc();
    // Runs on the complete curve, before smoothing and deviation, so both see the combined values.
    // An owner that is no spectra list is passed as null.
    if (func)
        apply_combining_formula(dynamic_cast<Tspectra_list*>(owner_widget()));
    do_resolution_smoothing();
    compute_point_deviation();
    plotpara.y_axis.text = func ? QStringLiteral("Modified layer absorption") : QStringLiteral("Layer absorption");
    data_changed = true;
}

void Tlayer_absorption::create_treeview_item(QTreeWidgetItem* parent)
{
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    Ty_field::create_treeview_item(parent);
    experiment->create_treeview_item(my_tree_node);
    absorption->create_treeview_item(my_tree_node);
}

void Tlayer_absorption::show_absorption()
{
    absorption->setWindowTitle(name() + QStringLiteral(": Absorption distribution"));
    absorption->show();
}

void Tlayer_absorption::store_config(QIODevice& stream)
{
    update_dependencies();
    Tactive_layer_spectrum::store_config(stream);
}

void Tlayer_absorption::after_loading()
{
    if (configuration_still_ok && layer_stack)
        layer_stack->prepare_layer_list_new();
}

// ---- Tcharge_carrier_generation ----

Tcharge_carrier_generation::Tcharge_carrier_generation(QWidget* owner) : Tlayer_absorption(owner)
{
    type_spec = type_name(QStringLiteral("Charge carrier generation"));
    // The inherited change_name reaches this class's name_sub_objects from here on; during the
    // base constructor the call still went to the base's version.
    change_name(QStringLiteral("Charge carrier generation efficiency"));
    multiply_by_ie = true;
    ie->add_window_step([&efficiency = *ie] { efficiency.Transitions1->setText(QStringLiteral("Definition")); });
    ie->my_PL_transitions->change_name(QStringLiteral("Definition"));
}

void Tcharge_carrier_generation::name_sub_objects()
{
    Tlayer_absorption::name_sub_objects();
    ie->change_name(name() + QStringLiteral(": Generation efficiency"));
}

void Tcharge_carrier_generation::create_treeview_item(QTreeWidgetItem* parent)
{
    // The guard is repeated because the base returns without a sign in these cases, and the
    // efficiency would then be added although this call made no node.
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    Tlayer_absorption::create_treeview_item(parent);
    ie->create_treeview_item(my_tree_node);
}
