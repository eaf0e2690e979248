/*
 * Shows a layer stack and the material list as grids whose cells can be edited by keys. Column 1
 * holds the labels and column c stands for entry c - 2, so column 2 is entry 0; the same index
 * selects the entry's text in fit_option. Key actions change the model object first, then bring
 * fit_option and the column count into line, then ask the engine window to update its data and
 * plot. The command "generate fit parameters" turns the non-empty options into fit parameters.
 * Model objects belong to the owner's lists; the views only look them up.
 */
#include "views/active_model_views.h"

#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "views/view_owner.h"

#include <cmath>

namespace {

// A stored string takes at least its length field. The 64-bit type also widens the product in
// read_options, so a large count cannot overflow it.
constexpr qint64 least_string_bytes = 4;

void write_options(QIODevice& stream, const QStringList& options)
{
    write_int32(stream, int32_t(options.size()));
    for (const QString& option : options)
        save_string_to_stream(option, stream);
}

QStringList read_options(QIODevice& stream)
{
    const int32_t count = read_int32(stream);
    // Rejects a count the rest of the stream cannot hold before anything is read: 10 options need
    // at least 40 bytes.
    if (count < 0 || count * least_string_bytes > bytes_left(stream))
        throw stream_read_error();
    QStringList options;
    for (int32_t k = 0; k < count; ++k) {
        QString option;
        load_string_from_stream(option, stream);
        options << option;
    }
    return options;
}

// Keeps the entries that fit and fills up with empty ones.
void resize_options(QStringList& options, int32_t count)
{
    // Callers pass differences such as sectors_x - 2, which can fall below zero; such a count
    // empties the list.
    count = std::max(count, 0);
    while (options.size() > count)
        options.removeLast();
    while (options.size() < count)
        options << QString();
}

void set_up_model_grid(active_view_grid& grid, const char* type, int32_t rows, int32_t grid_width,
                       int32_t grid_height)
{
    grid.type_spec.assign(QString::fromLatin1(type));
    grid.sectors_x = 10;
    grid.sectors_y = rows;
    grid.width = grid_width;
    grid.height = grid_height;
    grid.draw_lines = true;
    grid.use_functions = true;
    grid.color_scheme = 0;
}

// The active grid's commands, then "generate fit parameters".
template <class Grid>
bool grid_command_or_generation(Grid& grid, const QString& the_command)
{
    // The qualified name is essential: it calls the base version directly. A plain call would
    // reach the override in the view, which calls this function again without end.
    if (grid.active_view_grid::execute_command(the_command))
        return true;
    if (the_command != QLatin1String("generate fit parameters"))
        return false;
    grid.generate_fit_parameters();
    return true;
}

}  // namespace

// ---- active_layer_stack_view ----

active_layer_stack_view::active_layer_stack_view()
{
    set_up_model_grid(*this, "Active layer stack view", 8, 5000, 2000);
    // Needs sectors_x from the line before: 10 columns give 8 options.
    adapt_arrays();
}

void active_layer_stack_view::adapt_arrays()
{
    resize_options(fit_option, sectors_x - 2);
}

void active_layer_stack_view::store_config(QIODevice& stream)
{
    // A pointer cannot be stored, so the position in the owning list is worked out at each store;
    // -1 stands for no stack. The index member may be out of date until then, as take_source does
    // not touch it.
    Tlayer_stack_list* stacks = the_object ? the_object->the_stacks : nullptr;
    the_index = stacks ? stacks->layer_stack_position(the_object) : -1;
    active_view_grid::store_config(stream);
    write_int32(stream, the_index);
    write_options(stream, fit_option);
}

// Restores only the index; the_object is not set until update_pointers runs, which needs the
// owner's stacks to be in place. The options are taken in the stored number, whatever sectors_x
// says, which is why users of fit_option test its size.
void active_layer_stack_view::load_config(QIODevice& stream)
{
    active_view_grid::load_config(stream);
    the_index = read_int32(stream);
    fit_option = read_options(stream);
}

void active_layer_stack_view::update_pointers()
{
    view_owner* engine = engine_window_of(the_boss);
    if (!engine) {
        show_message(QStringLiteral("Error: KELDO not found as owner of this object!"));
        return;
    }
    // A missing list or one of another type gives null, and the view then counts as not assigned.
    // Without an engine window the old pointer is left as it was.
    auto* stacks = dynamic_cast<Tlayer_stack_list*>(engine->source_list(view_source_list::layer_stacks));
    the_object = stacks ? stacks->stack(the_index) : nullptr;
}

QString active_layer_stack_view::column_name(int32_t column)
{
    // Only this heading differs from the base grid: it carries the name, or stays empty while no
    // stack is assigned.
    if (column == 6)
        return the_object ? name() : QString();
    return active_view_grid::column_name(column);
}

void active_layer_stack_view::take_source(generic_keldo_object* source)
{
    // A source of any other type is ignored and the present assignment stays.
    if (auto* stack = dynamic_cast<Tlayer_controller*>(source)) {
        the_object = stack;
        object_name = stack->name();
    }
}

QString active_layer_stack_view::text(int32_t column, int32_t row)
{
    if (column == 1) {
        switch (row) {
        case 1:
            return the_object ? name() : QStringLiteral("Not assigned");
        case 2:
            return QStringLiteral("Material:");
        case 3:
            return QStringLiteral("Thickness:");
        case 7:
            return QStringLiteral("Fit option:");
        default:
            return QString();
        }
    }
    // Null for a column without a layer, which leaves its cells in rows 2 to 6 blank. Without a
    // stack, rows 2 and 3 show a placeholder instead.
    generic_layer* layer = the_object ? the_object->entry(column - 2) : nullptr;
    switch (row) {
    case 2:
        return !the_object ? QStringLiteral("test") : layer ? layer->string_out(2) : QString();
    case 3:
        return !the_object ? QStringLiteral("test") : layer ? layer->string_out(3).trimmed() : QString();
    case 5:
        return layer ? QStringLiteral("Insert above") : QString();
    case 6:
        return layer ? QStringLiteral("Delete") : QString();
    case 7:
        // Depends on the length of the option list and not on the layer, as the list can be
        // shorter or longer than the stack.
        return column - 2 < fit_option.size() ? fitparameter_var_mode_text_for_views(fit_option[column - 2])
                                              : QString();
    default:
        return QString();
    }
}

// Data first, since the plot is drawn from it.
void active_layer_stack_view::keldo_update()
{
    if (view_owner* engine = engine_window_of(the_boss)) {
        engine->update_data();
        engine->update_plot();
    }
}

QString active_layer_stack_view::thickness_without_unit() const
{
    generic_layer* layer = the_object ? the_object->entry(selected_sector_x - 2) : nullptr;
    // Cuts the last three characters, taken up by the unit: "12.5 nm" becomes "12.5". The minimum
    // is needed because chopped must not be given more than the text's length; a text of two
    // characters becomes empty.
    return layer ? layer->string_out(3).chopped(std::min<qsizetype>(3, layer->string_out(3).size())) : QString();
}

// Asks until the input is a number of zero or more, or the user cancels, which changes nothing. A
// rejected answer stays in the box for correction.
void active_layer_stack_view::thickness_dialog(const QString& default_text)
{
    if (!the_object || !the_object->entry(selected_sector_x - 2))
        return;
    QString answer = default_text;
    for (;;) {
        if (!dialogs().input_box(QStringLiteral("Thickness change"), QStringLiteral("Enter new thickness: "), answer))
            return;
        float value = 0.0f;
        if (!number_from_string(answer, value))
            show_message(answer + QStringLiteral(" could not be converted to a number. Try again!"));
        else if (!(value >= 0.0f))
            show_message(QStringLiteral("No negative value is allowed here. Try again!"));
        else
            break;
    }
    // The stack's own grid counts layers from 1: column 5 is entry 3 here and position 4 there.
    // The typed text is handed over, not the parsed value.
    the_object->gridSetEditText(3, selected_sector_x - 1, answer);
}

void active_layer_stack_view::step_thickness(float step)
{
    if (!the_object || !the_object->entry(selected_sector_x - 2))
        return;
    // A text that is no number gives NaN, and the step is then dropped without a message.
    const float thickness = single_from_string_nan(thickness_without_unit());
    if (std::isnan(thickness))
        return;
    // Stops at zero: 0.4 stepped by -1 gives 0.
    const float stepped = std::max(thickness + step, 0.0f);
    the_object->gridSetEditText(3, selected_sector_x - 1, float_to_text_general(stepped, 15));
}

void active_layer_stack_view::return_key_action()
{
    if (!the_object)
        return;
    const int32_t c = selected_sector_x;
    Tlayer_controller& stack = *the_object;
    switch (selected_sector_y) {
    case 2:
        // The column must hold a layer, and an empty choice keeps the present material.
        if (auto* services = dynamic_cast<view_engine_services*>(the_boss); services && stack.entry(c - 2)) {
            const QString chosen = services->select_material_from_database();
            if (!chosen.isEmpty())
                stack.assign_material_to_layer(chosen, c - 2);
        }
        break;
    case 3:
        thickness_dialog(thickness_without_unit());
        break;
    case 5:
        if (stack.entry(c - 2)) {
            // The count before and after shows whether a layer was really added; only then do the
            // options shift. For column 4 grid_row is 4 and the new empty option goes to index 3,
            // moving later ones up by one. The clamp appends when that index lies past the end,
            // since inserting there is not allowed.
            const int32_t layers = stack.count();
            stack.grid_row = c;
            stack.New_buttonClick();
            if (stack.count() > layers)
                fit_option.insert(std::clamp<qsizetype>(c - 1, 0, fit_option.size()), QString());
            adjust_no_columns();
        }
        break;
    case 6:
        if (stack.entry(c - 2)) {
            // The mirror of the insertion, with positions one lower: for column 4 grid_row is 3
            // and option 2 goes. If the count did not fall, the options stay.
            const int32_t layers = stack.count();
            stack.grid_row = c - 1;
            stack.delete_item();
            if (stack.count() < layers && c - 2 < fit_option.size())
                fit_option.removeAt(c - 2);
            adjust_no_columns();
        }
        break;
    case 7:
        // Column 2 is left out although its option is displayed. With 8 options, columns 3 to 9
        // can be edited, that is, indexes 1 to 7.
        if (2 < c && c < fit_option.size() + 2)
            edit_fitparameter_options(fit_option[c - 2]);
        break;
    default:
        break;
    }
    // Reached from every row, also after a cancelled dialog; only a view without a stack returns
    // earlier.
    keldo_update();
}

void active_layer_stack_view::number_action(const QString& digit)
{
    if (selected_sector_y != 3)
        return;
    // The digit just typed becomes the start of the answer, in place of the present thickness.
    thickness_dialog(digit);
    keldo_update();
}

// Steps the material in row 2 or adds 1 to the thickness in row 3; action_f5 is the opposite step.
// The second branch needs no test of the_object because step_thickness makes it.
void active_layer_stack_view::action_f4()
{
    if (selected_sector_y == 2 && the_object)
        the_object->step_material(selected_sector_x - 2, true);
    else if (selected_sector_y == 3)
        step_thickness(1.0f);
    keldo_update();
}

void active_layer_stack_view::action_f5()
{
    if (selected_sector_y == 2 && the_object)
        the_object->step_material(selected_sector_x - 2, false);
    else if (selected_sector_y == 3)
        step_thickness(-1.0f);
    keldo_update();
}

// Must run after an option was inserted or removed at its place, because the resize only cuts or
// pads at the end. 12 layers give 13 columns and 11 options; 4 layers give the minimum of 10
// columns and 8 options.
void active_layer_stack_view::adjust_no_columns()
{
    if (!the_object)
        return;
    sectors_x = std::max(the_object->count() + 1, 10);
    resize_colors(true);
    resize_options(fit_option, sectors_x - 2);
}

bool active_layer_stack_view::execute_command(const QString& the_command)
{
    return grid_command_or_generation(*this, the_command);
}

void active_layer_stack_view::generate_fit_parameters()
{
    auto* services = dynamic_cast<view_engine_services*>(the_boss);
    if (!the_object || !services || !engine_window_of(the_boss))
        return;
    // The index of an option is the number of the subobject, so the list must stay in step with
    // the layers. An option "x" at index 2 sends "generate fit parameters of subobject 2 for level
    // 1 with option x"; empty options send nothing.
    for (qsizetype k = 0; k < fit_option.size(); ++k)
        if (!fit_option[k].isEmpty())
            services->object_command(the_object->name(), QStringLiteral("generate fit parameters of subobject ") +
                                                             QString::number(k) +
                                                             QStringLiteral(" for level 1 with option ") +
                                                             fit_option[k]);
}

// ---- active_material_list_view ----

active_material_list_view::active_material_list_view()
{
    set_up_model_grid(*this, "Active material list view", 5, 5000, 1200);
    // One option for each of the columns 2 to 10.
    resize_options(fit_option, 9);
}

// Looked up at each use and not kept, so this view has no pointer to restore after loading. Null
// without an engine window or a material list.
Tdf_list* active_material_list_view::materials() const
{
    view_owner* engine = engine_window_of(the_boss);
    return engine ? dynamic_cast<Tdf_list*>(engine->source_list(view_source_list::materials)) : nullptr;
}

void active_material_list_view::store_config(QIODevice& stream)
{
    active_view_grid::store_config(stream);
    write_options(stream, fit_option);
}

void active_material_list_view::load_config(QIODevice& stream)
{
    active_view_grid::load_config(stream);
    // Has to precede the reading of the options: it cuts them to the present number of materials,
    // which would lose stored ones if the materials were not all there yet.
    adjust_no_columns();
    fit_option = read_options(stream);
}

QString active_material_list_view::text(int32_t column, int32_t row)
{
    if (column == 1) {
        switch (row) {
        case 1:
            return QStringLiteral("Materials");
        case 2:
            return QStringLiteral("Name:");
        case 4:
            return QStringLiteral("Fit level");
        default:
            return QString();
        }
    }
    Tdf_list* list = materials();
    generic_keldo_object* material = list ? list->item(column - 2) : nullptr;
    if (!material)
        return QString();
    switch (row) {
    case 2:
        return material->name();
    case 3:
        return QStringLiteral("Delete");
    case 4:
        return column - 2 < fit_option.size() ? fit_option[column - 2] : QString();
    default:
        return QString();
    }
}

void active_material_list_view::return_key_action()
{
    Tdf_list* list = materials();
    view_owner* engine = engine_window_of(the_boss);
    const int32_t c = selected_sector_x;
    generic_keldo_object* material = list ? list->item(c - 2) : nullptr;
    if (material && selected_sector_y == 3) {
        list->grid_row = c - 1;
        list->delete_item();
        // With list and options in step, say 12 each, a deletion leaves 11 against 12 and the
        // option goes too; if nothing was deleted the numbers agree and it stays.
        if (list->count() != fit_option.size() && c - 2 < fit_option.size())
            fit_option.removeAt(c - 2);
        adjust_no_columns();
    } else if (material && selected_sector_y == 4) {
        static const QStringList levels{"", "0", "1", "2"};
        QString answer = c - 2 < fit_option.size() ? fit_option[c - 2] : QString();
        // Repeats until the answer is one of the levels; an empty answer is accepted. Cancelling
        // leaves the method at once, without the update below.
        do {
            if (!dialogs().input_box(material->name(),
                                     QStringLiteral("Enter fit level (0:frozen, 1:standard, 2:advanced): "), answer))
                return;
        } while (!levels.contains(answer));
        // Makes sure the index exists before it is written: column 12 with 9 options extends the
        // list to 11, so that index 10 is valid. Level 0 is kept as an empty text, which
        // generate_fit_parameters skips.
        resize_options(fit_option, std::max<qsizetype>(fit_option.size(), c - 1));
        fit_option[c - 2] = answer == QLatin1String("0") ? QString() : answer;
    }
    if (engine) {
        engine->update_data();
        engine->update_plot();
    }
}

void active_material_list_view::adjust_no_columns()
{
    Tdf_list* list = materials();
    const int32_t count = list ? list->count() : 0;
    sectors_x = std::max(count + 1, 10);
    // Without a material list the options are kept, as a count of 0 would erase them. Unlike the
    // layer view there is one option per material: 4 materials give 10 columns but 4 options.
    if (list)
        resize_options(fit_option, count);
    resize_colors(true);
}

bool active_material_list_view::execute_command(const QString& the_command)
{
    return grid_command_or_generation(*this, the_command);
}

void active_material_list_view::generate_fit_parameters()
{
    view_owner* engine = engine_window_of(the_boss);
    auto* fits = engine ? dynamic_cast<Tfit_parameter_list*>(engine->source_list(view_source_list::fit_parameters))
                        : nullptr;
    if (!fits)
        return;
    // Only whether an option is empty matters here; the call gets the index of the material and
    // not the level.
    for (qsizetype k = 0; k < fit_option.size(); ++k)
        if (!fit_option[k].isEmpty())
            fits->get_level_1_parameters_of_material_by_index(int32_t(k));
}
