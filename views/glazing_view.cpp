#include "views/glazing_view.h"

#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/sprachen.h"
#include "foundation/text_items.h"

namespace {
namespace glazing_view_unit {

const QString gas_marker = QStringLiteral("G:");
const QString foil_marker = QStringLiteral("F:");
const QStringList tags{QStringLiteral("(T)"), QStringLiteral("(L)"), QStringLiteral("(R)"), QStringLiteral("(L,T)"),
                       QStringLiteral("(R,T)")};

bool tempered(const QString& item)
{
    return item.contains(QStringLiteral("(T)")) || item.contains(QStringLiteral("(L,T)")) ||
           item.contains(QStringLiteral("(R,T)"));
}

bool coated_left(const QString& item)
{
    return item.contains(QStringLiteral("(L)")) || item.contains(QStringLiteral("(L,T)"));
}

bool coated_right(const QString& item)
{
    return item.contains(QStringLiteral("(R)")) || item.contains(QStringLiteral("(R,T)"));
}

// The item trimmed, without the first two characters of a gas and then of a foil item.
QString without_markers(const QString& item)
{
    QString text = item.trimmed();
    if (text.contains(gas_marker))
        text.remove(0, 2);
    if (text.contains(foil_marker))
        text.remove(0, 2);
    return text;
}

// The label of an item in the sketch: cut off before its first tag.
QString label_of(const QString& item)
{
    QString text = without_markers(item);
    for (const QString& tag : tags) {
        const qsizetype at = text.indexOf(tag);
        if (at >= 0)
            text.truncate(at);
    }
    return text;
}

void fill(drawing_target& canvas, const device_rect& area, color_ref color)
{
    canvas.select_brush({false, color});
    canvas.select_pen({ps_solid, 0, 0, color});
    canvas.rectangle(area.left, area.top, area.right, area.bottom);
}

// The text centred between left and right, in black on a transparent brush.
void centred_label(drawing_target& canvas, int32_t left, int32_t right, int32_t y, const QString& text)
{
    canvas.select_brush(hollow_brush);
    canvas.set_background_transparent(true);
    canvas.set_text_color(0);
    canvas.text_out(left + (right - left - canvas.text_extent(text).width()) / 2, y, text);
}

int32_t pixels(double page_value, float factor)
{
    return round_to_int32(static_cast<long double>(page_value) * factor);
}

}  // namespace glazing_view_unit
}  // namespace

glazing_view::glazing_view()
{
    set_kind("Glazing view", "Dummy name", left, top, width, height);
    required_object_generation = 4.15f;
    the_text.clear();
    auto_word_wrap = true;
    first_line_bold = false;
}

void glazing_view::translate()
{
    interior_text = ::translate(QStringLiteral("Interior"));
    exterior_text = ::translate(QStringLiteral("Exterior"));
}

void glazing_view::set_component_string(const QString& composition)
{
    component_string = composition;
}

QStringList glazing_view::items() const
{
    QStringList found;
    const int32_t count = number_of_slashes(component_string) + 1;
    for (int32_t i = 1; i <= count; ++i)
        found << item_from_string_slash(component_string, i).trimmed();
    return found;
}

QString glazing_view::composition_text(int32_t mode) const
{
    using namespace glazing_view_unit;
    QStringList prepared;
    for (const QString& item : items()) {
        QString text = without_markers(item);
        if (mode == 0)
            for (const QString& tag : tags) {
                const qsizetype at = text.indexOf(tag);
                if (at >= 0)
                    text = text.remove(at, tag.size()).trimmed();
            }
        prepared << text;
    }
    return prepared.join(QStringLiteral(" / "));
}

void glazing_view::draw(drawing_target& canvas)
{
    display_mode = 0;
    if (name().contains(QStringLiteral("style 1")))
        display_mode = 1;
    if (name().contains(QStringLiteral("style 99")))
        display_mode = 99;
    if (display_mode == 99) {
        if (visible)
            draw_mfg(canvas);
        return;
    }
    const QString text = composition_text(display_mode);
    the_text = text.isEmpty() ? QStringList() : lines_of_text(text);
    the_translated_text = the_text;
    lines_view::draw(canvas);
}

void glazing_view::draw_mfg(drawing_target& canvas)
{
    using namespace glazing_view_unit;
    const QStringList layers = items();
    const auto n = static_cast<int32_t>(layers.size());
    int32_t first_spacer = -1;
    int32_t second_spacer = -1;
    for (int32_t i = 0; i < n; ++i)
        if (layers[i].contains(gas_marker)) {
            if (first_spacer < 0)
                first_spacer = i;
            else
                second_spacer = i;
        }
    const float w = static_cast<float>(width) * 0.19f;
    const float offset = static_cast<float>(width) * 0.05f / 4;
    const float step = w + offset;
    float overall_offset = 0;
    int32_t columns = 5;
    if (second_spacer < 0 && first_spacer >= 0) {
        overall_offset = step;
        columns = 3;
    } else if (first_spacer < 0) {
        overall_offset = step * 2;
        columns = 1;
    }
    canvas.set_text_alignment(text_alignment());
    const logical_brush former_brush = canvas.brush();
    for (int32_t k = 1; k <= columns; ++k) {
        const double column_left = static_cast<double>(left) + overall_offset + step * static_cast<float>(k - 1);
        const column c{pixels(column_left, pixel_factor_x), pixels(top, pixel_factor_y),
                       pixels(column_left + w, pixel_factor_x), pixels(static_cast<double>(top) + height, pixel_factor_y),
                       k == 1, k == columns};
        logical_font font = canvas.font();
        font.height = (c.bottom - c.top) / 13;
        canvas.select_font(font);
        // An item past the last one (a composition ending with a gas) leaves its column empty.
        const auto pane_or_stack = [&](int32_t first, int32_t last, bool single) {
            if (single) {
                if (first >= 0 && first < n)
                    draw_single_glass(canvas, c, layers[first]);
            } else {
                draw_stack(canvas, c, layers, first, last);
            }
        };
        switch (k) {
        case 1:
            if (first_spacer < 0)
                pane_or_stack(0, n - 1, n == 1);
            else
                pane_or_stack(0, first_spacer - 1, first_spacer == 1);
            break;
        case 2:
            draw_gas(canvas, c, layers[first_spacer]);
            break;
        case 3:
            if (second_spacer >= 0)
                pane_or_stack(first_spacer + 1, second_spacer - 1, second_spacer - first_spacer < 3);
            else
                pane_or_stack(first_spacer + 1, n - 1, n - first_spacer < 3);
            break;
        case 4:
            draw_gas(canvas, c, layers[second_spacer]);
            break;
        default:
            pane_or_stack(second_spacer + 1, n - 1, n - second_spacer < 3);
            break;
        }
    }
    canvas.select_brush(former_brush);
}

void glazing_view::draw_glass(drawing_target& canvas, const device_rect& area, const QString& item)
{
    using namespace glazing_view_unit;
    if (tempered(item))
        the_metafile.draw(canvas, area);
    else
        fill(canvas, area, glass_color);
    const int32_t bar = (area.right - area.left) / 20;
    if (coated_left(item))
        fill(canvas, {area.left, area.top, area.left + bar, area.bottom}, coating_color);
    if (coated_right(item))
        fill(canvas, {area.right - bar, area.top, area.right, area.bottom}, coating_color);
}

void glazing_view::draw_side_words(drawing_target& canvas, const column& c)
{
    canvas.select_brush(hollow_brush);
    canvas.set_background_transparent(true);
    if (c.left_arrow)
        canvas.text_out(c.left - canvas.text_extent(exterior_text).width() / 2, c.bottom + 3, exterior_text);
    if (c.right_arrow)
        canvas.text_out(c.right - canvas.text_extent(interior_text).width() / 2, c.bottom + 3, interior_text);
}

void glazing_view::draw_single_glass(drawing_target& canvas, const column& c, const QString& item)
{
    using namespace glazing_view_unit;
    draw_glass(canvas, {c.left, c.top, c.right, c.bottom}, item);
    centred_label(canvas, c.left, c.right, c.top + (c.bottom - c.top) / 5, label_of(item));
    draw_side_words(canvas, c);
}

void glazing_view::draw_gas(drawing_target& canvas, const column& c, const QString& item)
{
    using namespace glazing_view_unit;
    fill(canvas, {c.left, c.top, c.right, c.bottom}, gas_color);
    centred_label(canvas, c.left, c.right, c.top + (c.bottom - c.top) / 5, label_of(item));
}

void glazing_view::draw_stack(drawing_target& canvas, const column& c, const QStringList& layers, int32_t index_top,
                              int32_t index_bottom)
{
    using namespace glazing_view_unit;
    const int32_t no_rectangles = index_bottom - index_top + 1;
    const int32_t rectangle_height = (c.bottom - c.top) / (no_rectangles > 10 ? no_rectangles : 10);
    logical_font font = canvas.font();
    if (font.height > rectangle_height) {
        font.height = rectangle_height;
        canvas.select_font(font);
    }
    fill(canvas, {c.left, c.top, c.right, c.bottom}, glass_color);
    draw_side_words(canvas, c);
    for (int32_t i = 0; i < no_rectangles; ++i) {
        const QString& item = layers[index_top + i];
        const int32_t band_top = c.top + i * rectangle_height;
        const device_rect band{c.left, band_top, c.right, band_top + rectangle_height};
        if (item.contains(foil_marker))
            fill(canvas, band, foil_color);
        else
            draw_glass(canvas, band, item);
        centred_label(canvas, c.left, c.right, band_top + rectangle_height / 10, label_of(item));
    }
}
