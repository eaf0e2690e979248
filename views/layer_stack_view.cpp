#include "views/layer_stack_view.h"

#include "foundation/byte_stream.h"
#include "foundation/foundation_startup.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"
#include "layers/concentration_gradient.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/measured_layers.h"
#include "objects/model_flags.h"
#include "views/view_owner.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {
namespace layer_stack_view_unit {

constexpr long double scale_above = 3.97L;

// Positions far outside any surface (a tiny scale, an absurd thickness) are held at its reach.
int32_t pixels(long double page_value, float factor)
{
    const long double p = page_value * factor;
    return std::isfinite(p) ? round_to_int32(std::clamp(p, -1e9L, 1e9L)) : 0;
}

// The engine's layer stack list; null under another owner.
generic_list* stacks_of(QWidget* boss)
{
    view_owner* engine = engine_window_of(boss);
    return engine ? engine->source_list(view_source_list::layer_stacks) : nullptr;
}

// The colour of a measured plate or coating, also of the one an inverted coating stands for; the
// list colour of any other layer.
color_ref band_colour(const flattened_layer& layer)
{
    simple_layer* entry = layer.entry;
    if (!entry)
        return 0xFFFFFF;
    if (layer.type_id == layer_type::plate_measured || layer.type_id == layer_type::glass_coating)
        return entry->my_color;
    if (layer.type_id == layer_type::inverted_measured_coating)
        if (const auto* inverted = dynamic_cast<const inverted_measured_coating*>(entry))
            if (const measured_coating* original = inverted->the_original;
                original && (original->type_id == layer_type::plate_measured ||
                             original->type_id == layer_type::glass_coating))
                return original->my_color;
    return entry->color_in_list();
}

int32_t measured_kind(const flattened_layer& layer)
{
    if (layer.type_id != layer_type::inverted_measured_coating)
        return layer.type_id;
    const auto* inverted = dynamic_cast<const inverted_measured_coating*>(layer.entry);
    return inverted && inverted->the_original ? inverted->the_original->type_id : 0;
}

// The wave of a half space's outer edge or an incoherent layer's break: 15 points across.
QPolygon wave(int32_t l, int32_t r, double base, double amplitude, double sign)
{
    QPolygon points;
    for (int32_t i = 0; i <= 14; ++i)
        points << QPoint(l + (r - l) * i / 14,
                         round_to_int32(base + sign * std::sin(i * std::numbers::pi / 7) * amplitude));
    return points;
}

// The jagged edge of a rough interface: 47 points across.
QPolygon jagged(int32_t l, int32_t r, double base, double amplitude)
{
    QPolygon points;
    for (int32_t i = 0; i <= 46; ++i) {
        const double s = std::sin(i * 45.4532 * std::numbers::pi);
        points << QPoint(l + (r - l) * i / 46, round_to_int32(base + s * s * amplitude));
    }
    return points;
}

void solid(drawing_target& canvas, color_ref colour)
{
    canvas.select_brush({false, colour});
    canvas.select_pen({ps_solid, 0, 0, colour});
}

}  // namespace layer_stack_view_unit
}  // namespace

// ---- layer_stack_view ----

layer_stack_view::layer_stack_view()
{
    set_kind("Layer stack view", "Dummy name", 5000, 8000, 2000, 500);
}

void layer_stack_view::take_source(generic_keldo_object* source)
{
    the_object = source;
    if (auto* stack = dynamic_cast<Tlayer_controller*>(source))
        object_name = stack->name();
}

bool layer_stack_view::delete_ok(generic_keldo_object* the_object_to_delete)
{
    return not_shown_in_view(the_object_to_delete, {the_object});
}

void layer_stack_view::click(int32_t, int32_t, bool)
{
    while (true) {
        QString answer = float_to_text_general(height_in_microns, 15);
        dialogs().input_box(QStringLiteral("Layer stack view"),
                            QStringLiteral("Basic height in microns (set negative for unscaled sketch of layer "
                                           "stack): "),
                            answer);
        if (number_from_string(answer, height_in_microns))
            return;
    }
}

void layer_stack_view::edit()
{
    if (auto* stack = dynamic_cast<Tlayer_controller*>(the_object.get()))
        stack->show_in_new_window();
}

void layer_stack_view::centred_text(drawing_target& canvas, int32_t l, int32_t r, int32_t y, const QString& text)
{
    canvas.select_brush(hollow_brush);
    canvas.set_background_transparent(true);
    canvas.text_out((l + r - canvas.text_extent(text).width()) / 2, y, text);
}

void layer_stack_view::draw(drawing_target& canvas)
{
    auto* stack = dynamic_cast<Tlayer_controller*>(the_object.get());
    if (!visible || !stack || !configuration_still_ok || pixel_factor_x <= 0.0f || pixel_factor_y <= 0.0f)
        return;
    stack->flip_stack = false;
    if (!stack->prepare_layer_list_new())
        return;
    const std::vector<flattened_layer>& layers = stack->simple_layer_list.layers;
    const auto n = static_cast<int32_t>(layers.size());
    if (n == 0)
        return;
    canvas.set_text_alignment(text_alignment());
    const logical_brush former_brush = canvas.brush();
    const logical_pen former_pen = canvas.pen();
    select_upright_font(canvas, round_to_int32(static_cast<long double>(height) * pixel_factor_y / 2.2L), 0);
    float y = static_cast<float>(top);
    draw_half_space(canvas, layers.front(), false, n, y);
    for (int32_t k = 1; k <= n - 2; ++k)
        draw_layer(canvas, layers[static_cast<size_t>(k)], k, y);
    if (n > 1)
        draw_half_space(canvas, layers.back(), true, n, y);
    canvas.select_brush(former_brush);
    canvas.select_pen(former_pen);
}

void layer_stack_view::draw_layer(drawing_target& canvas, const flattened_layer& layer, int32_t k, float& y)
{
    using namespace layer_stack_view_unit;
    const int32_t l = pixels(left, pixel_factor_x);
    const int32_t r = pixels(static_cast<long double>(left) + width, pixel_factor_x);
    int32_t t = 0;
    int32_t b = 0;
    if (scaled()) {
        b = pixels(y, pixel_factor_y);
        y -= static_cast<float>(height) * layer.thickness * 10000.0f / height_in_microns;
        t = pixels(y, pixel_factor_y);
    } else {
        t = pixels(static_cast<long double>(top) - static_cast<long double>(height) * k, pixel_factor_y);
        b = t + pixels(height, pixel_factor_y) + 1;
    }
    const color_ref colour = band_colour(layer);
    const int32_t h = b - t;
    if (layer.coherent || scaled()) {
        solid(canvas, colour);
        canvas.rectangle(l, t, r, b);
    } else {
        const color_ref list_colour = layer.entry ? layer.entry->color_in_list() : colour;
        solid(canvas, list_colour);
        QPolygon upper = wave(l, r, t + 0.47 * h, h / 6.0, 1);
        QPolygon lower = upper.translated(0, round_to_int32(0.06 * h));
        upper << QPoint(r, t) << QPoint(l, t);
        lower << QPoint(r, b) << QPoint(l, b);
        canvas.polygon(upper);
        canvas.polygon(lower);
    }
    if (layer.has_rough_interface && !scaled())
        canvas.polygon(jagged(l, r, t, -h / 10.0) << QPoint(r, t) << QPoint(l, t));
    if (2 * canvas.text_extent(QStringLiteral("M")).height() >= h || !layer.entry)
        return;
    if (!suppress_material_information_flag) {
        QString material = layer.entry->string_out(2);
        if (material == QLatin1String("Not linked"))
            material.clear();
        centred_text(canvas, l, r, t, material);
    }
    if (!suppress_thickness_information_flag) {
        QString second;
        switch (layer.type_id) {
        case layer_type::glass_coating:
            second = QStringLiteral("(measured coating)");
            break;
        case layer_type::plate_measured:
            second = QStringLiteral("(measured plate)");
            break;
        case layer_type::inverted_measured_coating:
            second = measured_kind(layer) == layer_type::plate_measured ? QStringLiteral("(measured plate, inverted)")
                                                                        : QStringLiteral("(measured coating, inverted)");
            break;
        default:
            second = layer.entry->string_out(3).trimmed();
            break;
        }
        centred_text(canvas, l, r, (t + b) / 2, second);
    }
}

void layer_stack_view::draw_half_space(drawing_target& canvas, const flattened_layer& layer, bool upper, int32_t n,
                                       float y)
{
    using namespace layer_stack_view_unit;
    const int32_t l = pixels(left, pixel_factor_x);
    const int32_t r = pixels(static_cast<long double>(left) + width, pixel_factor_x);
    int32_t t = 0;
    int32_t b = 0;
    if (upper && scaled()) {
        b = pixels(static_cast<long double>(y) - height, pixel_factor_y);
        t = pixels(y, pixel_factor_y);
    } else if (upper) {
        t = pixels(static_cast<long double>(top) - static_cast<long double>(n - 2) * height, pixel_factor_y);
        b = t - pixels(height, pixel_factor_y);
    } else if (scaled()) {
        t = pixels(y, pixel_factor_y);
        b = pixels(static_cast<long double>(height) + y, pixel_factor_y);
    } else {
        t = pixels(top, pixel_factor_y);
        b = t + pixels(height, pixel_factor_y);
    }
    const std::optional<int32_t> edge =
        int32_nearest(static_cast<long double>(b) / pixel_factor_y - (upper ? 0 : select_top));
    if (edge)
        (upper ? select_top : select_height) = *edge;
    const double d = t - b;
    solid(canvas, layer.entry ? layer.entry->color_in_list() : 0xFFFFFF);
    QPolygon outline = wave(l, r, b, d / 6, upper ? 1 : -1);
    outline << QPoint(r, t) << QPoint(l, t) << QPoint(l, b);
    canvas.polygon(outline);
    if (layer.has_rough_interface) {
        QPolygon edge = jagged(l, r, t, d / 10);
        edge << QPoint(r, t) << QPoint(l, t) << edge.front();
        canvas.polygon(edge);
    }
    if (layer.entry)
        centred_text(canvas, l, r, upper ? b + (t - b) / 2 : t, layer.entry->material_name());
}

bool layer_stack_view::selected(int32_t x, int32_t y)
{
    return hit_area(x, y, select_top, width, select_height);
}

int32_t layer_stack_view::sector(int32_t x, int32_t y)
{
    return hit_area_sector(x, y, select_top, width, select_height);
}

void layer_stack_view::snap_to_grid(generic_view* this_grid)
{
    snap_columns_and_top(this_grid);
}

void layer_stack_view::update_pointers()
{
    the_object = nullptr;
    if (!engine_window_of(the_boss)) {
        show_message(QStringLiteral("Error: KELDO not found as owner of this object!"));
        return;
    }
    if (generic_list* stacks = layer_stack_view_unit::stacks_of(the_boss))
        if (the_index >= 0 && the_index < stacks->count())
            the_object = stacks->item(the_index);
}

void layer_stack_view::store_config(QIODevice& stream)
{
    const auto* stack = dynamic_cast<const Tlayer_controller*>(the_object.get());
    the_index = stack ? index_in_list(stack->the_stacks, stack) : -1;
    generic_view::store_config(stream);
    write_int32(stream, the_index);
    if (generation_above(program_object_version, layer_stack_view_unit::scale_above))
        write_single(stream, height_in_microns);
}

void layer_stack_view::load_config(QIODevice& stream)
{
    generic_view::load_config(stream);
    the_index = read_int32(stream);
    if (generation_above(file_object_version, layer_stack_view_unit::scale_above))
        height_in_microns = read_single(stream);
}

// ---- layer_view ----

layer_view::layer_view()
{
    set_kind("Layer view", "Dummy name", 5000, 8000, 2000, 500);
    required_object_generation = 3.64f;
}

void layer_view::take_source(generic_keldo_object* source)
{
    the_layer = source;
    auto* layer = dynamic_cast<generic_layer*>(source);
    if (!layer)
        return;
    object_name = layer->my_name();
    the_layer_stack = nullptr;
    if (generic_list* stacks = layer_stack_view_unit::stacks_of(the_boss))
        for (int32_t i = 0; i < stacks->count() && !the_layer_stack; ++i) {
            auto* stack = dynamic_cast<Tlayer_controller*>(stacks->item(i));
            if (index_in_list(stack, source) >= 0)
                the_layer_stack = stack;
        }
    if (!the_layer_stack)
        show_message(QStringLiteral("Layer view object: the_layer_stack not assigned!"));
}

bool layer_view::delete_ok(generic_keldo_object* the_object_to_delete)
{
    return not_shown_in_view(the_object_to_delete, {the_layer_stack, the_layer});
}

void layer_view::edit()
{
    if (auto* gradient = dynamic_cast<concentration_gradient*>(the_layer.get()))
        gradient->gradient_definition().show_in_new_window();
}

void layer_view::draw(drawing_target& canvas)
{
    auto* gradient = dynamic_cast<concentration_gradient*>(the_layer.get());
    if (the_layer)
        paint_mode = 10;
    plot_object_in_frame(canvas, gradient ? &gradient->gradient_definition() : nullptr, false);
}

void layer_view::update_pointers()
{
    the_layer_stack = nullptr;
    the_layer = nullptr;
    if (!engine_window_of(the_boss)) {
        show_message(QStringLiteral("Error: KELDO not found as owner of this object!"));
        return;
    }
    generic_list* stacks = layer_stack_view_unit::stacks_of(the_boss);
    if (!stacks || the_layer_stack_index < 0 || the_layer_stack_index >= stacks->count())
        return;
    the_layer_stack = dynamic_cast<Tlayer_controller*>(stacks->item(the_layer_stack_index));
    if (the_layer_stack && the_layer_index >= 0 && the_layer_index < the_layer_stack->count())
        the_layer = the_layer_stack->item(the_layer_index);
}

void layer_view::store_config(QIODevice& stream)
{
    the_layer_stack_index = the_layer_stack ? index_in_list(the_layer_stack->the_stacks, the_layer_stack) : -1;
    the_layer_index = the_layer_stack && the_layer ? index_in_list(the_layer_stack, the_layer) : -1;
    generic_view::store_config(stream);
    write_int32(stream, the_layer_stack_index);
    write_int32(stream, the_layer_index);
}

void layer_view::load_config(QIODevice& stream)
{
    generic_view::load_config(stream);
    the_layer_stack_index = read_int32(stream);
    the_layer_index = read_int32(stream);
}
