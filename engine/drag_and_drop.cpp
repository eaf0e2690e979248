// What an object dragged from the object tree does where it is dropped. The windows that take
// drops mark themselves by the drop-target interfaces of the lists (material_drop_targets.h,
// layer_stack_drop_targets.h); a grid's role is that of the window around it.

#include "engine/keldo_98_main.h"

#include "fitting/color_box.h"
#include "fitting/final_number.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/generic_special_computation.h"
#include "fitting/master_model.h"
#include "fitting/master_parameters.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/integral_quantity.h"
#include "integral_quantities/user_function.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_drop_targets.h"
#include "layers/stack_sql_record.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/dielectric_function.h"
#include "materials/kkr_df.h"
#include "materials/material_drop_targets.h"
#include "materials/material_kinds.h"
#include "materials/material_sql_tables.h"
#include "materials/susceptibility_controller.h"
#include "objects/grid_drag.h"
#include "objects/nv_generic_list.h"
#include "spectra/absorption_distribution.h"
#include "spectra/collector_main.h"
#include "spectra/electric_field_distribution.h"
#include "spectra/pl_absorption_distribution.h"
#include "spectra/pl_spectrum.h"
#include "spectra/spectrometer_device.h"
#include "spectra/spectrum_simulation.h"
#include "views/active_model_views.h"
#include "views/batch_control_window.h"
#include "views/field_view.h"
#include "views/multiple_spectra_view.h"
#include "views/parameter_views.h"
#include "views/report_w.h"
#include "views/view_list.h"

#include <QAbstractItemView>
#include <QLabel>

namespace {
namespace drag_and_drop_unit {

bool is_material(const generic_keldo_object* object)
{
    return dynamic_cast<const TDielectric_function*>(object) || dynamic_cast<const nv_dielectric_function*>(object);
}

bool is_list(const generic_keldo_object* object)
{
    return dynamic_cast<const Tgeneric_list*>(object) || dynamic_cast<const nv_generic_list*>(object);
}

// The grid a drop landed on: the target itself or the grid whose cell area it is; null for other
// widgets.
QAbstractItemView* grid_of(QObject* target)
{
    if (auto* grid = qobject_cast<QAbstractItemView*>(target))
        return grid;
    return target ? qobject_cast<QAbstractItemView*>(target->parent()) : nullptr;
}

// The point of the target in the pixels of the widget around it.
QPoint point_in(QWidget& around, QObject* target, int32_t x, int32_t y)
{
    auto* widget = qobject_cast<QWidget*>(target);
    return widget && widget != &around && around.isAncestorOf(widget) ? widget->mapTo(&around, QPoint(x, y))
                                                                       : QPoint(x, y);
}

// Rule A's first step: the dropped object goes into the element of the row when the element is
// of a kind that takes it.
bool into_element(TView_list& page, generic_view& element, generic_keldo_object& source)
{
    auto* spectrum = dynamic_cast<TSpectrum_simulation*>(&source);
    auto* device = dynamic_cast<spectrometer_device*>(&source);
    auto* box = dynamic_cast<color_box*>(&source);
    auto* stack = dynamic_cast<Tlayer_controller*>(&source);
    if (auto* shown = dynamic_cast<field_view*>(&element);
        shown && (spectrum || is_material(&source) || dynamic_cast<TElectric_field_distribution*>(&source) || device ||
                  stack || box)) {
        if (box) {
            shown->take_source(box->average_spectrum.get());
            shown->special_computation_object = &source;
        } else if (device) {
            if (generic_keldo_object* field = device->default_field())
                shown->take_source(field);
        } else {
            shown->take_source(&source);
        }
        page.repaint_grid();
        return true;
    }
    if (stack && dynamic_cast<active_layer_stack_view*>(&element)) {
        element.take_source(stack);
        return true;
    }
    if (is_list(&source) && element.type_spec.text() == QLatin1String("List view")) {
        element.take_source(&source);
        page.repaint_grid();
        return true;
    }
    auto* several = dynamic_cast<multiple_spectra_view*>(&element);
    if (!several || !several->the_collector_object)
        return false;
    Tcollector_main& collector = *several->the_collector_object;
    if (spectrum)
        collector.add_external_spectrum(*spectrum);
    else if (auto* plain = dynamic_cast<nv_generic_complex_field*>(&source))
        collector.add_external_nv_generic_complex_field(*plain);
    else if (auto* older = dynamic_cast<Tgeneric_complex_field*>(&source))
        collector.add_external_tgeneric_complex_field(*older);
    else
        return false;
    return true;
}

// The kind of element rule A makes for an object no element of the row took; empty for none.
QString new_element_type(generic_keldo_object& source, int32_t subobject_index)
{
    if (is_material(&source) || dynamic_cast<TSpectrum_simulation*>(&source) ||
        dynamic_cast<TElectric_field_distribution*>(&source))
        return QStringLiteral("Field view");
    if (dynamic_cast<Tlayer_controller*>(&source))
        return subobject_index >= 0 ? QStringLiteral("Layer view") : QStringLiteral("Layer stack view");
    if (dynamic_cast<generic_layer*>(&source))
        return QStringLiteral("Layer view");
    if (dynamic_cast<spectrometer_device*>(&source))
        return QStringLiteral("Spectrometer view");
    if (dynamic_cast<generic_special_computation*>(&source))
        return QStringLiteral("Special computation view");
    if (dynamic_cast<user_function*>(&source))
        return QStringLiteral("Optical function view");
    if (dynamic_cast<final_number*>(&source))
        return QStringLiteral("Final number view");
    if (dynamic_cast<Tfit_parameter_list*>(&source))
        return QStringLiteral("Fit parameters");
    if (dynamic_cast<Tbatch_control*>(&source))
        return QStringLiteral("Batch control graph (columns)");
    if (dynamic_cast<Treport_window*>(&source))
        return QStringLiteral("Workbook graph (columns)");
    if (dynamic_cast<integral_quantity*>(&source))
        return QStringLiteral("Integral quantity view");
    return QString();
}

}  // namespace drag_and_drop_unit
}  // namespace

bool TKELDO_98_main::drop_on_view_page(QObject* target, generic_keldo_object& source, int32_t x, int32_t y,
                                       int32_t subobject_index)
{
    using namespace drag_and_drop_unit;
    auto* page = dynamic_cast<TView_list*>(grid_drop_target<view_page_drop_target>(target));
    if (!page)
        return false;
    const QPoint at = point_in(*page, target, x, y);
    if (generic_view* element = page->element(page->element_at(at.x(), at.y())))
        if (into_element(*page, *element, source))
            return true;
    if (auto* master = dynamic_cast<master_parameter*>(&source)) {
        const int32_t index = masters->position_of(master);
        if (generic_view* made = page->create_element(QStringLiteral("Parameter view")))
            if (auto* parameter = dynamic_cast<parameter_view*>(made))
                parameter->set_master_parameter(index);
        page->repaint_grid();
        return true;
    }
    if (dynamic_cast<Tint_quant_list*>(&source)) {
        create_view_element(QStringLiteral("List view"), &source, 30, 20);
        return true;
    }
    auto* stack = dynamic_cast<Tlayer_controller*>(&source);
    generic_keldo_object* bound = stack && subobject_index >= 0 ? stack->entry(subobject_index) : &source;
    const QString type = new_element_type(source, subobject_index);
    if (!type.isEmpty() && bound)
        create_view_element(type, bound, 30, 30);
    return true;
}

bool TKELDO_98_main::drop_on_fit_parameters(QObject* target, generic_keldo_object& source, int32_t subobject_index)
{
    auto* list = grid_drop_target<fit_parameter_grid_drop_target>(target);
    if (!list)
        return false;
    fit_parameter_list_service& fits = list->fit_parameter_list();
    const int32_t material = index_in_list(the_df_list.get(), &source);
    bool made = true;
    if (drag_and_drop_unit::is_material(&source) && material >= 0) {
        const auto counts = dynamic_cast<nv_master_model*>(&source) ? std::nullopt : term_parameter_counts(&source);
        if (counts) {
            for (int32_t t = 0; t < int32_t(counts->size()); ++t)
                for (int32_t j = 1; j <= (*counts)[size_t(t)]; ++j)
                    fits.new_fit_parameter(term_parameter, material, t, -1, j);
        } else {
            for (int32_t j = 1; j <= source.no_of_fit_parameters(); ++j)
                fits.new_fit_parameter(material_parameter, material, -1, -1, j);
        }
    } else if (auto* master = dynamic_cast<master_parameter*>(&source)) {
        fits.new_fit_parameter(target_master, masters->position_of(master), -1, -1, -1);
    } else if (auto* stack = dynamic_cast<Tlayer_controller*>(&source)) {
        const int32_t offset = stack->my_offset();
        for (int32_t i = 0; i < stack->count(); ++i) {
            generic_layer* layer = stack->entry(i);
            if (subobject_index >= 0 && i != subobject_index)
                continue;
            for (int32_t j = 1; layer && j <= layer->no_of_fit_parameters(); ++j)
                if (subobject_index >= 0 || layer->fit_parameter_is_standard(j))
                    fits.new_fit_parameter(layer_parameter, offset + i, -1, -1, j);
        }
    } else if (auto* terms = dynamic_cast<nv_susceptibility_controller*>(&source)) {
        auto* model = dynamic_cast<nv_df_model*>(terms->owner);
        const int32_t position = index_in_list(the_df_list.get(), model);
        made = model && !dynamic_cast<nv_KKR_df*>(model) && !dynamic_cast<nv_master_model*>(model) && position >= 0;
        for (int32_t t = 0; made && t < terms->count(); ++t)
            if (subobject_index < 0 || t == subobject_index)
                for (int32_t j = 1; j <= terms->term(t)->no_of_fit_parameters(); ++j)
                    fits.new_fit_parameter(term_parameter, position, t, -1, j);
    } else {
        made = false;
    }
    fits.repaint_grid();
    return made;
}

bool TKELDO_98_main::drop_on_grid(QObject* target, generic_keldo_object& source, int32_t x, int32_t y,
                                  int32_t subobject_index)
{
    if (drop_on_view_page(target, source, x, y, subobject_index) ||
        drop_on_fit_parameters(target, source, subobject_index))
        return true;
    if (auto* stack = grid_drop_target<layer_stack_grid_drop_target>(target);
        stack && drag_and_drop_unit::is_material(&source)) {
        stack->set_simple_layer_material_at(x, y, source);
        stack->repaint_stack_grid();
        return true;
    }
    auto* layer_list = grid_drop_target<layer_list_drop_target>(target);
    auto* stack = dynamic_cast<Tlayer_controller*>(&source);
    if (!layer_list || !stack)
        return false;
    layer_list->take_layer_stack_list(*stacks);
    layer_list->new_stack_item(*stack, 1.0f);
    return true;
}

bool TKELDO_98_main::drop_on_label(QLabel& label, generic_keldo_object& source)
{
    auto* stack = dynamic_cast<Tlayer_controller*>(&source);
    if (auto* mixture = nearest<mixture_parameter_drop_target>(label.parent())) {
        if (!drag_and_drop_unit::is_material(&source))
            return false;
        if (label.objectName() == QLatin1String("matrix_label"))
            mixture->assign_matrix(source);
        else if (label.objectName() == QLatin1String("particle_label"))
            mixture->assign_particle(source);
        mixture->update_window();
        return true;
    }
    if (auto* spectrum = nearest<TSpectrum_simulation>(label.parent())) {
        if (stack)
            stack_to_spectrum(*spectrum, *stack);
        return true;
    }
    auto* distribution = nearest<field_distribution_stack_drop_target>(label.parent());
    if (!distribution || !stack)
        return false;
    distribution->use_layer_stack(*stack);
    return true;
}

void TKELDO_98_main::stack_to_spectrum(TSpectrum_simulation& spectrum, Tlayer_controller& stack)
{
    spectrum.use_layer_stack(stack);
    if (auto* luminescence = dynamic_cast<TPL_Spectrum_Simulation*>(&spectrum); luminescence && luminescence->absorption)
        luminescence->absorption->use_layer_stack(stack);
}

bool TKELDO_98_main::drop_on_spectrum(TSpectrum_simulation& spectrum, generic_keldo_object& source,
                                      const QString& extra_info)
{
    if (auto* device = dynamic_cast<spectrometer_device*>(&source)) {
        int32_t recording = 1;
        for (int32_t i = 1; i <= device->recording_count(); ++i)
            if (device->name_of_spectrum(i) == extra_info)
                recording = i;
        spectrum.my_spectrometer = device;
        spectrum.spectrometer_spectrum_index = recording;
        show_message(QStringLiteral("Spectrometer ") + source.name() + QStringLiteral(" (recording ") +
                     device->name_of_spectrum(recording) + QStringLiteral(") assigned to spectrum ") + spectrum.name() +
                     QStringLiteral("!"));
        return true;
    }
    auto* stack = dynamic_cast<Tlayer_controller*>(&source);
    if (!stack)
        return false;
    stack_to_spectrum(spectrum, *stack);
    return true;
}

bool TKELDO_98_main::drop_into_database(QObject* target, generic_keldo_object& source)
{
    QAbstractItemView* grid = drag_and_drop_unit::grid_of(target);
    if (!grid)
        return false;
    const int32_t material = index_in_list(the_df_list.get(), &source);
    const bool is_material = drag_and_drop_unit::is_material(&source) && material >= 0;
    if (auto* browser = nearest<database_browser_drop_target>(grid->parent()); browser && is_material) {
        the_df_list->grid_row = material + 1;
        the_df_list->database_export_action(false);
        browser->reread_folder();
        return true;
    }
    if (grid->objectName() == QLatin1String("material_selection") && is_material) {
        the_df_list->grid_row = material + 1;
        database_export_action_sql(*the_df_list, false);
        grid->viewport()->update();
        return true;
    }
    auto* stack = dynamic_cast<Tlayer_controller*>(&source);
    if (grid->objectName() != QLatin1String("layer_stack_selection") || !stack)
        return false;
    export_stack_to_sql(*stack, true);
    return true;
}

void TKELDO_98_main::process_dragdrop(generic_keldo_object* source, QObject* target, int32_t x, int32_t y,
                                      const QString& extra_info, int32_t subobject_index)
{
    if (!source || !target)
        return;
    if (drag_and_drop_unit::grid_of(target) && drop_on_grid(target, *source, x, y, subobject_index))
        return;
    if (auto* label = qobject_cast<QLabel*>(target); label && drop_on_label(*label, *source))
        return;
    if (auto* spectrum = dynamic_cast<TSpectrum_simulation*>(target);
        spectrum && drop_on_spectrum(*spectrum, *source, extra_info))
        return;
    drop_into_database(target, *source);
}
