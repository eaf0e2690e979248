/*
 * Checks the conversions between data values, page millimetres and device pixels, and the pens,
 * dash patterns and fonts that drawing starts with. The conversions and pens work on process-wide
 * globals: page size, pixel size and offset, the pen table and the current pen. The fixture resets
 * these around each test and makes a recording target the current device, so that pen selections
 * can be read back from its log. Tests change the globals directly and then call the functions
 * under test.
 */
#include "foundation/plot/page_transform.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace page_transform_cases {

class PageTransform : public testing::Test {
protected:
    void SetUp() override
    {
        // The expectations below assume the start state of 500 by 300 pixels for a page of 297 by
        // 210 mm, so values left by an earlier test must go first.
        initialize_drawing_globals();
        current_dc = &target;
    }
    void TearDown() override
    {
        // The target is a member and dies with the fixture, so the global pointer must be cleared
        // before that.
        current_dc = nullptr;
        initialize_drawing_globals();
    }

    // The log may hold other primitives as well; pen selections are picked out by their kind.
    std::vector<recorded_primitive> pens() const { return target.entries(recorded_primitive::kind::pen); }

    recording_drawing_target target;
};

// A negative decimals value makes the axis logarithmic, so the default of 2 gives a linear one.
void set_axis(axis_object& a, float data_min, float data_max, float offset, float len, int16_t decimals = 2)
{
    a.data_min = data_min;
    a.data_max = data_max;
    a.offset = offset;
    a.len = len;
    a.decimals = decimals;
}


TEST_F(PageTransform, StartPageMapsOntoTheStartDevice)
{
    struct row {
        float x_mm, y_mm, px, py;
    };
    // Page y grows upwards and device y downwards: 0 mm lies on pixel 300 and 210 mm on pixel 0.
    // The values are chosen to hit whole pixels, because the way back takes integers.
    const row rows[] = {{0, 0, 0, 300}, {297, 210, 500, 0}, {148.5f, 105, 250, 150}, {297, 0, 500, 300}};
    for (const row& r : rows) {
        EXPECT_FLOAT_EQ(xs(r.x_mm), r.px) << r.x_mm;
        EXPECT_FLOAT_EQ(ys(r.y_mm), r.py) << r.y_mm;
        EXPECT_FLOAT_EQ(xmm(int32_t(r.px)), r.x_mm);
        EXPECT_FLOAT_EQ(ymm(int32_t(r.py)), r.y_mm);
    }

    // A page drawn into a part of a larger device.
    pixel_offset_x = 40;
    pixel_offset_y = 10;
    // Ten pixels per millimetre now: x is 40 + 100 * 10 = 1040, and y is 10 + (210 - 200) * 10 =
    // 110, counted from the top of the page.
    pixel_maxx = 2970;
    pixel_maxy = 2100;
    EXPECT_FLOAT_EQ(xs(100), 1040);
    EXPECT_FLOAT_EQ(ys(200), 110);
    EXPECT_FLOAT_EQ(xmm(1040), 100);
    EXPECT_FLOAT_EQ(ymm(110), 200);
}

TEST_F(PageTransform, DataMapsThroughLinearAndLogarithmicAxes)
{
    xy_plotparameter_object p;
    set_axis(p.x_axis, 400, 800, 30, 200);
    set_axis(p.y_axis, 1, 1000, 20, 90, -1);

    float x_mm = 0, y_mm = 0;
    // x is a quarter of the way from 400 to 800, so 30 + 0.25 * 200 = 80 mm.
    world_to_mm(500, 10, p, x_mm, y_mm);
    EXPECT_FLOAT_EQ(x_mm, 80);
    EXPECT_FLOAT_EQ(y_mm, 50);  // one decade of three on 90 mm, from 20 mm
    world_to_mm(800, 1000, p, x_mm, y_mm);
    EXPECT_FLOAT_EQ(x_mm, 230);
    EXPECT_FLOAT_EQ(y_mm, 110);

    float x = 0, y = 0;
    mm_to_world(80, 50, p, x, y);
    EXPECT_FLOAT_EQ(x, 500);
    EXPECT_FLOAT_EQ(y, 10);

    // An axis running backwards.
    set_axis(p.x_axis, 800, 400, 30, 200);
    // From 800 down to 400, the value 500 lies at (500 - 800) / (400 - 800) = 0.75 of the length:
    // 30 + 150 = 180 mm.
    world_to_mm(500, 10, p, x_mm, y_mm);
    EXPECT_FLOAT_EQ(x_mm, 180);
    mm_to_world(180, 80, p, x, y);
    EXPECT_FLOAT_EQ(x, 500);
    // 80 mm is 60 of 90 mm, or two of three decades. Raising 10 to that power costs some float
    // precision, hence the tolerance.
    EXPECT_NEAR(y, 100, 1e-4);
}

TEST_F(PageTransform, WorldToScreenRoundsAndMarksPointsOutOfRange)
{
    xy_plotparameter_object p;
    // One data unit is one millimetre on both axes, so the pixel values below follow from the page
    // mapping alone.
    set_axis(p.x_axis, 0, 297, 0, 297);
    set_axis(p.y_axis, 0, 210, 0, 210);

    int32_t px = 0, py = 0;
    world_to_screen(297, 210, p, px, py);
    EXPECT_EQ(px, 500);
    EXPECT_EQ(py, 0);
    world_to_screen(0, 0, p, px, py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 300);

    struct row {
        float x, y;
        int32_t px, py;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each coordinate is judged by itself: a point too far right still gets its proper y, and 105
    // mm is pixel 150. The limit belongs to the outside, since 19008 * 500 / 297 = 32000 is
    // already marked, while 18000 gives 30303 and passes.
    const row rows[] = {
        {1e6f, 105, outside_drawable_range, 150},
        {148.5f, -1e6f, 250, outside_drawable_range},
        {-1e6f, 1e6f, outside_drawable_range, outside_drawable_range},
        {nan, 105, outside_drawable_range, 150},
        {19008, 105, outside_drawable_range, 150},  // device x 32000
        {-19008, 105, outside_drawable_range, 150},
        {18000, 105, 30303, 150},
    };
    for (const row& r : rows) {
        world_to_screen(r.x, r.y, p, px, py);
        EXPECT_EQ(px, r.px) << r.x;
        EXPECT_EQ(py, r.py) << r.y;
    }

    // Halves go to the even neighbour.
    pagewidth = 200;
    pixel_maxx = 100;
    set_axis(p.x_axis, 0, 200, 0, 200);
    for (const auto& [x, expected] : {std::pair{5.0f, 2}, std::pair{7.0f, 4}, std::pair{9.0f, 4}, std::pair{-5.0f, -2}}) {
        world_to_screen(x, 105, p, px, py);
        EXPECT_EQ(px, expected) << x;
    }

    // A logarithmic limit of 0 gives no number, never a crash.
    set_axis(p.x_axis, 0, 100, 0, 100, -1);
    world_to_screen(10, 105, p, px, py);
    // The result is marked in the same way as the NaN row above.
    EXPECT_EQ(px, outside_drawable_range);
}

TEST_F(PageTransform, ScreenToWorldInvertsWorldToScreen)
{
    xy_plotparameter_object p;
    set_axis(p.x_axis, 300, 2500, 25, 250);
    set_axis(p.y_axis, 0.01f, 100, 20, 170, -2);
    pixel_maxx = 1000;
    pixel_maxy = 700;
    pixel_offset_x = 7;
    pixel_offset_y = 3;

    int32_t px = 0, py = 0;
    world_to_screen(1000, 1, p, px, py);
    float x = 0, y = 0;
    screen_to_world(px, py, p, x, y);
    // Within one pixel of the point.
    EXPECT_NEAR(x, 1000, 2200.0 / (250 * 1000 / 297.0));
    // On the logarithmic axis a pixel is a constant step in decades, not in y, so the error is
    // measured in log10: four decades on about 567 pixels.
    EXPECT_NEAR(std::log10(y), 0, 4.0 / (170 * 700 / 210.0));
}

TEST_F(PageTransform, DefaultPenTable)
{
    struct row {
        uint32_t style;
        int32_t width;
        color_ref color;
    };
    // Entry 0 is the null pen, 1 to 8 are 60 wide and 9 to 16 are 40 wide. Colours keep red in the
    // lowest byte, so 0x0000FF is red. The loop below runs over the size of pen_info, so a larger
    // pen table needs more rows here.
    const row expected[] = {
        {ps_null, 1, 0x000000},  {ps_solid, 60, 0x000000}, {ps_solid, 60, 0x0000FF}, {ps_solid, 60, 0x00FF00},
        {ps_solid, 60, 0xFF0000}, {ps_solid, 60, 0x00FFFF}, {ps_solid, 60, 0xFFFF00}, {ps_solid, 60, 0xC8C8C8},
        {ps_solid, 60, 0xFFFFFF}, {ps_solid, 40, 0x000000}, {ps_solid, 40, 0xC0C0C0}, {ps_solid, 40, 0x00FF00},
        {ps_solid, 40, 0xFF0000}, {ps_solid, 40, 0x00FFFF}, {ps_solid, 40, 0xFFFF00}, {ps_solid, 40, 0xC8C8C8},
        {ps_solid, 40, 0xFFFFFF},
    };
    // Spoils one entry first, to show that the defaults overwrite what is there.
    pen_info[3].color = 0x123456;
    set_default_pen_values();
    for (size_t n = 0; n < pen_info.size(); ++n) {
        EXPECT_EQ(pen_info[n].style, expected[n].style) << n;
        EXPECT_EQ(pen_info[n].width_x, expected[n].width) << n;
        EXPECT_EQ(pen_info[n].color, expected[n].color) << n;
    }
    EXPECT_EQ(actual_pen, 1);
    // The current pen is not a copy of entry 1: its number is 1, but it is green and 10 wide.
    EXPECT_EQ(current_pen, (logical_pen{ps_solid, 10, 0, 0x00FF00}));
    EXPECT_EQ(current_pen_backup, current_pen);
}

// Table widths are hundredths of a millimetre. Selecting a pen divides by the millimetres per
// pixel, pagewidth / pixel_maxx, and rounds, with one pixel as the least width.
TEST_F(PageTransform, PensKeepTheirPageWidthOnEveryDevice)
{
    struct row {
        int32_t pixels;
        int32_t pen;
        int32_t width;
    };
    const row rows[] = {
        {500, 1, 1},    // 60 / 0.594 / 100 = 1.01
        {5000, 1, 10},  // 10.1
        {5000, 9, 7},   // 40 / 0.0594 / 100 = 6.73
        {100, 1, 1},    // 0.2 rounds to 0, drawn one pixel wide
        {2475, 1, 5},   // exactly 5.0
        {500, 0, 1},
    };
    for (const row& r : rows) {
        pixel_maxx = r.pixels;
        // Without this the pens of earlier rows would stay in the log and the count of one would
        // fail.
        target.clear();
        select_pen(r.pen);
        EXPECT_EQ(actual_pen, r.pen);
        EXPECT_EQ(current_pen.width_x, r.width) << r.pixels << " " << r.pen;
        ASSERT_EQ(pens().size(), 1u);
        EXPECT_EQ(pens().front().pen, current_pen);
        EXPECT_EQ(pens().front().pen.color, pen_info[size_t(r.pen)].color);
        EXPECT_EQ(pens().front().pen.style, pen_info[size_t(r.pen)].style);
    }

    // A width of 0 in the table is raised to one pixel as well.
    pen_info[4].width_x = 0;
    select_pen(4);
    EXPECT_EQ(current_pen.width_x, 1);
}

TEST_F(PageTransform, PenNumbersOutsideTheTableAreIgnored)
{
    pixel_maxx = 5000;
    select_pen(2);
    const logical_pen before = current_pen;
    target.clear();
    // The table ends at 16, so 17 is the first number past it. A refused number changes neither
    // the globals nor the device.
    for (int32_t n : {17, -1, 1000}) {
        select_pen(n);
        EXPECT_EQ(actual_pen, 2) << n;
        EXPECT_EQ(current_pen, before);
        EXPECT_EQ(current_pen_backup, before);
    }
    EXPECT_TRUE(target.log.empty());
}

TEST_F(PageTransform, PensOfAGivenColourLeaveTheSelectedPenNumber)
{
    pixel_maxx = 5000;
    select_pen(3);
    target.clear();

    SELECT_PEN_rgb(10, 20, 30);
    EXPECT_EQ(actual_pen, 3);
    // At this resolution the pen stays 10 pixels wide, whereas select_pen_color below gives a
    // width of one pixel.
    EXPECT_EQ(current_pen, (logical_pen{ps_solid, 10, 0, 10 + 256 * 20 + 65536 * 30}));

    select_pen_color(0x00ABCDEF);
    EXPECT_EQ(actual_pen, 3);
    EXPECT_EQ(current_pen, (logical_pen{ps_solid, 1, 0, 0x00ABCDEF}));
    ASSERT_EQ(pens().size(), 2u);
    EXPECT_EQ(pens().back().pen, current_pen);

    // Components beyond a byte and system colour constants leave the pen as it is.
    target.clear();
    SELECT_PEN_rgb(256, 0, 0);
    SELECT_PEN_rgb(0, -1, 0);
    select_pen_color(-16777201);
    EXPECT_EQ(current_pen, (logical_pen{ps_solid, 1, 0, 0x00ABCDEF}));
    EXPECT_TRUE(target.log.empty());
}

TEST_F(PageTransform, PensWithoutATargetOnlyChangeTheGlobals)
{
    // Selecting must work before any device is set: the number and colour change although there is
    // nothing to send the pen to.
    current_dc = nullptr;
    select_pen(2);
    EXPECT_EQ(actual_pen, 2);
    EXPECT_EQ(current_pen.color, 0x0000FFu);
}

TEST_F(PageTransform, DashPatternsAndFontsStartAsDocumented)
{
    struct row {
        int32_t mode;
        int32_t count;
        std::array<float, 4> lengths;
    };
    const row rows[] = {
        {2, 2, {0.2f, 2}},    {3, 2, {2, 1}},       {4, 4, {3, 1, 0.05f, 1}}, {5, 4, {3, 1, 1, 1}},
        {6, 2, {0.05f, 4}},   {7, 2, {4, 2}},       {8, 4, {6, 2, 0.05f, 2}}, {9, 4, {6, 2, 2, 2}},
    };
    // Dirties the dash table and the dash state, so the checks prove a reset and not just
    // untouched start values.
    line_mode_def[5].lengths[0] = 99;
    line_mode_left = 3;
    line_mode_last = 1;
    initialize_drawing_globals();
    for (const row& r : rows) {
        EXPECT_EQ(line_mode_def[r.mode].count, r.count) << r.mode;
        // All four lengths are compared, so the ones beyond count must be 0 too.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(line_mode_def[r.mode].lengths[i], r.lengths[i]) << r.mode << " " << i;
    }
    EXPECT_EQ(line_mode_left, 0);
    EXPECT_EQ(line_mode_last, 0);
    // Dash patterns exist for modes 2 to 9. Indexing on either side throws, so callers with other
    // modes ask contains first.
    EXPECT_FALSE(line_mode_table::contains(1));
    EXPECT_THROW(line_mode_def[1], std::out_of_range);
    EXPECT_THROW(line_mode_def[10], std::out_of_range);

    EXPECT_EQ(font_string, "Times New Roman");
    EXPECT_EQ(font_info.height, 15);
    EXPECT_EQ(font_info.weight, 400);
    EXPECT_EQ(font_info.clip_precision, 2);
    EXPECT_EQ(font_info.pitch_and_family, 2);
    EXPECT_EQ(font_info.width, 0);
    EXPECT_EQ(font_info.escapement, 0);
    EXPECT_EQ(font_info.face_name, font_string);
    EXPECT_EQ(large_font.height, 120);
    EXPECT_EQ(large_font.width, 40);
    EXPECT_EQ(large_font.pitch_and_family, 0x10);
    EXPECT_EQ(medium_font.face_name, "Medium_font");
    EXPECT_EQ(current_font.height, 15);
    EXPECT_EQ(paint_mode, 10);
    EXPECT_EQ(pagewidth, 297);
    EXPECT_EQ(pageheight, 210);
}

TEST_F(PageTransform, WarningCutsTextAndCaption)
{
    const QString text = QString(100, QLatin1Char('a'));
    warning(text, "Caption");
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    // Of 100 characters the first 79 arrive; the short caption comes through whole.
    EXPECT_EQ(scripted_dialogs().log.front().text, text.left(79));
    EXPECT_EQ(scripted_dialogs().log.front().caption, "Caption");
}

}  // namespace page_transform_cases
