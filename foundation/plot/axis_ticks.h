#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class axis_object;
class xy_plotparameter_object;

// Ticks and labels of the axes of a 2-D plot: the spacing of the ticks, the decimals of the labels,
// the first tick, and the drawing of the x axis and the y axis (ticks, labels and caption, linear
// and logarithmic) in page millimetres on current_dc.
//
// An axis whose data_max lies below its data_min runs backwards: its ticks are walked from data_min
// towards data_max all the same, and spacings are magnitudes.

// The cell height in device pixels below which a text cannot be read.
inline constexpr int32_t least_readable_text_cell = 7;
// The letter height in page millimetres, raised where the current pixel area would draw its text
// cell (5/3 of the letters) lower than least_readable_text_cell, so that a small graph keeps
// readable labels.
float readable_letter_height(float height);

// The first tick of an axis: the integer part of min / tick_length, times tick_length, moved one
// tick towards max when that lies outside the axis.
float find_first_tick(float min, float max, float tick_length);

// True when the text contains none of the digits 1 to 9.
bool string_zero(const QString& test);

// The fewest decimals (from 0) with which the labels of every two neighbouring ticks differ and are
// not both zero. An axis too short for two ticks gets 0.
uint8_t find_decimals(float min, float max, float tick, float factor);

// A round tick spacing (1, 2 or 5 times a power of ten) whose labels, letter_height millimetres high,
// leave room between them on an axis of len millimetres; decimals becomes the label decimals for it
// (a logarithmic axis, negative decimals, keeps its decimals and measures no labels). A range below
// 1e-6 counts as 1. `vertical` does not change the result.
float find_tick_length(float min, float max, float factor, float offset, float len, float letter_height,
                       bool vertical, int16_t& decimals);

// A spacing of a power of ten, halved when fewer than five ticks result; no label is measured.
float find_tick_length_simple(float min, float max);

// The label of a linear axis at the data value t: t / factor with `decimals` decimals, without
// blanks, and without the "-" of a label that shows zero. A factor of 0 counts as 1.
QString tick_label(float t, float factor, int32_t decimals);

// The label of a logarithmic axis at 10^k: "10^k^", the exponent raised by the vector text.
QString decade_label(int32_t k);

// The caption of an axis: its translated text, with the translated unit (and the power of ten of a
// unit factor on a linear axis) in brackets when there is a unit.
QString axis_caption(const axis_object& axis);

// One tick of an axis: where it lies along the axis (page millimetres) and its label.
struct axis_tick {
    float position = 0;
    QString label;
};

// The ticks of an axis by its limits, spacing and decimals: every spacing from the first tick to the
// end of a linear axis, every decade of a logarithmic one (both up to 1e-5 of the axis range beyond
// its end). Ticks whose position is not a number are left out, and so are all ticks of a
// logarithmic axis with a limit that is not positive. A linear axis has room for one tick per half
// millimetre of its length and one more: a spacing too small for that ends the ticks there.
std::vector<axis_tick> axis_ticks(const axis_object& axis);

// Where the grid lines of an axis lie (page millimetres along the axis): on a linear axis at the
// ticks strictly inside it (none on either end of the frame; as many as it has room for ticks), on a logarithmic axis at every
// m * 10^k (m = 1 to 9) from data_min to data_max. None for a logarithmic axis with a limit that is
// not positive.
std::vector<float> grid_line_positions(const axis_object& axis);

// The axes of a graph, drawn after the renderer has prepared the plot parameters. Nothing is drawn
// for an axis whose letter_height is not above 0. The x axis: ticks below the frame, labels and
// caption under them, in pen_frame. The y axis: in frame mode 10 on the right of the frame in
// pen_data (a second y axis over an existing graph), otherwise on the left in pen_frame, with the
// caption turned upwards.
void plot_x_axis(const xy_plotparameter_object& plot_para);
void plot_y_axis(const xy_plotparameter_object& plot_para);
