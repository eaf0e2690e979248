/*
 * Turns the positions and values of a profile into places, ticks and text on a plot.
 * profile_position picks a record's coordinate, and profile_position_pixels maps a position across
 * the plot; draw_position_ticks uses that same mapping, so its ticks follow a mirrored axis too.
 * For the statistics, values go one by one into profile_statistics, and profile_statistics_text
 * works out its text from the running sums and extremes alone, without the values themselves.
 */
#include "frontend/profile_plot.h"

#include "coating_line/operator_vocabulary.h"
#include "foundation/number_text.h"
#include "foundation/shown_number.h"
#include "foundation/plot/axis_ticks.h"
#include "frontend/history_settings.h"
#include "frontend/value_strip.h"
#include "objects/exchange/poi_tovra_result.h"

#include <algorithm>
#include <cmath>

namespace {
namespace profile_plot_unit {

// More ticks than any plot can show end the position axis.
constexpr long double most_ticks = 10000;

// The next round spacing after one of 1, 2 or 5 times a power of ten.
float next_round_spacing(float spacing)
{
    const double decade = std::pow(10.0, std::floor(std::log10(double(spacing)) + 1e-9));
    const double step = double(spacing) / decade;
    // The limits 1.5 and 3.5 lie well between the steps 1, 2 and 5, so a small rounding error in
    // step does not change the case: 20 gives 50, and 50 gives 100.
    return float(decade * (step < 1.5 ? 2.0 : step < 3.5 ? 5.0 : 10.0));
}

}  // namespace profile_plot_unit
}  // namespace

bool profile_position(const poi_tovra_result& record, int32_t direction, int32_t& position)
{
    switch (direction) {
    case 1:
        position = record.position_x;
        return true;
    case 2:
        position = record.position_y;
        return true;
    case 3:
        position = record.position_z;
        return true;
    default:
        return false;
    }
}

bool profile_position_pixels(long double p, int32_t pmin, int32_t pmax, int32_t reverse, int32_t w, int32_t& pixels)
{
    if (pmax <= pmin || !std::isfinite(p))
        return false;
    const long double range = (long double)pmax - pmin;
    const long double from_min = p - pmin;
    // A reverse of 1 turns from_min into range - from_min. With 0 to 1000 shown on 400 pixels,
    // position 250 lands at 100, or at 300 when mirrored.
    pixels = pixel_round((from_min + reverse * (range - 2 * from_min)) * w / range);
    return true;
}

void draw_position_ticks(drawing_target& canvas, int32_t x0, int32_t w, int32_t bottom, int32_t label_y, int32_t mark,
                         int32_t pmin, int32_t pmax, int32_t reverse)
{
    using namespace profile_plot_unit;
    if (pmax <= pmin)
        return;
    const auto lo = float(pmin);
    const auto hi = float(pmax);
    float spacing = find_tick_length_simple(lo, hi);
    if (!std::isfinite(spacing) || !(spacing > 0.0f) || (long double)(hi - lo) / spacing > most_ticks)
        return;
    // Fewer ticks where their labels would run together: each label keeps the room of its widest
    // neighbour and a gap of two digits.
    const int32_t label_room =
        std::max(canvas.text_extent(QString::number(pmin)).width(), canvas.text_extent(QString::number(pmax)).width()) +
        canvas.text_extent(QStringLiteral("00")).width();
    // Each pass takes the next round spacing until a label fits: 0 to 1000 on 200 pixels with 40
    // pixels per label goes from 100 (20 pixels) to 200 (40 pixels) and stops. A spacing as wide
    // as the range ends it too.
    while (label_room > 0 && (long double)spacing * w / (hi - lo) < label_room && spacing < hi - lo)
        spacing = next_round_spacing(spacing);
    for (float q = find_first_tick(lo, hi, spacing); q <= hi;) {
        int32_t px = 0;
        if (profile_position_pixels(q, pmin, pmax, reverse, w, px)) {
            const int32_t x = x0 + px;
            const QString label = QString::number(pixel_round((long double)q));
            canvas.text_out(x - canvas.text_extent(label).width() / 2, label_y, label);
            canvas.move_to(x, bottom);
            canvas.line_to(x, bottom + mark);
        }
        const float next = q + spacing;
        // From 16777216 upwards a float cannot hold every integer, so q + 1 can give q again;
        // without the break the loop would not end.
        if (!(next > q))
            break;
        q = next;
    }
}

void profile_statistics::add(float u)
{
    ++count;
    sum += u;
    sum_of_squares += (long double)u * u;
    if (u < minimum)
        minimum = u;
    if (u > maximum)
        maximum = u;
}

QString profile_statistics_text(int32_t mode, const profile_statistics& s, int32_t decimals, sigma_divisor divisor)
{
    const char* const second[] = {"SIGMA", "RANGE", "RANGE [%]"};
    if (mode < 1 || mode > 3)
        return {};
    const QString name = QString::fromLatin1(second[mode - 1]);
    if (s.count <= 1)
        return QStringLiteral("AVG: ---   ") + name + QStringLiteral(": ---");
    const long double n = s.count;
    const long double mean = s.sum / n;
    long double value = 0;
    if (mode == 1) {
        // The values 1, 2 and 3 have the sum 6 and the sum of squares 14, so 14 - 36 / 3 = 2;
        // divided by n - 1 this gives a variance of 1, divided by n about 0.67.
        const long double variance = (s.sum_of_squares - s.sum * s.sum / n) / (divisor == sigma_divisor::n ? n : n - 1);
        value = variance > 0 ? std::sqrt(variance) : 0;
    } else if (mode == 2) {
        value = (long double)s.maximum - s.minimum;
    } else {
        value = ((long double)s.maximum - s.minimum) * 100 / mean;
    }
    return QStringLiteral("AVG: ") + single_to_shown_string(float(mean), 8, decimals) + QStringLiteral("   ") + name +
           QStringLiteral(": ") + single_to_shown_string(float(value), 8, decimals);
}

void draw_statistics_line(drawing_target& canvas, int32_t x, int32_t y, const QString& line)
{
    // Both settings are put back at the end, so text drawn later on the same canvas keeps its own
    // ground.
    const color_ref ground = canvas.background_color();
    const bool transparent = canvas.background_transparent();
    canvas.set_background_color(rgb_color(255, 255, 255));
    canvas.set_background_transparent(false);
    canvas.text_out(x, y, line);
    canvas.set_background_color(ground);
    canvas.set_background_transparent(transparent);
}

QString profile_parameter_caption(const QString& parameter)
{
    return translate_this(history_settings::is_quality(parameter) ? QStringLiteral("-log(quality_number)") : parameter);
}
