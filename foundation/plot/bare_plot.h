#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

class xy_plotparameter_object;

// The renderer of x-y graphs: bare_plot draws one graph onto current_dc (page_transform.h) from
// value arrays and plot parameters; plot_symbol draws the symbols of its point modes and
// draw_legend a legend box for graphs of several data sets. All positions are page millimetres.
//
// Line modes (plot parameters' line_mode): below 1 nothing (only the frame); 1 solid; 2 to 9 the
// dash patterns of the vector line modes 2 to 9; 10 nothing; 11 circles; 12 filled squares;
// 13 diamonds; 14 triangles; 15 bars to the baseline; 16 dots; 17 thin lines to the baseline;
// 18 shaded balls; 19 small dots; 20 to 1000 nothing; above 1000 an arrow along the last segment.
//
// Frame modes: below 0 nothing at all; 0 only the data (into the frame of an earlier call);
// 1 rectangle; 2 two axis arrows; 3 x and y grid; 4 x grid; 5 y grid; 6 zero lines x = 0 and y = 0;
// 7 zero line x = 0; 8 zero line y = 0; 9 background in the colour of pen_grid; 10 only a second
// y axis on the right in pen_data; 13 to 18 as 3 to 8 in pen_frame over a background in the colour
// of pen_grid; 99 limits from the data, then as 3; any other a rectangle. Where paint_mode is 0 the
// axis rectangle is first cleared to white (not in mode 9).

// Draws the graph of the first no_points values. Equidistant data place point i at
// data_xmin + (data_xmax - data_xmin) * i / (no_points - 1) (a single point at data_xmin) and read
// no datax. The plot parameters change through frame mode 99 (limits, frame mode 3), automatic ticks
// (tick_length, decimals) and the translated texts (set to the texts when use_translations is off).
// A logarithmic axis with a limit that is not positive shows "Check x-axis! Limits must be positive
// for logarithmic scaling!" (or the y-axis message) and is drawn without ticks and grid. Points that
// are not numbers break the line; no_points beyond the arrays counts as their length.
void bare_plot(std::span<const float> datax, std::span<const float> datay, bool equidistant, float data_xmin,
               float data_xmax, int32_t no_points, xy_plotparameter_object& plot_para);

// One symbol of line mode 11 to 19 at (x_mm, y_mm) in pen `color`, of radius `size`; bars and thin
// lines (15, 17) reach down or up to the page y par1. bkcolor, par2 and par3 are not used.
void plot_symbol(float x_mm, float y_mm, int16_t mode, int16_t color, int16_t bkcolor, float size, float par1,
                 float par2, float par3);

inline constexpr size_t legend_entries = 51;

// Where and how a legend is drawn, in whole page millimetres: the top left corner, the letter height,
// the mode (below 11 white box with a frame, below 21 white box, the last digit the text columns),
// the width; decimals are kept for the owner; one on/off byte per entry (the first 50 count).
struct legend_plotparameter {
    int32_t top = 0;
    int32_t left = 0;
    int32_t height = 0;
    int32_t mode = 0;
    int32_t width = 0;
    int32_t decimals = 0;
    std::array<uint8_t, legend_entries> active{};
};

// The legend of the first k entries, k being the number of set flags: per entry its name (nl), its
// parameter text (pl) and a sample of its line mode (ml) in its pen (cl); texts in legend_pen.
// Line modes up to 9 show a 15 mm line, higher ones their symbol.
void draw_legend(const legend_plotparameter& plot_para, const std::array<QString, legend_entries>& nl,
                 const std::array<QString, legend_entries>& pl, const std::array<int16_t, legend_entries>& cl,
                 const std::array<int16_t, legend_entries>& ml, int32_t legend_pen);
