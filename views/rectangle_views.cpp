/*
 * Draws a filled, outlined box, either in a fixed fill colour or in one computed from a formula at
 * each drawing. Both kinds share draw_frame, which takes the fill as an argument, so the computed
 * colour never overwrites the stored one. The stored fill and outline colours serve the second
 * kind as the two ends of its blend. Streams are layered: each class stores its base's part first
 * and loads it in the same order.
 */
#include "views/rectangle_views.h"

#include "foundation/byte_stream.h"
#include "foundation/colours_and_text.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "views/colour_choice.h"

#include <cmath>

// ---- rectangle ----

rectangle::rectangle()
{
    type_spec.assign(QStringLiteral("Rectangle"));
}

void rectangle::store_config(QIODevice& stream)
{
    generic_view::store_config(stream);
    write_uint32(stream, brush_color);
    write_uint32(stream, pen_color);
    write_uint32(stream, pen_size);
}

void rectangle::load_config(QIODevice& stream)
{
    generic_view::load_config(stream);
    brush_color = read_uint32(stream);
    pen_color = read_uint32(stream);
    pen_size = read_uint32(stream);
}

void rectangle::edit()
{
    // Cancelling the fill colour also skips the outline dialog.
    if (choose_colour(brush_color, nullptr))
        choose_colour(pen_color, nullptr);
}

void rectangle::draw_frame(drawing_target& canvas, color_ref fill) const
{
    canvas.select_brush({false, fill});
    // The pen takes a signed width, so a stored 4000000000 is capped at 2147483647 instead of
    // turning negative.
    canvas.select_pen({ps_solid, int32_t(std::min<uint32_t>(pen_size, INT32_MAX)), 0, pen_color});
    draw_canvas_rectangle_floats(canvas, left * pixel_factor_x, top * pixel_factor_y, width * pixel_factor_x,
                                 height * pixel_factor_y);
}

void rectangle::draw(drawing_target& canvas)
{
    if (visible)
        draw_frame(canvas, brush_color);
}

// ---- value_to_color ----

value_to_color::value_to_color()
{
    // The base constructor has already set its own kind name, which this replaces.
    type_spec.assign(QStringLiteral("Value to color"));
    required_object_generation = 5.02f;
}

void value_to_color::store_config(QIODevice& stream)
{
    rectangle::store_config(stream);
    write_single(stream, min);
    write_single(stream, max);
    save_string_to_stream(function_string, stream);
}

void value_to_color::load_config(QIODevice& stream)
{
    rectangle::load_config(stream);
    // The limits are taken as stored, with no check of their order; blended_color copes with equal
    // and reversed ones.
    min = read_single(stream);
    max = read_single(stream);
    load_string_from_stream(function_string, stream);
}

namespace {

// The limit from an input box; an answer that is no number keeps it, with a message.
void ask_value_limit(const QString& prompt, float& limit)
{
    QString answer = single_to_shortest_string(limit);
    if (!dialogs().input_box(QStringLiteral("Value to color"), prompt, answer))
        return;
    // The answer is parsed into a separate variable, so the limit changes only after success. The
    // question is not repeated after the message; the caller goes on to its next one.
    float read = 0.0f;
    if (number_from_string(answer, read))
        limit = read;
    else
        show_message(QStringLiteral("Your text could not be converted to a number - try again."));
}

}  // namespace

void value_to_color::edit()
{
    rectangle::edit();
    ask_value_limit(QStringLiteral("Enter minimum value: "), min);
    ask_value_limit(QStringLiteral("Enter maximum value: "), max);
    // A copy is edited, and the formula is replaced only after the dialog is accepted; its text is
    // not checked here.
    QString answer = function_string;
    if (dialogs().input_box(QStringLiteral("Value to color"), QStringLiteral("Enter function to be evaluated: "),
                            answer))
        function_string = answer;
}

color_ref value_to_color::blended_color() const
{
    uint8_t pen[3];
    uint8_t brush[3];
    rgb_from_color(pen_color, pen[0], pen[1], pen[2]);
    rgb_from_color(brush_color, brush[0], brush[1], brush[2]);
    // The formula is evaluated anew at each call, so the colour follows whatever the formula gives
    // at that moment.
    const long double v = funktionsberechnung_aus_string(function_string);
    // The share of the fill colour: limits 0 and 10 with value 2.5 give 0.25. Reversed limits work
    // too, from 10 down to 0 the value 2.5 gives 0.75. The difference is formed in long double so
    // that far-apart limits do not overflow float.
    float p = float((v - min) / ((long double)max - min));
    // The negated comparison also catches a NaN, which a plain p < 0 would let through to the
    // conversion into a byte. Equal limits, whose division has no usable result, end here as well.
    if (max == min || !(p >= 0.0f))
        p = 0.0f;
    else if (p > 1.0f)
        p = 1.0f;
    uint8_t channel[3];
    // With p between 0 and 1 the result stays between the two channels, so it fits a byte. Outline
    // 0, fill 255 and p = 0.25 give 63.75, cut to 63; outline 200 and fill 100 give 175.
    for (int i = 0; i < 3; ++i)
        channel[i] = uint8_t(std::trunc((static_cast<long double>(brush[i]) - pen[i]) * p + pen[i]));
    return rgb_color(channel[0], channel[1], channel[2]);
}

void value_to_color::draw(drawing_target& canvas)
{
    if (visible)
        draw_frame(canvas, blended_color());
}
