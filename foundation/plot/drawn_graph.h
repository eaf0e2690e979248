#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// What one call of bare_plot drew: the points that are numbers, and how many of them lie inside the
// axes' limits.
struct drawn_graph {
    QString title;  // the plot's title, else its y axis's text
    int32_t points = 0;
    int32_t inside = 0;
};

// Told of every graph bare_plot draws data of while set (the tests' layout check watches with it).
inline std::function<void(const drawn_graph&)> graph_drawn;
