/*
 * Checks how an axis gets its tick spacing, decimals, labels, caption and grid lines, and then how
 * the x and y axes are drawn from them. The first tests call the calculations directly with tables
 * of cases. The later ones build a graph with the fixture, draw it into a recording target and
 * compare the recorded lines and texts with positions worked out in millimetres. The recording
 * grows with each drawing call, so a test that draws more than once clears it or subtracts what
 * was there before.
 */
#include "foundation/plot/axis_ticks.h"
#include "foundation/plot/vector_graphics.h"
#include "foundation/tests/plot_page_fixture.h"
#include "test_support/placed_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace axis_ticks_cases {

using namespace plot_page;

class AxisTicks : public plot_page_fixture {};

TEST_F(AxisTicks, FirstTickLiesOnTheAxisInEitherDirection)
{
    struct tick_case {
        float min, max, tick, first;
    };
    // The first tick is the first multiple of the spacing met on the way from min to max: from 0.7
    // up in steps of 0.5 that is 1, from 2.7 down it is 2.5. A min that is itself a multiple is
    // its own first tick, also when the axis has no length, as in 3 to 3.
    const tick_case cases[] = {
        {0, 3, 0.5f, 0},         {0.7f, 3, 0.5f, 1},   {-0.7f, 3, 0.5f, -0.5f}, {-1.2f, 3, 1, -1},
        {2.7f, 0, 0.5f, 2.5f},   {-0.3f, -5, 1, -1},   {400, 700, 50, 400},     {3, 3, 1, 3},
    };
    for (const tick_case& c : cases)
        EXPECT_FLOAT_EQ(find_first_tick(c.min, c.max, c.tick), c.first) << c.min << " " << c.max << " " << c.tick;
}

TEST_F(AxisTicks, ZeroTextsHaveNoDigitFromOneToNine)
{
    // Signs and decimal points do not count, so the negative zero is a zero text too, and so is an
    // empty one.
    EXPECT_TRUE(string_zero(QStringLiteral("0.00")));
    EXPECT_TRUE(string_zero(QStringLiteral("-0.0")));
    EXPECT_TRUE(string_zero(QString()));
    EXPECT_FALSE(string_zero(QStringLiteral("0.01")));
    EXPECT_FALSE(string_zero(QStringLiteral("90")));
}

TEST_F(AxisTicks, DecimalsTellNeighbouringLabelsApart)
{
    struct decimals_case {
        float min, max, tick, factor;
        int expected;
    };
    // The expected number is the smallest at which neighbouring labels differ. From 0.1 in steps
    // of 0.02, one decimal would show 0.1 twice, two decimals show 0.10 and 0.12.
    const decimals_case cases[] = {
        {0.1f, 0.2f, 0.02f, 1, 2},    // 0.10, 0.12, ...
        {0, 10, 1, 1, 0},             //
        {0, 3, 0.5f, 1, 1},           //
        {0, 3000, 500, 1000, 1},      // the labels show thousands
        {-0.01f, 0.01f, 0.005f, 1, 3},  // at 2 decimals -0.005 and 0 both read zero
        {0, 1, 1, 1, 0},              // no pair of ticks to compare
        {1, 0, 0.2f, 1, 1},           // an axis that runs backwards
    };
    for (const decimals_case& c : cases)
        EXPECT_EQ(find_decimals(c.min, c.max, c.tick, c.factor), c.expected) << c.min << " " << c.max << " " << c.tick;
}

TEST_F(AxisTicks, DecimalsEndWhereSinglePrecisionCannotStepFurther)
{
    // 200 is below half the spacing of singles near 1e10: the ticks stop moving.
    EXPECT_LE(find_decimals(1e10f, 1e10f + 2048, 200, 1), 50);
    // Comparisons with NaN are false, so a limit that is not a number must end the search at once,
    // with no decimals.
    EXPECT_EQ(find_decimals(std::numeric_limits<float>::quiet_NaN(), 1, 0.1f, 1), 0);
}

TEST_F(AxisTicks, TickLengthIsRoundAndLeavesRoomForTheLabels)
{
    struct spacing_case {
        float min, max, factor, len, letter_height;
        float tick;
        int decimals;
    };
    // The spacing depends on the length of the axis and the height of the letters as well as on
    // the range: 0 to 1000 takes 500 on 20 mm but 200 on 80 mm.
    const spacing_case cases[] = {
        {0, 10, 1, 100, 3, 1, 0},         // ten ticks of 1 fit
        {0, 3, 1, 150, 3, 0.5f, 1},       // 1 gives three ticks, 0.5 six
        {0, 2, 1, 150, 3, 0.2f, 1},       // 0.5 still gives four ticks, so 0.2
        {0, 1000, 1, 20, 3, 500, 0},      // neither 100 nor 200 fit, 500 is taken untested
        {0, 1000, 1, 80, 3, 200, 0},      // 100 does not fit, 200 does
        {400, 700, 1, 150, 3, 50, 0},     //
        {0, 3000, 1000, 150, 3, 500, 1},  // labels 0.0 to 3.0
        {3, 0, 1, 150, 3, 0.5f, 1},       // backwards
        {5, 5, 1, 150, 3, 0.1f, 0},       // no range counts as 1
    };
    for (const spacing_case& c : cases) {
        // A value that none of the cases expects, so a call that left decimals alone would fail.
        int16_t decimals = 7;
        EXPECT_FLOAT_EQ(find_tick_length(c.min, c.max, c.factor, 20, c.len, c.letter_height, false, decimals), c.tick)
            << c.min << " " << c.max << " on " << c.len << " mm";
        EXPECT_EQ(decimals, c.decimals) << c.min << " " << c.max;
    }
}

TEST_F(AxisTicks, LogarithmicAxesKeepTheirDecimals)
{
    int16_t decimals = -1;
    // The flag before decimals marks a logarithmic axis. Its decimals hold -1, which is what tells
    // the other functions that it is logarithmic, so the call must not overwrite them.
    EXPECT_FLOAT_EQ(find_tick_length(1, 1000, 1, 20, 10, 3, true, decimals), 100);
    EXPECT_EQ(decimals, -1);
}

TEST_F(AxisTicks, TickLengthOfLimitsThatAreNotNumbersIsStillASpacing)
{
    int16_t decimals = 0;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tick = find_tick_length(nan, 1, 1, 20, 100, 3, false, decimals);
    // A zero, negative or NaN spacing would give a loop over the ticks no way to reach the end of
    // the axis.
    EXPECT_TRUE(std::isfinite(tick) && tick > 0) << tick;
    EXPECT_GT(find_tick_length_simple(0, std::numeric_limits<float>::infinity()), 0);
}

TEST_F(AxisTicks, SimpleTickLength)
{
    // The spacings expected here are 1 or 5 times a power of ten and cut their range into 6 to 10
    // steps: 3 / 0.5 is 6, 40 / 5 is 8, 10 / 1 is 10. Equal limits count as a range of 1, and the
    // direction does not matter, so 700 to 400 gives 50.
    EXPECT_FLOAT_EQ(find_tick_length_simple(0, 3), 0.5f);
    EXPECT_FLOAT_EQ(find_tick_length_simple(0, 10), 1);
    EXPECT_FLOAT_EQ(find_tick_length_simple(0, 40), 5);
    EXPECT_FLOAT_EQ(find_tick_length_simple(0, 70), 10);
    EXPECT_FLOAT_EQ(find_tick_length_simple(2, 2), 0.1f);
    EXPECT_FLOAT_EQ(find_tick_length_simple(700, 400), 50);
}

TEST_F(AxisTicks, LabelsAndCaptions)
{
    // A value that rounds to zero loses its minus sign: -0.04 at one decimal reads 0.0, while -0.5
    // keeps its sign. The label shows the value divided by the factor, 1500 / 1000 as 1.5; a
    // factor of 0 leaves the value as it is. A half rounds away from zero, 2.5 to 3.
    EXPECT_EQ(tick_label(-0.04f, 1, 1), QStringLiteral("0.0"));
    EXPECT_EQ(tick_label(-0.004f, 1, 2), QStringLiteral("0.00"));
    EXPECT_EQ(tick_label(-0.3f, 1, 0), QStringLiteral("0"));
    EXPECT_EQ(tick_label(-0.5f, 1, 1), QStringLiteral("-0.5"));
    EXPECT_EQ(tick_label(1500, 1000, 1), QStringLiteral("1.5"));
    EXPECT_EQ(tick_label(2.5f, 1, 0), QStringLiteral("3"));
    EXPECT_EQ(tick_label(2, 0, 0), QStringLiteral("2"));
    // The carets enclose raised text, here the exponent -2.
    EXPECT_EQ(decade_label(-2), QStringLiteral("10^-2^"));

    axis_object axis;
    axis.translated_text = QStringLiteral("Wavelength");
    axis.unit_str = QStringLiteral("nm");
    axis.translated_unit_str = QStringLiteral("nm");
    axis.factor = 1000;
    EXPECT_EQ(axis_caption(axis), QStringLiteral("Wavelength [10^3^  nm]"));
    axis.factor = 2;
    EXPECT_EQ(axis_caption(axis), QStringLiteral("Wavelength [ nm]"));
    axis.factor = 1;
    EXPECT_EQ(axis_caption(axis), QStringLiteral("Wavelength [nm]"));
    axis.factor = 1000;
    // From here on the axis is logarithmic, and its caption leaves out the factor although that is
    // still 1000.
    axis.decimals = -1;
    EXPECT_EQ(axis_caption(axis), QStringLiteral("Wavelength [nm]"));
    axis.unit_str.clear();
    EXPECT_EQ(axis_caption(axis), QStringLiteral("Wavelength"));
}

TEST_F(AxisTicks, TicksOfLinearAndLogarithmicAxes)
{
    axis_object axis;
    // The axis starts at 20 mm and is 150 mm long, so steps of 0.5 in a range of 3 lie 25 mm
    // apart, from 20 to 170, with a tick on both ends.
    set_axis(axis, 0, 3, 20, 150, 1);
    axis.tick_length = 0.5f;
    std::vector<axis_tick> ticks = axis_ticks(axis);
    ASSERT_EQ(ticks.size(), 7U);
    for (size_t k = 0; k < ticks.size(); ++k) {
        EXPECT_FLOAT_EQ(ticks[k].position, 20 + 25.0f * k);
        EXPECT_EQ(ticks[k].label, tick_label(0.5f * k, 1, 1));
    }
    EXPECT_EQ(ticks[6].label, QStringLiteral("3.0"));

    // Backwards: from 3.0 at the start of the axis down to 0.0 at its end.
    set_axis(axis, 3, 0, 20, 150, 1);
    axis.tick_length = 0.5f;
    ticks = axis_ticks(axis);
    ASSERT_EQ(ticks.size(), 7U);
    EXPECT_EQ(ticks.front().label, QStringLiteral("3.0"));
    EXPECT_FLOAT_EQ(ticks.front().position, 20);
    EXPECT_EQ(ticks.back().label, QStringLiteral("0.0"));
    EXPECT_FLOAT_EQ(ticks.back().position, 170);

    // Decimals of -1 make the axis logarithmic, with one tick for each whole power of ten inside
    // it: 1, 10, 100 and 1000. The tick of 1 lies log10(1 / 0.5) = 0.301 decades from the start,
    // at 20 + 0.301 * 90 / 3.602, about 27.5 mm.
    set_axis(axis, 0.5f, 2000, 20, 90, -1);
    ticks = axis_ticks(axis);
    ASSERT_EQ(ticks.size(), 4U);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ticks[static_cast<size_t>(k)].label, decade_label(k));
        EXPECT_NEAR(ticks[static_cast<size_t>(k)].position, 20 + (k - std::log10(0.5)) * 90 / std::log10(4000.0), 1e-4);
    }

    // 0.1 as a single lies just above 10^-1; its decade still gets its label, on the axis start.
    set_axis(axis, 0.1f, 1000, 20, 90, -1);
    ticks = axis_ticks(axis);
    ASSERT_EQ(ticks.size(), 5U);
    EXPECT_EQ(ticks.front().label, decade_label(-1));
    EXPECT_NEAR(ticks.front().position, 20, 1e-4);

    // Zero, negative numbers and NaN have no usable logarithm, so such an axis gets neither ticks
    // nor grid lines.
    for (const float bad_min : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        set_axis(axis, bad_min, 100, 20, 90, -1);
        EXPECT_TRUE(axis_ticks(axis).empty()) << bad_min;
        EXPECT_TRUE(grid_line_positions(axis).empty()) << bad_min;
    }
}

TEST_F(AxisTicks, ATinySpacingGivesNoMoreTicksThanTheAxisHasRoomFor)
{
    // A stored spacing of 1e-6 with nine decimals would ask for three million ticks on either axis;
    // each gets one per half millimetre of its length and one more.
    xy_plotparameter_object plot_para = graph(0, 3, 0, 3, 1, 1);
    for (axis_object* axis : {&plot_para.x_axis, &plot_para.y_axis}) {
        axis->tick_length = 1e-6f;
        axis->decimals = 9;
    }
    // The x axis is 150 mm long and the y axis 100 mm: 2 * 150 + 1 = 301 and 2 * 100 + 1 = 201.
    const struct {
        const axis_object& axis;
        size_t ticks;
    } axes[] = {{plot_para.x_axis, 301}, {plot_para.y_axis, 201}};
    for (const auto& [axis, ticks] : axes) {
        EXPECT_EQ(axis_ticks(axis).size(), ticks) << axis.len;
        EXPECT_LE(grid_line_positions(axis).size(), ticks) << axis.len;
    }

    plot_x_axis(plot_para);
    EXPECT_EQ(visible_lines().size(), 301U);
    // Without this the lines of the x axis would be counted with those of the y axis.
    target.clear();
    plot_y_axis(plot_para);
    EXPECT_EQ(visible_lines().size(), 201U);
}

// A graph drawn small or with a spacing too fine for its labels keeps every tick but draws the
// labels at least least_readable_text_cell pixels high and only as many as stand apart.
TEST_F(AxisTicks, LabelsOfSmallOrCrowdedAxesStayReadableAndApart)
{
    // The tick counts are the range divided by the spacing, plus one: 3000 / 50 + 1 = 61 on the x
    // axis and 1 / 0.01 + 1 = 101 on the y axis. They stay the same however few labels are drawn.
    const struct {
        const char* what;
        int32_t pixels_x;
        int32_t pixels_y;
        float x_spacing;
        float y_spacing;
        size_t x_ticks;
        size_t y_ticks;
    } cases[] = {
        {"crowded at 10 pixels per mm", 2970, 2100, 50, 0.01f, 61, 101},
        {"small page", 297, 90, 500, 0.2f, 7, 6},
        {"small and crowded", 297, 90, 100, 0.05f, 31, 21},
    };
    for (const auto& c : cases) {
        pixel_maxx = c.pixels_x;
        pixel_maxy = c.pixels_y;
        xy_plotparameter_object plot_para = graph(0, 3000, 0, 1, 1, 1);
        plot_para.x_axis.tick_length = c.x_spacing;
        plot_para.y_axis.tick_length = c.y_spacing;
        plot_para.y_axis.decimals = 2;
        target.clear();
        plot_x_axis(plot_para);
        EXPECT_EQ(visible_lines().size(), c.x_ticks) << c.what;
        // The target is not cleared between the axes, so that the check for overlaps at the end
        // sees the texts of both together.
        const size_t x_lines = visible_lines().size();
        plot_y_axis(plot_para);
        EXPECT_EQ(visible_lines().size() - x_lines, c.y_ticks) << c.what;

        int labels = 0;
        for (const recorded_primitive& text : recorded(recorded_primitive::kind::text)) {
            EXPECT_GE(std::abs(text.font.height), least_readable_text_cell) << c.what << ": " << text.text.toStdString();
            // Both ranges start at 0, so the labels begin with a digit; a caption beginning with a
            // letter is not counted.
            labels += text.text.front().isDigit() ? 1 : 0;
        }
        // Leaving out all labels would also keep them apart, so a few must remain on the two axes
        // together.
        EXPECT_GE(labels, 4) << c.what;
        EXPECT_EQ(overlapping_texts(target).join(u'\n').toStdString(), "") << c.what;
    }
}

TEST_F(AxisTicks, GridLinesLieInsideTheAxis)
{
    axis_object axis;
    set_axis(axis, 0, 3, 20, 150, 1);
    axis.tick_length = 0.5f;
    // Ticks lie at 20, 45 and so on up to 170 mm. The two on the ends of a linear axis get no grid
    // line, which leaves five of the seven, and turning the axis round gives the same positions.
    const std::vector<float> inner = {45, 70, 95, 120, 145};
    EXPECT_EQ(grid_line_positions(axis), inner);

    set_axis(axis, 3, 0, 20, 150, 1);
    axis.tick_length = 0.5f;
    EXPECT_EQ(grid_line_positions(axis), inner);

    // A logarithmic axis gets a line for each digit from 1 to 9 of every decade it touches. Unlike
    // on the linear axis above, the lines on its two ends, 0.5 and 20, are in the list.
    set_axis(axis, 0.5f, 20, 0, 100, -1);
    const std::vector<float> positions = grid_line_positions(axis);
    // 0.5 to 0.9, 1 to 9, 10 and 20.
    ASSERT_EQ(positions.size(), 16U);
    EXPECT_NEAR(positions.front(), 0, 1e-4);
    EXPECT_NEAR(positions[5], 100 * std::log10(2.0) / std::log10(40.0), 1e-4);
    EXPECT_NEAR(positions.back(), 100, 1e-4);
}

TEST_F(AxisTicks, XAxisDrawsTicksLabelsAndCaptionBelowTheFrame)
{
    // The fixture's graph has the lower left corner of its frame at 30, 40 mm and is 150 mm wide
    // and 100 mm high; the expected positions below rest on that.
    xy_plotparameter_object plot_para = graph(0, 3000, 0, 1, 1, 1);
    plot_para.x_axis.tick_length = 500;
    plot_para.x_axis.decimals = 1;
    plot_para.x_axis.translated_text = QStringLiteral("Wavelength");
    plot_para.x_axis.unit_str = QStringLiteral("nm");
    plot_para.x_axis.translated_unit_str = QStringLiteral("nm");
    plot_para.x_axis.factor = 1000;
    plot_x_axis(plot_para);

    const std::vector<recorded_primitive> ticks = visible_lines();
    ASSERT_EQ(ticks.size(), 7U);
    for (size_t k = 0; k < ticks.size(); ++k) {
        // From the frame's bottom 2 % of the y axis (2 mm) down.
        EXPECT_EQ(ticks[k].points[0], QPoint(px(30 + 25.0f * k), py(40)));
        EXPECT_EQ(ticks[k].points[1], QPoint(px(30 + 25.0f * k), py(38)));
        EXPECT_EQ(ticks[k].pen.color, pen_info[1].color);
    }

    QStringList texts;
    for (const recorded_primitive& text : recorded(recorded_primitive::kind::text))
        texts << text.text;
    // The seven labels come first, in thousands, then the caption in three pieces, because its
    // raised 3 is a text of its own.
    EXPECT_EQ(texts, QStringList({"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "Wavelength [10", "3", "  nm]"}));

    // Labels centred on their tick with their top 4 mm below the frame.
    const recorded_primitive first = recorded(recorded_primitive::kind::text).front();
    // Only measures widths, with the letter height of 3 mm that the axis uses; nothing is drawn
    // with it.
    const tvector_text label(0, 0, 1, QString(), 3, 0, 0, 0);
    EXPECT_NEAR(first.points[0].x(), xs(30 - label.width(QStringLiteral("0.0")) / 2), 1);
    // The recorded point is at the foot of the letters: their top is at 40 - 4 = 36 mm and they
    // are 3 mm high. One pixel is allowed for rounding.
    EXPECT_NEAR(first.points[0].y(), ys(36 - 3), 1);
}

TEST_F(AxisTicks, XAxisWithoutLetterHeightIsNotDrawn)
{
    xy_plotparameter_object plot_para = graph(0, 3, 0, 1, 1, 1);
    plot_para.x_axis.tick_length = 0.5f;
    plot_para.x_axis.letter_height = 0;
    plot_x_axis(plot_para);
    // The log holds everything recorded, so not even the tick lines may be there.
    EXPECT_TRUE(target.log.empty());
}

TEST_F(AxisTicks, YAxisLabelsEndLeftOfTheFrameAndTheCaptionStandsBesideThem)
{
    // 100 units on 100 mm put one unit on one millimetre, so the second tick, the value 20, lies
    // at 40 + 20 = 60 mm. Its line is 3 mm long, 2 % of the x axis.
    xy_plotparameter_object plot_para = graph(0, 3, 0, 100, 1, 1);
    plot_para.y_axis.tick_length = 20;
    plot_para.y_axis.translated_text = QStringLiteral("Reflectance");
    plot_y_axis(plot_para);

    const std::vector<recorded_primitive> ticks = visible_lines();
    ASSERT_EQ(ticks.size(), 6U);
    EXPECT_EQ(ticks[1].points[0], QPoint(px(30), py(60)));
    EXPECT_EQ(ticks[1].points[1], QPoint(px(27), py(60)));

    const std::vector<recorded_primitive> texts = recorded(recorded_primitive::kind::text);
    // Six labels from 0 to 100 and then the caption; the indices 5 and 6 below rely on that order.
    ASSERT_EQ(texts.size(), 7U);
    const tvector_text meter(0, 0, 1, QString(), 3, 0, 0, 0);
    // Right-aligned 6 mm (4 % of the x axis) left of the frame, centred on the tick.
    EXPECT_EQ(texts[5].text, QStringLiteral("100"));
    EXPECT_NEAR(texts[5].points[0].x(), xs(24 - meter.width(QStringLiteral("100"))), 1);
    // The tick of 100 is at 140 mm, and half the letter height of 3 mm below it centres the label.
    EXPECT_NEAR(texts[5].points[0].y(), ys(140 - 1.5f), 1);

    const recorded_primitive& caption = texts[6];
    EXPECT_EQ(caption.text, QStringLiteral("Reflectance"));
    EXPECT_DOUBLE_EQ(caption.angle(), 90);
    // 7.5 mm left of the frame and 1.4 widest labels further, centred at 70 % of the y axis.
    EXPECT_NEAR(caption.points[0].x(), xs(30 - 7.5f - 1.4f * meter.width(QStringLiteral("100"))), 1);
    // The caption runs upwards, so its starting point lies half its width below the centre, which
    // is 40 + 70 = 110 mm.
    EXPECT_NEAR(caption.points[0].y(), ys(110 - meter.width(QStringLiteral("Reflectance")) / 2), 1);
}

TEST_F(AxisTicks, SecondYAxisStandsRightOfTheFrameInTheDataPen)
{
    // The logarithmic range 0.5 to 2000 holds the four powers of ten from 1 to 1000, hence four
    // ticks and labels up to 10^3^.
    xy_plotparameter_object plot_para = graph(0, 3, 0.5f, 2000, 10, 1);
    plot_para.y_axis.decimals = -1;
    plot_para.pen_data = 4;
    plot_para.y_axis.translated_text = QStringLiteral("Intensity");
    plot_y_axis(plot_para);

    const std::vector<recorded_primitive> ticks = visible_lines();
    ASSERT_EQ(ticks.size(), 4U);
    for (const recorded_primitive& tick : ticks) {
        // The right side of the frame is at 30 + 150 = 180 mm, and the tick lines point away from
        // it by 3 mm.
        EXPECT_EQ(tick.points[0].x(), px(180));
        EXPECT_EQ(tick.points[1].x(), px(183));
        EXPECT_EQ(tick.pen.color, pen_info[4].color);
    }

    const tvector_text meter(0, 0, 1, QString(), 3, 0, 0, 0);
    // The digits of the exponents are equally wide or nearly so; the label 10^3^ stands for the
    // widest.
    const float widest = meter.width(QStringLiteral("10^3^"));
    for (const recorded_primitive& text : recorded(recorded_primitive::kind::text)) {
        // The label column starts 6 mm right of the frame; the caption stands beyond it.
        EXPECT_GE(text.points[0].x(), px(186) - 1) << text.text.toStdString();
        if (text.text == QLatin1String("Intensity")) {
            // Without a unit a logarithmic caption is drawn in the frame pen.
            EXPECT_EQ(text.text_color, pen_info[1].color);
            EXPECT_NEAR(text.points[0].x(), xs(30 + 1.05f * 150 + 1.4f * widest), 1);
        } else {
            EXPECT_EQ(text.text_color, pen_info[4].color);
        }
    }
}

}  // namespace axis_ticks_cases
