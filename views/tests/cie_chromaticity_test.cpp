// Chromaticity charts: the colours inside the locus, black outside it, the mapping of the chart
// rectangle, the wavelength ticks, the label placement and the errors.
#include "test_support/recording_drawing_target.h"
#include "views/cie_chromaticity.h"
#include "views/map_world_to_pixel.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

// The expected pixel numbers follow from this size: the five percent margins put the chart's edges
// at pixels 20 and 380, so 360 pixels span the real extent.
constexpr int chart_size = 400;

// The mapping every chart of that size uses for its real rectangle.
TSimplePantograph chart_mapping(int size, double extent)
{
    // Rounding to the nearest pixel, not truncating, keeps an edge from slipping by one when the
    // product falls just below a whole number. For 400 the edges are 20 and 380.
    const int near_edge = static_cast<int>(std::nearbyint(size * 0.05));
    const int far_edge = static_cast<int>(std::nearbyint(size * 0.95));
    // One extent serves both axes: the tests pass 0.84 for the xy chart and 0.6 for the uv chart.
    // A wrong extent would sample a different colour without any error.
    return TSimplePantograph({near_edge, near_edge, far_edge, far_edge}, RealRect(0, 0, extent, extent));
}

// Goes from chart coordinates to a pixel through the mapping, which fills i and j by reference.
// The point has to land inside the image, because QImage gives an invalid colour for coordinates
// outside it.
QColor pixel_at(const QImage& image, const TSimplePantograph& mapping, double x, double y)
{
    int i = 0;
    int j = 0;
    mapping.MapRealToPixel(x, y, i, j);
    return image.pixelColor(i, j);
}

// Allows one step per channel, so an expected 162 accepts 161 to 163 and rounding in the colour
// computation does not fail the test.
void expect_near_colour(const QColor& colour, int r, int g, int b)
{
    EXPECT_NEAR(colour.red(), r, 1);
    EXPECT_NEAR(colour.green(), g, 1);
    EXPECT_NEAR(colour.blue(), b, 1);
}

TEST(cie_chromaticity, d65_shows_the_primaries_triangle_colour_and_outside_stays_black)
{
    const auto chart = CIE1931xyChart(CIEStandardObserver1931, DellPhosphors, 1.0, 0xFFFFFF, chart_size, true, false,
                                      false, 0.6f, 0.3f);
    // Stops the test here if there is no image, since the following lines dereference it.
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->format(), QImage::Format_RGB888);
    EXPECT_EQ(chart->size(), QSize(chart_size, chart_size));
    const TSimplePantograph mapping = chart_mapping(chart_size, 0.84);
    // D65 is not neutral with these primaries: blue reaches full scale while red stays at 162. The
    // same triple is expected from the uv chart and from the chart limited to the gamut.
    expect_near_colour(pixel_at(*chart, mapping, 0.3127, 0.3290), 162, 237, 255);
    // Outside the locus, whatever background was asked for.
    for (const auto& [x, y] : {std::pair{0.05, 0.05}, {0.8, 0.8}, {0.6, 0.6}, {0.0, 0.84}})
        EXPECT_EQ(pixel_at(*chart, mapping, x, y), QColor(Qt::black)) << x << "," << y;
    // Pixel (0, 0) lies in the margin, left of and above the chart edge at 20, so this covers the
    // frame around the chart and not just the area beside the locus.
    EXPECT_EQ(chart->pixelColor(0, 0), QColor(Qt::black));
}

TEST(cie_chromaticity, uv_chart_paints_the_same_colours_at_the_1976_coordinates)
{
    const auto chart = CIEuvChart(CIEChart1976, CIEStandardObserver1931, DellPhosphors, 1.0, 0xFFFFFF, chart_size, true,
                                  false, false, 0.1f, 0.1f);
    const TSimplePantograph mapping = chart_mapping(chart_size, 0.6);
    // The common denominator of the 1976 coordinates, u' = 4x / d and v' = 9y / d. For D65 d is
    // 6.3226, which gives about (0.1978, 0.4683), so the sampled point is the same colour as in
    // the xy chart.
    const double d = -2 * 0.3127 + 12 * 0.3290 + 3;
    expect_near_colour(pixel_at(*chart, mapping, 4 * 0.3127 / d, 9 * 0.3290 / d), 162, 237, 255);
    // This point is within the chart's 0.6 extent but outside the locus, so black here comes from
    // the fill and not from the margin.
    EXPECT_EQ(pixel_at(*chart, mapping, 0.55, 0.1), QColor(Qt::black));
}

TEST(cie_chromaticity, without_the_full_chart_colours_outside_the_gamut_stay_black)
{
    const TSimplePantograph mapping = chart_mapping(chart_size, 0.84);
    // The two charts differ in one argument, the flag after the size. A difference between their
    // pixels can therefore come from nothing else.
    const auto partial =
        CIE1931xyChart(CIEStandardObserver1931, DellPhosphors, 1.0, 0, chart_size, false, false, false, 0.6f, 0.3f);
    const auto full =
        CIE1931xyChart(CIEStandardObserver1931, DellPhosphors, 1.0, 0, chart_size, true, false, false, 0.6f, 0.3f);
    // (0.1, 0.6) is inside the locus but not reachable with these primaries. Checking both charts
    // shows that the flag decides, and that the point is not simply outside the locus.
    EXPECT_EQ(pixel_at(*partial, mapping, 0.1, 0.6), QColor(Qt::black));
    EXPECT_NE(pixel_at(*full, mapping, 0.1, 0.6), QColor(Qt::black));
    expect_near_colour(pixel_at(*partial, mapping, 0.3127, 0.3290), 162, 237, 255);
}

TEST(cie_chromaticity, primaries_weights_add_up_to_one)
{
    // The points include (0.1, 0.6), which the gamut-limited chart leaves black, so the sum has to
    // hold outside the gamut as well as for displayable colours.
    for (const auto& [x, y] : {std::pair{0.3127f, 0.329f}, {0.1f, 0.6f}, {0.7f, 0.29f}, {0.17f, 0.01f}}) {
        float r = 0, g = 0, b = 0;
        // z is the remainder to one, as chromaticity coordinates require: for D65 it is 1 - 0.3127
        // - 0.329 = 0.3583.
        XYZtoRGB(DellPhosphors, x, y, 1 - x - y, r, g, b);
        EXPECT_NEAR(r + g + b, 1.0f, 1e-5f);
    }
    // A weight of exactly zero still counts as inside, so the edge of the triangle belongs to the
    // gamut; only a negative weight leaves it.
    EXPECT_TRUE(InsideGamut(0, 0.5f, 0.5f));
    EXPECT_FALSE(InsideGamut(-0.01f, 0.5f, 0.5f));
    EXPECT_EQ(Clamp(1.5f, 0, 1), 1.0f);
    EXPECT_EQ(Clamp(-0.5f, 0, 1), 0.0f);
}

TEST(cie_chromaticity, pantograph_maps_the_real_rectangle_upwards)
{
    // Top is the larger value here, opposite to pixel rows, which grow downwards. The mapping has
    // to turn the vertical axis over for that reason.
    const TRealRect real = RealRect(0, 0, 0.84, 0.84);
    EXPECT_EQ(real.Top, 0.84);
    EXPECT_EQ(real.Bottom, 0);
    const TSimplePantograph mapping({20, 20, 380, 380}, real);
    int i = 0;
    int j = 0;
    mapping.MapRealToPixel(0, 0, i, j);
    // The real origin lands at the lower left: column 20, row 380.
    EXPECT_EQ(QPoint(i, j), QPoint(20, 380));
    mapping.MapRealToPixel(0.84, 0.84, i, j);
    EXPECT_EQ(QPoint(i, j), QPoint(380, 20));
    double x = 0;
    double y = 0;
    // Pixel 200 is the middle of 20 to 380, so each axis gives 180 / 360 * 0.84 = 0.42.
    mapping.MapPixelToReal(200, 200, x, y);
    EXPECT_NEAR(x, 0.42, 1e-12);
    EXPECT_NEAR(y, 0.42, 1e-12);
}

TEST(cie_chromaticity, empty_rectangles_and_the_1931_uv_chart_are_refused)
{
    // Turns a call into the text of its exception, so that a missing exception shows up as a
    // failed comparison with "no error". The exception type is lost here, which is why separate
    // EXPECT_THROW checks follow.
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // With size 0 both edges round to 0, so the pixel rectangle is empty before any colour is
    // computed.
    EXPECT_EQ(message([] { CIE1931xyChart(CIEStandardObserver1931, DellPhosphors, 1, 0, 0, true, true, true, 0, 0); }),
              "Invalid Rectangle");
    EXPECT_THROW(CIE1931xyChart(CIEStandardObserver1931, DellPhosphors, 1, 0, 0, true, true, true, 0, 0),
                 ESimplePantographError);
    // The pixel rectangle is valid here, but the real one runs from 1 to 1 and has no width. The
    // mapping would have to divide by that width, hence the separate message.
    EXPECT_EQ(message([] { TSimplePantograph({0, 0, 10, 10}, RealRect(1, 0, 1, 1)); }), "Invalid Real Rectangle");
    EXPECT_EQ(message([] {
                  CIEuvChart(CIEChart1931, CIEStandardObserver1931, DellPhosphors, 1, 0, 100, true, true, true, 0, 0);
              }),
              "Invalid year 1931 for uv coordinates");
    // The size of 100 is usable, so the refusal comes from the chart year alone.
    EXPECT_THROW(CIEuvChart(CIEChart1931, CIEStandardObserver1931, DellPhosphors, 1, 0, 100, true, true, true, 0, 0),
                 EChromaticityError);
}

TEST(cie_chromaticity, spectral_colours_of_both_charts)
{
    double u60 = 0, v60 = 0, u76 = 0, v76 = 0;
    uvChromaticityCoordinates(CIEChart1960, CIEStandardObserver1931, 555, u60, v60);
    uvChromaticityCoordinates(CIEChart1976, CIEStandardObserver1931, 555, u76, v76);
    EXPECT_DOUBLE_EQ(u60, u76);
    // The 1976 chart keeps u and stretches v by a factor of 1.5; comparing both at the same
    // wavelength checks the two formulas against each other.
    EXPECT_NEAR(v76, 1.5 * v60, 1e-12);
    double x = 0, y = 0;
    xyChromaticityCoordinates(CIEStandardObserver1931, 520, x, y);
    EXPECT_NEAR(x, 0.0743, 5e-4);
    EXPECT_NEAR(y, 0.8338, 5e-4);
    const TColorMatch ten_degrees = GetColorMatchTriple(CIESTandardObserver1964, 555);
    EXPECT_GT(ten_degrees.y, 0.99);
}

TEST(cie_chromaticity, wavelength_ticks_and_labels)
{
    // One row per wavelength, with the expected tick length factor and label flag for the xy chart
    // and then for the uv chart. A factor of 0 means no tick and 0.5 a half-length one.
    struct tick {
        int wavelength;
        double xy_factor;
        bool xy_label;
        double uv_factor;
        bool uv_label;
    };
    for (const tick& t : {tick{420, 1, true, 1, true},
                          {425, 0, false, 0, false},
                          {450, 1, false, 1, true},
                          {455, 0.5, false, 0.5, false},
                          {500, 1, false, 1, false},
                          {510, 1, true, 1, false},
                          {630, 1, true, 1, false},
                          {640, 0, false, 1, true},
                          {645, 0, false, 0, false},
                          {680, 1, true, 1, true},
                          {681, 0, false, 0, false}}) {
        // The first argument selects the xy chart when true. Exact comparison works because 0, 0.5
        // and 1 have exact binary values.
        EXPECT_EQ(wavelength_tick_factor(true, t.wavelength), t.xy_factor) << t.wavelength;
        EXPECT_EQ(wavelength_labelled(true, t.wavelength), t.xy_label) << t.wavelength;
        EXPECT_EQ(wavelength_tick_factor(false, t.wavelength), t.uv_factor) << t.wavelength;
        EXPECT_EQ(wavelength_labelled(false, t.wavelength), t.uv_label) << t.wavelength;
    }
}

TEST(cie_chromaticity, annotations_stand_beyond_the_tick_in_eight_directions)
{
    recording_drawing_target canvas;
    // The text size is taken from the canvas rather than written as numbers, so the expected
    // positions follow the font in use. Halves are integer divisions and round down.
    const QSize extent = canvas.text_extent(QStringLiteral("500"));
    const int w = extent.width();
    const int h = extent.height();
    struct placement {
        QPoint target;
        QPoint text;
    };
    // The tick end at (100, 100), the locus point around it.
    for (const placement& p : {placement{{90, 100}, {100, 100 - h / 2}},
                               {{90, 110}, {100, 100 - h}},
                               {{100, 110}, {100 - w / 2, 100 - h}},
                               {{110, 110}, {100 - w, 100 - h}},
                               {{110, 100}, {100 - w, 100 - h / 2}},
                               {{110, 90}, {100 - w, 100}},
                               {{100, 90}, {100 - w / 2, 100}},
                               {{90, 90}, {100, 100}}}) {
        // Without clearing, the second direction would find two lines and two texts from both
        // calls, and the size checks would fail.
        canvas.clear();
        // The text goes to the side facing away from the locus point. With the point at (90, 100),
        // left of the tick end, the text starts at x = 100 and is centred on the row; with it at
        // (100, 110) the text sits above, its lower edge at 100.
        ShowAnnotation(canvas, 100, 100, p.target.x(), p.target.y(), QStringLiteral("500"));
        const auto lines = canvas.entries(recorded_primitive::kind::line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].points, QPolygon({QPoint(100, 100), p.target}));
        const auto texts = canvas.entries(recorded_primitive::kind::text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].points.value(0), p.text) << p.target.x() << "," << p.target.y();
    }
}

TEST(cie_chromaticity, grid_ticks_and_marker_leave_the_fill_untouched_elsewhere)
{
    const auto plain =
        CIE1931xyChart(CIEStandardObserver1931, DellPhosphors, 1.0, 0, chart_size, true, false, false, 0.45f, 0.41f);
    // Same chart with the last two flags set, so differing pixels come from the added decoration.
    const auto dressed =
        CIE1931xyChart(CIEStandardObserver1931, DellPhosphors, 1.0, 0, chart_size, true, true, true, 0.45f, 0.41f);
    const TSimplePantograph mapping = chart_mapping(chart_size, 0.84);
    // A grid line crosses at (0.3, 0.2); the marker's corner is black on both.
    EXPECT_EQ(pixel_at(*dressed, mapping, 0.3, 0.25), QColor(128, 128, 128));
    // The same pixel without the decoration is not this grey, which proves that the grey above is
    // the grid and not a fill colour.
    EXPECT_NE(pixel_at(*plain, mapping, 0.3, 0.25), QColor(128, 128, 128));
    // The sample is 0.005 away from the marker centre (0.45, 0.41) on each axis, about two pixels
    // at 360 pixels per 0.84.
    EXPECT_EQ(pixel_at(*plain, mapping, 0.445, 0.405), QColor(Qt::black));
    EXPECT_EQ(pixel_at(*dressed, mapping, 0.445, 0.405), QColor(Qt::black));
    EXPECT_EQ(pixel_at(*plain, mapping, 0.3127, 0.329), pixel_at(*dressed, mapping, 0.3127, 0.329));
}

}  // namespace
