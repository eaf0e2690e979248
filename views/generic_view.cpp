#include "views/generic_view.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/running_work.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"

#include <QWidget>

#include <cmath>
#include <limits>
#include <optional>

float pixel_factor_x = 0.0f;
float pixel_factor_y = 0.0f;

void reset_pixel_factors()
{
    pixel_factor_x = 0.0f;
    pixel_factor_y = 0.0f;
}

void set_pixel_factors(int32_t client_width, int32_t client_height)
{
    pixel_factor_x = float(client_width) * 0.0001f;
    pixel_factor_y = float(client_height) * 0.0001f;
}

namespace {

constexpr long double colour_from = 2.27L;
constexpr long double formulas_from = 2.7L;
constexpr long double comment_from = 3.36L;
constexpr long double lock_from = 3.37L;
constexpr long double visibility_from = 3.71L;

// The field takes the formula's value in percent as page units; a failed value leaves it.
void apply_formula(const formula_tree& tree, int32_t& field)
{
    if (!tree)
        return;
    const long double value = FunktionsBerechnung(tree.get(), 0, 0, 0, 0, 0);
    if (value == formula_failure_value)
        return;
    if (const auto units = int32_nearest(value * 100))
        field = *units;
}

void parse_formula(const QString& text, formula_tree& tree)
{
    delete_function(tree);
    if (!text.isEmpty())
        tree = FunktionsAnalyse(text);
}

// Snaps one axis of a frame (position and size) to cells of that size; false when a value has no
// int32 form.
bool snap_axis(int32_t& position, int32_t& size, int32_t origin, float cell)
{
    const auto low = snapped_to_cells(position, origin, cell);
    const auto high = snapped_to_cells(int32_t(std::clamp<int64_t>(int64_t(position) + size, INT32_MIN, INT32_MAX)), origin,
                              cell);
    if (!low || !high)
        return false;
    int64_t new_size = int64_t(*high) - *low;
    if (new_size == 0)
        new_size = round_to_int32(cell);
    if (new_size < INT32_MIN || new_size > INT32_MAX)
        return false;
    position = *low;
    size = int32_t(new_size);
    return true;
}

}  // namespace

std::optional<int32_t> int32_nearest(long double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    const long double r = std::nearbyint(x);
    if (r < static_cast<long double>(std::numeric_limits<int32_t>::min()) ||
        r > static_cast<long double>(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(r);
}

std::optional<int32_t> snapped_to_cells(int32_t edge, int32_t origin, float cell)
{
    const auto k = int32_nearest((static_cast<long double>(edge) - origin) / cell);
    if (!k)
        return std::nullopt;
    const auto offset = int32_nearest(static_cast<long double>(*k) * cell);
    if (!offset)
        return std::nullopt;
    return int32_nearest(static_cast<long double>(origin) + *offset);
}

generic_view::generic_view() : nv_generic_keldo_object(QStringLiteral("Dummy name"))
{
    left = 1000;
    top = 1000;
    width = 2000;
    height = 2000;
    type_spec.assign(QStringLiteral("Generic view"));
    color_in_list = button_face_colour;
    translate();
    visible = true;
    position_fixed = false;
    required_object_generation = 1.0f;
}

generic_view::~generic_view() = default;

running_work generic_view::announce(const QString& what) const
{
    std::vector<const void*> held{static_cast<const generic_keldo_object*>(this)};
    if (const generic_keldo_object* page = forwarding_owner())
        held.push_back(page);
    return running_work(what, std::move(held));
}

void generic_view::store_config(QIODevice& stream)
{
    if (program_object_version < required_object_generation)
        show_message(QStringLiteral("Warning! Unsafe file created.\n\r") + name() +
                     QStringLiteral(" requires at least object generation ") +
                     single_to_string(required_object_generation, 10, 5) + QStringLiteral(" for proper file saving."));
    save_string_to_stream(object_name, stream);
    write_int32(stream, top);
    write_int32(stream, left);
    write_int32(stream, width);
    write_int32(stream, height);
    const float generation = program_object_version;
    if (generation_at_least(generation, colour_from))
        write_uint32(stream, color_in_list);
    if (generation_at_least(generation, formulas_from)) {
        save_string_to_stream(left_formula, stream);
        save_string_to_stream(top_formula, stream);
        save_string_to_stream(width_formula, stream);
        save_string_to_stream(height_formula, stream);
    }
    if (generation_at_least(generation, comment_from))
        save_string_to_stream(comment, stream);
    if (generation_at_least(generation, lock_from))
        write_bool(stream, position_fixed);
    if (generation_at_least(generation, visibility_from))
        write_bool(stream, visible);
}

void generic_view::load_config(QIODevice& stream)
{
    load_string_from_stream(object_name, stream);
    translate();
    top = read_int32(stream);
    left = read_int32(stream);
    width = read_int32(stream);
    height = read_int32(stream);
    const float generation = file_object_version;
    if (generation_at_least(generation, colour_from))
        color_in_list = read_uint32(stream);
    if (generation_at_least(generation, formulas_from)) {
        load_string_from_stream(left_formula, stream);
        load_string_from_stream(top_formula, stream);
        load_string_from_stream(width_formula, stream);
        load_string_from_stream(height_formula, stream);
        update_formulas();
    } else {
        delete_function(left_func);
        delete_function(top_func);
        delete_function(width_func);
        delete_function(height_func);
    }
    if (generation_at_least(generation, comment_from))
        load_string_from_stream(comment, stream);
    else
        comment.clear();
    if (generation_at_least(generation, lock_from))
        position_fixed = read_bool(stream);
    visible = generation_at_least(generation, visibility_from) ? read_bool(stream) : true;
}

QString generic_view::column_name(int32_t column)
{
    const auto percent = [](int32_t v) { return float_to_text_general(static_cast<long double>(v) / 100, 15); };
    switch (column) {
    case 1:
        return name();
    case 2:
        return percent(left);
    case 3:
        return percent(top);
    case 4:
        return percent(width);
    case 5:
        return percent(height);
    case 7:
        return type_spec.text();
    default:
        return QString();
    }
}

bool generic_view::accept_value(int32_t column, const QString& text)
{
    if (column == 1) {
        object_name = text;
        translate();
        return true;
    }
    int32_t* field = column == 2 ? &left : column == 3 ? &top : column == 4 ? &width : column == 5 ? &height : nullptr;
    if (!field || !text_has_number_syntax(text))
        return false;
    float number = 0.0f;
    if (!number_from_string(text, number))
        return false;
    const auto units = int32_nearest(static_cast<long double>(number) * 100);
    if (!units)
        return false;
    *field = *units;
    return true;
}

void generic_view::edit()
{
    translate();
}

void generic_view::draw(drawing_target& canvas)
{
    if (visible)
        canvas.rectangle(left, top, left + width, top + height);
}

void generic_view::draw_with_comment(drawing_target& canvas)
{
    generic_view::draw(canvas);
}

bool generic_view::hit(int32_t x, int32_t y, int32_t hit_width) const
{
    return hit_area(x, y, top, hit_width, height);
}

int32_t generic_view::hit_sector(int32_t x, int32_t y, int32_t hit_width) const
{
    return hit_area_sector(x, y, top, hit_width, height);
}

bool generic_view::hit_area(int32_t x, int32_t y, int32_t area_top, int32_t area_width, int32_t area_height) const
{
    if (pixel_factor_x <= 0.0f || pixel_factor_y <= 0.0f)
        return false;
    const long double px = static_cast<long double>(x) / pixel_factor_x;
    const long double py = static_cast<long double>(y) / pixel_factor_y;
    return left < px && px < static_cast<long double>(left) + area_width && area_top < py &&
           py < static_cast<long double>(area_top) + area_height;
}

int32_t generic_view::hit_area_sector(int32_t x, int32_t y, int32_t area_top, int32_t area_width,
                                      int32_t area_height) const
{
    if (!hit_area(x, y, area_top, area_width, area_height))
        return no_sector;
    const float px = float(x) / pixel_factor_x;
    const float py = float(y) / pixel_factor_y;
    const float dx = px - (float(left) + float(area_width) * 0.5f);
    const float dy = py - (float(area_top) + float(area_height) * 0.5f);
    if (std::fabs(dy) > std::fabs(dx))
        return dy > 0 ? bottom_sector : top_sector;
    return dx >= 0 ? right_sector : left_sector;
}

bool generic_view::selected(int32_t x, int32_t y)
{
    return hit(x, y, width);
}

int32_t generic_view::sector(int32_t x, int32_t y)
{
    return hit_sector(x, y, width);
}

void generic_view::shift_action(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector)
{
    if (!position_fixed)
        shift_frame(x, y, xe, ye, shift_sector, false, true);
}

void generic_view::shift_frame(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector, bool top_keeps_height,
                               bool bottom_sizes)
{
    if (pixel_factor_x <= 0.0f || pixel_factor_y <= 0.0f)
        return;
    const int32_t dx = round_to_int32(static_cast<long double>(xe - x) / pixel_factor_x);
    const int32_t dy = round_to_int32(static_cast<long double>(ye - y) / pixel_factor_y);
    switch (shift_sector ? sector(x, y) : no_sector) {
    case left_sector:
        left += dx;
        width -= dx;
        break;
    case top_sector:
        top += dy;
        if (!top_keeps_height)
            height -= dy;
        break;
    case right_sector:
        width += dx;
        break;
    case bottom_sector:
        if (bottom_sizes)
            height += dy;
        break;
    default:
        left += dx;
        top += dy;
        break;
    }
}

void generic_view::size_action(int32_t, int32_t y, int32_t ye)
{
    if (position_fixed)
        return;
    // One rounding to single of the exact product: 10 x 0.01f would lie below 0.1.
    float factor = float(double(int64_t(ye) - y + 100) * 0.01);
    if (factor < 0.1f)
        factor = 0.01f;
    if (const auto w = int32_nearest(static_cast<long double>(width) * factor))
        width = *w;
    if (const auto h = int32_nearest(static_cast<long double>(height) * factor))
        height = *h;
}

void generic_view::process_automation_step(const QDateTime&, int32_t, int32_t)
{
    apply_formula(left_func, left);
    apply_formula(top_func, top);
    apply_formula(width_func, width);
    apply_formula(height_func, height);
}

void generic_view::snap_to_grid(generic_view* this_grid)
{
    const auto* cells = dynamic_cast<const view_grid_cells*>(this_grid);
    if (position_fixed || !cells || cells->cells_x() == 0 || cells->cells_y() == 0)
        return;
    const float xw = float(this_grid->width) / float(cells->cells_x());
    const float yw = float(this_grid->height) / float(cells->cells_y());
    if (xw == 0.0f || yw == 0.0f)
        return;
    int32_t new_left = left, new_width = width, new_top = top, new_height = height;
    if (snap_axis(new_left, new_width, this_grid->left, xw) && snap_axis(new_top, new_height, this_grid->top, yw)) {
        left = new_left;
        width = new_width;
        top = new_top;
        height = new_height;
    }
}

std::optional<float> generic_view::snap_columns_and_top(generic_view* this_grid)
{
    const auto* cells = dynamic_cast<const view_grid_cells*>(this_grid);
    if (!cells || cells->cells_x() == 0 || cells->cells_y() == 0)
        return std::nullopt;
    const float xw = float(this_grid->width) / float(cells->cells_x());
    const float yw = float(this_grid->height) / float(cells->cells_y());
    if (xw == 0.0f || yw == 0.0f)
        return std::nullopt;
    int32_t new_left = left, new_width = width;
    const auto new_top = snapped_to_cells(top, this_grid->top, yw);
    if (!new_top || !snap_axis(new_left, new_width, this_grid->left, xw))
        return std::nullopt;
    left = new_left;
    width = new_width;
    top = *new_top;
    return yw;
}

bool generic_view::execute_command(const QString& the_command)
{
    const QString command = the_command.toLower();
    if (command == QLatin1String("show"))
        visible = true;
    else if (command == QLatin1String("hide"))
        visible = false;
    else
        return false;
    return true;
}

void generic_view::set_kind(const char* type, const char* name, int32_t new_left, int32_t new_top, int32_t new_width,
                            int32_t new_height)
{
    type_spec.assign(QString::fromLatin1(type));
    object_name = QString::fromLatin1(name);
    left = new_left;
    top = new_top;
    width = new_width;
    height = new_height;
}

void generic_view::update_formulas()
{
    parse_formula(left_formula, left_func);
    parse_formula(top_formula, top_func);
    parse_formula(width_formula, width_func);
    parse_formula(height_formula, height_func);
}

void generic_view::update_position()
{
    update_formulas();
    process_automation_step(QDateTime(), 0, 0);
}

void generic_view::plot_object_in_frame(drawing_target& canvas, generic_keldo_object* object, bool reasonable_size,
                                        bool plot, bool foreign_rectangle)
{
    const current_dc_scope target(canvas);
    drawing_target* const former_measure = measure_textextent_dc;
    measure_textextent_dc = &canvas;
    pixel_maxx = round_to_int32(static_cast<long double>(width) * pixel_factor_x);
    pixel_maxy = round_to_int32(static_cast<long double>(height) * pixel_factor_y);
    pixel_offset_x = round_to_int32(static_cast<long double>(pixel_factor_x) * left);
    pixel_offset_y = round_to_int32(static_cast<long double>(pixel_factor_y) * top);
    if (object) {
        if (foreign_rectangle)
            paint_mode = 10;
        const float saved_width = pagewidth;
        const float saved_height = pageheight;
        if (reasonable_size) {
            pagewidth = object->reasonable_field_width();
            pageheight = object->reasonable_field_height();
        }
        if (plot)
            object->do_plot(canvas);
        pagewidth = saved_width;
        pageheight = saved_height;
    }
    if (foreign_rectangle)
        select_pen(1);
    measure_textextent_dc = former_measure;
}

void show_object_window(generic_keldo_object* object)
{
    if (auto* window = dynamic_cast<QWidget*>(object))
        window->show();
    else if (auto* plain = dynamic_cast<nv_generic_keldo_object*>(object))
        plain->show();
}

bool not_shown_in_view(const generic_keldo_object* the_object_to_delete,
                       std::initializer_list<const generic_keldo_object*> shown)
{
    if (!the_object_to_delete)
        return true;
    for (const generic_keldo_object* each : shown)
        for (const generic_keldo_object* part = each; part; part = part->forwarding_owner())
            if (part == the_object_to_delete || the_object_to_delete->holds(part)) {
                show_message(QStringLiteral("Object used in view - delete operation not allowed!"));
                return false;
            }
    return true;
}

void select_upright_font(drawing_target& canvas, int32_t height, color_ref colour)
{
    logical_font font = canvas.font();
    font.face_name = font_string;
    font.height = height;
    font.escapement = 0;
    font.orientation = 0;
    canvas.select_font(font);
    canvas.set_text_color(colour);
}

void draw_canvas_rectangle_floats(drawing_target& canvas, float left, float top, float width, float height)
{
    const int32_t l = round_to_int32(left);
    const int32_t t = round_to_int32(top);
    const int32_t w = round_to_int32(width);
    const int32_t h = round_to_int32(height);
    if (w == 0 && h == 0) {
        // A one-pixel line ending before its end point sets exactly that pixel.
        const logical_pen pen = canvas.pen();
        canvas.select_pen({ps_solid, 0, 0, pen.color});
        canvas.move_to(l, t);
        canvas.line_to(l + 1, t);
        canvas.select_pen(pen);
    } else if (w == 0) {
        canvas.move_to(l, t);
        canvas.line_to(l, t + h);
    } else if (h == 0) {
        canvas.move_to(l, t);
        canvas.line_to(l + w, t);
    } else {
        canvas.rectangle(l, t, l + w, t + h);
    }
}
