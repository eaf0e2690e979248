/*
 * Mixes spectra by lending each entry's stack to the simulated spectrum in turn and adding up the
 * weighted results. The inherited calculation works on layer_stack and writes y_data, so the sum
 * is kept in a buffer of its own until the loop is done. Only the finished sum gets a deviation.
 */
#include "spectra/layer_average.h"

#include "layers/layer_controller.h"
#include "objects/model_flags.h"

#include <QTreeWidgetItem>

#include <algorithm>

Tlayer_average::Tlayer_average(QWidget* owner)
    : stack_weighted(owner, QStringLiteral("Layer mix"), QStringLiteral(": Layer stack list"))
{
}

void Tlayer_average::recalc()
{
    update_angles();
    const size_t n = size_t(std::max(no_points, 0));
    sum_.assign(n, 0.0f);
    const int32_t distribution_entries = use_angle_distribution ? angle_distribution->no_entries() : 0;
    for (const tlayer_entry& entry : the_layer_list->entries) {
        layer_stack = entry.the_layer_stack;
        if (!layer_stack)
            continue;
        layer_stack->flip_stack = flip_stack;
        if (!configuration_still_ok)
            continue;
        if (!parameters_ok() || !layer_stack->prepare_layer_list_new()) {
            report_check_layer_parameters();
            continue;
        }
        parse_formulas(false);
        compute_stack_r_t();
        compute_point_values(true);
        if (func)
            apply_combining_formula(nullptr);
        // Weights are not normalised: values 0.5 and 0.1 with weights 0.3 and 0.7 add up to 0.22.
        for (size_t j = 0; j < n; ++j)
            sum_[j] += entry.weight * y_data[j];
        // The distribution's angles were written into the angle in turn; the last one stays.
        if (distribution_entries > 0)
            incidence_angle = angle_distribution->get_angle(distribution_entries);
    }
    // Swapping hands the sum over without a copy; the old buffer is refilled with zeros by the
    // next recalc.
    y_data.swap(sum_);
    compute_point_deviation();
    data_changed = true;
    plotpara.y_axis.text = spectrum_type_text(spectrum_type);
    // The stack was only borrowed from the last entry, so the pointer must not outlast the loop's
    // use of it.
    layer_stack = nullptr;
    release_focus();
}

void Tlayer_average::create_treeview_item(QTreeWidgetItem* parent)
{
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    Ty_field::create_treeview_item(parent);
    for (generic_keldo_object* companion : std::initializer_list<generic_keldo_object*>{
             experiment.get(), polarization_field.get(), reference_field.get(), angle_distribution.get(),
             the_layer_list.get()})
        companion->create_treeview_item(my_tree_node);
}
