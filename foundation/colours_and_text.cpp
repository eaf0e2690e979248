/*
 * Resolves colour values to red, green and blue, puts a colour impression into words and places
 * text on a drawing target. Colours pass through color_to_rgb first, which replaces desktop colour
 * references by the current palette's values. The impression functions share one classification
 * and differ in the language column they read. The text routines measure the text to find its
 * corner, or select a turned font for the drawing and then switch back.
 */
#include "foundation/colours_and_text.h"

#include "foundation/plot/vector_graphics.h"
#include "foundation/rounding.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>
#include <climits>

namespace colours_and_text_detail {

// A value with all eight top bits set is no colour but a reference, its low byte being an index
// into system_colors: 0xFF000005 means entry 5, the window background.
constexpr color_ref system_color_bits = 0xFF000000;

// Group and role together, because grey text and inactive captions differ from the normal ones by
// group alone.
struct palette_color {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop elements by their system colour index, as the palette names them.
constexpr std::array<palette_color, 31> system_colors = {{
    {QPalette::Active, QPalette::Button},           // scroll bar
    {QPalette::Active, QPalette::Dark},             // desktop
    {QPalette::Active, QPalette::Highlight},        // active caption
    {QPalette::Active, QPalette::Mid},              // inactive caption
    {QPalette::Active, QPalette::Window},           // menu
    {QPalette::Active, QPalette::Base},             // window
    {QPalette::Active, QPalette::Shadow},           // window frame
    {QPalette::Active, QPalette::WindowText},       // menu text
    {QPalette::Active, QPalette::Text},             // window text
    {QPalette::Active, QPalette::HighlightedText},  // caption text
    {QPalette::Active, QPalette::Window},           // active border
    {QPalette::Active, QPalette::Window},           // inactive border
    {QPalette::Active, QPalette::Mid},              // application workspace
    {QPalette::Active, QPalette::Highlight},        // highlight
    {QPalette::Active, QPalette::HighlightedText},  // highlighted text
    {QPalette::Active, QPalette::Button},           // button face
    {QPalette::Active, QPalette::Dark},             // button shadow
    {QPalette::Disabled, QPalette::Text},           // grey text
    {QPalette::Active, QPalette::ButtonText},       // button text
    {QPalette::Disabled, QPalette::WindowText},     // inactive caption text
    {QPalette::Active, QPalette::Light},            // button highlight
    {QPalette::Active, QPalette::Shadow},           // 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},         // 3-D light
    {QPalette::Active, QPalette::ToolTipText},      // tool tip text
    {QPalette::Active, QPalette::ToolTipBase},      // tool tip background
    {QPalette::Active, QPalette::NoRole},           // unused index
    {QPalette::Active, QPalette::Link},             // hot-tracked item
    {QPalette::Active, QPalette::Highlight},        // gradient of the active caption
    {QPalette::Active, QPalette::Mid},              // gradient of the inactive caption
    {QPalette::Active, QPalette::Highlight},        // highlighted menu item
    {QPalette::Active, QPalette::Window},           // menu bar
}};

// Asks the palette on each call, so the result follows a change of the desktop theme. Indices past
// the table and the unused entry give 0, which is black.
color_ref system_color(uint8_t index)
{
    if (index >= system_colors.size() || system_colors[index].role == QPalette::NoRole)
        return 0;
    const QColor c = QGuiApplication::palette().color(system_colors[index].group, system_colors[index].role);
    return rgb_color(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

// The values serve as indices into impression_names, so both must keep the same order and number
// of entries.
enum class impression {
    neutral, green, blue_green, green_blue, green_yellow, yellow_green, red, orange, violet, yellow, blue
};

// Splits a* at -3 and 1 and b* at -8 and 1. The limits themselves belong to the middle bands, so
// (-3, 1) is neutral. Within a band the base colour is set first and a strong b* overwrites it.
impression impression_of(float a_star, float b_star)
{
    impression result = impression::neutral;
    if (a_star < -3) {
        result = impression::green;
        // The stronger component decides the order of the words: (-5, -12) is blue-green, (-10,
        // -9) green-blue.
        if (b_star < -8)
            result = a_star >= b_star ? impression::blue_green : impression::green_blue;
        // Compares b* with the size of a*: (-10, 5) gives green-yellow, (-5, 10) yellow-green.
        if (b_star > 1)
            result = b_star < -a_star ? impression::green_yellow : impression::yellow_green;
    }
    if (a_star > 1) {
        result = impression::red;
        if (b_star > 1)
            result = impression::orange;
        if (b_star < -8)
            result = impression::violet;
    }
    // With little red or green only b* can give a hue; between -8 and 1 the result stays neutral.
    if (a_star >= -3 && a_star <= 1) {
        if (b_star > 1)
            result = impression::yellow;
        if (b_star < -8)
            result = impression::blue;
    }
    return result;
}

struct impression_words {
    const char* english;
    const char* german;
};

// One row per impression in enum order; a row moved here would silently name the wrong colour.
constexpr std::array<impression_words, 11> impression_names = {{
    {"Neutral", "Neutral"},
    {"Green", "Grün"},
    {"Blue-green", "Blau-Grün"},
    {"Green-blue", "Grün-Blau"},
    {"Green-yellow", "Grün-Gelb"},
    {"Yellow-green", "Gelb-grün"},
    {"Red", "Rot"},
    {"Orange", "Orange"},
    {"Violet", "Violett"},
    {"Yellow", "Gelb"},
    {"Blue", "Blau"},
}};

const impression_words& words_of(float a_star, float b_star)
{
    return impression_names[static_cast<size_t>(impression_of(a_star, b_star))];
}

// The corner of a text's box for an alignment: the text ends at x for -1, is centred on it for 0,
// starts there for 1.
int32_t aligned_start(int32_t x, int32_t extent, int32_t side)
{
    if (side < 0)
        return x - extent;
    // Whole-number division: an extent of 31 at x = 100 starts at 85. The same arithmetic serves
    // heights.
    if (side == 0)
        return x - extent / 2;
    return x;
}

}  // namespace colours_and_text_detail

namespace ctd = colours_and_text_detail;

// Plain colours come back unchanged, so a second pass through this function does no harm.
color_ref color_to_rgb(color_ref color)
{
    if ((color & ctd::system_color_bits) == ctd::system_color_bits)
        return ctd::system_color(uint8_t(color & 0xFF));
    return color;
}

void rgb_from_color(color_ref color, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const color_ref plain = color_to_rgb(color);
    // Red sits in the lowest byte: 0x00FF80 gives r = 128, g = 255, b = 0.
    r = uint8_t(plain & 0xFF);
    g = uint8_t(plain >> 8 & 0xFF);
    b = uint8_t(plain >> 16 & 0xFF);
}

uint8_t r_from_color(color_ref color)
{
    uint8_t r = 0, g = 0, b = 0;
    rgb_from_color(color, r, g, b);
    return r;
}

uint8_t g_from_color(color_ref color)
{
    uint8_t r = 0, g = 0, b = 0;
    rgb_from_color(color, r, g, b);
    return g;
}

uint8_t b_from_color(color_ref color)
{
    uint8_t r = 0, g = 0, b = 0;
    rgb_from_color(color, r, g, b);
    return b;
}

color_ref color_light(color_ref color)
{
    uint8_t r = 0, g = 0, b = 0;
    rgb_from_color(color, r, g, b);
    // Goes halfway to white: 100 becomes 177, 0 becomes 127 and 255 stays. The sum is formed as
    // int, so it does not overflow the byte.
    const auto lighter = [](uint8_t v) { return uint8_t((v + 255) / 2); };
    return rgb_color(lighter(r), lighter(g), lighter(b));
}

QString color_impression(float, float a_star, float b_star)
{
    // The first argument, unnamed in the signature, has no influence on the wording.
    return QString::fromUtf8(ctd::words_of(a_star, b_star).english);
}

QString color_impression_german(float, float a_star, float b_star)
{
    // The table holds umlauts, so the bytes must be decoded as UTF-8.
    return QString::fromUtf8(ctd::words_of(a_star, b_star).german);
}

void rotated_textout(drawing_target& canvas, const QString& text, int32_t x, int32_t y, int32_t angle)
{
    // Measured before the font is turned, so width and height are those of the upright text.
    const QSize extent = canvas.text_extent(text);
    const logical_font previous = canvas.font();
    logical_font turned = previous;
    // Font angles count in tenths of a degree: 90 becomes 900. Both fields are set so that line
    // and characters turn together.
    turned.escapement = 10 * angle;
    turned.orientation = 10 * angle;
    canvas.select_font(turned);
    // Half the height goes to x and half the width to y, since the sides trade places in text
    // standing upright.
    canvas.text_out(x + extent.height() / 2, y + extent.width() / 2, text);
    canvas.select_font(previous);
}

// Two separate paths: a turned text starts at the given point and ignores both justifications,
// while an unturned one uses them and ignores face name and height.
void VerticalText(int32_t angle, int32_t x, int32_t y, const QString& text, drawing_target& canvas,
                  const QString& face_name, int32_t height, int32_t vertical_justification,
                  int32_t horizontal_justification)
{
    if (angle != 0) {
        logical_font named = canvas.font();
        named.face_name = face_name;
        canvas.select_font(named);
        logical_font turned = named;
        turned.escapement = 10 * angle;
        turned.orientation = 10 * angle;
        turned.quality = antialiased_quality;
        turned.height = height;
        canvas.select_font(turned);
        canvas.text_out(x, y, text);
        // Restores height, angle and quality, but the canvas keeps the new face name after the
        // call.
        canvas.select_font(named);
        return;
    }
    const auto known = [](int32_t justification) { return justification >= -1 && justification <= 1; };
    // For unturned text a justification outside -1 to 1 draws nothing at all.
    if (!known(vertical_justification) || !known(horizontal_justification))
        return;
    const QSize extent = canvas.text_extent(text);
    canvas.text_out(ctd::aligned_start(x, extent.width(), horizontal_justification),
                    ctd::aligned_start(y, extent.height(), vertical_justification), text);
}

void my_textout(drawing_target& canvas, int32_t x, int32_t y, const QString& text, int32_t horizontal_alignment,
                int32_t vertical_alignment)
{
    // 1 ends the text at the point, 2 centres it, anything else starts it there.
    const auto side = [](int32_t alignment) { return alignment == 1 ? -1 : alignment == 2 ? 0 : 1; };
    // Measured in the canvas's current font, so the caller must select the font before this call.
    const QSize extent = canvas.text_extent(text);
    canvas.text_out(ctd::aligned_start(x, extent.width(), side(horizontal_alignment)),
                    ctd::aligned_start(y, extent.height(), side(vertical_alignment)), text);
}

void set_dina4_pixels(int32_t& width, int32_t& height, float ratio)
{
    constexpr int32_t long_side = 29232;
    constexpr int32_t short_side = 20669;
    // Written as a negation so that NaN is caught along with zero and negative ratios; all of them
    // count as 1.
    if (!(ratio > 0))
        ratio = 1;
    // The ratio is width to height. 2 gives 29232 by 14616, 0.5 gives 20669 by 41338, and exactly
    // 1 uses the short side for both.
    width = ratio > 1 ? long_side : short_side;
    // A tiny ratio would give a height beyond 32 bits, so it is capped before rounding.
    height = round_to_int32(std::min<long double>(static_cast<long double>(width) / ratio, INT32_MAX));
}

// Takes over position and colour and touches nothing else in the target.
void copy_point(tpoint& target, const tpoint& source)
{
    target.x = source.x;
    target.y = source.y;
    target.color = source.color;
}
