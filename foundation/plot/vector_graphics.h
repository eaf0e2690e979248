#pragma once

#include "foundation/plot/drawing_target.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

// Vector graphic objects: points, circles, lines with dash patterns, arrows, boxes, colour ramps and
// texts, placed in page millimetres (page_transform.h) and drawn on current_dc. The colour of an
// object is a pen number 0 to 16 of pen_info unless said otherwise. Streams hold the raw values,
// little-endian, so positions come back in page millimetres whatever the device.

// Whether vector texts interpret their control characters "^" (superscript on/off), "_" (subscript
// on/off) and "|" (symbol font on/off) now: use_subscript_superscript_control_chars
// (foundation_startup.h), unless ignore_control_char_file_setting (default_values.h) overrides it
// with always_use_control_chars.
bool vector_text_control_chars_on();

class tpoint;

class tgraphic_object {
public:
    int32_t object_type = 0;
    int16_t color = 2;

    tgraphic_object() = default;
    virtual ~tgraphic_object() = default;

    virtual void plot();
    // Draws in the colour (r, g, b); the base draws nothing.
    virtual void plot_rgb(int32_t r, int32_t g, int32_t b);
    // Page distance of p from the object, for picking; 10 in the base.
    virtual float distance(const tpoint& p) const;
    virtual void move_by(float xm, float ym);
    // Raise stream_write_error and stream_read_error (byte_stream.h).
    virtual void Store(QIODevice& stream) const;
    virtual void load(QIODevice& stream);

protected:
    tgraphic_object(const tgraphic_object&) = default;
    tgraphic_object& operator=(const tgraphic_object&) = default;
};

class tpoint : public tgraphic_object {
public:
    float x = 0;
    float y = 0;

    tpoint();
    tpoint(float x_in, float y_in, int16_t color_in);
    tpoint(const tpoint&) = default;
    tpoint& operator=(const tpoint&) = default;

    // A zero-length line in the point's pen.
    void plot() override;
    float distance(const tpoint& p) const override;
    void move_by(float xm, float ym) override;
    void Store(QIODevice& stream) const override;
    void load(QIODevice& stream) override;
    // Moves the drawing position to the point without drawing.
    virtual void move_to();
    // Selects the point's pen and draws from the drawing position to the point.
    virtual void line_to();
};

class tcircle : public tpoint {
public:
    float radius = 0;

    tcircle();
    tcircle(float x_in, float y_in, float r_in, int16_t color_in);

    // The outline in the circle's pen, an ellipse where the page is not mapped with equal scales.
    void plot() override;
    // How far p lies from the circle line.
    float distance(const tpoint& p) const override;
    void Store(QIODevice& stream) const override;
    void load(QIODevice& stream) override;
};

// Object type 2, as the plain circle.
class tfullcircle : public tcircle {
public:
    using tcircle::tcircle;

    // A true circle on the device, outlined in the circle's pen and filled in the colour of the pen
    // selected before the call (actual_pen).
    void plot() override;
    // Outline and fill in (r, g, b); components outside 0 to 255 draw nothing.
    void plot_rgb(int32_t r, int32_t g, int32_t b) override;

private:
    void draw_disc(color_ref fill);
};

// A line from p1 to p2 in line mode 1 (solid) or 2 to 9 (the dash patterns of line_mode_def). Dashed
// lines continue the pattern where the previous vector line left it (line_mode_left, line_mode_last).
class tline : public tgraphic_object {
public:
    tpoint p1;
    tpoint p2;
    int32_t mode = 1;

    tline();
    tline(float xs_in, float ys_in, float xe_in, float ye_in, int16_t color_in, int32_t mode_in);

    // Moves to p1 and draws to p2 in the line's pen and mode; a mode without a pattern draws solid.
    void plot() override;
    float distance(const tpoint& p) const override;
    void move_by(float xm, float ym) override;
    void Store(QIODevice& stream) const override;
    void load(QIODevice& stream) override;
    // Solid from p1 to p2 whatever the mode.
    virtual void fast_plot();
    // As plot, continuing from the drawing position instead of moving to p1 first.
    virtual void pd_plot();

private:
    void draw(bool move_to_start);
};

// A line with two barbs at p2, 4 mm back along the shaft and 2 mm to either side; all three drawn in
// the arrow's pen and mode.
class tarrow : public tline {
public:
    tarrow();
    tarrow(float xs_in, float ys_in, float xe_in, float ye_in, int16_t color_in, int32_t mode_in);

    void plot() override;
};

// A box with the opposite corners p1 and p2.
class tbox : public tline {
public:
    tbox();
    tbox(float xs_in, float ys_in, float xe_in, float ye_in, int16_t color_in, int32_t mode_in);

    // Filled in the colour of the box's pen (of actual_pen when the box's pen does not exist) and
    // outlined in it; mode 2 adds the four edges in pen 1.
    void plot() override;
    // As plot with a pen and fill of (r, g, b); components outside 0 to 255 draw nothing.
    void plot_rgb(int32_t r, int32_t g, int32_t b) override;
    // As plot with a one-pixel pen and fill of the colour (a system colour is resolved first).
    void plot_color(color_ref this_color);
    // The four edges from the corner p1 up, along the top, down and back, solid in the box's pen.
    void fast_plot() override;
    // Distance from the nearest edge.
    float distance(const tpoint& p) const override;
    // p strictly inside: on an edge is outside.
    virtual bool inside(const tpoint& p) const;

protected:
    // The edges left, top, right, bottom (for p1 at the bottom left) as solid lines of the pen.
    void draw_edges(int16_t pen) const;

private:
    void fill(color_ref fill_color, const logical_brush& brush_afterwards);
};

// The corners (x, y) and (x + x_size, y + y_size). Mode 2 draws two axis arrows from p1, up and
// right, 8 % beyond the box; every other mode the four edges in the box's colour.
class tframe_box : public tbox {
public:
    tframe_box();
    tframe_box(float x_in, float y_in, float x_size_in, float y_size_in, int16_t color_in, int32_t mode_in);

    void plot() override;
};

// A box shaded by a value given at its corners (y1 at (p1.x, p1.y), y2 at (p2.x, p1.y), y3 at
// (p1.x, p2.y), y4 at (p2.x, p2.y)), interpolated over cells of about 1 mm and mapped linearly from
// z_min..z_max onto the colours color_low..color_high; values beyond the range take the end colours.
class tgrayscale_box : public tbox {
public:
    float y1 = 0;
    float y2 = 0;
    float y3 = 0;
    float y4 = 0;
    float z_min = 0;
    float z_max = 1;
    color_ref color_low = 0;
    color_ref color_high = 0xFFFFFF;

    tgrayscale_box();
    tgrayscale_box(float xs_in, float ys_in, float xe_in, float ye_in, float y1_in, float y2_in, float y3_in,
                   float y4_in, color_ref color_low_in, color_ref color_high_in, float z_min_in, float z_max_in);

    void plot() override;
    void Store(QIODevice& stream) const override;
    void load(QIODevice& stream) override;
};

// A text at (x, y), `height` page millimetres high, turned by `angle` degrees counter-clockwise about
// (x, y). x_justify -1 starts the text at x, 0 centres it, 1 ends it there; y_justify -1 puts the
// baseline at y, 0 half the height below, 1 the whole height below. With control characters on
// (vector_text_control_chars_on), "^" and "_" switch to superscript and subscript at 0.7 of the
// size, raised by 0.45 and lowered by 0.3 of the height, and "|" switches to the symbol font.
class tvector_text : public tpoint {
public:
    QString text;
    float height = 0;
    float angle = 0;
    int32_t x_justify = -1;
    int32_t y_justify = -1;

    tvector_text();
    tvector_text(float x_in, float y_in, uint8_t color_in, const QString& text_in, float height_in, float angle_in,
                 int32_t x_justify_in, int32_t y_justify_in);

    // In the colour of pen `color`; a pen number outside 0 to 16 draws nothing.
    void plot() override;
    // 0 within 2 mm of the text's box, else 4.
    float distance(const tpoint& p) const override;
    // The text is a stream string from generation 3.2 on; below it a 4-byte field without the
    // characters, so a text read from such a stream is empty.
    void Store(QIODevice& stream) const override;
    void load(QIODevice& stream) override;
    // Page width in millimetres of teststring at this text's height, its control characters always
    // interpreted; measured on measure_textextent_dc (without one, as on a pixel-exact picture).
    float width(const QString& teststring) const;
};

// ---- Vector arithmetic on points (colours are carried, not used; copy_point is in colours_and_text.h) ----

float length_of_vector(const tpoint& a, const tpoint& b);
// r := f p, in the colour of p.
void mult_vector(float f, const tpoint& p, tpoint& r);
// r := a + b and r := a - b, in the colour of a.
void sum(const tpoint& a, const tpoint& b, tpoint& r);
void difference(const tpoint& a, const tpoint& b, tpoint& r);
// The scalar product.
float prod(const tpoint& a, const tpoint& b);
// r := (-p.y, p.x); r may be p itself.
void perpendic(const tpoint& p, tpoint& r);
// Whether the segments p1-p2 and p3-p4 cross or touch, with r the crossing; (0, 0) and false when they
// do not or are parallel.
bool intersect(const tpoint& p1, const tpoint& p2, const tpoint& p3, const tpoint& p4, tpoint& r);
