// The collector's drawings: overlaid curves with a legend, the 3-D surface with hidden lines, and
// the gray map with its colour bar; the automatic scaling, the view buttons and the dialogs.

#include "spectra/collector_main.h"

#include "foundation/number_text.h"
#include "foundation/plot/axis_ticks.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/vector_graphics.h"
#include "spectra/collector_dialogs.h"
#include "spectra/hidden_line_raster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
namespace collector_plots_unit {

// plot_2d draws no legend above this count. It also clears this many legend flags and fills the
// legend arrays up to it, so those arrays must hold at least 50 entries.
constexpr int32_t most_spectra_with_legend = 50;
constexpr double degree = 3.14159265358979323846 / 180.0;
// One raster step is 0.05 mm. The 3-D drawing rounds to these steps, and its page lambda divides
// by the same number to get back to millimetres.
constexpr float steps_per_mm = 20.0f;
// Screen positions far beyond the raster are held here so that a line never walks for ever.
constexpr double farthest_step = 200000.0;
// More ticks than this on one axis are not drawn.
constexpr int32_t most_ticks = 1000;

vector_3 cross(const vector_3& a, const vector_3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const vector_3& a, const vector_3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A vector of length zero comes back unchanged, which avoids a division by zero.
vector_3 normalised(const vector_3& v)
{
    const float length = std::sqrt(dot(v, v));
    return length > 0.0f ? vector_3{v.x / length, v.y / length, v.z / length} : v;
}

// Rounds millimetres to whole raster steps: 12.34 mm gives 246.8 and so 247. Finite values are
// held within 200000 steps either way. Infinity of either sign and NaN go to the negative end,
// because converting them to an integer is undefined.
int32_t screen_steps(double mm)
{
    const double steps = std::nearbyint(mm * steps_per_mm);
    return std::isfinite(steps) ? int32_t(std::clamp(steps, -farthest_step, farthest_step)) : int32_t(-farthest_step);
}

// A usable tick spacing: the axis's own, or one chosen for it when it has none.
float tick_spacing(const axis_object& axis, bool vertical)
{
    // The sign of tick_length is used elsewhere as a direction flag, so just its size counts as
    // spacing.
    if (axis.tick_length != 0.0f)
        return std::fabs(axis.tick_length);
    // A local copy is handed over, so the axis keeps its own number of decimals.
    int16_t decimals = axis.decimals;
    return find_tick_length(axis.data_min, axis.data_max, axis.factor, axis.offset, axis.len, axis.letter_height,
                            vertical, decimals);
}

// The unit part of a 3-D axis title: "[unit]", "[10^e^ unit]" with a unit factor that is a power of ten
// other than 1; empty when both parts are empty.
QString unit_part(const axis_object& axis)
{
    QString power;
    if (axis.factor > 0.0f && axis.factor != 1.0f) {
        const double exponent = std::log10(double(axis.factor));
        // The tolerance absorbs the rounding of a float factor: 0.001 gives an exponent very close
        // to -3 and yields "10^-3^ ". A factor of 2 gives 0.301, which is no whole power, and the
        // factor is then left out of the title.
        if (std::fabs(exponent - std::nearbyint(exponent)) < 1e-6)
            power = QStringLiteral("10^") + longint_to_string(int64_t(std::nearbyint(exponent)), 0) +
                    QStringLiteral("^ ");
    }
    if (power.isEmpty() && axis.unit_str.isEmpty())
        return QString();
    return QStringLiteral("[") + power + axis.unit_str + QStringLiteral("]");
}

QString tick_text(float value, const axis_object& axis, bool trimmed)
{
    // The label shows the value divided by the unit factor, so 2500 with a factor of 1000 reads
    // 2.5. A factor of zero counts as 1.
    const float factor = axis.factor != 0.0f ? axis.factor : 1.0f;
    const QString text = single_to_string(value / factor, 5, std::max<int32_t>(axis.decimals, 0));
    return trimmed ? text.trimmed() : text;
}

// Colour of a pen of the pen table; black outside it.
color_ref pen_colour(int32_t pen)
{
    return pen >= 0 && pen <= highest_pen ? pen_info[size_t(pen)].color : 0;
}

}  // namespace collector_plots_unit
}  // namespace

// A negative p_axis.tick_length reverses the order of the spectra: with points_y at 5, iy 0 reads
// spectrum 4. points_y must therefore be set before the call, as plot_3d and plot_gray do first.
// An index without a spectrum gives 0.
float Tcollector_main::y_value(int32_t iy) const
{
    const int32_t index = p_axis.tick_length < 0.0f ? points_y - 1 - iy : iy;
    const Tspectrum_object* item = list->spectrum(index);
    return item ? item->parameter : 0.0f;
}

// Uses the same index reversal as y_value, and the two must stay alike so that a value and its
// parameter come from the same spectrum. The x position is converted from the collector's unit to
// a wavenumber before the spectrum is interpolated there.
float Tcollector_main::f(int32_t ix, int32_t iy)
{
    const int32_t index = p_axis.tick_length < 0.0f ? points_y - 1 - iy : iy;
    const Tspectrum_object* item = list->spectrum(index);
    if (!item)
        return 0.0f;
    return item->interpol(Tspectrum_object::convert_to_wavenumber(spectral_unit, grid().x(ix)));
}

// Builds the viewing directions from the observer's position, then projects the unit cube to learn
// how much room the picture takes. It must run before project is used for drawing and again
// whenever the observer has moved. The observer may not stand on the z axis, where the cross
// product is zero and no direction is left.
void Tcollector_main::find_scale()
{
    e_z = {0.0f, 0.0f, 1.0f};
    e_phi = collector_plots_unit::normalised(collector_plots_unit::cross(e_z, beobachter));
    // e_norm points horizontally from the observer towards the z axis: an observer at (3, 0, 1)
    // gives e_phi (0, 1, 0) and e_norm (-1, 0, 0). It needs no normalising, being the product of
    // two perpendicular unit vectors.
    e_norm = collector_plots_unit::cross(e_z, e_phi);
    hmin = bmin = 1e30f;
    hmax = bmax = -1e30f;
    // The three bits of the counter are the corner's coordinates: corner 5 is binary 101, so x =
    // 1, y = 0, z = 1.
    for (int corner = 0; corner < 8; ++corner) {
        float h = 0.0f;
        float b = 0.0f;
        project(float(corner & 1), float((corner >> 1) & 1), float((corner >> 2) & 1), h, b);
        hmin = std::min(hmin, h);
        hmax = std::max(hmax, h);
        bmin = std::min(bmin, b);
        bmax = std::max(bmax, b);
    }
}

// Central projection: the offset from the observer is divided by its depth along e_norm, so nearer
// points spread further out. Seen from (3, 0, 1), the origin has depth 3 and h = -1/3, while (1,
// 0, 0) has depth 2 and h = -1/2. The depth must stay above zero, so the observer has to remain
// outside the cube.
void Tcollector_main::project(float x, float y, float z, float& h, float& b) const
{
    using namespace collector_plots_unit;
    vector_3 v{x - beobachter.x, y - beobachter.y, z - beobachter.z};
    const float depth = dot(v, e_norm);
    v = {v.x / depth, v.y / depth, v.z / depth};
    h = dot(v, e_z);
    b = dot(v, e_phi);
}

void Tcollector_main::do_plot(drawing_target& canvas)
{
    const current_dc_scope target(canvas);
    // The plot methods change frame mode, axis lengths and ranges as they go. Working on a copy
    // keeps those changes out of the stored settings.
    xy_plotparameter_object plot_para;
    plot_para.copy_from_object(plotpara);
    // Frame modes below crosshatch_frame_mode give overlaid curves. The others need at least one
    // spectrum and two grid points, because plot_3d reads spectrum 0 and grid point 1 without
    // asking. If the check fails, nothing is drawn.
    if (plot_para.frame_mode < crosshatch_frame_mode)
        plot_2d(canvas, plot_para);
    else if (list->data_valid_for_3D() && count() > 0 && no_points >= 2) {
        if (plot_para.frame_mode == gray_scale_frame_mode)
            plot_gray(canvas, plot_para);
        else
            plot_3d(canvas, plot_para);
    }
}

void Tcollector_main::plot_2d(drawing_target&, xy_plotparameter_object& plot_para)
{
    using namespace collector_plots_unit;
    // The chosen frame mode is used for this one call without data. The curves that follow pass
    // frame mode 0, so the frame is asked for just once.
    bare_plot({}, {}, true, min, max, 0, plot_para);
    plot_para.frame_mode = 0;
    std::vector<float> field;
    for (int32_t k = 0; k < count(); ++k) {
        if (!list->active(k))
            continue;
        field.clear();
        list->give_selected_field(k, no_points, min, max, spectral_unit, field);
        if (field.empty())
            continue;
        list->set_plotpara(k, plot_para);
        bare_plot({}, field, true, min, max, int32_t(field.size()), plot_para);
    }
    // A mode of zero or less switches the legend off.
    if (count() > most_spectra_with_legend || parameter.mode <= 0)
        return;
    std::fill_n(parameter.active.begin(), most_spectra_with_legend, uint8_t(0));
    std::array<QString, legend_entries> names;
    std::array<QString, legend_entries> parameters;
    std::array<int16_t, legend_entries> pens{};
    std::array<int16_t, legend_entries> line_modes{};
    size_t entry = 0;
    for (int32_t k = 0; k < count(); ++k) {
        const Tspectrum_object& item = *list->spectrum(k);
        // The flags are indexed by spectrum, while the names, pens and line types are packed
        // without gaps. With spectra 0 and 2 active the flags read 1, 0, 1 and the texts fill
        // entries 0 and 1.
        parameter.active[size_t(k)] = item.active ? 1 : 0;
        if (!item.active)
            continue;
        names[entry] = item.name;
        parameters[entry] = single_to_string(item.parameter, 10, std::max<int32_t>(p_axis.decimals, 0));
        pens[entry] = item.color;
        line_modes[entry] = item.line_type;
        ++entry;
    }
    draw_legend(parameter, names, parameters, pens, line_modes, legend_pen);
}

// Draws in two stages: frame, surface and back walls go through the hidden-line raster, then axes,
// labels and titles are drawn straight onto the page. Both stages use the same projection, so
// find_scale has to come before either.
void Tcollector_main::plot_3d(drawing_target&, xy_plotparameter_object& plot_para)
{
    using namespace collector_plots_unit;
    points_y = count();
    // The parameter range is taken from the first and last spectrum, not searched for, so the list
    // has to be ordered by parameter.
    p_axis.data_min = list->spectrum(0)->parameter;
    p_axis.data_max = list->spectrum(points_y - 1)->parameter;
    find_scale();
    const int32_t n = no_points;
    const int32_t last = points_y - 1;
    const float y_min = plot_para.y_axis.data_min;
    const float y_max = plot_para.y_axis.data_max;
    const float p_min = p_axis.data_min;
    const float p_max = p_axis.data_max;
    const axis_object& x_axis = plot_para.x_axis;

    struct screen_point {
        int32_t x;
        int32_t y;
    };
    // Cube coordinates to screen steps.
    const auto cube_to_screen = [&](float cx, float cy, float cz) {
        float h = 0.0f;
        float b = 0.0f;
        project(cx, cy, cz, h, b);
        // The projected width fills the length of the x axis: bmin lands on its offset and bmax on
        // offset plus length.
        return screen_point{screen_steps((b - bmin) * x_axis.len / (bmax - bmin) + x_axis.offset),
                            screen_steps((h - hmin) * p_axis.len / (hmax - hmin) + p_axis.offset)};
    };
    // Scales data to the unit cube. With a single spectrum p_max equals p_min, and the parameter
    // coordinate is set to 0 instead of dividing by zero.
    const auto cube = [&](float x, float p, float value, bool clamp_value, float& cx, float& cy, float& cz) {
        cx = (x - min) / (max - min);
        cy = p_max != p_min ? (p - p_min) / (p_max - p_min) : 0.0f;
        cz = (value - y_min) / (y_max - y_min);
        if (clamp_value)
            cz = std::clamp(cz, 0.0f, 1.0f);
    };
    // Values outside the value axis are held at the floor or ceiling of the cube, so the surface
    // cannot leave its box.
    const auto screen = [&](float x, float p, float value) {
        float cx = 0.0f;
        float cy = 0.0f;
        float cz = 0.0f;
        cube(x, p, value, true, cx, cy, cz);
        return cube_to_screen(cx, cy, cz);
    };
    // No clamping here, since ticks and labels lie outside the cube. The position still passes
    // through whole raster steps, so directly drawn axes meet the lines of the raster.
    const auto page = [&](float x, float p, float value, float& x_mm, float& y_mm) {
        float cx = 0.0f;
        float cy = 0.0f;
        float cz = 0.0f;
        cube(x, p, value, false, cx, cy, cz);
        const screen_point s = cube_to_screen(cx, cy, cz);
        x_mm = float(s.x) / steps_per_mm;
        y_mm = float(s.y) / steps_per_mm;
    };
    const auto data_point = [&](int32_t ix, int32_t iy) { return screen(grid().x(ix), y_value(iy), f(ix, iy)); };

    hidden_line_raster raster;
    raster.select_pen(0);
    screen_point at{};
    const auto fresh = [&](screen_point from, screen_point to) {
        raster.fresh_line(from.x, from.y, to.x, to.y);
        at = to;
    };
    // Continues from the end of the previous line, which is kept in at. A new chain has to start
    // with fresh or by setting at.
    const auto to = [&](screen_point next) {
        raster.line(at.x, at.y, next.x, next.y);
        at = next;
    };

    // Base frame.
    raster.select_pen(plot_para.pen_frame);
    // One continuous path: down from the curve at the left, along the x edge, up to the curve at
    // the right corner and back down, along the parameter edge and up again at its far end.
    fresh(screen(min, p_min, f(0, 0)), screen(min, p_min, y_min));
    to(screen(max, p_min, y_min));
    to(screen(max, p_min, f(n - 1, 0)));
    to(screen(max, p_min, y_min));
    to(screen(max, p_max, y_min));
    to(screen(max, p_max, f(n - 1, last)));

    // Surface.
    raster.select_pen(plot_para.pen_data);
    // Grid mode draws the edge at the largest x first, then one strip per spectrum. From the
    // second spectrum on, a strip starts at the previous spectrum's first point, follows the curve
    // and ends at the previous spectrum's last point, so it is closed on both sides.
    if (plot_para.frame_mode == grid_frame_mode) {
        for (int32_t iy = 0; iy < last; ++iy)
            fresh(data_point(n - 1, iy), data_point(n - 1, iy + 1));
        for (int32_t iy = 0; iy <= last; ++iy) {
            if (iy == 0)
                fresh(data_point(0, 0), data_point(1, 0));
            else {
                fresh(data_point(0, iy - 1), data_point(0, iy));
                to(data_point(1, iy));
            }
            for (int32_t ix = 2; ix < n; ++ix)
                to(data_point(ix, iy));
            if (iy > 0)
                to(data_point(n - 1, iy - 1));
            raster.commit_column();
        }
    } else {
        // The other mode draws the first curve and the edge at the largest x, then works column by
        // column towards smaller x, so each column can join the one already drawn to its right.
        fresh(data_point(0, 0), data_point(1, 0));
        for (int32_t ix = 2; ix < n; ++ix)
            to(data_point(ix, 0));
        for (int32_t iy = 1; iy <= last; ++iy)
            to(data_point(n - 1, iy));
        for (int32_t ix = n - 2; ix >= 0; --ix) {
            at = data_point(ix, 0);
            bool first = true;
            for (int32_t iy = 1; iy <= last; ++iy) {
                if (first)
                    fresh(at, data_point(ix, iy));
                else
                    to(data_point(ix, iy));
                first = false;
                // A stroke to the neighbouring column and back. These strokes make up the curves
                // of the spectra, while the steps from iy - 1 to iy make the lines across them.
                to(data_point(ix + 1, iy));
                to(data_point(ix, iy));
            }
        }
    }

    // Back walls with the value lines.
    raster.select_pen(plot_para.pen_grid);
    fresh(screen(max, p_max, y_min), screen(max, p_max, y_max));
    fresh(screen(min, p_min, y_min), screen(min, p_min, y_max));
    // This wall edge starts at the last curve's value instead of the floor.
    fresh(screen(min, p_max, f(0, last)), screen(min, p_max, y_max));
    const float value_tick = tick_spacing(plot_para.y_axis, true);
    float last_value_tick = y_min;
    if (value_tick > 0.0f && std::isfinite(value_tick)) {
        float t = find_first_tick(y_min, y_max, value_tick);
        // The line at the floor is skipped; the value lines begin above y_min.
        if (!(t > y_min))
            t += value_tick;
        const float d_p = (p_max - p_min) / 20.0f;
        const float d_x = (max - min) / 20.0f;
        for (int32_t ticks = 0; t <= y_max + 1e-5f * (y_max - y_min) && ticks < most_ticks; ++ticks) {
            for (int32_t i = 1; i <= 19; ++i) {
                // The dashes are centred on the twentieths of the wall and half a twentieth long:
                // the first runs from 0.75 to 1.25 twentieths. The next line does the same along
                // the x wall.
                fresh(screen(min, p_min + (float(i) - 0.25f) * d_p, t), screen(min, p_min + (float(i) + 0.25f) * d_p, t));
                fresh(screen(min + (float(i) - 0.25f) * d_x, p_max, t), screen(min + (float(i) + 0.25f) * d_x, p_max, t));
            }
            // Remembered for the end of the method, which draws the top edges of the walls if no
            // value line reached y_max.
            last_value_tick = t;
            t += value_tick;
        }
    }

    // Axes, drawn directly.
    const float range_x = max - min;
    const float range_p = p_max - p_min;
    const float range_v = y_max - y_min;
    const auto direct_line = [&](float x1, float p1, float v1, float x2, float p2, float v2) {
        float xa = 0.0f;
        float ya = 0.0f;
        float xb = 0.0f;
        float yb = 0.0f;
        page(x1, p1, v1, xa, ya);
        page(x2, p2, v2, xb, yb);
        tline(xa, ya, xb, yb, plot_para.pen_frame, 1).plot();
    };
    const auto direct_text = [&](float x, float p, float v, const QString& text, float height) {
        float x_mm = 0.0f;
        float y_mm = 0.0f;
        page(x, p, v, x_mm, y_mm);
        tvector_text(x_mm, y_mm, uint8_t(plot_para.pen_frame), text, height, 0.0f, 0, 0).plot();
    };
    // Ticks from the axis's first tick to its end: (position, label position) per tick.
    const auto ticks_of = [&](float low, float high, float spacing, auto draw_tick) {
        if (!(spacing > 0.0f) || !std::isfinite(spacing))
            return;
        float t = find_first_tick(low, high, spacing);
        // The small allowance keeps a tick at the very end of the axis, where repeated adding may
        // land slightly above it.
        for (int32_t k = 0; t <= high + 1e-5f * (high - low) && k < most_ticks; ++k, t += spacing)
            draw_tick(t);
    };
    const float x_height = x_axis.letter_height;
    ticks_of(min, max, tick_spacing(x_axis, false), [&](float t) {
        direct_line(t, p_min, y_min, t, p_min - range_p / 15.0f, y_min - range_v / 15.0f);
        direct_text(t, p_min - range_p / 15.0f, y_min - 2.0f * range_v / 15.0f, tick_text(t, x_axis, false), x_height);
    });
    ticks_of(p_min, p_max, tick_spacing(p_axis, false), [&](float t) {
        direct_line(max, t, y_min, max + range_x / 15.0f, t, y_min - range_v / 15.0f);
        const float shown = p_axis.tick_length < 0.0f ? p_min + p_max - t : t;
        direct_text(max + 2.0f * range_x / 15.0f, t, y_min - range_v / 15.0f, tick_text(shown, p_axis, true),
                    p_axis.letter_height);
    });
    const axis_object& v_axis = plot_para.y_axis;
    // Value ticks appear on two upright edges, at the left front and at the far right, but just
    // the left one carries numbers.
    ticks_of(y_min, y_max, value_tick, [&](float t) {
        direct_line(min, p_min, t, min - range_x / 15.0f, p_min - range_p / 15.0f, t);
        direct_text(min - 2.0f * range_x / 15.0f, p_min - 2.0f * range_p / 15.0f, t, tick_text(t, v_axis, false),
                    v_axis.letter_height);
        direct_line(max, p_max, t, max + range_x / 15.0f, p_max + range_p / 15.0f, t);
    });
    const auto title_with_unit = [&](float x, float p, float v, const axis_object& axis) {
        direct_text(x, p, v, axis.text, axis.letter_height);
        const QString unit = unit_part(axis);
        if (unit.isEmpty())
            return;
        float x_mm = 0.0f;
        float y_mm = 0.0f;
        page(x, p, v, x_mm, y_mm);
        // The unit goes on its own line, one and a half letter heights below the title. The value
        // axis differs: its unit follows the title on the same line.
        tvector_text(x_mm, y_mm - 1.5f * axis.letter_height, uint8_t(plot_para.pen_frame), unit, axis.letter_height,
                     0.0f, 0, 0)
            .plot();
    };
    title_with_unit(min + range_x / 2.0f, p_min - range_p / 5.0f, y_min - range_v / 5.0f, x_axis);
    title_with_unit(max + range_x / 5.0f, p_min + range_p / 2.0f, y_min - range_v / 5.0f, p_axis);
    const QString v_unit = unit_part(v_axis);
    direct_text(min, p_max, y_max + 0.1f * range_v,
                v_unit.isEmpty() ? v_axis.text : v_axis.text + QStringLiteral(" ") + v_unit, v_axis.letter_height);
    if (last_value_tick < y_max) {
        direct_line(min, p_min, y_max, min, p_max, y_max);
        direct_line(min, p_max, y_max, max, p_max, y_max);
    }
}

void Tcollector_main::plot_gray(drawing_target&, xy_plotparameter_object& plot_para)
{
    using namespace collector_plots_unit;
    points_y = count();
    xy_plotparameter_object saved;
    // The colour bar needs the value axis, which is about to be replaced by the parameter axis, so
    // the settings are kept first.
    saved.copy_from_object(plot_para);
    plot_para.x_axis.data_min = min;
    plot_para.x_axis.data_max = max;
    // Leaves 75 mm free at the right for the colour bar: on a page 210 mm wide with an offset of
    // 25 mm, the axis may be at most 110 mm long.
    if (pagewidth - 75.0f - plot_para.x_axis.offset < plot_para.x_axis.len)
        plot_para.x_axis.len = pagewidth - 75.0f - plot_para.x_axis.offset;
    plot_para.y_axis.copy_from_object(p_axis);
    const color_ref low = pen_colour(plotpara.pen_grid);
    const color_ref high = pen_colour(plotpara.pen_data);
    // Read from the stored settings, because the y axis of plot_para now holds the parameter axis.
    const float z_min = plotpara.y_axis.data_min;
    const float z_max = plotpara.y_axis.data_max;
    const auto box = [&](const xy_plotparameter_object& axes, float x1, float y1, float x2, float y2, float v1,
                         float v2, float v3, float v4) {
        float x1_mm = 0.0f;
        float y1_mm = 0.0f;
        float x2_mm = 0.0f;
        float y2_mm = 0.0f;
        world_to_mm(x1, y1, axes, x1_mm, y1_mm);
        world_to_mm(x2, y2, axes, x2_mm, y2_mm);
        tgrayscale_box(x1_mm, y1_mm, x2_mm, y2_mm, v1, v2, v3, v4, low, high, z_min, z_max).plot();
    };
    // Each box spans two neighbouring grid points and two neighbouring spectra and gets the values
    // at its four corners, the lower pair first. With fewer than two spectra there are no boxes.
    for (int32_t c = 1; c < points_y; ++c)
        for (int32_t e = 1; e < no_points; ++e)
            box(plot_para, grid().x(e - 1), y_value(c - 1), grid().x(e), y_value(c), f(e - 1, c - 1), f(e, c - 1),
                f(e - 1, c), f(e, c));
    paint_mode = 10;
    // The frame follows the boxes so that they do not paint over it.
    bare_plot({}, {}, true, min, max, 0, plot_para);

    xy_plotparameter_object bar;
    bar.copy_from_object(saved);
    bar.x_axis.offset = pagewidth - 40.0f;
    bar.x_axis.len = 30.0f;
    bar.x_axis.letter_height = 0.0f;
    // Must precede the next line, which shrinks the letter height itself; the other way round the
    // title would be reduced twice.
    bar.title_height = 0.7f * bar.y_axis.letter_height;
    bar.y_axis.letter_height *= 0.7f;
    bar.title = bar.y_axis.text;
    bar.y_axis.text.clear();
    // The bar takes two thirds of the parameter axis and is centred on it: an offset of 20 mm and
    // a length of 120 mm give a bar from 40 to 120 mm.
    bar.y_axis.offset = p_axis.offset + p_axis.len / 6.0f;
    bar.y_axis.len = 2.0f / 3.0f * p_axis.len;
    const float step = (bar.y_axis.data_max - bar.y_axis.data_min) / 50.0f;
    for (int32_t i = 1; i <= 50; ++i) {
        const float lower = bar.y_axis.data_min + float(i - 1) * step;
        const float upper = bar.y_axis.data_min + float(i) * step;
        // The two lower corners share one value and the two upper corners the next, so the shade
        // changes along the height alone. A range of 0 to 100 is cut into 50 strips of 2.
        box(bar, bar.x_axis.data_min, lower, bar.x_axis.data_max, upper, lower, lower, upper, upper);
    }
    bare_plot({}, {}, true, bar.x_axis.data_min, bar.x_axis.data_max, 0, bar);
}

void Tcollector_main::auto_scale_graphics(bool scale_x_axis, bool scale_y_axis)
{
    const auto widen = [](axis_object& axis, float low, float high) {
        const float d = high - low;
        // With negative decimals the ends are scaled by 5 percent of themselves, otherwise moved
        // by 5 percent of the range: 400 to 4000 becomes 380 to 4200 or 220 to 4180.
        if (axis.decimals < 0) {
            axis.data_min = low * 0.95f;
            axis.data_max = high * 1.05f;
        } else {
            axis.data_min = low - 0.05f * d;
            axis.data_max = high + 0.05f * d;
        }
        // Zero makes tick_spacing choose a new spacing that suits the new range.
        axis.tick_length = 0.0f;
    };
    if (scale_x_axis)
        widen(plotpara.x_axis, min, max);
    if (scale_y_axis) {
        float low = 1e30f;
        float high = -1e30f;
        std::vector<float> field;
        for (int32_t k = 0; k < count(); ++k) {
            if (!list->active(k))
                continue;
            field.clear();
            list->give_selected_field(k, no_points, min, max, spectral_unit, field);
            // A spectrum that does not deliver a value for each grid point has no say in the
            // scale.
            if (int32_t(field.size()) != no_points)
                continue;
            for (const float value : field) {
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
        // The start values are still crossed if no spectrum contributed; the axis then covers 0 to
        // 1 before widening.
        if (low > high) {
            low = 0.0f;
            high = 1.0f;
        }
        // Constant data would give an axis without length: a flat 3 is treated as 3 to 4.
        if (!(high > low))
            high = low + 1.0f;
        plotpara.x_axis.len = std::max(plotpara.x_axis.len, 5.0f);
        plotpara.y_axis.len = std::max(plotpara.y_axis.len, 5.0f);
        widen(plotpara.y_axis, low, high);
    }
    redraw();
}

void Tcollector_main::edit_plotparameters()
{
    run_plotpara_dialog_3d(plotpara, p_axis, this);
    backup_plotparas();
    // With direct_plot_on_paint set, no redraw is requested here.
    if (!direct_plot_on_paint)
        redraw();
}

void Tcollector_main::edit_legend_parameters()
{
    run_legend_dialog(parameter, legend_pen, this);
    redraw();
}

// ---- View buttons ----

namespace {

// Puts the observer on a circle around the z axis and leaves the height alone: -60 degrees at
// distance 4 gives x = 2 and y = -3.46. To be called after each change of phi_i or abstand.
void place_observer(Tcollector_main& collector)
{
    const double angle = collector.phi_i * collector_plots_unit::degree;
    collector.beobachter.x = float(std::cos(angle) * collector.abstand);
    collector.beobachter.y = float(std::sin(angle) * collector.abstand);
}

}  // namespace

void Tcollector_main::view_up()
{
    beobachter.z += 0.5f;
    redraw();
}

void Tcollector_main::view_down()
{
    // The observer does not sink below the floor of the cube.
    beobachter.z = std::max(beobachter.z - 0.5f, 0.0f);
    redraw();
}

void Tcollector_main::view_right()
{
    // The angle stays negative: -10 becomes -5, and there the turning stops.
    if (phi_i < -5) {
        phi_i += 5;
        place_observer(*this);
    }
    redraw();
}

void Tcollector_main::view_left()
{
    // Besides the angle limit, the observer's x after the step must stay above 1, beyond the
    // cube's face. At distance 4, -75 degrees is still allowed (x = 1.04), -80 is not (x = 0.69).
    if (phi_i >= -84 && std::cos((phi_i - 5) * collector_plots_unit::degree) * abstand > 1.0) {
        phi_i -= 5;
        place_observer(*this);
    }
    redraw();
}

void Tcollector_main::view_forward()
{
    // Tests the position after the step. At -45 degrees, distance 3 may shrink to 2, where x is
    // 1.41; from 2 the first condition stops any further approach.
    if (abstand > 2.5f && std::cos(phi_i * collector_plots_unit::degree) * (abstand - 1.0f) > 1.0) {
        abstand -= 1.0f;
        place_observer(*this);
    }
    redraw();
}

void Tcollector_main::view_backward()
{
    abstand += 1.0f;
    place_observer(*this);
    redraw();
}

void Tcollector_main::view_2d()
{
    plotpara.frame_mode = int16_t(f_mode_bu > 30 ? 1 : f_mode_bu);
    redraw();
}

void Tcollector_main::view_3d(int16_t frame_mode)
{
    // Remembers the frame mode for view_2d to return to. A mode of 30 or more is not remembered; 1
    // is stored in its place.
    f_mode_bu = plotpara.frame_mode >= 30 ? 1 : plotpara.frame_mode;
    plotpara.frame_mode = frame_mode;
    redraw();
}
