#pragma once

#include "foundation/plot/page_transform.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "foundation/rounding.h"
#include "foundation/sprachen.h"
#include "test_support/recording_drawing_target.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// A page of 297 x 210 mm at 10 pixels per millimetre recorded by a recording target, which also
// measures the texts. Page (x, y) lies at device (10 x, 2100 - 10 y).
class plot_page_fixture : public testing::Test {
protected:
    recording_drawing_target target;

    void SetUp() override
    {
        initialize_drawing_globals();
        pixel_maxx = 2970;
        pixel_maxy = 2100;
        current_dc = &target;
        measure_textextent_dc = &target;
        use_translations = false;
    }

    void TearDown() override
    {
        current_dc = nullptr;
        measure_textextent_dc = nullptr;
        initialize_drawing_globals();
    }

    static int32_t px(float x_mm) { return round_to_int32(xs(x_mm)); }
    static int32_t py(float y_mm) { return round_to_int32(ys(y_mm)); }

    std::vector<recorded_primitive> recorded(recorded_primitive::kind what) const { return target.entries(what); }

    // Lines of some length (a dash pattern also draws lines of none).
    std::vector<recorded_primitive> visible_lines() const
    {
        std::vector<recorded_primitive> found;
        for (const recorded_primitive& line : recorded(recorded_primitive::kind::line))
            if (line.points[0] != line.points[1])
                found.push_back(line);
        return found;
    }

    // Every coordinate that reached the target lies on or near the page: none is the mark of a
    // coordinate that was not a number, none comes from an infinite or huge page position.
    void expect_only_drawable_coordinates() const
    {
        for (const recorded_primitive& entry : target.log)
            for (const QPoint& p : entry.points) {
                EXPECT_NE(p.x(), outside_drawable_range) << entry.describe().toStdString();
                EXPECT_NE(p.y(), outside_drawable_range) << entry.describe().toStdString();
                EXPECT_LT(std::abs(p.x()), 10 * pixel_maxx) << entry.describe().toStdString();
                EXPECT_LT(std::abs(p.y()), 10 * pixel_maxy) << entry.describe().toStdString();
            }
    }
};

namespace plot_page {

// An axis with the usual settings of a field: labels 3 mm high, unit factor 1, automatic ticks.
inline void set_axis(axis_object& axis, float min, float max, float offset, float len, int16_t decimals = 0)
{
    axis.data_min = min;
    axis.data_max = max;
    axis.offset = offset;
    axis.len = len;
    axis.decimals = decimals;
    axis.tick_length = 0;
    axis.factor = 1;
    axis.letter_height = 3;
}

// A graph on the page: x from 30 to 180 mm, y from 40 to 140 mm; frame and labels in pen 1, data
// in pen 2, grid in pen 10.
inline xy_plotparameter_object graph(float x_min, float x_max, float y_min, float y_max, int16_t frame_mode,
                                     int16_t line_mode)
{
    xy_plotparameter_object plot_para;
    set_axis(plot_para.x_axis, x_min, x_max, 30, 150);
    set_axis(plot_para.y_axis, y_min, y_max, 40, 100);
    plot_para.frame_mode = frame_mode;
    plot_para.line_mode = line_mode;
    plot_para.grid_line_mode = 1;
    plot_para.pen_data = 2;
    plot_para.pen_frame = 1;
    plot_para.pen_grid = 10;
    return plot_para;
}

}  // namespace plot_page
