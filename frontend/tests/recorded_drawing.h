#pragma once

// What the display tests look for in a recorded drawing.

#include "test_support/recording_drawing_target.h"

#include <QStringList>

#include <vector>

// The rectangles filled with the colour, in drawing order.
inline std::vector<recorded_primitive> filled_with(const recording_drawing_target& canvas, color_ref colour)
{
    std::vector<recorded_primitive> found;
    for (const recorded_primitive& r : canvas.entries(recorded_primitive::kind::rectangle))
        if (!r.brush.hollow && r.brush.color == colour)
            found.push_back(r);
    return found;
}

// Every text written, in drawing order.
inline QStringList texts(const recording_drawing_target& canvas)
{
    QStringList all;
    for (const recorded_primitive& t : canvas.entries(recorded_primitive::kind::text))
        all << t.text;
    return all;
}
