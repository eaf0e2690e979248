/*
 * Draws the engine's fit parameters as rows of boxes and sliders, and turns presses and drags on
 * them into new values, limits or modes. Both draw and click take their pixel positions from
 * layout(), so a change to the proportions has to be made there and matched by the thresholds in
 * parameter_action. A press picks the row and remembers its parameter; the moves that follow act
 * on that parameter until the next press. What a press does depends on its horizontal position
 * measured in slider widths.
 */
#include "views/fit_parameter_list_view.h"

#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"
#include "views/view_owner.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr color_ref dark_grey = rgb_color(100, 100, 100);
constexpr color_ref frame_grey = rgb_color(120, 120, 120);
constexpr color_ref slider_grey = rgb_color(220, 220, 220);

void box(drawing_target& canvas, color_ref fill, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Only the brush is set; the outline uses the pen that draw selected.
    canvas.select_brush({false, fill});
    canvas.rectangle(x1, y1, x2, y2);
}

}  // namespace

fit_parameter_list_view::fit_parameter_list_view()
{
    set_kind("Fit parameters", "Current fit parameters", left, top, 4000, 4000);
}

Tfit_parameter_list* fit_parameter_list_view::fit_parameters() const
{
    // The cast also gives null for a list of another type, so callers test the result before use.
    view_owner* engine = engine_window_of(the_boss);
    return engine ? dynamic_cast<Tfit_parameter_list*>(engine->source_list(view_source_list::fit_parameters))
                  : nullptr;
}

fit_parameter_list_view::geometry fit_parameter_list_view::layout(int32_t parameters) const
{
    const long double px = pixel_factor_x;
    const long double py = pixel_factor_y;
    geometry g;
    g.np = parameters;
    g.hei = round_to_int32(height * py);
    // Up to ten parameters each get a tenth of the height, which also keeps an empty list from
    // dividing by zero. With a height of 400, 4 parameters get rows of 40 and fill 160, while 20
    // parameters get rows of 20.
    g.cell_hei = g.np <= 10 ? g.hei / 10 : g.hei / g.np;
    g.l = round_to_int32(left * px);
    g.t = round_to_int32(top * py);
    // The sum is made in 64 bits because left plus width could overflow 32.
    g.r = round_to_int32((int64_t(left) + width) * px);
    // With a width of 400 this is 20: mode box 0 to 20, minimum box 20 to 40, slider 40 to 380,
    // maximum box 380 to 400.
    g.ll = (g.r - g.l) / 20;
    return g;
}

void fit_parameter_list_view::draw(drawing_target& canvas)
{
    Tfit_parameter_list* list = fit_parameters();
    if (visible && list) {
        const geometry g = layout(list->no_fit_parameters());
        const logical_brush former = canvas.brush();
        canvas.set_text_alignment(text_alignment());
        canvas.set_text_color(the_color);
        logical_font font = canvas.font();
        font.face_name = font_string;
        // Six tenths of a row, with the same minimum of ten rows as in layout(): 400 pixels and 4
        // parameters give 24.
        font.height = round_to_int32(height * (long double)pixel_factor_y / std::max(g.np, 10) * 0.6L);
        canvas.select_font(font);
        canvas.select_pen({ps_solid, 1, 0, dark_grey});
        // Painted first as a backdrop; the boxes leave gaps through which it shows as grid lines.
        box(canvas, frame_grey, g.l, g.t, g.r, g.t + g.np * g.cell_hei + 1);
        const auto row_top = [&g](int32_t i) { return g.t + i * g.cell_hei + 1; };
        const auto row_bottom = [&g](int32_t i) { return g.t + (i + 1) * g.cell_hei; };
        for (int32_t i = 0; i < g.np; ++i) {
            // cell_color and cell_name count rows from 1, item_at from 0.
            const color_ref limits = list->cell_color(i + 1, 1);
            box(canvas, limits, g.l + g.ll + 1, row_top(i), g.l + 2 * g.ll - 1, row_bottom(i));
            box(canvas, limits, g.r - g.ll + 1, row_top(i), g.r - 1, row_bottom(i));
            box(canvas, list->item_at(i)->var_mode_color(), g.l + 1, row_top(i), g.l + g.ll - 1, row_bottom(i));
        }
        for (int32_t i = 0; i < g.np; ++i)
            box(canvas, slider_grey, g.l + 2 * g.ll, row_top(i), g.r - g.ll, row_bottom(i));
        for (int32_t i = 0; i < g.np; ++i) {
            const fit_parameter& fp = *list->item_at(i);
            const long double span = (long double)fp.range_max - fp.range_min;
            // Equal limits would divide by zero and show a half-filled bar instead. Limits 2 and 6
            // with the value 3 give 0.25, which is 85 pixels of a 340 pixel slider.
            const long double f = span == 0 ? 0.5L : (fp.best_value - (long double)fp.range_min) / span;
            // A value far outside its limits draws its bar only as far as a pixel can reach.
            const auto bar = int32_nearest(g.slider_width() * f);
            // A quarter of the range leaves room to add the slider's left edge without overflow.
            const int32_t length = bar ? std::clamp(*bar, -INT32_MAX / 4, INT32_MAX / 4) : 0;
            box(canvas, list->cell_color(i + 1, 2), g.l + 2 * g.ll, row_top(i), g.l + 2 * g.ll + length, row_bottom(i));
        }
        // The font shrinks until every value and name fits its share of the width.
        int32_t size = canvas.text_extent(QStringLiteral("M")).height() * 2 / 3;
        font.height = size;
        canvas.select_font(font);
        // Starts from 1 at each draw, so the text grows again once a long name is gone.
        font_scaling = 1.0f;
        for (int32_t i = 0; i < g.np; ++i) {
            const int32_t value_width = canvas.text_extent(list->cell_name(i + 1, 1)).width();
            const int32_t name_width = canvas.text_extent(list->cell_name(i + 1, 2)).width();
            // A value may take a seventh of the width, a name two thirds. At 400 pixels a value
            // gets 57, so one 114 wide halves the font; the smallest factor of all rows applies to
            // all. Empty texts are skipped because their width is the divisor.
            if (value_width > 0)
                font_scaling = std::min(font_scaling, float((g.r - g.l) / 7) / float(value_width));
            if (name_width > 0)
                font_scaling = std::min(font_scaling, float((g.r - g.l) * 2 / 3) / float(name_width));
        }
        if (font_scaling < 1.0f) {
            // Cut off rather than rounded, so that the size never ends up above the one that fits.
            size = int32_t(std::trunc(size * font_scaling));
            font.height = size;
            canvas.select_font(font);
        }
        // Measured with the final font, to centre the text in the row.
        const int32_t s = (g.cell_hei - canvas.text_extent(QStringLiteral("M")).height()) / 2;
        canvas.set_text_color(0);
        canvas.select_brush(hollow_brush);
        for (int32_t i = 0; i < g.np; ++i) {
            const int32_t y = g.t + i * g.cell_hei + s;
            const QString value = list->cell_name(i + 1, 1);
            // At a width of 400 the value is centred on 70 and the name starts at 120, so a value
            // within its seventh stays clear of the name.
            canvas.text_out(g.l + g.ll + (g.r - g.l) / 8 - canvas.text_extent(value).width() / 2, y, value);
            canvas.text_out(g.l + g.ll + (g.r - g.l) / 4, y, list->cell_name(i + 1, 2));
            const QString mode = list->item_at(i)->var_mode_text_tiny();
            canvas.text_out(g.l + (g.ll - canvas.text_extent(mode).width()) / 2, y, mode);
        }
        canvas.select_brush(former);
    }
    select_width = width;
    select_height = height;
}

void fit_parameter_list_view::click(int32_t x, int32_t y, bool move_flag)
{
    Tfit_parameter_list* list = fit_parameters();
    if (!list)
        return;
    const geometry g = layout(list->no_fit_parameters());
    // A move passes -1 as the row because parameter_action uses the row only for presses.
    if (move_flag) {
        // The parameter may have gone from the list since the press.
        if (the_parameter && list->position_of(the_parameter) >= 0)
            parameter_action(g, x, y, -1, true);
        return;
    }
    // Rows count from 0: 95 pixels below the top with rows of 40 is row 2.
    const int32_t row = g.cell_hei > 0 ? (y - g.t) / g.cell_hei : -1;
    // A press below the last row clears the parameter, so a drag from there changes nothing.
    the_parameter = row >= 0 && row < g.np ? list->item_at(row) : nullptr;
    if (the_parameter)
        parameter_action(g, x, y, row, false);
}

void fit_parameter_list_view::edit_limit(const QString& prompt, float& limit)
{
    QString answer = single_to_shortest_string(limit);
    if (!dialogs().input_box(QStringLiteral("Fit parameter"), prompt, answer))
        return;
    float read = 0.0f;
    // The answer is read into a separate variable, so a refused text cannot disturb the limit,
    // which refers straight into the parameter.
    if (number_from_string(answer, read))
        limit = read;
    else
        show_message(QStringLiteral("New value: ") + answer + QStringLiteral(".  This value is not allowed. Please try again!"));
}

void fit_parameter_list_view::parameter_action(const geometry& g, int32_t x, int32_t y, int32_t row, bool move_flag)
{
    const int32_t slider = g.slider_width();
    if (slider <= 0)
        return;
    // 0 is the slider's left end and 1 its right. In an element 400 wide, 210 pixels from its left
    // edge gives (210 - 40) / 340 = 0.5, and the border between mode and minimum box, at 20, gives
    // about -0.059, hence the -0.06 below.
    const long double u = (long double)(x - g.l - 2 * g.ll) / slider;
    fit_parameter& fp = *the_parameter;
    // The margin of 0.01 at both ends still belongs to the slider, which makes the exact limits
    // easy to hit.
    if (!move_flag && u > 1.01L) {
        edit_limit(QStringLiteral("Fit parameter maximum: "), fp.range_max);
    } else if (!move_flag && u > -0.06L && u < -0.01L) {
        edit_limit(QStringLiteral("Fit parameter minimum: "), fp.range_min);
    } else if (!move_flag && u < -0.06L) {
        // With rows of 40, offsets 0 to 19 step up and 20 to 39 step down.
        if (y - g.t - row * g.cell_hei < g.cell_hei / 2)
            fp.increase_var_mode();
        else
            fp.decrease_var_mode();
    } else if (fp.range_min != fp.range_max) {
        // Every drag comes here, however far the mouse has left the slider, and the clamp then
        // holds the value at the nearer limit. Limits 2 and 6 with u = 0.25 give 3.
        fp.best_value = float(fp.range_min + ((long double)fp.range_max - fp.range_min) * std::clamp(u, 0.0L, 1.0L));
        // Called after the assignment, so that the new value is the one sent.
        fp.send_best_value();
    }
}

void fit_parameter_list_view::edit()
{
    if (Tfit_parameter_list* list = fit_parameters()) {
        list->show();
        list->raise();
    }
}
