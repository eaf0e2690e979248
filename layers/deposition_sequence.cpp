#include "layers/deposition_sequence.h"

#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "layers/measured_layers.h"
#include "layers/special_layers.h"
#include "materials/mixture_parameters.h"

#include <QStringList>

namespace {

QString material_name(const generic_keldo_object* material)
{
    return material ? material->name() : QString();
}

bool holds_measured_data(const Tlayer_controller& stack)
{
    for (int32_t i = 0; i < stack.count(); ++i) {
        const generic_layer* layer = stack.entry(i);
        if (dynamic_cast<const measured_coating*>(layer) || dynamic_cast<const inverted_measured_coating*>(layer))
            return true;
    }
    return false;
}

// The material names of the entries, both materials of an anisotropic layer; marks, rough
// interfaces and included stacks have none.
QStringList entry_material_names(const Tlayer_controller& stack)
{
    QStringList names;
    for (int32_t i = 0; i < stack.count(); ++i) {
        const auto* layer = dynamic_cast<const simple_layer*>(stack.entry(i));
        if (!layer)
            continue;
        if (const auto* anisotropic = dynamic_cast<const anisotropic_layer*>(layer)) {
            const Tanisotropic_data* data = anisotropic->aniso_data.get();
            names << material_name(data ? data->matrix_df : nullptr)
                  << material_name(data ? data->particle_df : nullptr);
        } else {
            names << material_name(layer->df_ptr);
        }
    }
    return names;
}

// The materials the database cannot supply are reported one by one, then the mismatch; true when
// there was none.
bool materials_in_database(const Tlayer_controller& stack)
{
    bool all_there = true;
    for (const QString& name : entry_material_names(stack)) {
        if (stack.the_df_list->df_in_database(name))
            continue;
        show_message(name + QStringLiteral(" not in database!"));
        all_there = false;
    }
    if (!all_there)
        show_message(QStringLiteral("Mismatch between names in database and DF names!"));
    return all_there;
}

// A "Thin film" right below the top halfspace with the material of the name and the thickness in nm.
void add_thin_film(Tlayer_controller& stack, const QString& name, float thickness_nm)
{
    stack.grid_row = 2;
    generic_layer* before = stack.last_layer;
    stack.new_item(QStringLiteral("Thin film"));
    auto* film = dynamic_cast<simple_layer*>(stack.last_layer);
    if (!film || film == before)
        return;
    if (stack.the_df_list) {
        bool check = false;
        if (generic_keldo_object* material = stack.the_df_list->pointer_to_df(name, check, false))
            film->df_ptr = material;
    }
    film->thickness = thickness_nm * 1e-7f;
    film->name_update();
}

float thickness_or_zero(const QString& text)
{
    float value = 0;
    return number_from_string(text, value) ? value : 0;
}

bool lines_of_file(const QString& the_file, QStringList& lines)
{
    if (load_string_list(the_file, lines))
        return true;
    show_message(QStringLiteral("No access to file!"));
    return false;
}

}  // namespace

bool save_dns(Tlayer_controller& stack, const QString& filename)
{
    stack.prepare_layer_list_new();
    if (holds_measured_data(stack)) {
        show_message(QStringLiteral("Error: The layer stack to be saved seems to contain a layer with measured "
                                    "data.\n\rPlease use the binary file format in order to save this stack!"));
        return false;
    }
    if (!stack.the_df_list || !materials_in_database(stack))
        return false;
    QStringList lines;
    const auto& layers = stack.simple_layer_list.layers;
    for (size_t i = 1; i + 1 < layers.size(); ++i) {
        const flattened_layer& layer = layers[i];
        const bool plain_layer =
            layer.type_id == layer_type::simple_layer || layer.type_id == layer_type::thin_film;
        if (!plain_layer || !layer.entry || !layer.coherent)
            continue;
        lines << material_name(layer.entry->df_ptr)
              << single_to_string(layer.thickness * 1e7f, 10, 2).trimmed();
    }
    if (!save_string_list(lines, filename)) {
        show_message(QStringLiteral("Error writing file ") + filename);
        return false;
    }
    return true;
}

bool import_dns(Tlayer_controller& stack, const QString& the_file)
{
    QStringList lines;
    if (!lines_of_file(the_file, lines))
        return false;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        add_thin_film(stack, lines[i], thickness_or_zero(lines[i + 1]));
    if (lines.size() % 2 == 1)
        show_message(QStringLiteral("Deposition sequence without thickness for its last material ")
                     + lines.last() + QStringLiteral(": left out."));
    return true;
}

bool import_customer_format_1(Tlayer_controller& stack, const QString& the_file)
{
    QStringList lines;
    if (!lines_of_file(the_file, lines))
        return false;
    for (const QString& line : lines) {
        qsizetype split = 0;
        while (split < line.size() && ((line[split] >= u'0' && line[split] <= u'9') || line[split] == u'.'))
            ++split;
        add_thin_film(stack, line.mid(split), thickness_or_zero(line.left(split)));
    }
    return true;
}
