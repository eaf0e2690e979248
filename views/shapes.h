#pragma once

// Drawing elements for illustrations and page backgrounds: a raised plateau, background gradients,
// an ellipse and a free polygon. They fill with brush_color and outline with pen_color of width
// pen_size as the rectangle does; only the polygon adds to the rectangle's stream.

#include "views/rectangle_views.h"

#include <QPolygon>

#include <cstdint>
#include <vector>

// The corners of a figure in floating pixels, each rounded to the nearest pixel. The figure is
// drawn only when every corner has a whole-pixel form, so that a value that failed or overflowed
// leaves out that one figure and the rest of the page is drawn.
class pixel_figure {
public:
    void add(long double x, long double y);
    // Filled with the brush, outlined with the pen.
    void draw_polygon(drawing_target& canvas) const;
    void draw_polyline(drawing_target& canvas) const;
    // A line from the first corner to the second.
    void draw_line(drawing_target& canvas) const;

private:
    QPolygon corners_;
    bool whole_ = true;
};

// A solid pen of that width (pixels) and colour.
logical_pen shape_pen(uint32_t pen_size, color_ref colour);
// The shape's fill colour as brush, its outline colour and width as pen.
void select_shape_colours(drawing_target& canvas, const rectangle& shape);

class plateau : public rectangle {
public:
    // Blue fill, black outline.
    plateau();

    // The colour dialog on the fill colour only.
    void edit() override;
    // While visible: the box raised out of the page, white left and top edges, a silver bottom and a
    // grey right edge, the fill colour inside.
    void draw(drawing_target& canvas) override;
};

class background : public rectangle {
public:
    // The whole page, grey 128 fill, white outline.
    background();

    static constexpr int32_t no_slices = 200;

    // While visible: no_slices bands from pen_color at the top to brush_color at the bottom, each
    // 4 pixels taller than its spacing so that neighbours overlap.
    void draw(drawing_target& canvas) override;

protected:
    // The colour of band k, blended from pen_color (band 0) to brush_color (the last band).
    color_ref slice_color(int32_t k) const;
    // The spacing of the bands across an extent of that many pixels.
    static int32_t slice_thickness(float extent);
    // While visible, the bands down the frame, or across it from left to right.
    void draw_slices(drawing_target& canvas, bool left_to_right) const;
};

class color_gradient_vertical : public background {
public:
    // Named after its kind, 0, 0, 5000 x 5000.
    color_gradient_vertical();
};

class color_gradient_horizontal : public background {
public:
    // Named after its kind, 0, 0, 5000 x 5000.
    color_gradient_horizontal();

    // The bands of the background from left to right.
    void draw(drawing_target& canvas) override;
};

class ellipse : public rectangle {
public:
    // Grey 128 fill, black outline.
    ellipse();

    // While visible, the ellipse inscribed in the frame.
    void draw(drawing_target& canvas) override;
};

class polygon : public rectangle {
public:
    // Grey 128 fill, black outline; the corners as given below.
    polygon();

    // Corner coordinates in 1/10000 of the frame's width and height; n of each.
    int32_t n = 4;
    std::vector<int32_t> x_a{0, 0, 10000, 10000};
    std::vector<int32_t> y_a{5000, 10000, 0, 5000};

    // The rectangle's stream, then n and the n corners (x, y).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Asks whether to read the corners from the workbook; on Yes reads them, then the colours.
    void edit() override;
    // While visible and with three corners or more, one filled polygon.
    void draw(drawing_target& canvas) override;

    // The corners from the engine-wide workbook: x from the selected cell downwards until the first
    // empty cell, y from the column beside. Two corners or fewer, or no workbook, change nothing
    // (false).
    bool read_points_from_workbook();
};
