#pragma once

// A field with one graph goes through the navigation of the complex fields (complex_field_view.h):
// its graph takes the real graph's place, and the imaginary graph is a scratch copy without a
// right axis, which therefore never moves along and is never read.

#include "foundation/plot/xy_plotparameter_object.h"
#include "objects/fields/complex_field_view.h"

#include <Qt>

#include <cstdint>

struct single_graph {
    explicit single_graph(xy_plotparameter_object& graph) : graphs{graph, unused} {}
    single_graph(const single_graph&) = delete;
    single_graph& operator=(const single_graph&) = delete;

    xy_plotparameter_object unused;
    complex_graphs graphs;
};

// The Ctrl-click of a one-graph field at a pixel of its last drawing: inside both axis ranges the
// graph zooms about the point and the field redraws; outside them zooming in edits the plot
// parameters (then redraws) and zooming out toggles direct_plot_on_paint. Without Ctrl nothing
// happens.
template <class Field>
void mouse_zoom_single_graph(Field& field, int32_t x, int32_t y, Qt::KeyboardModifiers shift, bool zoom_in)
{
    const mouse_zoom_place place =
        mouse_zoom_complex_graphs(single_graph(field.plotpara).graphs, x, y, shift, zoom_in);
    if (place == mouse_zoom_place::no_ctrl)
        return;
    if (place == mouse_zoom_place::outside) {
        if (!zoom_in) {
            field.direct_plot_on_paint = !field.direct_plot_on_paint;
            return;
        }
        field.edit_plotparameters();
    }
    field.redraw();
}
