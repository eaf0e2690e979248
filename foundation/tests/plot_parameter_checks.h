/*
 * Checks two plot parameter objects for equality with non-fatal expectations, so one run can
 * report several differing fields, and expect_same hands both axes on to expect_same_axis.
 */
#pragma once

// Field-by-field comparison of plot parameters, so that a failure names the field that differs.

#include "foundation/plot/xy_plotparameter_object.h"

#include <gtest/gtest.h>

// Floats must match exactly, without tolerance, so a NaN field fails even against itself.
inline void expect_same_axis(const axis_object& a, const axis_object& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.decimals, b.decimals);
    EXPECT_EQ(a.data_min, b.data_min);
    EXPECT_EQ(a.data_max, b.data_max);
    EXPECT_EQ(a.tick_length, b.tick_length);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.len, b.len);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.unit_str, b.unit_str);
    EXPECT_EQ(a.factor, b.factor);
    EXPECT_EQ(a.letter_height, b.letter_height);
}

// The translated texts are not compared: objects that differ only in them count as the same.
inline void expect_same(const xy_plotparameter_object& a, const xy_plotparameter_object& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.title_height, b.title_height);
    EXPECT_EQ(a.frame_mode, b.frame_mode);
    EXPECT_EQ(a.line_mode, b.line_mode);
    EXPECT_EQ(a.grid_line_mode, b.grid_line_mode);
    EXPECT_EQ(a.pen_data, b.pen_data);
    EXPECT_EQ(a.pen_frame, b.pen_frame);
    EXPECT_EQ(a.pen_grid, b.pen_grid);
    EXPECT_EQ(a.filename, b.filename);
    expect_same_axis(a.x_axis, b.x_axis);
    expect_same_axis(a.y_axis, b.y_axis);
}
