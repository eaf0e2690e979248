#pragma once

// The plain filled box of a view page, base of the coloured shapes and grids, and the box whose
// fill colour shows a number: a formula's value placed between a minimum and a maximum blends the
// outline colour (at or below the minimum) into the fill colour (at or above the maximum).

#include "views/generic_view.h"

class rectangle : public generic_view {
public:
    // White fill, black outline one pixel wide; name and frame as the base gives them.
    rectangle();

    color_ref brush_color = rgb_color(255, 255, 255);
    color_ref pen_color = rgb_color(0, 0, 0);
    // Pixels.
    uint32_t pen_size = 1;

    // The base stream, then the fill colour, the outline colour and the outline width.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The colour dialog on the fill colour; after OK the one on the outline colour.
    void edit() override;
    // While visible, the frame in the fill and outline colours.
    void draw(drawing_target& canvas) override;

protected:
    // The frame filled with that colour, outlined in pen_color of width pen_size.
    void draw_frame(drawing_target& canvas, color_ref fill) const;
};

class value_to_color : public rectangle {
public:
    // Range 0 to 1, formula "of(1)"; needs generation 5.02.
    value_to_color();

    float min = 0.0f;
    float max = 1.0f;
    QString function_string = QStringLiteral("of(1)");

    // The rectangle's stream, then the range and the formula.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The colours, the minimum, the maximum (an answer that is no number keeps the limit, with a
    // message), then the formula.
    void edit() override;
    // While visible, the frame in the blended colour.
    void draw(drawing_target& canvas) override;
    // The fill colour the formula's value gives (all formula variables 0; a formula that fails
    // counts as 1e3000). Equal limits give the outline colour.
    color_ref blended_color() const;
};
