/*
 * Draws chromaticity diagrams into an RGB image in passes that build on each other. The closed
 * locus is drawn in red on black, then every row is scanned for that red to find the span to
 * colour, and grid, wavelength ticks and the marker square go on top. The outline must be complete
 * before the fill, which finds the interior from the pixels alone. A chart_layout carries the
 * differences between the charts through the helpers, and one pantograph maps between chart
 * coordinates and pixels in both directions.
 */
#include "views/cie_chromaticity.h"

#include "foundation/plot/page_transform.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/rounding.h"
#include "views/map_world_to_pixel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {
namespace cie_chromaticity_unit {

constexpr int locus_first = 360;
constexpr int locus_last = 730;
constexpr int ticks_first = 420;
constexpr int ticks_last = 680;
constexpr double tick_length = 0.0168;
constexpr double marker_half = 0.005;
constexpr color_ref red = rgb_color(255, 0, 0);
constexpr color_ref grey = rgb_color(128, 128, 128);
constexpr color_ref white = rgb_color(255, 255, 255);
constexpr color_ref black = rgb_color(0, 0, 0);
const QString narrow_face = QStringLiteral("Arial Narrow");

// What tells the two charts apart.
struct chart_layout {
    bool xy;
    // Read only when xy is false; it then picks the 1960 or the 1976 formulas and axis letters.
    TCIEChart chart;
    // The real rectangle is 0 .. extent in both directions.
    double extent;
    // The index of the last line, not the count: 8 gives nine lines, 0.0 to 0.8.
    int grid_lines;
};

struct chart_point {
    double x;
    double y;
};

chart_point locus_point(const chart_layout& layout, TCIEStandardObserver observer, int wavelength)
{
    chart_point p{};
    if (layout.xy)
        xyChromaticityCoordinates(observer, wavelength, p.x, p.y);
    else
        uvChromaticityCoordinates(layout.chart, observer, wavelength, p.x, p.y);
    return p;
}

// The chromaticity x, y of a chart point.
chart_point xy_of(const chart_layout& layout, double a, double b)
{
    if (layout.xy)
        return {a, b};
    // Both conversions can be checked with equal-energy white: u = 4/19, v = 6/19 gives d = 36/19
    // and x = y = 1/3; for 1976, u' = 4/19, v' = 9/19 gives d = 324/19 and again 1/3.
    if (layout.chart == CIEChart1960) {
        const double d = 2 * a - 8 * b + 4;
        return {3 * a / d, 2 * b / d};
    }
    const double d = 18 * a - 48 * b + 36;
    return {27 * a / d, 12 * b / d};
}

// Tells outline pixels by their red byte, which works only on a row not yet painted, since fill
// colours can contain red too.
bool on_outline(const chart_layout& layout, const uchar* pixel)
{
    return layout.xy ? pixel[0] == 255 : pixel[0] != 0;
}

uint8_t channel_byte(float c, float largest, double gamma)
{
    // Dividing by the largest channel brings the brightest one to 255. With c 0.16, largest 1 and
    // gamma 0.5 the ratio 0.16 becomes 0.4 and the byte 102.
    const double ratio = c / largest;
    const double shaped = std::abs(gamma - 1) < 1e-4 ? ratio : std::pow(ratio, gamma);
    return static_cast<uint8_t>(std::clamp(round_to_int32(255 * shaped), 0, 255));
}

// Converts the pixel back to x and y, takes z as 1 - x - y and turns the three into RGB. Without
// full, a colour outside the display's gamut leaves the pixel as it was; with full, its channels
// are clamped to 0..1 and painted.
void paint_pixel(uchar* pixel, const chart_layout& layout, const TColorSystem& system, double gamma,
                 const TSimplePantograph& mapping, int i, int j, bool full)
{
    double a = 0;
    double b = 0;
    mapping.MapPixelToReal(i, j, a, b);
    const chart_point c = xy_of(layout, a, b);
    float R = 0;
    float G = 0;
    float B = 0;
    XYZtoRGB(system, static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(1 - c.x - c.y), R, G, B);
    if (!full && !InsideGamut(R, G, B))
        return;
    R = Clamp(R, 0, 1);
    G = Clamp(G, 0, 1);
    B = Clamp(B, 0, 1);
    const float largest = std::max({R, G, B});
    // Black would divide by zero below; the negated test also catches a NaN maximum.
    if (!(largest > 0))
        return;
    pixel[0] = channel_byte(R, largest, gamma);
    pixel[1] = channel_byte(G, largest, gamma);
    pixel[2] = channel_byte(B, largest, gamma);
}

void fill_locus(QImage& image, const chart_layout& layout, const TColorSystem& system, double gamma,
                const TSimplePantograph& mapping, bool full)
{
    const int size = image.width();
    // The whole row is classified before any pixel is painted, because painted pixels could
    // otherwise pass for outline.
    std::vector<bool> outline(static_cast<size_t>(size));
    for (int j = 0; j < image.height(); ++j) {
        uchar* row = image.scanLine(j);
        const auto at = [row](int i) { return row + 3 * i; };
        for (int i = 0; i < size; ++i)
            outline[size_t(i)] = on_outline(layout, at(i));
        const auto first = std::find(outline.begin(), outline.end(), true);
        if (first == outline.end())
            continue;
        const int left = static_cast<int>(first - outline.begin());
        // The last outline column: in a row of 10 with its last outline pixel at 7, rend minus the
        // match is 8, less 1 is 7.
        const int right = static_cast<int>(outline.rend() - std::find(outline.rbegin(), outline.rend(), true)) - 1;
        for (int i = left; i <= right; ++i)
            paint_pixel(at(i), layout, system, gamma, mapping, i, j, full);
        if (full)
            continue;
        // The pass above leaves the outline red where its colour is out of gamut. The runs of
        // outline pixels at both ends are therefore repainted with full on; outline pixels between
        // those runs are not revisited.
        for (int i = left; i < right && outline[size_t(i)]; ++i)
            paint_pixel(at(i), layout, system, gamma, mapping, i, j, true);
        for (int i = right; i > 0 && outline[size_t(i)]; --i)
            paint_pixel(at(i), layout, system, gamma, mapping, i, j, true);
    }
}

void use_font(drawing_target& canvas, const QString& face, int chart_size, color_ref colour)
{
    logical_font font;
    font.face_name = face;
    // 3 % of the chart size, so 500 gives 15; the floor of 1 keeps tiny charts from asking for
    // height 0.
    font.height = std::max(1, round_to_int32(0.03L * chart_size));
    canvas.select_font(font);
    canvas.set_text_color(colour);
    canvas.set_background_transparent(true);
}

void draw_grid(drawing_target& canvas, const chart_layout& layout, const TSimplePantograph& mapping, int size)
{
    canvas.select_pen({ps_solid, 1, 0, grey});
    use_font(canvas, layout.xy ? font_string : narrow_face, size, layout.xy ? white : grey);
    const auto label = [](int k) { return QString::asprintf("%.1f", 0.1 * k); };
    const int wide_x = canvas.text_extent(QStringLiteral("X")).width();
    int i = 0;
    int j = 0;
    for (int k = 0; k <= layout.grid_lines; ++k) {
        mapping.MoveTo(canvas, 0.1 * k, 0);
        mapping.LineTo(canvas, 0.1 * k, layout.extent);
        mapping.MapRealToPixel(0.1 * k, 0, i, j);
        const QSize extent = canvas.text_extent(label(k));
        canvas.text_out(i - extent.width() / 2, j, label(k));
    }
    const int letter_height = canvas.text_extent(QStringLiteral("x")).height();
    if (layout.xy) {
        mapping.MapRealToPixel(0, 0, i, j);
        canvas.text_out(round_to_int32(size - 1.5L * wide_x), j - letter_height / 2, QStringLiteral("x"));
    }
    for (int k = 0; k <= layout.grid_lines; ++k) {
        mapping.MoveTo(canvas, 0, 0.1 * k);
        mapping.LineTo(canvas, layout.extent, 0.1 * k);
        mapping.MapRealToPixel(0, 0.1 * k, i, j);
        const QSize extent = canvas.text_extent(label(k));
        // The 0.0 of the vertical axis is lifted by three quarters of its height instead of half,
        // to keep away from the horizontal axis's own 0.0; for height 16 that is 12 pixels, not 8.
        const int raise = k == 0 ? 3 * extent.height() / 4 : extent.height() / 2;
        canvas.text_out(i - extent.width(), j - raise, label(k));
    }
    if (layout.xy) {
        canvas.text_out(wide_x / 2, 0, QStringLiteral("y"));
        return;
    }
    const bool primed = layout.chart == CIEChart1976;
    mapping.MapRealToPixel(layout.extent, 0, i, j);
    canvas.text_out(i + canvas.text_extent(QStringLiteral("x")).width() / 2, j - 3 * letter_height / 4,
                    primed ? QStringLiteral("u'") : QStringLiteral("u"));
    mapping.MapRealToPixel(0, layout.extent, i, j);
    canvas.text_out(i, j - letter_height, primed ? QStringLiteral("v'") : QStringLiteral("v"));
}

void draw_wavelengths(drawing_target& canvas, const chart_layout& layout, TCIEStandardObserver observer,
                      const TSimplePantograph& mapping, int size)
{
    use_font(canvas, narrow_face, size, white);
    canvas.select_pen({ps_solid, 1, 0, white});
    for (int wavelength = ticks_first; wavelength <= ticks_last; ++wavelength) {
        const double f = wavelength_tick_factor(layout.xy, wavelength);
        if (f <= 0)
            continue;
        const chart_point p = locus_point(layout, observer, wavelength);
        // The step from the previous nanometre gives the direction of the locus at this point.
        const chart_point before = locus_point(layout, observer, wavelength - 1);
        const double dx = p.x - before.x;
        const double dy = p.y - before.y;
        const double length = std::hypot(dy, dx);
        if (!(length > 0))
            continue;
        // The step turned a quarter left, which points out of the locus, scaled to f times
        // tick_length. For dx 0.003, dy 0.004 and f 1 the end lies at (-0.01344, +0.01008) from p.
        const chart_point end{p.x - f * tick_length * dy / length, p.y + f * tick_length * dx / length};
        // ShowAnnotation draws the line as well as the text, so a labelled tick needs no drawing
        // of its own.
        if (wavelength_labelled(layout.xy, wavelength)) {
            int i = 0, j = 0, i_target = 0, j_target = 0;
            mapping.MapRealToPixel(end.x, end.y, i, j);
            mapping.MapRealToPixel(p.x, p.y, i_target, j_target);
            ShowAnnotation(canvas, i, j, i_target, j_target, QString::number(wavelength));
        } else {
            mapping.MoveTo(canvas, p.x, p.y);
            mapping.LineTo(canvas, end.x, end.y);
        }
    }
}

std::unique_ptr<QImage> chart(const chart_layout& layout, TCIEStandardObserver observer, const TColorSystem& system,
                              double gamma, int size, bool full, bool grid, bool wavelengths, float mark_a,
                              float mark_b)
{
    if (size <= 0)
        throw ESimplePantographError("Invalid Rectangle");
    auto image = std::make_unique<QImage>(size, size, QImage::Format_RGB888);
    image->fill(Qt::black);
    // A margin of 5 % on each side leaves room for the axis labels; size 200 maps the extent onto
    // pixels 10 to 190.
    const int near_edge = round_to_int32(size * 5 / 100.0L);
    const int far_edge = round_to_int32(size * 95 / 100.0L);
    const TSimplePantograph mapping({near_edge, near_edge, far_edge, far_edge},
                                    RealRect(0, 0, layout.extent, layout.extent));
    {
        // This canvas ends with the block, before fill_locus reads and writes the image's bytes
        // directly.
        painter_drawing_target canvas(*image);
        canvas.select_pen({ps_solid, 1, 0, red});
        const chart_point start = locus_point(layout, observer, locus_first);
        mapping.MoveTo(canvas, start.x, start.y);
        for (int wavelength = locus_first + 1; wavelength <= locus_last; ++wavelength) {
            const chart_point p = locus_point(layout, observer, wavelength);
            mapping.LineTo(canvas, p.x, p.y);
        }
        mapping.LineTo(canvas, start.x, start.y);
    }
    fill_locus(*image, layout, system, gamma, mapping, full);
    painter_drawing_target canvas(*image);
    canvas.select_pen({ps_solid, 1, 0, red});
    if (grid)
        draw_grid(canvas, layout, mapping, size);
    if (wavelengths)
        draw_wavelengths(canvas, layout, observer, mapping, size);
    // The marker comes last so that nothing covers it. On the u-v charts it takes the pen selected
    // last: red, grey after the grid, or white after the wavelengths.
    if (layout.xy)
        canvas.select_pen({ps_solid, 1, 0, black});
    mapping.MoveTo(canvas, mark_a - marker_half, mark_b - marker_half);
    mapping.LineTo(canvas, mark_a - marker_half, mark_b + marker_half);
    mapping.LineTo(canvas, mark_a + marker_half, mark_b + marker_half);
    mapping.LineTo(canvas, mark_a + marker_half, mark_b - marker_half);
    mapping.LineTo(canvas, mark_a - marker_half, mark_b - marker_half);
    return image;
}

}  // namespace cie_chromaticity_unit
}  // namespace

std::unique_ptr<QImage> CIE1931xyChart(TCIEStandardObserver observer, const TColorSystem& system, double Gamma,
                                       color_ref, int ChartSize, bool ShowFullChart, bool ShowGridLines,
                                       bool ShowWavelengthValues, float my_x, float my_y)
{
    return cie_chromaticity_unit::chart({true, CIEChart1931, 0.84, 8}, observer, system, Gamma, ChartSize,
                                        ShowFullChart, ShowGridLines, ShowWavelengthValues, my_x, my_y);
}

std::unique_ptr<QImage> CIEuvChart(TCIEChart chart, TCIEStandardObserver observer, const TColorSystem& system,
                                   double Gamma, color_ref, int ChartSize, bool ShowFullChart, bool ShowGridLines,
                                   bool ShowWavelengthValues, float my_u, float my_v)
{
    return cie_chromaticity_unit::chart({false, chart, 0.6, 6}, observer, system, Gamma, ChartSize, ShowFullChart,
                                        ShowGridLines, ShowWavelengthValues, my_u, my_v);
}

double wavelength_tick_factor(bool xy_chart, int wavelength)
{
    if (wavelength < 420 || wavelength > 680)
        return 0;
    // Both gaps exclude their ends, so 420, 450 and 680 keep a long tick. On the x-y chart 635 has
    // none, but on the u-v chart, whose gap starts after 640, it has a short one.
    if (wavelength > 420 && wavelength < 450)
        return 0;
    if (wavelength > (xy_chart ? 630 : 640) && wavelength < 680)
        return 0;
    if (wavelength % 10 == 0)
        return 1;
    return wavelength % 5 == 0 ? 0.5 : 0;
}

bool wavelength_labelled(bool xy_chart, int wavelength)
{
    if (wavelength % 10 != 0)
        return false;
    if (xy_chart)
        return wavelength == 420 || (wavelength >= 460 && wavelength <= 490) ||
               (wavelength >= 510 && wavelength <= 610) || wavelength == 630 || wavelength == 680;
    return wavelength == 420 || (wavelength >= 440 && wavelength <= 490) || (wavelength >= 520 && wavelength <= 620) ||
           wavelength == 640 || wavelength == 680;
}

void ShowAnnotation(drawing_target& canvas, int i, int j, int iTarget, int jTarget, const QString& text)
{
    canvas.move_to(i, j);
    canvas.line_to(iTarget, jTarget);
    // The direction from the target to (i, j) in degrees, counterclockwise from the right; the j
    // difference is reversed because pixel rows count downward. The added half turn makes the
    // range above 0 up to 360, and 360 folds to 0.
    double angle = (std::atan2(double(j - jTarget), double(iTarget - i)) / M_PI + 1) * 180;
    if (angle >= 360)
        angle -= 360;
    // Adding half a sector centres each 45-degree sector on its direction. A target straight to
    // the right gives 180, and 202.5 / 45 truncates to 4: the text goes its full width left and
    // half its height up. From 337.5 on the result is 8, which repeats entry 0.
    const int octant = static_cast<int>((angle + 22.5) / 45);
    // How far the text's top-left corner lies left of and above (i, j) in each octant: 0 nothing, 1
    // half the text's extent, 2 all of it; octant 0 (and 8) puts the text to the right.
    constexpr std::array<std::array<int, 2>, 9> shifts{
        {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}, {0, 1}}};
    const auto part = [](int size, int shift) { return shift == 0 ? 0 : shift == 1 ? size / 2 : size; };
    const std::array<int, 2>& shift = shifts[static_cast<size_t>(std::clamp(octant, 0, 8))];
    const QSize extent = canvas.text_extent(text);
    canvas.text_out(i - part(extent.width(), shift[0]), j - part(extent.height(), shift[1]), text);
}
