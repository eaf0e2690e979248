/*
 * Puts the graph of one engine object, or of a table the element owns, on a view page and saves
 * which object it was. Cursor texts, rescaling and plot actions reach the object through the
 * virtual plotted(), so x_y_chart turns them to its own table by overriding that method. A binding
 * is stored as numbers: store_config has find_binding turn the pointers into a list number and an
 * index, load_config reads the two back, and update_pointers makes pointers of them again. That
 * last step needs the engine's lists to be filled already.
 */
#include "views/field_view.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/generic_complex_field.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/fields/generic_y_field.h"
#include "objects/generic_list.h"
#include "views/view_devices.h"
#include "views/view_owner.h"

#include <QWidget>

#include <cmath>

namespace {

// The kinds whose plot takes its page size from the object.
bool sized_by_object(const generic_keldo_object* object)
{
    // A null object fails all three casts and gives false, so draw can ask before anything is
    // bound.
    return dynamic_cast<const Tgeneric_y_field*>(object) || dynamic_cast<const Tgeneric_complex_field*>(object) ||
           dynamic_cast<const nv_generic_y_field*>(object);
}

}  // namespace

field_view::field_view()
{
    set_kind("Field view", "Dummy name", 100, 100, 5000, 5000);
}

void field_view::take_source(generic_keldo_object* source)
{
    // A null source keeps the present binding.
    if (!source)
        return;
    the_field = source;
    // plotted() asks the computation before the_field, so one left over here would go on hiding
    // the new object.
    special_computation_object = nullptr;
    object_name = source->name();
}

void field_view::edit()
{
    show_object_window(plotted());
}

bool field_view::delete_ok(generic_keldo_object* the_object)
{
    // The three can be different objects: the_field may hold a spectrum that the computation has
    // since replaced, while plotted() gives its present one.
    return not_shown_in_view(the_object, {the_field, special_computation_object, plotted()});
}

void field_view::rescale(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move)
{
    if (generic_keldo_object* object = plotted())
        object->rescale_graph(x_scale, x_move, y_scale, y_move);
}

QString field_view::cursor_position(int32_t x, int32_t y)
{
    generic_keldo_object* object = plotted();
    // The factors and sizes are divisors below.
    if (!object || pixel_factor_x <= 0.0f || pixel_factor_y <= 0.0f || width == 0 || height == 0)
        return QString();
    // Pixels go back to page units and then to a fraction of the frame. With a factor of 0.1, left
    // 100 and width 5000, x = 260 gives 2600, less 100 is 2500, and so 0.5. A position outside the
    // frame gives a value below 0 or above 1, which is passed on.
    const float rx = (float(x) / pixel_factor_x - float(left)) / float(width);
    const float ry = (float(y) / pixel_factor_y - float(top)) / float(height);
    return object->cursor_position(rx, ry);
}

void field_view::draw(drawing_target& canvas)
{
    generic_keldo_object* object = plotted();
    plot_object_in_frame(canvas, object, sized_by_object(object), visible);
}

void field_view::find_binding()
{
    // Zero stays when no list holds the object, and update_pointers takes it as unbound.
    list_index = 0;
    object_index = 0;
    view_owner* engine = engine_window_of(the_boss);
    if (!engine) {
        show_message(QStringLiteral("Error: KELDO not found as owner of this object!"));
        return;
    }
    // A negative index means not found and leaves an earlier match in place. An object at index 3
    // of the spectra gives list number 2 and index 3.
    const auto bind = [this](view_source_list which, int32_t index) {
        if (index >= 0) {
            list_index = int32_t(which);
            object_index = index;
        }
    };
    for (view_source_list which :
         {view_source_list::materials, view_source_list::spectra, view_source_list::distributions})
        bind(which, index_in_list(engine->source_list(which), the_field));
    if (special_computation_object)
        bind(view_source_list::special_computations,
             index_in_list(engine->source_list(view_source_list::special_computations), special_computation_object));
    // The device list is searched for the controller's my_boss(), not for the plotted object
    // itself.
    if (auto* controller = dynamic_cast<view_device_controller*>(plotted()))
        bind(view_source_list::devices,
             index_in_list(engine->source_list(view_source_list::devices), controller->my_boss()));
}

void field_view::store_config(QIODevice& stream)
{
    // Looked up anew at each store, because positions in the lists may have changed since the
    // object was bound.
    find_binding();
    generic_view::store_config(stream);
    write_int32(stream, list_index);
    write_int32(stream, object_index);
}

void field_view::load_config(QIODevice& stream)
{
    generic_view::load_config(stream);
    // Only the numbers are restored; the pointers stay as they were until update_pointers runs.
    list_index = read_int32(stream);
    object_index = read_int32(stream);
}

void field_view::update_pointers()
{
    // Cleared first, so that each early return below leaves the view unbound.
    the_field = nullptr;
    special_computation_object = nullptr;
    view_owner* engine = engine_window_of(the_boss);
    if (!engine) {
        show_message(QStringLiteral("Error: KELDO not found as owner of this list!"));
        return;
    }
    // The number comes from a stream and is checked before it becomes a list enum; the 0 of an
    // unbound view ends here too.
    if (list_index < 1 || list_index > 5)
        return;
    const auto which = view_source_list(list_index);
    generic_list* list = engine->source_list(which);
    generic_keldo_object* found = list ? list->item(object_index) : nullptr;
    switch (which) {
    case view_source_list::special_computations:
        // Kept even when the object is no average spectrum source; the_field is then null and
        // plotted() returns null.
        special_computation_object = found;
        if (auto* box = dynamic_cast<view_average_spectrum_source*>(found))
            the_field = box->average_spectrum();
        break;
    case view_source_list::devices:
        // The counterpart of the my_boss() search in find_binding: the list turns the device's
        // index into the object to plot.
        if (auto* devices = dynamic_cast<view_device_list*>(list))
            the_field = devices->the_field_of_object_by_index(object_index);
        break;
    default:
        the_field = found;
        break;
    }
}

generic_keldo_object* field_view::plotted() const
{
    // The computation replaces its average spectrum whenever it recomputes: it is asked each time.
    if (auto* box = dynamic_cast<view_average_spectrum_source*>(special_computation_object.get()))
        return box->average_spectrum();
    return the_field;
}

QString field_view::column_name(int32_t column)
{
    // The name is asked from the object itself, not taken from the object_name copied when it was
    // bound.
    if (column == 6) {
        generic_keldo_object* object = plotted();
        return object ? object->name() : QString();
    }
    return generic_view::column_name(column);
}

void field_view::autoscale_fields()
{
    if (generic_keldo_object* object = plotted())
        object->auto_scale_graphics(true, true);
}

void field_view::modify_plot(int32_t action)
{
    generic_keldo_object* object = plotted();
    if (!object)
        return;
    // Other action numbers do nothing.
    if (action == 1)
        object->auto_scale_graphics(true, true);
    else if (action == 2)
        object->edit_plotparameters();
    else if (action == 3)
        object->restore_graphics_parameters();
}

// ---- The x-y chart ----

x_y_chart::x_y_chart() : the_data(std::make_unique<nv_generic_xy_field>(QStringLiteral("x-y data")))
{
    type_spec.assign(QStringLiteral("x-y chart"));
    required_object_generation = 5.19f;
    // The same empty state that "clear data" brings back.
    the_data->change_no_points(0);
}

x_y_chart::~x_y_chart() = default;

generic_keldo_object* x_y_chart::plotted() const
{
    return the_data.get();
}

void x_y_chart::edit()
{
    the_data->show();
}

void x_y_chart::draw(drawing_target& canvas)
{
    plot_object_in_frame(canvas, the_data.get());
}

void x_y_chart::find_binding()
{
    // field_view::store_config still writes these zeros, so a chart's stream starts with the
    // layout of a field view.
    list_index = 0;
    object_index = 0;
}

void x_y_chart::store_config(QIODevice& stream)
{
    // The table follows the field view's part, and load_config must read in the same order.
    field_view::store_config(stream);
    the_data->store_config(stream);
}

void x_y_chart::load_config(QIODevice& stream)
{
    field_view::load_config(stream);
    the_data->load_config(stream);
}

bool x_y_chart::execute_command(const QString& the_command)
{
    if (generic_view::execute_command(the_command))
        return true;
    if (the_command == QLatin1String("import data"))
        the_data->showmodal();
    else if (the_command == QLatin1String("autoscale"))
        the_data->auto_scale_graphics(true, true);
    else if (the_command == QLatin1String("clear data"))
        the_data->change_no_points(0);
    else if (the_command == QLatin1String("sort data"))
        the_data->sort_data();
    else {
        // Parts are counted from 1 and trimmed: "get cross point, 0.5, d" gives the word "get
        // cross point", the level "0.5" and the parameter name "d".
        const auto item = [&the_command](int32_t n) { return item_from_string_comma(the_command, n).trimmed(); };
        const QString word = item(1);
        // Handled before the engine is looked up, so pairs can be added without one; the queries
        // below need it and return false when it is missing.
        if (word == QLatin1String("add pair")) {
            the_data->add_pair_from_strings(item(2), item(3));
            return true;
        }
        view_owner* engine = engine_window_of(the_boss);
        if (!engine)
            return false;
        // Whole words are compared, so "get maximum" does not catch "get maximum position" and the
        // order of the branches is free.
        if (word == QLatin1String("get cross point")) {
            // A level that is no number is never crossed.
            const float level = single_from_string_nan(item(2));
            float crossing = 0.0f;
            // Without a crossing the parameter keeps its value, and the command still counts as
            // executed.
            if (!std::isnan(level) && the_data->cross_point_exists(level, crossing))
                engine->set_master_parameter_by_name(item(3), crossing);
        } else if (word == QLatin1String("get maximum position")) {
            engine->set_master_parameter_by_name(item(2), the_data->maximum_position());
        } else if (word == QLatin1String("get maximum")) {
            engine->set_master_parameter_by_name(item(2), the_data->maximum());
        } else if (word == QLatin1String("get minimum position")) {
            engine->set_master_parameter_by_name(item(2), the_data->minimum_position());
        } else if (word == QLatin1String("get minimum")) {
            engine->set_master_parameter_by_name(item(2), the_data->minimum());
        } else {
            return false;
        }
    }
    return true;
}
