/*
 * Implements the common base of stack entries and the homogeneous layer built on it, which
 * combines a thickness with a material from list_of_df. Optical and thermal values are fetched
 * from the material behind df_ptr, while the layer itself keeps thickness, coherence, reflection
 * strengths and fluctuation settings. Thickness is held in cm and converted with thickness_factor
 * wherever it meets the user or the fit. The fluctuation methods start from a backup that has to
 * be taken first, and store_config and load_config have to keep the same field order and version
 * conditions.
 */
#include "layers/layer.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"

#include "foundation/fluctuation_dialog.h"
#include "layers/incoherence_dialog.h"
#include "materials/gas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QtEndian>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include <cmath>
#include <random>
#include <stdexcept>

// ---- generic_layer ----

generic_layer::generic_layer(const QString& name) : fit_object_on<nv_generic_keldo_object>(name)
{
    type_spec = QStringLiteral("Generic layer");
    required_object_generation = 1.0f;
}

void generic_layer::load_config(QIODevice& stream)
{
    type_id = read_int32(stream);
}

void generic_layer::store_config(QIODevice& stream)
{
    write_int32(stream, type_id);
}

// Tells the kind from the first four bytes, where store_config puts the type id, without reading
// from a stream. There are three results: nullopt when fewer than four bytes are present, the
// kind's text when the id matches, and an empty text when the id belongs to another kind.
std::optional<QString> generic_layer::kind_at_stream_head(const QByteArray& stream_head) const
{
    if (stream_head.size() < qsizetype(sizeof(int32_t)))
        return std::nullopt;
    const auto stored_id = qFromLittleEndian<int32_t>(stream_head.constData());
    return stored_id == type_id ? type_spec.text() : QString();
}

// The base has no optical values to refresh; derived entries override this for each spectral
// point.
void generic_layer::update_dielectric_functions(float, float) {}

void generic_layer::change_parameter(int32_t)
{
    show_message(QStringLiteral("Feature not yet implemented"));
}

QString generic_layer::string_out(int32_t n)
{
    return n == 1 ? type_spec.text() : QString();
}

bool generic_layer::accept_value(int32_t, const QString&)
{
    return false;
}

QString generic_layer::my_name()
{
    return type_spec.text();
}

void generic_layer::name_update()
{
    // An entry can exist without a tree node, so the caption is written only when the tree is in
    // use and the node is there.
    if (use_treeview && my_tree_node)
        my_tree_node->setText(0, my_name());
}

void generic_layer::create_treeview_item(QTreeWidgetItem* parent)
{
    fit_object_on<nv_generic_keldo_object>::create_treeview_item(parent);
    // name_update does nothing without a node, so it has to follow the base call.
    name_update();
}

QString generic_layer::fit_parameter_prefix() const
{
    return QStringLiteral("Stack ") + integer_to_string(stack_number, 1) + QStringLiteral(" Layer ") +
           integer_to_string(index_in_stack, 2);
}

// ---- simple_layer ----

simple_layer::simple_layer(const QString& name) : generic_layer(name)
{
    type_id = layer_type::simple_layer;
    type_spec = QStringLiteral("Simple layer");
}

// From cm to the display unit: with a thickness_factor of 10000, 0.0005 cm is shown as 5.
// string_to_thickness divides by the same factor.
QString simple_layer::thickness_to_string(float thickness_cm)
{
    return single_to_string(thickness_cm * thickness_factor, 12, text_decimals);
}

// A text that is no number gives a thickness of 0 and no message; callers that want to keep the
// old value have to test the text themselves.
float simple_layer::string_to_thickness(const QString& text)
{
    float value = 0;
    number_from_string(text, value);
    return value / thickness_factor;
}

QString simple_layer::material_name()
{
    return df_ptr ? df_ptr->name() : QString();
}

// Brings its own leading space, so a layer without material leaves no gap in the parameter names
// built from it.
QString simple_layer::material_part()
{
    return df_ptr ? u' ' + material_name() : QString();
}

void simple_layer::get_n_kappa(float wavenumber, float& n, float& kappa)
{
    // with_material calls the lambda with the material and passes its result on, as density()
    // does; here the results go out through n and kappa, and the returned 0 is only a filler.
    with_material(df_ptr, [&](const auto& material) {
        material.get_n_kappa(wavenumber, n, kappa);
        return 0;
    });
}

void simple_layer::df_interpol(float wavenumber, float& eps1, float& eps2)
{
    with_material(df_ptr, [&](const auto& material) {
        material.interpol(wavenumber, eps1, eps2);
        return 0;
    });
}

// Keeps the dielectric function of this wavenumber in re_epsilon and im_epsilon, so both hold the
// values of the latest call only. The angle plays no part for this kind of layer.
void simple_layer::update_dielectric_functions(float wavenumber, float)
{
    df_interpol(wavenumber, re_epsilon, im_epsilon);
}

QString simple_layer::string_out(int32_t n)
{
    switch (n) {
    case 1:
        return type_spec.text();
    case 2:
        // Without a material the layer's own my_text stands in, just as color_in_list falls back
        // on my_color.
        return df_ptr ? material_name() : my_text;
    case 3:
        return single_to_string(thickness * thickness_factor, 12, grid_decimals) + u' ' + thickness_unit;
    case 5:
        if (!shows_coherence)
            return QString();
        return coherent ? QStringLiteral("Coherent") : QStringLiteral("Incoherent");
    default:
        return QString();
    }
}

bool simple_layer::accept_value(int32_t n, const QString& value)
{
    if (n == 2) {
        coherent = !coherent;
    } else {
        float number = 0;
        // The entry is in the display unit and is converted to cm. A text that is no number leaves
        // the thickness as it was, and the result is still true.
        if (number_from_string(value, number) && n == 3)
            thickness = number / thickness_factor;
    }
    name_update();
    return true;
}

generic_keldo_object* simple_layer::default_vacuum()
{
    generic_keldo_object* vacuum = list_of_df ? list_of_df->last_vacuum() : nullptr;
    if (!vacuum)
        show_message(QStringLiteral("Vacuum not found as default dielectric function for new layer!"));
    return vacuum;
}

// Keeps the present material when the list offers no vacuum; default_vacuum has then already told
// the user.
void simple_layer::get_vacuum()
{
    if (generic_keldo_object* vacuum = default_vacuum())
        df_ptr = vacuum;
}

color_ref simple_layer::color_in_list()
{
    return df_ptr ? df_ptr->color_in_list : my_color;
}

// Decides by density alone, with both limits excluded: 1.2 counts as a gas, 0 and 2500 do not.
// density() runs before df_ptr is tested, so with_material has to cope with a null material. The
// iso property methods use another criterion, the material's type.
bool simple_layer::is_gas_layer()
{
    const float d = density();
    return df_ptr && d > 0.001f && d < 50.0f;
}

bool simple_layer::is_vacuum_layer()
{
    return df_ptr && list_of_df && list_of_df->is_vacuum(df_ptr);
}

float simple_layer::density()
{
    return with_material(df_ptr, [](const auto& material) { return material.density; });
}

float simple_layer::dynamic_viscosity()
{
    return with_material(df_ptr, [](const auto& material) { return material.dynamic_viscosity; });
}

float simple_layer::thermal_conductivity()
{
    return with_material(df_ptr, [](const auto& material) { return material.thermal_conductivity; });
}

float simple_layer::specific_heat()
{
    return with_material(df_ptr, [](const auto& material) { return material.specific_heat; });
}

namespace {

// The gas filling of the material; null for any other material.
const gas_values* gas_filling(generic_keldo_object* material)
{
    // A null material gives null as well, so callers need no separate test for a layer without
    // material.
    return dynamic_cast<const gas_values*>(material);
}

// The property of the layer's gas by the rule, 0 without a gas.
float gas_property(generic_keldo_object* material, float (*rule)(const gas_composition&, float), float t)
{
    const gas_values* gas = gas_filling(material);
    // The rule works on the gas composition and the temperature t; materials that are not gas
    // fillings give 0, which callers have to expect before dividing by the result.
    return gas ? rule(gas->composition(), t) : 0.0f;
}

}  // namespace

float simple_layer::iso15099_density(float t)
{
    // The leading :: selects the free function; without it the name would mean this member itself.
    // The same holds for the methods below.
    return gas_property(df_ptr, ::iso15099_density, t);
}

float simple_layer::iso15099_specific_heat_capacity(float t)
{
    return gas_property(df_ptr, ::iso15099_specific_heat_capacity, t);
}

float simple_layer::iso15099_dynamic_viscosity(float t)
{
    return gas_property(df_ptr, ::iso15099_dynamic_viscosity, t);
}

float simple_layer::iso15099_thermal_conductivity(float t)
{
    return gas_property(df_ptr, ::iso15099_thermal_conductivity, t);
}

float simple_layer::iso52022_density(float t)
{
    return gas_property(df_ptr, ::iso52022_density, t);
}

float simple_layer::iso52022_specific_heat_capacity(float)
{
    // This rule takes no temperature, so it does not fit the function pointer of gas_property and
    // the gas is looked up here; the argument is ignored.
    const gas_values* gas = gas_filling(df_ptr);
    return gas ? ::iso52022_specific_heat_capacity(gas->composition()) : 0.0f;
}

float simple_layer::iso52022_dynamic_viscosity(float t)
{
    return gas_property(df_ptr, ::iso52022_dynamic_viscosity, t);
}

float simple_layer::iso52022_thermal_conductivity(float t)
{
    return gas_property(df_ptr, ::iso52022_thermal_conductivity, t);
}

QString simple_layer::df_type_spec()
{
    return df_ptr ? df_ptr->type_spec.text() : QString();
}

float simple_layer::sheet_resistance()
{
    // Keeps the division below away from a thickness of zero and gives layers without material a
    // practically infinite resistance.
    if (thickness <= 1e-10f || !df_ptr)
        return 1e30f;
    // Resistivity divided by thickness: 2e-6 over 1e-5 gives 0.2, and doubling the thickness
    // halves it.
    return with_material(df_ptr, [](auto& material) { return material.resistivity(); }) / thickness;
}

QString simple_layer::my_name()
{
    return df_ptr ? type_spec.text() + u' ' + material_name() : type_spec.text();
}

// Answers whether the object may be deleted as far as this layer is concerned. Only the very
// object df_ptr points to is refused, because the layer would be left with a dangling pointer;
// null is accepted.
bool simple_layer::delete_ok(generic_keldo_object* the_object)
{
    if (the_object && the_object == df_ptr) {
        show_message(
            QStringLiteral("Error! You tried to delete a dielectric function which is still used by a layer."));
        return false;
    }
    return true;
}

// ---- Fluctuation ----

void simple_layer::clip_thickness()
{
    // Written as a negation so that NaN, for which every comparison is false, also becomes 0.
    if (!(thickness >= 0))
        thickness = 0;
}

void simple_layer::fl_backup_values()
{
    // The methods below compute from this backup and not from the current thickness, so repeated
    // variations do not add up. It has to be taken before the first of them runs.
    fl_current_value_backup = thickness;
    // The exact number's text costs more than the backup itself: composed only when it is written.
    if (read_debug_info)
        read_debug_info_message(QStringLiteral("backup: ") + float_to_text_general(thickness, 7));
}

void simple_layer::fl_random_values()
{
    const float b = fl_current_value_backup;
    const float r = fl_variation_range;
    if (fl_type == 0) {
        // u lies between 0 and 1, so 0.5 reproduces the backup and the two ends give the limits of
        // the range.
        const float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(random_gauss_engine());
        // With b = 200 and r = 10 percent, u = 0 gives 180 and u = 1 gives 220. Range type 1 takes
        // r as a thickness instead, so the same numbers give 190 to 210.
        if (fl_range_type == 0)
            thickness = b * (1 - r / 100 + u * r / 50);
        else if (fl_range_type == 1)
            thickness = b - r + 2 * r * u;
    } else if (fl_type == 1) {
        // The percentage is turned into a thickness first: b = 200 and r = 5 pass 10 as the
        // spread.
        if (fl_range_type == 0)
            thickness = random_gauss(b, b * r / 100);
        else if (fl_range_type == 1)
            thickness = random_gauss(b, r);
    }
    // A Gaussian draw has no lower bound, and a range above 100 percent or wider than the backup
    // can also go below zero.
    clip_thickness();
}

// Upper end of the range, whatever the distribution: a backup of 50 with 10 percent gives 55, and
// fl_lo_value gives 45.
void simple_layer::fl_hi_value()
{
    const float b = fl_current_value_backup;
    if (fl_range_type == 0)
        thickness = b * (1 + fl_variation_range / 100);
    else if (fl_range_type == 1)
        thickness = b + fl_variation_range;
    clip_thickness();
}

void simple_layer::fl_lo_value()
{
    const float b = fl_current_value_backup;
    if (fl_range_type == 0)
        thickness = b * (1 - fl_variation_range / 100);
    else if (fl_range_type == 1)
        thickness = b - fl_variation_range;
    clip_thickness();
}

// Copies the backup back unchanged, so no rounding remains from the variations, provided
// fl_backup_values ran before.
void simple_layer::fl_original_value()
{
    thickness = fl_current_value_backup;
}

void simple_layer::fl_restore_values()
{
    thickness = fl_current_value_backup;
}

QString simple_layer::fluctuation_info_string()
{
    if (!df_ptr)
        return QString();
    QString text = QStringLiteral("Layer of ") + material_name() + QStringLiteral("  Current thickness: ") +
                   thickness_to_string(thickness) + thickness_unit;
    // An absolute range is held in cm like the thickness and needs the same conversion; a
    // percentage is shown as it is.
    if (fl_range_type == 1)
        text += QStringLiteral("   Fluctuation range: ") + thickness_to_string(fl_variation_range) + u' ' +
                thickness_unit;
    else
        text += QStringLiteral("   Fluctuation range: ") + single_to_string(fl_variation_range, 6, 2) + u'%';
    text += fl_type != 0 ? QStringLiteral("   Gaussian distribution") : QStringLiteral("   Equal distribution");
    return text;
}

// ---- Fit parameters ----

void simple_layer::get_range_parameter(int32_t& decimals, float& value)
{
    // The unit of this fit parameter depends on fl_range_type. set_range_parameter has to mirror
    // the choice, or a value read and written back would be scaled by thickness_factor.
    if (fl_range_type == 1) {
        decimals = fit_decimals;
        value = fl_variation_range * thickness_factor;
    } else {
        decimals = 2;
        value = fl_variation_range;
    }
}

void simple_layer::set_range_parameter(float value)
{
    fl_variation_range = fl_range_type == 1 ? value / thickness_factor : value;
}

// Parameter 1 is the thickness and 2 the fluctuation range; for other numbers decimals and value
// stay untouched. The numbering has to agree with name_of_fit_parameter and set_fit_parameter.
void simple_layer::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (n == 1) {
        decimals = fit_decimals;
        value = thickness * thickness_factor;
    } else if (n == 2) {
        get_range_parameter(decimals, value);
    }
}

QString simple_layer::name_of_fit_parameter(int32_t n)
{
    if (n == 1)
        return fit_parameter_prefix() + material_part() + QStringLiteral(": Layer thickness");
    if (n == 2)
        return fit_parameter_prefix() + material_part() + QStringLiteral(": Thickness fluctuation");
    return fit_object::name_of_fit_parameter(n);
}

void simple_layer::set_fit_parameter(int32_t n, float value)
{
    if (n == 1)
        thickness = value / thickness_factor;
    else if (n == 2)
        set_range_parameter(value);
}

// ---- Stream ----

void simple_layer::store_config(QIODevice& stream)
{
    // Checked before the first byte is written, so the failure leaves no partial layer in the
    // stream.
    if (!list_of_df)
        throw std::logic_error("A layer is stored without a materials list");
    generic_layer::store_config(stream);
    write_bool(stream, coherent);
    write_single(stream, thickness);
    // The material is stored as its position in the list, so the list must have the same order
    // when the layer is loaded. -1 stands for no material.
    const int32_t index = df_ptr ? list_of_df->index_of(df_ptr) : -1;
    write_int32(stream, index);
    // The kind's name follows only a valid index; load_config uses the same condition to decide
    // whether to read it.
    if (index >= 0)
        write_bytes(stream, df_ptr->type_spec.bytes.data(), qint64(df_ptr->type_spec.bytes.size()));
    // Writing goes by the program's version, reading by the file's, so older files can still be
    // read. New fields belong at the end under a condition of their own.
    if (generation_above(program_object_version, 2.27L)) {
        write_bool(stream, incoherent_all_reflections);
        // No count is written, so the length of the array is part of the file format.
        for (const float factor : incoherent_reflection_factors)
            write_single(stream, factor);
    }
    if (generation_above(program_object_version, 2.49L)) {
        write_single(stream, fl_variation_range);
        write_int32(stream, fl_type);
        write_int32(stream, fl_range_type);
    }
}

void simple_layer::load_config(QIODevice& stream)
{
    generic_layer::load_config(stream);
    read_debug_info_message(QStringLiteral("Layer type: ") + integer_to_string(type_id, 0));
    read_debug_info_message(QStringLiteral("simple layer still alive"));
    coherent = read_bool(stream);
    thickness = read_single(stream);
    // The exact number's text costs more than reading the layer: composed only when it is written.
    if (read_debug_info)
        read_debug_info_message(QStringLiteral("thickness: ") + float_to_text_general(thickness, 7));
    const int32_t index = read_int32(stream);
    read_debug_info_message(QStringLiteral("df index: ") + integer_to_string(index, 0));
    if (index >= 0) {
        type_name stored_kind;
        // These bytes have to be read whenever the index is valid, even though the name only
        // serves the check below; otherwise the following fields would be read from the wrong
        // place.
        read_bytes(stream, stored_kind.bytes.data(), qint64(stored_kind.bytes.size()));
        read_debug_info_message(stored_kind.text());
        // The materials list must be set and loaded before its layers. With no list, or a position
        // it does not hold, loading stops with an exception.
        generic_keldo_object* material = list_of_df ? list_of_df->material_at(index) : nullptr;
        if (!material)
            throw std::runtime_error("Layer refers to a material the materials list does not hold");
        // A different kind is only noted in the debug output; the material at the stored position
        // is used all the same.
        if (!(material->type_spec == stored_kind))
            read_debug_info_message(QStringLiteral("Warning! Dielectric function of layer not found in DF list!"));
        df_ptr = material;
    } else {
        df_ptr = nullptr;
    }
    // With an older file the members below are not touched and keep the values they had before
    // loading.
    if (generation_above(file_object_version, 2.27L)) {
        incoherent_all_reflections = read_bool(stream);
        for (float& factor : incoherent_reflection_factors)
            factor = read_single(stream);
    }
    if (generation_above(file_object_version, 2.49L)) {
        fl_variation_range = read_single(stream);
        fl_type = read_int32(stream);
        fl_range_type = read_int32(stream);
    }
}

// The result does not tell whether OK was pressed: it is true only if the user also ticked
// for_all, while this layer's own settings are taken over on every OK.
bool simple_layer::edit_fluctuation()
{
    Tfluctuation_dial dialog;
    const QString range_text = fl_range_type == 1 ? thickness_to_string(fl_variation_range)
                                                  : single_to_string(fl_variation_range, 6, 2);
    dialog.fill_controls(QStringLiteral("Layer of ") + material_name(), thickness_to_string(thickness), range_text,
                         thickness_unit, fl_type, fl_range_type);
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    // The selector positions are stored directly as fl_type and fl_range_type, so the order of the
    // dialog's entries has to match the numbers tested in the fluctuation methods.
    fl_type = dialog.type_selector->currentIndex();
    fl_range_type = dialog.range_unit_selector->currentIndex();
    const QString range = dialog.range_editor->text();
    // The text is read in the newly chosen unit, which is why fl_range_type is set first. With a
    // thickness_factor of 10000, an entry of 5 becomes 0.0005 cm as a thickness but stays 5 as a
    // percentage.
    if (fl_range_type == 1)
        fl_variation_range = string_to_thickness(range);
    else
        number_from_string(range, fl_variation_range);  // 0 for a text that is no number
    return dialog.for_all->isChecked();
}

void simple_layer::edit()
{
    // Other layer kinds that inherit this method have no reflection strengths to edit here, so the
    // call does nothing for them.
    if (type_id != layer_type::simple_layer && type_id != layer_type::thick_layer)
        return;
    TIncoherence dialog;
    dialog.all_orders->setChecked(incoherent_all_reflections);
    for (size_t k = 0; k < dialog.edits.size(); ++k)
        dialog.edits[k]->setText(single_to_string(incoherent_reflection_factors[k], 10, 6));
    dialog.update_all();
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    incoherent_all_reflections = dialog.all_orders->isChecked();
    for (size_t k = 0; k < dialog.edits.size(); ++k) {
        const QString text = dialog.edits[k]->text();
        float value = 0;
        // Each field is judged on its own: 0 is accepted, while a negative number or a text that
        // is no number is reported and leaves the old strength. The dialog does not come back, and
        // the other fields are still taken over.
        if (number_from_string(text, value) && value >= 0)
            incoherent_reflection_factors[k] = value;
        else
            show_message(QStringLiteral("Error with the expression ") + text);
    }
}
