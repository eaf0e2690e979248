#include "foundation/plot/page_transform.h"

#include "foundation/plot/xy_plotparameter_object.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr logical_pen start_pen{ps_solid, 10, 0, 0x00FF00};

std::array<logical_pen, highest_pen + 1> default_pen_table()
{
    constexpr int32_t wide = 60;
    constexpr int32_t narrow = 40;
    return {{
        {ps_null, 1, 0, 0x000000},
        {ps_solid, wide, 0, 0x000000},
        {ps_solid, wide, 0, 0x0000FF},
        {ps_solid, wide, 0, 0x00FF00},
        {ps_solid, wide, 0, 0xFF0000},
        {ps_solid, wide, 0, 0x00FFFF},
        {ps_solid, wide, 0, 0xFFFF00},
        {ps_solid, wide, 0, 0xC8C8C8},
        {ps_solid, wide, 0, 0xFFFFFF},
        {ps_solid, narrow, 0, 0x000000},
        {ps_solid, narrow, 0, 0xC0C0C0},
        {ps_solid, narrow, 0, 0x00FF00},
        {ps_solid, narrow, 0, 0xFF0000},
        {ps_solid, narrow, 0, 0x00FFFF},
        {ps_solid, narrow, 0, 0xFFFF00},
        {ps_solid, narrow, 0, 0xC8C8C8},
        {ps_solid, narrow, 0, 0xFFFFFF},
    }};
}

line_mode_table default_line_modes()
{
    line_mode_table table;
    table[2] = {2, {0.2f, 2}};
    table[3] = {2, {2, 1}};
    table[4] = {4, {3, 1, 0.05f, 1}};
    table[5] = {4, {3, 1, 1, 1}};
    table[6] = {2, {0.05f, 4}};
    table[7] = {2, {4, 2}};
    table[8] = {4, {6, 2, 0.05f, 2}};
    table[9] = {4, {6, 2, 2, 2}};
    return table;
}

const QString start_font_string = QStringLiteral("Times New Roman");

logical_font font_template(const QString& face)
{
    logical_font font;
    font.height = 15;
    font.weight = 400;
    font.clip_precision = 2;
    font.pitch_and_family = 2;
    font.face_name = face;
    return font;
}

logical_font foundation_font(int32_t height, int32_t width, const char* face)
{
    logical_font font;
    font.height = height;
    font.width = width;
    font.weight = 400;
    font.out_precision = 2;
    font.quality = 2;
    font.pitch_and_family = 0x10;
    font.face_name = QString::fromLatin1(face);
    return font;
}

// Pen widths are kept in hundredths of a page millimetre.
int32_t device_pen_width(int32_t width)
{
    const long double mm_per_pixel = static_cast<long double>(pagewidth) / pixel_maxx;
    const long double pixels = std::nearbyint(width / mm_per_pixel / 100);
    if (!(pixels >= 1))
        return 1;
    return static_cast<int32_t>(std::min<long double>(pixels, INT32_MAX));
}

void use_pen(const logical_pen& pen)
{
    current_pen = pen;
    current_pen_backup = pen;
    if (current_dc)
        current_dc->select_pen(pen);
}

long double data_to_mm(float v, const axis_object& axis)
{
    if (axis.decimals >= 0)
        return (static_cast<long double>(v) - axis.data_min) * axis.len / (static_cast<long double>(axis.data_max) - axis.data_min) +
               axis.offset;
    const long double low = std::log10(static_cast<long double>(axis.data_min));
    return (std::log10(static_cast<long double>(v)) - low) * axis.len / (std::log10(static_cast<long double>(axis.data_max)) - low) +
           axis.offset;
}

long double mm_to_data(float mm, const axis_object& axis)
{
    const long double along = (static_cast<long double>(mm) - axis.offset) / axis.len;
    if (axis.decimals >= 0)
        return axis.data_min + along * (static_cast<long double>(axis.data_max) - axis.data_min);
    const long double low = std::log10(static_cast<long double>(axis.data_min));
    return std::pow(10.0L, (std::log10(static_cast<long double>(axis.data_max)) - low) * along + low);
}

int32_t device_coordinate(float v)
{
    if (std::isnan(v) || v >= 32000 || v <= -32000)
        return outside_drawable_range;
    return round_to_int32(v);
}

}  // namespace

drawing_target* current_dc = nullptr;
drawing_target* measure_textextent_dc = nullptr;

float pagewidth = 297;
float pageheight = 210;
int32_t pixel_maxx = 500;
int32_t pixel_maxy = 300;
int32_t pixel_offset_x = 0;
int32_t pixel_offset_y = 0;
uint8_t paint_mode = 10;

std::array<logical_pen, highest_pen + 1> pen_info = default_pen_table();
int32_t actual_pen = 1;
logical_pen current_pen = start_pen;
logical_pen current_pen_backup = start_pen;

line_mode_table line_mode_def = default_line_modes();
float line_mode_left = 0;
int32_t line_mode_last = 0;

QString font_string = start_font_string;
logical_font font_info = font_template(start_font_string);
logical_font current_font = foundation_font(15, 6, "Current_font");
logical_font large_font = foundation_font(120, 40, "Large_font");
logical_font medium_font = foundation_font(18, 7, "Medium_font");

size_t line_mode_table::index(int32_t mode)
{
    if (!contains(mode))
        throw std::out_of_range("no dash pattern for this line mode");
    return static_cast<size_t>(mode - first_mode);
}

line_pattern& line_mode_table::operator[](int32_t mode)
{
    return patterns_[index(mode)];
}

const line_pattern& line_mode_table::operator[](int32_t mode) const
{
    return patterns_[index(mode)];
}

void initialize_drawing_globals()
{
    font_string = start_font_string;
    pagewidth = 297;
    pageheight = 210;
    set_default_pen_values();
    actual_pen = 1;
    current_pen = start_pen;
    current_pen_backup = start_pen;
    pixel_offset_x = 0;
    pixel_offset_y = 0;
    pixel_maxx = 500;
    pixel_maxy = 300;
    line_mode_left = 0;
    line_mode_last = 0;
    line_mode_def = default_line_modes();
    font_info = font_template(font_string);
    current_font = foundation_font(15, 6, "Current_font");
    large_font = foundation_font(120, 40, "Large_font");
    medium_font = foundation_font(18, 7, "Medium_font");
    paint_mode = 10;
}

void set_default_pen_values()
{
    pen_info = default_pen_table();
}

void select_pen(int32_t n)
{
    if (n < 0 || n > highest_pen)
        return;
    actual_pen = n;
    logical_pen pen = pen_info[static_cast<size_t>(n)];
    pen.width_x = device_pen_width(pen.width_x);
    use_pen(pen);
}

void SELECT_PEN_rgb(int32_t r, int32_t g, int32_t b)
{
    const auto component = [](int32_t c) { return c >= 0 && c <= 255; };
    if (!component(r) || !component(g) || !component(b))
        return;
    logical_pen pen = pen_info[1];
    pen.width_x = device_pen_width(pen.width_x);
    pen.color = rgb_color(uint8_t(r), uint8_t(g), uint8_t(b));
    use_pen(pen);
}

void select_pen_color(int32_t color)
{
    if (color < 0)
        return;
    use_pen({ps_solid, 1, 0, static_cast<color_ref>(color)});
}

float xs(float x)
{
    return static_cast<float>(static_cast<long double>(pixel_maxx) * x / pagewidth + pixel_offset_x);
}

float ys(float y)
{
    return static_cast<float>((1 - static_cast<long double>(y) / pageheight) * pixel_maxy + pixel_offset_y);
}

float xmm(int32_t px)
{
    return static_cast<float>((static_cast<long double>(px) - pixel_offset_x) / pixel_maxx * pagewidth);
}

float ymm(int32_t py)
{
    return static_cast<float>((1 - (static_cast<long double>(py) - pixel_offset_y) / pixel_maxy) * pageheight);
}

void world_to_mm(float x, float y, const xy_plotparameter_object& plot_para, float& x_mm, float& y_mm)
{
    x_mm = static_cast<float>(data_to_mm(x, plot_para.x_axis));
    y_mm = static_cast<float>(data_to_mm(y, plot_para.y_axis));
}

void world_to_screen(float x, float y, const xy_plotparameter_object& plot_para, int32_t& px, int32_t& py)
{
    float x_mm = 0;
    float y_mm = 0;
    world_to_mm(x, y, plot_para, x_mm, y_mm);
    px = device_coordinate(xs(x_mm));
    py = device_coordinate(ys(y_mm));
}

void mm_to_world(float x_mm, float y_mm, const xy_plotparameter_object& plot_para, float& x, float& y)
{
    x = static_cast<float>(mm_to_data(x_mm, plot_para.x_axis));
    y = static_cast<float>(mm_to_data(y_mm, plot_para.y_axis));
}

void screen_to_world(int32_t px, int32_t py, const xy_plotparameter_object& plot_para, float& x, float& y)
{
    mm_to_world(xmm(px), ymm(py), plot_para, x, y);
}

void warning(const QString& text, const QString& caption)
{
    constexpr qsizetype buffer_characters = 79;
    dialogs().message_box(text.left(buffer_characters), caption.left(buffer_characters), dialog_buttons::ok,
                          dialog_icon::none);
}
