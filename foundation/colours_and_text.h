#pragma once

#include "foundation/plot/drawing_target.h"

#include <QString>

#include <cstdint>

class tpoint;

// Colours are 0x00BBGGRR, red in the lowest byte. A colour with the high byte 0xFF is one of the
// platform's system colours, its index in the low byte (0xFF00000F is the face of buttons); it
// stands for the colour the desktop currently shows for that element.

// The plain colour of a colour: system colours resolved through the application's palette (black for
// an unknown index), every other colour unchanged.
color_ref color_to_rgb(color_ref color);

// The red, green and blue bytes of a colour, system colours resolved first.
void rgb_from_color(color_ref color, uint8_t& r, uint8_t& g, uint8_t& b);
uint8_t r_from_color(color_ref color);
uint8_t g_from_color(color_ref color);
uint8_t b_from_color(color_ref color);

// Halfway to white: each of red, green and blue becomes (v + 255) div 2.
color_ref color_light(color_ref color);

// The colour word for the CIELAB chromaticity (a*, b*), in English and in German; the lightness is
// not used. "Neutral" near the grey axis.
QString color_impression(float lightness, float a_star, float b_star);
QString color_impression_german(float lightness, float a_star, float b_star);

// The text in the canvas font turned by angle degrees (counter-clockwise), written at
// (x + h div 2, y + w div 2) for the unturned width w and height h; the canvas font is restored.
void rotated_textout(drawing_target& canvas, const QString& text, int32_t x, int32_t y, int32_t angle);

// With angle 0 the text is written in the canvas font aligned to (x, y): horizontal justification
// -1 puts its right end at x, 0 centres it, 1 starts it at x; vertical justification -1 puts its
// bottom at y, 0 centres it, 1 puts its top at y; any other justification writes nothing.
// With another angle the canvas font takes the face name for good, and the text is written at (x, y)
// without justification in an antialiased copy of that font of the given height, turned by angle
// degrees; the canvas font is selected again afterwards.
void VerticalText(int32_t angle, int32_t x, int32_t y, const QString& text, drawing_target& canvas,
                  const QString& face_name, int32_t height, int32_t vertical_justification,
                  int32_t horizontal_justification);

// The text in the canvas font aligned to (x, y): horizontal alignment 1 puts its right end at x, 2
// centres it, any other starts it at x; vertical alignment 1 puts its bottom at y, 2 centres it, any
// other puts its top at y.
void my_textout(drawing_target& canvas, int32_t x, int32_t y, const QString& text, int32_t horizontal_alignment,
                int32_t vertical_alignment);

// Pixel size of an A4 page at 2500 dots per inch for a picture of the given width-to-height ratio:
// the width is the long side (29232, 297 mm) for a ratio above 1, the short side (20669, 210 mm)
// otherwise, and the height follows from the ratio. A ratio that is not a positive number counts as 1.
void set_dina4_pixels(int32_t& width, int32_t& height, float ratio);

// Copies the position and the colour of one vector graphic point into another.
void copy_point(tpoint& target, const tpoint& source);
