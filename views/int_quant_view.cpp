#include "views/int_quant_view.h"

#include "foundation/byte_stream.h"
#include "foundation/colours_and_text.h"
#include "foundation/default_values.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/angle_variation.h"
#include "integral_quantities/color_variation.h"
#include "integral_quantities/color_view.h"
#include "integral_quantities/color_window.h"
#include "integral_quantities/dominant_wavelength.h"
#include "integral_quantities/g_tot_iso52022.h"
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/main_window_service.h"
#include "integral_quantities/pane_temperature.h"
#include "integral_quantities/sound_insulation.h"
#include "integral_quantities/virtual_tower.h"
#include "objects/fields/colour_conversions.h"
#include "objects/model_flags.h"
#include "views/cie_chromaticity.h"
#include "views/colour_choice.h"
#include "views/mode_dialog.h"
#include "views/view_list.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {
namespace int_quant_view_unit {

constexpr long double colour_field_from = 2.18L;
constexpr long double mode_field_above = 2.36L;
const QString no_movrel = QStringLiteral("Error: Movrel not found as owner of this list!");

// The coating-design window's quantity list; null for any other owner.
Tint_quant_list* designer_list(QWidget* boss)
{
    auto* window = dynamic_cast<main_window_service*>(boss);
    if (!window || !window->is_coating_design_window())
        return nullptr;
    return dynamic_cast<Tint_quant_list*>(window->object_list(engine_list::integral_quantities));
}

int32_t x_pixel(long double page)
{
    return round_to_int32(page * pixel_factor_x);
}

int32_t y_pixel(long double page)
{
    return round_to_int32(page * pixel_factor_y);
}

QString two_decimals(float value)
{
    return single_to_string(value, 7, 2);
}

// Font face font_string in the colour, height in pixels.
void use_font(drawing_target& canvas, color_ref colour, int32_t height)
{
    select_upright_font(canvas, height, colour);
    canvas.set_background_transparent(true);
}

void right_aligned(drawing_target& canvas, int32_t x, int32_t y, const QString& text)
{
    canvas.text_out(x - canvas.text_extent(text).width(), y, text);
}

void centred_horizontally(drawing_target& canvas, int32_t x, int32_t y, const QString& text)
{
    canvas.text_out(x - canvas.text_extent(text).width() / 2, y, text);
}

void filled_rectangle(drawing_target& canvas, color_ref colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    canvas.select_pen({ps_solid, 1, 0, colour});
    canvas.select_brush({false, colour});
    canvas.rectangle(x1, y1, x2, y2);
}

color_ref window_colour(int32_t r, int32_t g, int32_t b)
{
    return static_cast<color_ref>(r + 256 * g + 65536 * b);
}

// The brush comes back at the end of the scope.
class brush_keeper {
public:
    explicit brush_keeper(drawing_target& canvas) : canvas_(canvas), brush_(canvas.brush()) {}
    ~brush_keeper() { canvas_.select_brush(brush_); }
    brush_keeper(const brush_keeper&) = delete;
    brush_keeper& operator=(const brush_keeper&) = delete;

private:
    drawing_target& canvas_;
    logical_brush brush_;
};

struct mode_option {
    int mode;
    const char* caption;
};

const std::vector<mode_option>& text_options()
{
    static const std::vector<mode_option> options{
        {0, "Quantity name, value (to the right of width)"},
        {10, "Quantity name, value and target value (to the right of width"},
        {1, "Quantity name, value (right bound at width)"},
        {11, "Quantity name, value and target value (right bound at width"},
    };
    return options;
}

const std::vector<mode_option>& colour_view_options()
{
    static const std::vector<mode_option> options{
        {0, "Rectangles in original and brightended color"},
        {1, "Rectangle in original color"},
        {2, "L*, a*, b* values on white rectangle as background"},
        {20, "Y, L*, a*, b* values on white rectangle as background"},
        {3, "L*, a*, b* values, no background"},
        {30, "Y, L*, a*, b* values, no background"},
        {4, "Color impression as text"},
        {14, "Color impression as German text"},
        {5, "Rectangle in brightened color"},
        {6, "Color as dot in x-y-plane"},
        {7, "Color as dot in u'-y'-plane"},
    };
    return options;
}

const std::vector<mode_option>& sound_insulation_options()
{
    static const std::vector<mode_option> options{
        {0, "Quantity name, value (to the right of width)"},
        {1, "Quantity name, value (right bound at width)"},
        {2, "Quantity name, result string (to the right of width)"},
        {3, "Quantity name, result string (right bound at width)"},
        {12, "Value only"},
        {13, "Name only"},
    };
    return options;
}

const std::vector<mode_option>& colour_variation_options()
{
    static const std::vector<mode_option> options{
        {2, "Color coordinates vs. angle"},
        {7, "Colored rectangle vs. angle"},
        {8, "Colored coordinates vs. angle with color background"},
        {9, "Draw 3D cylinder"},
        {3, "Angle variation of color in a*-b* plane"},
    };
    return options;
}

constexpr mode_option value_only{12, "Value only"};
constexpr mode_option name_only{13, "Name only"};

// The options of the quantity's kind; empty for a kind without a mode dialog.
std::vector<mode_option> options_of(const integral_quantity* quantity)
{
    if (dynamic_cast<const color_view*>(quantity))
        return colour_view_options();
    if (dynamic_cast<const tvirtual_tower_object*>(quantity))
        return {};
    if (dynamic_cast<const sound_insulation*>(quantity))
        return sound_insulation_options();
    std::vector<mode_option> options = text_options();
    if (dynamic_cast<const dominant_wavelength*>(quantity))
        options.insert(options.end(), {{3, "Show graph of point in x-y-plane"}});
    else if (dynamic_cast<const color_variation*>(quantity))
        options.insert(options.end(), colour_variation_options().begin(), colour_variation_options().end());
    options.insert(options.end(), {value_only, name_only});
    return options;
}

// Whether the edit offers the colour dialog after the mode dialog.
bool colour_dialog_offered(const integral_quantity* quantity, int32_t mode)
{
    if (dynamic_cast<const color_view*>(quantity))
        return mode == 2 || mode == 20 || mode == 3 || mode == 30 || mode == 4 || mode == 14;
    if (dynamic_cast<const tvirtual_tower_object*>(quantity) || dynamic_cast<const dominant_wavelength*>(quantity))
        return false;
    if (dynamic_cast<const color_variation*>(quantity))
        return mode != 2 && mode != 3;
    return true;
}

// The screen colour of point i of a colour angle variation.
color_ref point_colour(const color_variation& variation, size_t i)
{
    float x = 0;
    float y = 0;
    float z = 0;
    xyz_from_lab_by_cubes(variation.l_star_field[i], variation.a_star_field[i], variation.b_star_field[i],
                          variation.illu, variation.observation_angle, x, y, z);
    const int32_t observer = variation.observation_angle;
    return window_colour(sR_from_XYZ(x, y, z, observer), sG_from_XYZ(x, y, z, observer),
                         sB_from_XYZ(x, y, z, observer));
}

// The points that all the variation's arrays hold.
size_t plotted_points(const color_variation& v)
{
    return std::min({static_cast<size_t>(std::max(v.no_points, 0)), v.l_star_field.size(), v.a_star_field.size(),
                     v.b_star_field.size(), v.l_star_wanted.size(), v.a_star_wanted.size(), v.b_star_wanted.size(),
                     v.weight.size()});
}

}  // namespace int_quant_view_unit
}  // namespace

int_quant_view::int_quant_view()
{
    set_kind("Integral quantity view", "Dummy name", 100, 100, 4000, 400);
}

// ---- Binding ----

void int_quant_view::update_list_index()
{
    list_index = -1;
    Tint_quant_list* list = int_quant_view_unit::designer_list(the_boss);
    if (!list) {
        show_message(int_quant_view_unit::no_movrel);
        return;
    }
    for (int32_t i = 0; the_quantity && i < list->count(); ++i)
        if (list->quantity(i) == the_quantity)
            list_index = i;
}

void int_quant_view::update_int_quant_pointers()
{
    the_quantity = nullptr;
    Tint_quant_list* list = int_quant_view_unit::designer_list(the_boss);
    if (!list) {
        message_board_message(int_quant_view_unit::no_movrel);
        return;
    }
    the_quantity = list->quantity(list_index);
}

void int_quant_view::take_source(generic_keldo_object* source)
{
    the_quantity = dynamic_cast<integral_quantity*>(source);
    update_list_index();
}

bool int_quant_view::delete_ok(generic_keldo_object* the_object)
{
    return not_shown_in_view(the_object, {the_quantity});
}

QString int_quant_view::column_name(int32_t column)
{
    if (column == 1) {
        if (!the_quantity)
            return QStringLiteral("No reference");
        return the_quantity->nickname.isEmpty() ? the_quantity->full_name() : the_quantity->nickname;
    }
    if (column == 6)
        return QStringLiteral("Integral quantity");
    return generic_view::column_name(column);
}

// ---- Stream ----

void int_quant_view::store_config(QIODevice& stream)
{
    using namespace int_quant_view_unit;
    update_list_index();
    generic_view::store_config(stream);
    write_int32(stream, list_index);
    if (generation_at_least(program_object_version, colour_field_from))
        write_uint32(stream, the_color);
    if (generation_above(program_object_version, mode_field_above))
        write_int32(stream, mode);
}

void int_quant_view::load_config(QIODevice& stream)
{
    using namespace int_quant_view_unit;
    generic_view::load_config(stream);
    list_index = read_int32(stream);
    if (generation_at_least(file_object_version, colour_field_from))
        the_color = read_uint32(stream);
    mode = generation_above(file_object_version, mode_field_above) ? read_int32(stream) : 0;
}

// ---- Edit and export ----

void int_quant_view::edit()
{
    using namespace int_quant_view_unit;
    const std::vector<mode_option> options = options_of(the_quantity);
    if (!options.empty()) {
        Tmode_dialog dialog;
        dialog.my_caption = QStringLiteral("View of integral quantity");
        dialog.my_description = QStringLiteral("Select display mode from the options below:");
        dialog.selected_mode = mode;
        dialog.number_of_modes = static_cast<int>(options.size());
        for (const mode_option& option : options) {
            dialog.assigned_mode.push_back(option.mode);
            dialog.options << QString::fromUtf8(option.caption);
        }
        dialog.user_interaction();
        if (dialog.result() == QDialog::Accepted)
            mode = dialog.selected_mode;
    }
    if (colour_dialog_offered(the_quantity, mode))
        choose_colour(the_color, nullptr);
}

void int_quant_view::export_action()
{
    if (auto* variation = dynamic_cast<color_variation*>(the_quantity))
        variation->export_data_to_workbook();
}

// ---- Drawing ----

QString int_quant_view::quantity_name() const
{
    return ::translate(the_quantity->nickname.isEmpty() ? the_quantity->full_name() : the_quantity->nickname);
}

void int_quant_view::draw(drawing_target& canvas)
{
    if (!visible || loading_configuration || !the_quantity)
        return;
    canvas.set_text_alignment({});
    const float saved_width = pagewidth;
    const float saved_height = pageheight;
    bool handled = true;
    if (dynamic_cast<color_view*>(the_quantity)) {
        draw_colour_view(canvas);
    } else if (auto* tower = dynamic_cast<tvirtual_tower_object*>(the_quantity)) {
        tower->the_tower->lets_plot(canvas, int_quant_view_unit::x_pixel(left), int_quant_view_unit::y_pixel(top),
                                    int_quant_view_unit::x_pixel(static_cast<long double>(left) + width),
                                    int_quant_view_unit::y_pixel(static_cast<long double>(top) + height));
    } else if (auto* dominant = dynamic_cast<dominant_wavelength*>(the_quantity); dominant && mode == 3) {
        plot_object_in_frame(canvas, dominant->the_window.get());
    } else if (dynamic_cast<sound_insulation*>(the_quantity)) {
        draw_sound_insulation(canvas);
    } else if (dynamic_cast<angle_variation*>(the_quantity) && (mode == 2 || mode == 3)) {
        if (mode == 2)
            draw_variation_plot(canvas, true);
    } else {
        handled = dynamic_cast<color_variation*>(the_quantity) && draw_colour_variation(canvas);
    }
    if (!handled)
        draw_text_presentation(canvas);
    pagewidth = saved_width;
    pageheight = saved_height;
}

void int_quant_view::draw_text_presentation(drawing_target& canvas)
{
    using namespace int_quant_view_unit;
    const brush_keeper keep(canvas);
    canvas.select_brush(hollow_brush);
    use_font(canvas, the_color, y_pixel(height));
    const bool valid = the_quantity->valid_result;
    const QString value = the_quantity->shown_value();
    const QString target =
        valid ? QStringLiteral("(") + the_quantity->target_value_string().trimmed() + QStringLiteral(")")
              : QStringLiteral("---");
    const int32_t x = x_pixel(left);
    const int32_t y = y_pixel(top);
    const int32_t right = x_pixel(static_cast<long double>(left) + width);
    switch (mode) {
    case 0:
    case 1:
    case 10:
    case 11:
        canvas.text_out(x, y, quantity_name());
        if (mode == 0 || mode == 10)
            canvas.text_out(right, y, value);
        else
            right_aligned(canvas, right, y, value);
        if (mode == 10)
            canvas.text_out(x_pixel(left + 2.0L * width), y, target);
        else if (mode == 11)
            right_aligned(canvas, x_pixel(left + 1.5L * width), y, target);
        break;
    case 12:
        canvas.text_out(x, y, value);
        break;
    case 13:
        canvas.text_out(x, y, quantity_name());
        break;
    default:
        break;
    }
}

void int_quant_view::draw_sound_insulation(drawing_target& canvas)
{
    using namespace int_quant_view_unit;
    const auto& quantity = dynamic_cast<const sound_insulation&>(*the_quantity);
    const brush_keeper keep(canvas);
    canvas.select_brush(hollow_brush);
    use_font(canvas, the_color, y_pixel(height));
    const QString value = quantity.shown_value();
    const int32_t x = x_pixel(left);
    const int32_t y = y_pixel(top);
    const int32_t right = x_pixel(static_cast<long double>(left) + width);
    if (mode >= 0 && mode <= 3) {
        canvas.text_out(x, y, quantity_name());
        const QString shown = mode < 2 ? value : quantity.result_string;
        if (mode % 2 == 0)
            canvas.text_out(right, y, shown);
        else
            right_aligned(canvas, right, y, shown);
    } else if (mode == 12) {
        canvas.text_out(x, y, quantity.result_string);
    } else if (mode == 13) {
        canvas.text_out(x, y, quantity_name());
    }
}

void int_quant_view::draw_colour_view(drawing_target& canvas)
{
    using namespace int_quant_view_unit;
    const auto& view = dynamic_cast<const color_view&>(*the_quantity);
    const Tcolor_window& window = *view.the_window;
    const long double w = width;
    const long double h = height;
    const auto px = [this, w](long double fraction) { return x_pixel(left + fraction * w); };
    const auto py = [this, h](long double fraction) { return y_pixel(top + fraction * h); };
    const auto font_part = [h](long double divisor) { return round_to_int32(h * pixel_factor_y / divisor); };
    const color_ref original = window_colour(window.r_normal, window.g_normal, window.b_normal);
    const color_ref bright = window_colour(window.r_bright, window.g_bright, window.b_bright);
    const auto white_rectangle = [&] {
        canvas.select_brush(stock_white_brush);
        canvas.select_pen({ps_solid, 1, 0, 0});
        canvas.rectangle(px(0), py(0), px(1), py(1));
    };
    const auto value_lines = [&](bool background, bool with_y) {
        if (background)
            white_rectangle();
        canvas.select_brush(hollow_brush);
        use_font(canvas, the_color, font_part(with_y ? 7 : 5));
        centred_horizontally(canvas, px(0.5L), py(0.05L), ::translate(view.nickname));
        std::vector<std::pair<QString, float>> lines;
        if (with_y)
            lines.emplace_back(QStringLiteral("Y:"), view.Y);
        lines.insert(lines.end(), {{QStringLiteral("L*:"), view.l_star},
                                   {QStringLiteral("a*:"), view.a_star},
                                   {QStringLiteral("b*:"), view.b_star}});
        for (size_t i = 0; i < lines.size(); ++i) {
            const int32_t y = with_y ? py(0.23L + 0.2L * i) : py(0.3L + 0.2L * i);
            canvas.text_out(px(0.1L), y, lines[i].first);
            right_aligned(canvas, px(0.9L), y, two_decimals(lines[i].second));
        }
    };
    switch (mode) {
    case 0:
        white_rectangle();
        canvas.select_brush(hollow_brush);
        use_font(canvas, the_color, font_part(11));
        centred_horizontally(canvas, px(0.5L), py(0.02L), ::translate(window.spec));
        use_font(canvas, the_color, font_part(15));
        canvas.text_out(px(0.02L), py(0.06L), QStringLiteral("Original"));
        right_aligned(canvas, px(0.98L), py(0.06L), QStringLiteral("Fixed L*:") + two_decimals(view.l2_star));
        use_font(canvas, the_color, font_part(13));
        canvas.text_out(px(0.03L), py(0.88L),
                        QStringLiteral(" L*:") + two_decimals(view.l_star) + QStringLiteral("  a*:") +
                            two_decimals(view.a_star) + QStringLiteral("  b*:") + two_decimals(view.b_star));
        filled_rectangle(canvas, original, px(0.02L), py(0.12L), px(0.48L), py(0.85L));
        filled_rectangle(canvas, bright, px(0.52L), py(0.12L), px(0.98L), py(0.85L));
        break;
    case 1:
    case 5:
        filled_rectangle(canvas, mode == 1 ? original : bright, px(0), py(0), px(1), py(1));
        break;
    case 2:
    case 3:
        value_lines(mode == 2, false);
        break;
    case 20:
    case 30:
        value_lines(mode == 20, true);
        break;
    case 4:
    case 14: {
        canvas.select_brush(hollow_brush);
        use_font(canvas, the_color, font_part(5));
        const QString text = mode == 4 ? ::translate(color_impression(view.l_star, view.a_star, view.b_star))
                                       : color_impression_german(view.l_star, view.a_star, view.b_star);
        const QSize extent = canvas.text_extent(text);
        canvas.text_out(px(0.5L) - extent.width() / 2, py(0.5L) - extent.height() / 2, text);
        break;
    }
    case 6:
    case 7:
        draw_chart(canvas);
        break;
    default:
        break;
    }
}

void int_quant_view::draw_chart(drawing_target& canvas)
{
    using namespace int_quant_view_unit;
    const auto& view = dynamic_cast<const color_view&>(*the_quantity);
    const int32_t pixel_width = round_to_int32(static_cast<long double>(width) * pixel_factor_x);
    const int32_t pixel_height = round_to_int32(static_cast<long double>(height) * pixel_factor_y);
    const int32_t side = std::min(pixel_width, pixel_height);
    if (side < 1)
        return;
    int32_t x = x_pixel(left);
    int32_t y = y_pixel(top);
    if (pixel_height < pixel_width)
        x += (pixel_width - side) / 2;
    else
        y += (pixel_height - side) / 2;
    constexpr color_ref white = 0xFFFFFF;
    try {
        std::unique_ptr<QImage> chart;
        if (mode == 6)
            chart = CIE1931xyChart(CIEStandardObserver1931, DellPhosphors, 1.0, white, side, true, true, true,
                                   view.small_x, view.small_y);
        else
            chart = CIEuvChart(CIEChart1976, CIEStandardObserver1931, DellPhosphors, 1.0, white, side, true, true,
                               true, view.u, view.v);
        canvas.stretch_picture({x, y, x + side, y + side}, *chart);
    } catch (const std::exception& error) {
        message_board_message(QString::fromStdString(error.what()));
    }
}

// ---- Colour angle variation ----

bool int_quant_view::draw_colour_variation(drawing_target& canvas)
{
    switch (mode) {
    case 2:
        draw_variation_plot(canvas, false);
        return true;
    case 3:
        draw_variation_plot(canvas, false);
        return true;
    case 7:
        draw_variation_rectangles(canvas, false);
        return true;
    case 8:
        draw_variation_rectangles(canvas, true);
        draw_variation_plot(canvas, false);
        return true;
    case 9:
        draw_cylinder(canvas);
        return true;
    default:
        return false;
    }
}

void int_quant_view::draw_variation_plot(drawing_target& canvas, bool angle_plot)
{
    using namespace int_quant_view_unit;
    auto& v = dynamic_cast<color_variation&>(*the_quantity);
    const bool a_b_plane = mode == 3 && !angle_plot;
    xy_plotparameter_object& para = a_b_plane ? v.plotpara_mode_3 : v.plotpara;
    const plot_target_scope target(canvas);
    pagewidth = 1.2f * para.x_axis.len + para.x_axis.offset;
    pageheight = 1.2f * para.y_axis.len + para.y_axis.offset;
    pixel_area_scope::set(x_pixel(left), y_pixel(top), round_to_int32(static_cast<long double>(width) * pixel_factor_x),
                          round_to_int32(static_cast<long double>(height) * pixel_factor_y));
    if (!skip_automatic_graphics_title_generation)
        para.title = QStringLiteral("Angle variation: ") + v.value_string();
    const auto n = static_cast<int32_t>(plotted_points(v));
    if (n < 1)
        return;
    if (a_b_plane) {
        bare_plot(v.a_star_field, v.b_star_field, false, 0, 0, n, para);
        return;
    }
    const int16_t saved_frame = para.frame_mode;
    const auto curve = [&](int32_t pen, const std::vector<float>& values, const std::vector<float>* wanted) {
        para.pen_data = static_cast<int16_t>(pen);
        bare_plot({}, values, true, v.angle_min, v.angle_max, n, para);
        if (!wanted)
            return;
        para.frame_mode = 0;
        para.line_mode = 3;
        bare_plot({}, *wanted, true, v.angle_min, v.angle_max, n, para);
        para.line_mode = 1;
    };
    if (angle_plot || v.plot_l_star)
        curve(v.pen_lstar, v.l_star_field, &v.l_star_wanted);
    if (!angle_plot && v.plot_a_star)
        curve(v.pen_astar, v.a_star_field, &v.a_star_wanted);
    if (!angle_plot && v.plot_b_star)
        curve(v.pen_bstar, v.b_star_field, &v.b_star_wanted);
    if (v.plot_weight)
        curve(3, v.weight, nullptr);
    para.frame_mode = saved_frame;
}

void int_quant_view::draw_variation_rectangles(drawing_target& canvas, bool fitted)
{
    using namespace int_quant_view_unit;
    const auto& v = dynamic_cast<const color_variation&>(*the_quantity);
    const size_t n = plotted_points(v);
    if (n < 1)
        return;
    long double start = left;
    long double step = static_cast<long double>(width) / n;
    long double rectangle_top = top;
    long double rectangle_bottom = static_cast<long double>(top) + height;
    if (fitted) {
        const axis_object& x_axis = v.plotpara.x_axis;
        const axis_object& y_axis = v.plotpara.y_axis;
        const long double page_width = 1.2L * x_axis.len + x_axis.offset;
        const long double page_height = 1.2L * y_axis.len + y_axis.offset;
        const long double range = static_cast<long double>(x_axis.data_max) - x_axis.data_min;
        if (n < 2 || range == 0 || page_width == 0 || page_height == 0)
            return;
        const long double delta = (static_cast<long double>(v.angle_max) - v.angle_min) / (n - 1);
        step = delta * width / range * x_axis.len / page_width;
        start = left +
                width * (x_axis.offset + (v.angle_min - delta / 2 - x_axis.data_min) / range * x_axis.len) / page_width;
        rectangle_bottom = top + height - height * y_axis.offset / page_height;
        rectangle_top = rectangle_bottom - height * y_axis.len / page_height;
    }
    for (size_t i = 0; i < n; ++i)
        filled_rectangle(canvas, point_colour(v, i), x_pixel(start + i * step), y_pixel(rectangle_top),
                         x_pixel(start + (i + 1) * step), y_pixel(rectangle_bottom));
}

void int_quant_view::draw_cylinder(drawing_target& canvas)
{
    using namespace int_quant_view_unit;
    const auto& v = dynamic_cast<const color_variation&>(*the_quantity);
    const size_t n = plotted_points(v);
    if (n < 2)
        return;
    constexpr long double to_radians = std::numbers::pi_v<long double> / 180;
    const long double delta = (static_cast<long double>(v.angle_max) - v.angle_min) / (n - 1);
    const long double r = width / 2.0L;
    const long double k = std::cos((v.angle_min + 2 * delta * static_cast<long double>(n / 3)) * to_radians);
    const color_ref top_colour = point_colour(v, (2 * n) / 3);
    const int32_t cx = x_pixel(left + r);
    const int32_t cy = y_pixel(top + r * k);
    const int32_t drop = y_pixel(height - 2 * r * k);
    {
        const current_dc_scope target(canvas);
        select_pen(0);
    }
    const int32_t pen_width = canvas.pen().width_x;
    const auto fill = [&](color_ref colour, const QPolygon& shape) {
        canvas.select_pen({ps_solid, pen_width, 0, colour});
        canvas.select_brush({false, colour});
        canvas.polygon(shape);
    };
    const auto offset = [&](long double along, long double across) {
        return QPoint(cx + round_to_int32(along * pixel_factor_x), cy + round_to_int32(across * pixel_factor_y));
    };
    for (size_t i = 0; i < n; ++i) {
        const long double theta1 = v.angle_min + i * delta - delta / 2;
        const long double theta2 = theta1 + delta;
        for (const long double side : {1.0L, -1.0L}) {
            const long double s1 = side * r * std::sin(theta1 * to_radians);
            const long double s2 = side * r * std::sin(theta2 * to_radians);
            const long double c1 = r * k * std::cos(theta1 * to_radians);
            const long double c2 = r * k * std::cos(theta2 * to_radians);
            const QPoint p1 = offset(s1, c1);
            const QPoint p2 = offset(s2, c2);
            fill(top_colour, QPolygon({QPoint(cx, cy), p1, p2}));
            fill(point_colour(v, i), QPolygon({p1, p2, p2 + QPoint(0, drop), p1 + QPoint(0, drop)}));
            fill(top_colour, QPolygon({QPoint(cx, cy), offset(s1, -c1), offset(s2, -c2)}));
        }
    }
}

// ---- The page's test ----

bool view_contains_temperature_object(TView_list& page)
{
    for (int32_t i = 0; i < page.count(); ++i)
        if (const auto* element = dynamic_cast<const int_quant_view*>(page.element(i)))
            if (dynamic_cast<const first_pane_temperature*>(element->the_quantity) ||
                dynamic_cast<const pane_1_temperature_ISO52022_3*>(element->the_quantity))
                return true;
    return false;
}
