#pragma once

// The layouts of a number item of an operator page: the value alone, or a row of columns
// (horizontal) or a column of lines (vertical) with name, value, target, deviation in percent and
// pane, and for every layout with several parts its caption twin (the negative mode) that writes
// the column or line titles where the twin writes its parts. One table drives one routine.

#include "frontend/operator_page_data.h"

#include <QString>

#include <cstdint>

class drawing_target;

// What the number drawing has found for one item; the font and colour are already set on the canvas.
struct number_item_values {
    text_info info;
    // Already translated for display.
    QString name;
    bool found = false;
    float value = 0.0f;
    // The value with the item's decimals, trimmed, or "---".
    QString value_string;
    float target = 0.0f;
    QString pane_id;
    // The image in pixels.
    int32_t width = 0;
    int32_t height = 0;
};

// Whether the display mode is one of the layouts.
bool is_number_layout(int32_t display_mode);
// Draws the item in the layout of the display mode; a mode that is none draws nothing.
void draw_number_layout(drawing_target& canvas, int32_t display_mode, const number_item_values& item);
