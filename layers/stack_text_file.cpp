#include "layers/stack_text_file.h"

#include "foundation/basics_extension.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/rounding.h"
#include "foundation/string_list_file.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "layers/concentration_gradient.h"
#include "layers/included_stack.h"
#include "layers/layer_controller.h"
#include "layers/layer_kinds.h"
#include "layers/measured_layers.h"
#include "layers/rough_interface.h"
#include "layers/special_layers.h"
#include "layers/stack_import.h"
#include "objects/object_file.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString line_break = QStringLiteral("\n\r");

QString kind_of(const generic_layer* entry)
{
    return entry->type_spec.text();
}

// ---- Writing ----

QString single_field(float value)
{
    return single_to_string(value, 12, 10);
}

QString coherence_field(const simple_layer& layer)
{
    return layer.coherent ? QStringLiteral("coherent") : QStringLiteral("incoherent");
}

QStringList fluctuation_fields(const simple_layer& layer)
{
    return {single_field(layer.fl_variation_range), QString::number(layer.fl_type),
            QString::number(layer.fl_range_type)};
}

QString material_name_of(const generic_keldo_object* material)
{
    return material ? material->name() : QString();
}

// The fields behind the kind name; nullopt for a kind without an info line.
std::optional<QStringList> infoline_fields(generic_layer* entry)
{
    const QString kind = kind_of(entry);
    auto* layer = dynamic_cast<simple_layer*>(entry);
    if (is_measured_entry(entry) || kind == QStringLiteral("End superlattice"))
        return QStringList{};
    if (kind == QStringLiteral("Begin superlattice"))
        if (auto* begin = dynamic_cast<begin_superlattice*>(entry))
            return QStringList{QString::number(begin->no_of_repetitions)};
    if (kind == QStringLiteral("Rough interface"))
        if (auto* rough = dynamic_cast<roughness_layer*>(entry))
            return QStringList{rough->formula, single_field(rough->p[0]), single_field(rough->p[1])};
    if (!layer)
        return std::nullopt;
    const QString material = name_of_df(entry);
    const QString thickness = single_field(layer->thickness);
    if (kind == QStringLiteral("Halfspace"))
        return QStringList{material};
    if (kind == QStringLiteral("Simple layer") || kind == QStringLiteral("Scattering layer"))
        return QStringList{material, thickness, coherence_field(*layer)} + fluctuation_fields(*layer);
    if (kind == QStringLiteral("Thin film") || kind == QStringLiteral("Thick layer"))
        return QStringList{material, thickness} + fluctuation_fields(*layer);
    if (kind == QStringLiteral("Screen print"))
        if (auto* print = dynamic_cast<screen_print*>(entry))
            return QStringList{material, thickness} + fluctuation_fields(*layer)
                   + QStringList{single_field(print->area_fraction)};
    if (kind == QStringLiteral("Variable thickness"))
        if (auto* variable = dynamic_cast<var_thick_layer*>(entry))
            return QStringList{material, thickness, single_field(variable->thickness_variation),
                               QString::number(variable->profile)}
                   + fluctuation_fields(*layer);
    if (kind == QStringLiteral("Concentration gradient"))
        if (auto* gradient = dynamic_cast<concentration_gradient*>(entry)) {
            QStringList fields{material, thickness, coherence_field(*layer), QString::number(gradient->no_sublayers)};
            for (float d : gradient->constants.d)
                fields << single_to_string(d, 10, 4);
            return fields + fluctuation_fields(*layer);
        }
    if (kind == QStringLiteral("Anisotropic layer"))
        if (auto* anisotropic = dynamic_cast<anisotropic_layer*>(entry)) {
            const Tanisotropic_data* data = anisotropic->aniso_data.get();
            return QStringList{material_name_of(data ? data->matrix_df : nullptr),
                               material_name_of(data ? data->particle_df : nullptr), thickness,
                               coherence_field(*layer)}
                   + fluctuation_fields(*layer);
        }
    return std::nullopt;
}

// ---- Reading ----

// Field k (1-based) of the split line; empty beyond the last.
QString field_at(const QStringList& fields, int k)
{
    return k >= 1 && k <= fields.size() ? fields[k - 1] : QString();
}

// The first number of the field; 0 for none.
float number_field(const QStringList& fields, int k)
{
    line_values values;
    return evaluate_line(field_at(fields, k), values) > 0 ? float(values[0]) : 0.0f;
}

// A number field rounded to an integer; a value no integer holds ends the file's import.
int32_t rounded_field(const QStringList& fields, int k)
{
    const float value = number_field(fields, k);
    if (!(value > -2147483648.5f && value < 2147483647.5f))
        throw conversion_error(field_at(fields, k));
    return round_to_int32(value);
}

// A field that must be a plain integer; anything else ends the file's import.
int32_t integer_field(const QStringList& fields, int k)
{
    int32_t value = 0;
    if (!integer_from_string(field_at(fields, k), value))
        throw conversion_error(field_at(fields, k));
    return value;
}

float decimal_field(const QStringList& fields, int k)
{
    float value = 0;
    if (!text_has_number_syntax(field_at(fields, k)) || !number_from_string(field_at(fields, k), value))
        throw conversion_error(field_at(fields, k));
    return value;
}

void read_fluctuation(simple_layer& layer, const QStringList& fields, int first)
{
    layer.fl_variation_range = number_field(fields, first);
    layer.fl_type = rounded_field(fields, first + 1);
    layer.fl_range_type = rounded_field(fields, first + 2);
}

bool uses_external_conductivity(const QString& kind)
{
    static const QStringList kinds{"Simple layer",           "Thick layer",
                                   "Screen print",           "Variable thickness",
                                   "Concentration gradient", "Plate (measured spectra)",
                                   "Glass coating (measured)"};
    return kinds.contains(kind);
}

const QStringList& infoline_kinds()
{
    static const QStringList kinds{"Simple layer",       "Halfspace",          "Thin film",
                                   "Thick layer",        "Screen print",       "Rough interface",
                                   "Begin superlattice", "End superlattice",   "Variable thickness",
                                   "Concentration gradient", "Anisotropic layer", "Measured coating",
                                   "Plate (measured spectra)", "Glass coating (measured)", "Scattering layer"};
    return kinds;
}

// Fills the new entry from the fields; false when a material lookup did not find its name.
bool fill_entry(Tlayer_controller& stack, generic_layer* entry, const QString& kind, const QStringList& fields,
                bool silent)
{
    const int count = int(fields.size());
    bool found = true;
    const auto material = [&](int k) -> generic_keldo_object* {
        if (!stack.the_df_list) {
            found = false;
            return nullptr;
        }
        return stack.the_df_list->pointer_to_df(field_at(fields, k), found, silent);
    };
    if (auto* rough = dynamic_cast<roughness_layer*>(entry)) {
        rough->p[0] = number_field(fields, 3);
        rough->p[1] = number_field(fields, 4);
        rough->set_formula(field_at(fields, 2));
        return true;
    }
    if (auto* begin = dynamic_cast<begin_superlattice*>(entry)) {
        begin->no_of_repetitions = integer_field(fields, 2);
        begin->repetitions_float = float(begin->no_of_repetitions);
        return true;
    }
    auto* layer = dynamic_cast<simple_layer*>(entry);
    if (!layer || is_measured_entry(entry))
        return true;
    if (auto* anisotropic = dynamic_cast<anisotropic_layer*>(entry)) {
        Tanisotropic_data& data = *anisotropic->aniso_data;
        if (generic_keldo_object* matrix = material(2))
            data.assign_matrix_material(*matrix);
        if (found)
            if (generic_keldo_object* particle = material(3))
                data.assign_particle_material(*particle);
        if (count >= 3)
            layer->thickness = number_field(fields, 4);
        if (count >= 4)
            layer->coherent = field_at(fields, 5) == QStringLiteral("coherent");
        if (count >= 7)
            read_fluctuation(*layer, fields, 6);
        return found;
    }
    if (generic_keldo_object* chosen = material(2))
        layer->df_ptr = chosen;
    if (kind == QStringLiteral("Halfspace"))
        return found;
    layer->thickness = number_field(fields, 3);
    if (kind == QStringLiteral("Simple layer") || kind == QStringLiteral("Scattering layer")) {
        layer->coherent = field_at(fields, 4) == QStringLiteral("coherent");
        if (count >= 6)
            read_fluctuation(*layer, fields, 5);
    } else if (kind == QStringLiteral("Thin film") || kind == QStringLiteral("Thick layer")) {
        if (count >= 5)
            read_fluctuation(*layer, fields, 4);
    } else if (auto* print = dynamic_cast<screen_print*>(entry)) {
        if (count >= 5)
            read_fluctuation(*layer, fields, 4);
        if (count >= 6)
            print->area_fraction = number_field(fields, 7);
    } else if (auto* variable = dynamic_cast<var_thick_layer*>(entry)) {
        if (count >= 7) {
            variable->thickness_variation = number_field(fields, 4);
            variable->profile = integer_field(fields, 5);
            read_fluctuation(*layer, fields, 6);
        }
    } else if (auto* gradient = dynamic_cast<concentration_gradient*>(entry)) {
        if (count >= 13) {
            layer->coherent = field_at(fields, 4) == QStringLiteral("coherent");
            gradient->no_sublayers = integer_field(fields, 5);
            for (int i = 0; i < 6; ++i)
                gradient->constants.d[size_t(i)] = decimal_field(fields, 6 + i);
            read_fluctuation(*layer, fields, 12);
        }
    }
    return found;
}

// Whether the line (comment cut) holds one number or more and nothing else; says nothing.
bool line_of_numbers(QString line)
{
    remove_comment(line);
    const QStringList items = line.split(QRegularExpression(QStringLiteral("[ \t]+")), Qt::SkipEmptyParts);
    return !items.isEmpty() && std::all_of(items.begin(), items.end(), [](const QString& item) {
        return !std::isnan(float_from_text(replace_comma_by_point(item), NAN));
    });
}

// Why the lines are no stack definition: the first line holds no count, or a line of the entries
// it counts names no kind of entry. Empty when they may be one; lines beyond the count are not
// looked at, an empty line and a count beyond the lines are met as the file is read.
QString refusal_of(const QString& file_name, const QStringList& lines)
{
    if (lines.isEmpty())
        return empty_file_message(file_name);
    const auto unreadable = [&](qsizetype index) {
        return QStringLiteral("Error: The file ") + file_name +
               QStringLiteral(" is not a layer stack definition: line ") + QString::number(index + 1) +
               QStringLiteral(" cannot be read:") + line_break + lines[index];
    };
    if (!line_of_numbers(lines[0]))
        return unreadable(0);
    line_values values;
    evaluate_line(lines[0], values);
    const qsizetype counted = qsizetype(std::lround(std::clamp<double>(values[0], 0.0, double(lines.size() - 1))));
    for (qsizetype i = 1; i <= counted; ++i) {
        QStringList fields;
        if (split_line(lines[i], fields) > 0 && !infoline_kinds().contains(fields[0]))
            return unreadable(i);
    }
    return QString();
}

void report_failed_line(const QString& line, bool silent)
{
    if (!silent)
        show_message(QStringLiteral("Error reading the following line: ") + line_break + line);
}

bool is_halfspace_entry(const generic_layer* entry)
{
    return entry && kind_of(entry) == QStringLiteral("Halfspace");
}

// Empties the stack and gives it its two halfspaces; new entries go before the bottom one.
void clear_to_halfspaces(Tlayer_controller& stack)
{
    stack.clear();
    check_for_halfspaces(stack);
    stack.grid_row = stack.count();
}

}  // namespace

bool is_measured_entry(const generic_layer* entry)
{
    return dynamic_cast<const measured_coating*>(entry) != nullptr;
}

QString name_of_df(generic_layer* entry)
{
    if (!entry)
        return QString();
    static const QStringList with_material{"Simple layer",       "Halfspace",          "Thin film",
                                           "Thick layer",        "Screen print",       "Variable thickness",
                                           "Concentration gradient", "Scattering layer"};
    const QString kind = kind_of(entry);
    if (with_material.contains(kind))
        if (auto* layer = dynamic_cast<simple_layer*>(entry))
            return layer->material_name();
    if (kind == QStringLiteral("Begin superlattice") || kind == QStringLiteral("End superlattice")
        || kind == QStringLiteral("Rough interface"))
        return QString();
    if (is_measured_entry(entry))
        return QStringLiteral("OK!");
    show_message(QStringLiteral("This type of layer (") + kind + QStringLiteral(") is not supported! [name_of_df]"));
    return QStringLiteral("__DF_NOT_FOUND");
}

QString write_infoline(generic_layer* entry)
{
    if (!entry) {
        show_message(QStringLiteral("NIL used for layer!"));
        return QString();
    }
    const QString kind = kind_of(entry);
    const std::optional<QStringList> fields = infoline_fields(entry);
    if (!fields) {
        show_message(QStringLiteral("This type of layer (") + kind
                     + QStringLiteral(") is not supported! [write_infoline]"));
        return kind + u'\t';
    }
    return fields->isEmpty() ? kind : kind + u'\t' + fields->join(u'\t');
}

bool read_infoline(Tlayer_controller& stack, const QString& line, bool silent, float external_thermal_conductivity)
{
    // Material lookups may load material files, which set the generation being read.
    const file_generation_scope keep_generation(file_object_version);
    QStringList fields;
    const int count = split_line(line, fields);
    fields = fields.mid(0, count);
    if (count == 0) {
        if (!silent)
            show_message(QStringLiteral("Empty line encountered!"));
        return false;
    }
    const QString kind = fields[0];
    bool success = false;
    bool created = false;
    if (infoline_kinds().contains(kind)) {
        generic_layer* before = stack.last_layer;
        stack.new_item(kind);
        generic_layer* entry = stack.last_layer;
        created = entry && entry != before;
        if (created) {
            success = fill_entry(stack, entry, kind, fields, silent);
            if (uses_external_conductivity(kind))
                if (auto* layer = dynamic_cast<simple_layer*>(entry))
                    layer->external_thermal_conductivity = external_thermal_conductivity;
            entry->name_update();
        }
    }
    if (created) {
        stack.data_changed = true;
        stack.update_layer_index();
        // The next line lands behind this entry, also behind one whose material was not found, so
        // that the entries keep the order of the lines.
        if (stack.grid_row <= stack.count())
            ++stack.grid_row;
    }
    if (!success) {
        report_failed_line(line, silent);
        stack.last_layer = nullptr;
    }
    return success;
}

bool import_text_as_stack(Tlayer_controller& stack, const QString& file_name, bool inverse, bool clear, bool silent,
                          float external_thermal_conductivity)
{
    QStringList lines;
    if (!QFile::exists(local_path(file_name)) || !load_string_list(file_name, lines)) {
        show_message(file_name + line_break + QStringLiteral("No access to file!"));
        return false;
    }
    // A stream file beside the text file: ".lsb", or ".lsp" when protected.
    if (!lines.isEmpty() && (lines[0] == QStringLiteral("Binary") || lines[0] == QStringLiteral("Protected")))
        return stack.import_binary_as_stack(complete_filename_without_extension(file_name) +
                                                (lines[0] == QStringLiteral("Binary") ? QStringLiteral(".lsb")
                                                                                      : QStringLiteral(".lsp")),
                                            inverse, clear, silent, external_thermal_conductivity);
    if (!clear && stack.grid_row == 1 && stack.count() > 0) {
        if (!silent)
            show_message(QStringLiteral("Adding layer stack at position 1 is not allowed!"));
        return false;
    }
    if (stack.count() > 0)
        return import_through_scratch(stack, clear ? stack_import_place::replacing_the_stack : stack_import_place::before_the_current_row,
                                      [&](Tlayer_controller& scratch) {
            return import_text_as_stack(scratch, file_name, inverse, true, silent, external_thermal_conductivity);
        });
    // The whole file is looked at before the stack changes: a file that is no stack definition is
    // refused with the first line that cannot be read.
    if (const QString refusal = refusal_of(file_name, lines); !refusal.isEmpty()) {
        if (!silent)
            show_message(refusal);
        return false;
    }
    line_values values;
    evaluate_line(lines[0], values);
    clear_to_halfspaces(stack);
    const int32_t first = stack.grid_row - 1;
    const int32_t count_before = stack.count();
    // A count beyond the file's lines reads them all and then meets the empty line.
    const long double wanted = values[0];
    const int32_t n = wanted < lines.size() ? round_to_int32(std::max(wanted, 0.0L)) : int32_t(lines.size());
    bool success = true;
    int32_t read = 0;
    try {
        for (; read < n; ++read) {
            if (read + 1 >= lines.size()) {
                if (!silent)
                    show_message(QStringLiteral("Empty line encountered!"));
                success = false;
                break;
            }
            stack.last_layer = nullptr;
            if (!read_infoline(stack, lines[read + 1], silent, external_thermal_conductivity))
                success = false;
        }
    } catch (const std::exception&) {
        success = false;
    }
    if (inverse)
        flip_layerstack(stack, first, first + stack.count() - count_before - 1);
    stack.set_grid();
    return success;
}

QStringList needed_material_names(const std::vector<generic_layer*>& entries, bool included_stacks_pass)
{
    QStringList names;
    for (generic_layer* entry : entries) {
        const QString kind = kind_of(entry);
        if (is_measured_entry(entry) || kind == QStringLiteral("Begin superlattice")
            || kind == QStringLiteral("End superlattice") || kind == QStringLiteral("Rough interface")
            || (included_stacks_pass && dynamic_cast<sub_layer_stack*>(entry)))
            continue;
        if (auto* anisotropic = dynamic_cast<anisotropic_layer*>(entry)) {
            const Tanisotropic_data* data = anisotropic->aniso_data.get();
            names << material_name_of(data ? data->matrix_df : nullptr)
                  << material_name_of(data ? data->particle_df : nullptr);
        } else {
            names << name_of_df(entry);
        }
    }
    return names;
}

std::vector<generic_layer*> stack_entries(const Tlayer_controller& stack)
{
    std::vector<generic_layer*> entries;
    for (int32_t i = 0; i < stack.count(); ++i)
        entries.push_back(stack.entry(i));
    return entries;
}

bool materials_in_folder_database(const Tlayer_controller& stack, const std::vector<generic_layer*>& entries,
                                  bool included_stacks_pass)
{
    QStringList missing;
    for (const QString& name : needed_material_names(entries, included_stacks_pass))
        if (!stack.the_df_list || !stack.the_df_list->df_in_database(name))
            missing << name;
    for (const QString& name : missing)
        show_message(name + QStringLiteral(" not in database!"));
    if (!missing.isEmpty())
        show_message(QStringLiteral("Mismatch between names in database and DF names!"));
    return missing.isEmpty();
}

bool export_layer_list_as_text(const Tlayer_controller& stack, const std::vector<generic_layer*>& entries,
                               const QString& file_name, bool with_halfspaces, bool check_materials)
{
    if (std::any_of(entries.begin(), entries.end(), is_measured_entry)) {
        show_message(QStringLiteral("Error: The layer stack to be saved seems to contain a layer with measured data.")
                     + line_break + QStringLiteral("Please use the binary file format in order to save this stack!"));
        return false;
    }
    if (check_materials && !materials_in_folder_database(stack, entries, true))
        return false;
    const size_t skip = with_halfspaces ? 0 : 1;
    const size_t written = entries.size() >= 2 * skip ? entries.size() - 2 * skip : 0;
    QStringList lines{QString::number(written)};
    for (size_t i = skip; i < skip + written; ++i)
        lines << write_infoline(entries[i]);
    if (!save_string_list(lines, file_name)) {
        show_message(file_name + line_break + QStringLiteral("No access to file!"));
        return false;
    }
    return true;
}

bool export_stack_as_text(Tlayer_controller& stack, const QString& file_name, bool with_halfspaces)
{
    return export_layer_list_as_text(stack, stack_entries(stack), file_name, with_halfspaces, true);
}

bool export_simple_layer_list_as_text(Tlayer_controller& stack, const QString& file_name, bool with_halfspaces,
                                      bool check_materials)
{
    stack.prepare_layer_list_new();
    // The flattened list runs bottom-up.
    std::vector<generic_layer*> entries;
    const auto& layers = stack.simple_layer_list.layers;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (layer->entry)
            entries.push_back(layer->entry);
    return export_layer_list_as_text(stack, entries, file_name, with_halfspaces, check_materials);
}

void check_for_halfspaces(Tlayer_controller& stack)
{
    if (stack.count() == 0) {
        stack.grid_row = 1;
        stack.new_item(QStringLiteral("Halfspace"));
        stack.grid_row = stack.count() + 1;
        stack.new_item(QStringLiteral("Halfspace"));
        return;
    }
    if (!is_halfspace_entry(stack.entry(0))) {
        stack.grid_row = 1;
        stack.new_item(QStringLiteral("Halfspace"));
    }
    if (!is_halfspace_entry(stack.entry(stack.count() - 1))) {
        stack.grid_row = stack.count() + 1;
        stack.new_item(QStringLiteral("Halfspace"));
    }
    stack.update_layer_index();
}

void flip_layerstack(Tlayer_controller& stack, int32_t top, int32_t bottom)
{
    const int32_t count = stack.count();
    if (top > bottom - 1 || top < 0 || bottom > count - 1 || (top == 0) != (bottom == count - 1))
        return;
    int32_t level = 0;
    for (int32_t i = top; i <= bottom; ++i) {
        const QString kind = kind_of(stack.entry(i));
        if (kind == QStringLiteral("Begin superlattice"))
            ++level;
        else if (kind == QStringLiteral("End superlattice"))
            --level;
        if (level < 0)
            level = -1000;
    }
    if (level != 0) {
        show_message(QStringLiteral("Top and bottom are at different levels regarding superlattices! [layer controller "
                                    "flip]"));
        return;
    }
    auto& items = stack.the_list;
    std::reverse(items.begin() + top, items.begin() + bottom + 1);
    std::vector<size_t> marks;
    for (int32_t i = top; i <= bottom; ++i) {
        const QString kind = kind_of(stack.entry(i));
        if (kind == QStringLiteral("Begin superlattice") || kind == QStringLiteral("End superlattice"))
            marks.push_back(size_t(i));
    }
    if (marks.size() % 2 == 1) {
        show_message(QStringLiteral("One begin or end superlattice missing!"));
        return;
    }
    for (size_t k = 0; k < marks.size() / 2; ++k)
        std::swap(items[marks[k]], items[marks[marks.size() - 1 - k]]);
    stack.update_layer_index();
}

QString filepath_layerstacks()
{
    return executable_directory() + QStringLiteral("layerstacks/");
}
