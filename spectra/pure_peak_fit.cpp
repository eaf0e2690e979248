/*
 * Models a spectrum as the imaginary part of a sum of peak terms and offers everything adjustable
 * in it as one numbered parameter list. recalc evaluates the peaks at each wavenumber and then
 * applies the optional formula, the smoothing and the deviation. The parameter methods try the
 * peak list first and treat the numbers beyond it as the formula's constants, so these numbers
 * shift when peaks are added or removed.
 */
#include "spectra/pure_peak_fit.h"

#include "foundation/message_board.h"
#include "objects/model_flags.h"
#include "spectra/pl_internal_efficiency.h"
#include "spectra/spectra_list.h"

#include <QTreeWidgetItem>

namespace {
namespace pure_peak_fit_unit {

constexpr color_ref light_grey = 12632256;
// Bounds the index into names and d, where k from 1 to 6 selects elements 0 to 5.
constexpr int32_t constants = 6;

}  // namespace pure_peak_fit_unit
}  // namespace

TPure_peak_fit::TPure_peak_fit(QWidget* owner)
    : TSpectrum_simulation(owner), peaks(std::make_unique<TPL_transition_controller>(this))
{
    type_spec = type_name(QStringLiteral("Pure peak fit"));
    required_object_generation = 3.61f;
    peaks->change_name(QStringLiteral("Peaks"));
}

// Defined here, where TPL_transition_controller is complete, as the unique_ptr needs it for
// deletion.
TPure_peak_fit::~TPure_peak_fit() = default;

void TPure_peak_fit::recalc()
{
    parse_formulas();
    update_wavenumbers();
    y_data.resize(wavenumbers_.size());
    for (size_t i = 0; i < wavenumbers_.size(); ++i) {
        float real_part = 0.0f;
        float imaginary_part = 0.0f;
        peaks->calculate_suscept(wavenumbers_[i], real_part, imaginary_part);
        y_data[i] = imaginary_part;
    }
    if (func)
        apply_combining_formula(dynamic_cast<Tspectra_list*>(owner_widget()));
    do_resolution_smoothing();
    compute_point_deviation();
    data_changed = true;
}

int32_t TPure_peak_fit::no_of_fit_parameters()
{
    return peaks->no_of_term_parameters() + pure_peak_fit_unit::constants;
}

// With 7 peak parameters, n = 8 gives k = 1 and the first constant's name, n = 13 the last one's,
// and n = 14 the fallback.
QString TPure_peak_fit::name_of_fit_parameter(int32_t n)
{
    QString term_name;
    if (peaks->term_parameter_name(n, term_name))
        return name() + QStringLiteral(": ") + term_name;
    const int32_t k = n - peaks->no_of_term_parameters();
    if (k >= 1 && k <= pure_peak_fit_unit::constants)
        return names[size_t(k - 1)];
    return QStringLiteral("Noname");
}

void TPure_peak_fit::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (peaks->get_term_parameter(n, decimals, value))
        return;
    const int32_t k = n - peaks->no_of_term_parameters();
    if (k >= 1 && k <= pure_peak_fit_unit::constants) {
        decimals = 6;
        value = d[size_t(k - 1)];
    } else {
        // A number outside both groups still gives defined output, a zero with two decimals.
        decimals = 2;
        value = 0.0f;
    }
}

void TPure_peak_fit::set_fit_parameter(int32_t n, float value)
{
    if (!peaks->set_term_parameter(n, value)) {
        const int32_t k = n - peaks->no_of_term_parameters();
        if (k >= 1 && k <= pure_peak_fit_unit::constants)
            d[size_t(k - 1)] = value;
    }
    // The peak list flags its own change; this marks the spectrum as well.
    data_changed = true;
}

color_ref TPure_peak_fit::parameter_color(int32_t parameter, int32_t draw_level)
{
    if (draw_level == 1)
        return color_in_list;
    if (parameter > peaks->no_of_term_parameters())
        return pure_peak_fit_unit::light_grey;
    // Peak parameters come first, so their numbers need no shift for the peak list.
    return peaks->parameter_color(parameter, 0);
}

void TPure_peak_fit::create_treeview_item(QTreeWidgetItem* parent)
{
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    // Calls Ty_field's version directly and adds the companions itself, which puts the peaks in
    // the same loop as the others. The node must exist before its children.
    Ty_field::create_treeview_item(parent);
    for (generic_keldo_object* companion : std::initializer_list<generic_keldo_object*>{
             experiment.get(), reference_field.get(), target_spectrum.get(), peaks.get()})
        companion->create_treeview_item(my_tree_node);
}

// load_config reads in this same order; changing one without the other would misread the stream.
void TPure_peak_fit::store_config(QIODevice& stream)
{
    TSpectrum_simulation::store_config(stream);
    peaks->store_config(stream);
}

void TPure_peak_fit::load_config(QIODevice& stream)
{
    TSpectrum_simulation::load_config(stream);
    peaks->load_config(stream);
}
