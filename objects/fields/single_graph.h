#pragma once

// A field with one graph goes through the navigation of the complex fields (complex_field_view.h):
// its graph takes the real graph's place, and the imaginary graph is a scratch copy without a
// right axis, which therefore never moves along and is never read.

#include "foundation/plot/xy_plotparameter_object.h"
#include "objects/fields/complex_field_view.h"

struct single_graph {
    explicit single_graph(xy_plotparameter_object& graph) : graphs{graph, unused} {}
    single_graph(const single_graph&) = delete;
    single_graph& operator=(const single_graph&) = delete;

    xy_plotparameter_object unused;
    complex_graphs graphs;
};
