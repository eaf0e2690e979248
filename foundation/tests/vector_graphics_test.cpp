#include "foundation/byte_stream.h"
#include "foundation/colours_and_text.h"
#include "foundation/default_values.h"
#include "foundation/foundation_startup.h"
#include "foundation/object_generation.h"
#include "foundation/plot/font_faces.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/plot/vector_graphics.h"
#include "foundation/rounding.h"
#include "test_support/recording_drawing_target.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <typeinfo>

namespace vector_graphics_cases {

using entry_kind = recorded_primitive::kind;

class VectorGraphics : public testing::Test {
protected:
    void SetUp() override
    {
        initialize_drawing_globals();
        use_page_of(10);
        current_dc = &target;
        measure_textextent_dc = &target;
        use_subscript_superscript_control_chars = true;
        ignore_control_char_file_setting = false;
        always_use_control_chars = false;
        saved_program_version_ = program_object_version;
        saved_file_version_ = file_object_version;
    }
    void TearDown() override
    {
        current_dc = nullptr;
        measure_textextent_dc = nullptr;
        initialize_drawing_globals();
        use_subscript_superscript_control_chars = true;
        ignore_control_char_file_setting = false;
        always_use_control_chars = false;
        program_object_version = saved_program_version_;
        file_object_version = saved_file_version_;
    }

    // The A4 landscape page at the given number of pixels per millimetre; y = 0 mm is at the bottom.
    static void use_page_of(int32_t pixels_per_mm)
    {
        pixel_maxx = 297 * pixels_per_mm;
        pixel_maxy = 210 * pixels_per_mm;
    }

    QStringList described(entry_kind what) const
    {
        QStringList lines;
        for (const recorded_primitive& entry : target.entries(what))
            lines << entry.describe();
        return lines;
    }
    QStringList lines() const { return described(entry_kind::line); }
    std::vector<recorded_primitive> texts() const { return target.entries(entry_kind::text); }
    std::vector<recorded_primitive> shapes(entry_kind what) const { return target.entries(what); }

    recording_drawing_target target;

private:
    float saved_program_version_ = 0;
    float saved_file_version_ = 0;
};

logical_font text_font(const QString& face, int32_t height)
{
    logical_font font = font_info;
    font.face_name = face;
    font.height = height;
    return font;
}

// Width in whole pixels of a text as every target measures it.
int32_t extent_of(const QString& text, int32_t height, const QString& face = "Times New Roman")
{
    return round_to_int32(text_size(text_font(face, height), text).width());
}

// One line per entry, so that a failing comparison shows the drawings.
std::string joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

QByteArray stored(const tgraphic_object& object)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.Store(buffer);
    return buffer.data();
}

void load_from(tgraphic_object& object, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    object.load(buffer);
    EXPECT_TRUE(buffer.atEnd());
}

QByteArray little_endian_single(float v)
{
    QByteArray bytes(4, '\0');
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    for (int k = 0; k < 4; ++k)
        bytes[k] = char(bits >> (8 * k) & 0xFF);
    return bytes;
}

// ---- Lines and their dash patterns ----

TEST_F(VectorGraphics, DottedSegmentsContinueOneDashPattern)
{
    // Dotted: a 0.2 mm dot, a 2 mm gap. The first segment spends 1.1 mm of the gap, the second the
    // remaining 0.9 mm and then draws the dot from 12.0 to 12.2 mm.
    tline first(10, 100, 11.1f, 100, 1, 2);
    tline second(11.1f, 100, 12.2f, 100, 1, 2);
    first.plot();
    second.plot();
    EXPECT_EQ(joined(lines()), joined({"line 100,1100 100,1100", "line 120,1100 122,1100"}));
    EXPECT_EQ(line_mode_last, 0);
    EXPECT_NEAR(line_mode_left, 0, 1e-5);

    // Restarted, the second segment would lie wholly in the gap.
    target.clear();
    line_mode_left = 0;
    line_mode_last = 0;
    second.plot();
    EXPECT_EQ(joined(lines()), joined({"line 111,1100 111,1100"}));
}

TEST_F(VectorGraphics, DashPatternsAlternateDashesAndGaps)
{
    struct row {
        int32_t mode;
        float length;
        QStringList dashes;
        int32_t last;
        float left;
    };
    const row rows[] = {
        // 2 mm dashes, 1 mm gaps; a fresh pattern begins with its first gap.
        {3, 7, {"line 100,1100 100,1100", "line 110,1100 130,1100", "line 140,1100 160,1100"}, 1, 0},
        // 3, 1, 1, 1.
        {5,
         10,
         {"line 100,1100 100,1100", "line 110,1100 120,1100", "line 130,1100 160,1100", "line 170,1100 180,1100",
          "line 190,1100 200,1100"},
         0,
         2},
        // Large dashes: 4 on, 2 off.
        {7, 9, {"line 100,1100 100,1100", "line 120,1100 160,1100", "line 180,1100 190,1100"}, 0, 3},
    };
    for (const row& r : rows) {
        target.clear();
        line_mode_left = 0;
        line_mode_last = 0;
        tline(10, 100, 10 + r.length, 100, 1, r.mode).plot();
        EXPECT_EQ(joined(lines()), joined(r.dashes)) << r.mode;
        EXPECT_EQ(line_mode_last, r.last) << r.mode;
        EXPECT_NEAR(line_mode_left, r.left, 1e-5) << r.mode;
    }
}

TEST_F(VectorGraphics, SolidLinesFastLinesAndPenDownLines)
{
    // Mode 1 and modes without a pattern are solid; fast_plot is solid whatever the mode.
    for (const int32_t mode : {1, 0, 10, -3}) {
        target.clear();
        tline(10, 100, 20, 100, 3, mode).plot();
        EXPECT_EQ(joined(lines()), joined({"line 100,1100 200,1100"})) << mode;
        EXPECT_EQ(target.log.back().pen.color, 0x00FF00u) << mode;
    }
    target.clear();
    tline dashed(10, 100, 20, 100, 3, 3);
    dashed.fast_plot();
    EXPECT_EQ(joined(lines()), joined({"line 100,1100 200,1100"}));

    // pd_plot goes on from wherever the drawing position is.
    target.clear();
    target.move_to(50, 60);
    tline(10, 100, 20, 100, 3, 1).pd_plot();
    EXPECT_EQ(joined(lines()), joined({"line 50,60 200,1100"}));

    // A dashed polyline drawn pen down keeps both its pattern and its path: the dash begun at 11 mm
    // goes round the corner at 12.5 mm for its last 0.5 mm; after a gap of 1 mm the next dash follows.
    target.clear();
    line_mode_left = 0;
    line_mode_last = 0;
    tline(10, 100, 12.5f, 100, 1, 3).plot();
    tline(12.5f, 100, 12.5f, 96.3f, 1, 3).pd_plot();
    EXPECT_EQ(joined(lines()), joined({"line 100,1100 100,1100", "line 110,1100 125,1100", "line 125,1100 125,1105",
                                          "line 125,1115 125,1135"}));
}

TEST_F(VectorGraphics, LinesThatCannotBeWalkedDashByDashAreDrawnSolid)
{
    // A pattern without length would never end; a line of kilometres would take millions of dashes.
    line_mode_def[2] = {2, {0, 0}};
    tline(10, 100, 20, 100, 1, 2).plot();
    line_mode_def[3] = {0, {}};
    tline(10, 100, 20, 100, 1, 3).plot();
    tline(0, 100, 1e9f, 100, 1, 4).plot();
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines()[0], "line 100,1100 200,1100");
    EXPECT_EQ(lines()[1], "line 100,1100 200,1100");

    // Coordinates that are not numbers reach no target as such, and end.
    target.clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    tline(nan, 100, 20, nan, 1, 2).plot();
    for (const recorded_primitive& line : target.entries(entry_kind::line))
        for (const QPoint& p : line.points)
            EXPECT_TRUE(p.x() == outside_drawable_range || p.x() == 200) << line.describe().toStdString();
    EXPECT_FALSE(std::isnan(line_mode_left));
}

TEST_F(VectorGraphics, ArrowsHaveBarbsFourMillimetresBackAndTwoAside)
{
    tarrow(10, 100, 30, 100, 1, 1).plot();
    EXPECT_EQ(joined(lines()), joined({"line 100,1100 300,1100", "line 300,1100 260,1080", "line 300,1100 260,1120"}));

    // Without length the barbs divide by 1 instead of by 0.
    target.clear();
    tarrow(20, 50, 20, 50, 1, 1).plot();
    EXPECT_EQ(joined(lines()), joined({"line 200,1600 200,1600", "line 200,1600 200,1600", "line 200,1600 200,1600"}));
}

// ---- Circles and boxes ----

TEST_F(VectorGraphics, CirclesAreOutlinedAndFullCirclesFilledInThePenBeforeThem)
{
    target.select_brush({false, 0x123456});
    target.clear();
    tcircle(20, 50, 5, 2).plot();
    const auto ellipses = shapes(entry_kind::ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].describe(), "ellipse 150,1550 250,1650");
    EXPECT_TRUE(ellipses[0].brush.hollow);
    EXPECT_EQ(ellipses[0].pen.color, 0x0000FFu);
    EXPECT_EQ(target.brush(), (logical_brush{false, 0x123456}));

    target.clear();
    select_pen(4);
    tfullcircle(20, 50, 5, 2).plot();
    ASSERT_EQ(shapes(entry_kind::ellipse).size(), 1u);
    const recorded_primitive disc = shapes(entry_kind::ellipse)[0];
    EXPECT_EQ(disc.describe(), "ellipse 150,1550 250,1650");
    EXPECT_EQ(disc.brush, (logical_brush{false, 0xFF0000}));
    EXPECT_EQ(disc.pen.color, 0x0000FFu);
    EXPECT_EQ(target.brush(), (logical_brush{false, 0x123456}));
    EXPECT_EQ(actual_pen, 2);

    // On a page squeezed to half its height the circle becomes an ellipse, the full circle stays round.
    pixel_maxy = 1050;
    target.clear();
    tcircle(20, 50, 5, 2).plot();
    tfullcircle(20, 50, 5, 2).plot();
    EXPECT_EQ(joined(described(entry_kind::ellipse)), joined({"ellipse 150,775 250,825", "ellipse 150,750 250,850"}));

    target.clear();
    tfullcircle(20, 50, 5, 2).plot_rgb(10, 20, 30);
    ASSERT_EQ(shapes(entry_kind::ellipse).size(), 1u);
    EXPECT_EQ(shapes(entry_kind::ellipse)[0].brush.color, rgb_color(10, 20, 30));
    EXPECT_EQ(shapes(entry_kind::ellipse)[0].pen.color, rgb_color(10, 20, 30));
    target.clear();
    tfullcircle(20, 50, 5, 2).plot_rgb(256, 0, 0);
    tfullcircle(20, 50, 5, 2).plot_rgb(0, -1, 0);
    EXPECT_TRUE(target.log.empty());
}

TEST_F(VectorGraphics, BoxesAreFilledInTheirPenAndFramedByModeTwo)
{
    target.select_brush(hollow_brush);
    target.clear();
    tbox(10, 10, 20, 20, 3, 1).plot();
    ASSERT_EQ(shapes(entry_kind::rectangle).size(), 1u);
    EXPECT_EQ(shapes(entry_kind::rectangle)[0].describe(), "rectangle 100,1900 200,2000");
    EXPECT_EQ(shapes(entry_kind::rectangle)[0].brush, (logical_brush{false, 0x00FF00}));
    EXPECT_EQ(shapes(entry_kind::rectangle)[0].pen.color, 0x00FF00u);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(target.brush().hollow);

    const QStringList edges = {"line 100,2000 100,1900", "line 100,1900 200,1900", "line 200,1900 200,2000",
                               "line 200,2000 100,2000"};
    target.clear();
    tbox(10, 10, 20, 20, 3, 2).plot();
    EXPECT_EQ(joined(lines()), joined(edges));
    for (const recorded_primitive& line : target.entries(entry_kind::line))
        EXPECT_EQ(line.pen.color, 0x000000u);

    // A box without a pen of its own is filled in the colour of the pen selected before.
    target.clear();
    select_pen(4);
    tbox(10, 10, 20, 20, 40, 1).plot();
    EXPECT_EQ(shapes(entry_kind::rectangle)[0].brush.color, 0xFF0000u);

    // In a given colour the box leaves the stock white brush behind.
    target.clear();
    tbox(10, 10, 20, 20, 3, 2).plot_rgb(1, 2, 3);
    EXPECT_EQ(shapes(entry_kind::rectangle)[0].brush.color, rgb_color(1, 2, 3));
    EXPECT_EQ(shapes(entry_kind::rectangle)[0].pen.color, rgb_color(1, 2, 3));
    EXPECT_EQ(joined(lines()), joined(edges));
    EXPECT_EQ(target.brush(), stock_white_brush);

    target.select_brush(hollow_brush);
    target.clear();
    tbox(10, 10, 20, 20, 3, 1).plot_color(0xFF00000F);
    const QColor face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    const color_ref face_color = rgb_color(uint8_t(face.red()), uint8_t(face.green()), uint8_t(face.blue()));
    EXPECT_EQ(shapes(entry_kind::rectangle)[0].brush.color, face_color);
    EXPECT_EQ(shapes(entry_kind::rectangle)[0].pen, (logical_pen{ps_solid, 1, 0, face_color}));
    EXPECT_EQ(target.brush(), stock_white_brush);

    target.clear();
    tbox(10, 10, 20, 20, 3, 1).plot_rgb(0, 0, 300);
    EXPECT_TRUE(target.log.empty());

    tbox(10, 10, 20, 20, 5, 3).fast_plot();
    EXPECT_EQ(joined(lines()), joined(edges));
    EXPECT_TRUE(shapes(entry_kind::rectangle).empty());
    EXPECT_EQ(target.log.back().pen.color, 0x00FFFFu);
}

TEST_F(VectorGraphics, FrameBoxesDrawAxisArrowsInModeTwoAndEdgesOtherwise)
{
    tframe_box(10, 10, 10, 5, 4, 1).plot();
    EXPECT_EQ(joined(lines()), joined({"line 100,2000 100,1950", "line 100,1950 200,1950", "line 200,1950 200,2000",
                                          "line 200,2000 100,2000"}));
    EXPECT_EQ(target.log.back().pen.color, 0xFF0000u);

    // The arrows run 8 % beyond the box, up and to the right.
    target.clear();
    tframe_box(10, 10, 10, 5, 4, 2).plot();
    const QStringList drawn = lines();
    ASSERT_EQ(drawn.size(), 6);
    EXPECT_EQ(drawn[0], "line 100,2000 100,1946");
    EXPECT_EQ(drawn[3], "line 100,2000 208,2000");
    EXPECT_EQ(drawn[4], "line 208,2000 168,1980");
}

TEST_F(VectorGraphics, ColourRampsShadeCellsOfAboutAMillimetre)
{
    // 3 mm by 0.5 mm: four columns in one row, black to white from left to right.
    tgrayscale_box(10, 10, 13, 10.5f, 0, 10, 0, 10, 0x000000, 0xFFFFFF, 0, 10).plot();
    const auto cells = shapes(entry_kind::rectangle);
    ASSERT_EQ(cells.size(), 4u);
    const QStringList rectangles = {"rectangle 100,1995 108,2001", "rectangle 107,1995 116,2001",
                                    "rectangle 115,1995 123,2001", "rectangle 122,1995 131,2001"};
    const uint8_t greys[] = {32, 96, 159, 223};
    for (size_t k = 0; k < cells.size(); ++k) {
        EXPECT_EQ(cells[k].describe(), rectangles[qsizetype(k)]);
        const color_ref grey = rgb_color(greys[k], greys[k], greys[k]);
        EXPECT_EQ(cells[k].brush, (logical_brush{false, grey})) << k;
        EXPECT_EQ(cells[k].pen, (logical_pen{ps_solid, 1, 0, grey})) << k;
    }

    // 0.4 mm wide: one column. Values beyond z_min..z_max take the end colours.
    target.clear();
    tgrayscale_box(10, 10, 10.4f, 12.5f, -5, -5, 20, 20, 0x0000FF, 0xFF0000, 0, 10).plot();
    const auto column = shapes(entry_kind::rectangle);
    ASSERT_EQ(column.size(), 3u);
    EXPECT_EQ(column[0].brush.color, 0x0000FFu);
    EXPECT_EQ(column[1].brush.color, rgb_color(64, 0, 191));
    EXPECT_EQ(column[2].brush.color, 0xFF0000u);
    for (const recorded_primitive& cell : column)
        EXPECT_EQ(cell.points[0].x(), column[0].points[0].x());

    // Equal limits and values that are not numbers give the low colour.
    target.clear();
    tgrayscale_box(10, 10, 11.5f, 10.5f, 3, 3, 3, 3, 0x0000FF, 0xFF0000, 3, 3).plot();
    tgrayscale_box(10, 10, 10.5f, 10.5f, std::nanf(""), 1, 1, 1, 0x0000FF, 0xFF0000, 0, 1).plot();
    ASSERT_EQ(shapes(entry_kind::rectangle).size(), 3u);
    for (const recorded_primitive& cell : shapes(entry_kind::rectangle))
        EXPECT_EQ(cell.brush.color, 0x0000FFu);
}

// Cells of one colour that follow each other in a column are one rectangle, spanning exactly the
// cells it stands for; a colour change starts the next.
TEST_F(VectorGraphics, ColourRunsInAColumnAreShadedAsOneRectangle)
{
    const struct {
        float y1, y2, y3, y4;
        QStringList rectangles;
    } cases[] = {
        // One colour throughout: one rectangle per column.
        {1, 1, 1, 1, {"rectangle 100,1965 108,2001", "rectangle 107,1965 116,2001"}},
        // Low in the first two of four rows, high in the last two: the halves meet as their cells do.
        {0, 0, 10, 10,
         {"rectangle 100,1982 108,2001", "rectangle 100,1965 108,1983", "rectangle 107,1982 116,2001",
          "rectangle 107,1965 116,1983"}},
    };
    for (const auto& c : cases) {
        target.clear();
        // 1.5 mm by 3.5 mm: two columns of four rows; z_min..z_max 4..6 saturates the ramp's ends.
        tgrayscale_box(10, 10, 11.5f, 13.5f, c.y1, c.y2, c.y3, c.y4, 0x000000, 0xFFFFFF, 4, 6).plot();
        QStringList drawn;
        for (const recorded_primitive& cell : shapes(entry_kind::rectangle))
            drawn << cell.describe();
        EXPECT_EQ(drawn, c.rectangles);
    }
}

TEST_F(VectorGraphics, ABoxFarLargerThanThePageShadesOnlyTheCellsOnIt)
{
    // 2 km square about the page: 2000 by 2000 cells of 1 m. Along each axis the page touches the
    // cell ending at 0 mm and the one starting there; they and one more on either side are drawn,
    // nothing else. The ramp runs across the columns, so each column is one rectangle of 4 cells.
    tgrayscale_box(-1e6f, -1e6f, 1e6f, 1e6f, -1, 1, -1, 1, 0x000000, 0xFFFFFF, -1, 1).plot();
    const auto cells = shapes(entry_kind::rectangle);
    ASSERT_EQ(cells.size(), 4u);
    // Half way along the ramp, a little to the right of it.
    const QPoint page_centre(round_to_int32(xs(148.5f)), round_to_int32(ys(105)));
    const auto covering = std::find_if(cells.begin(), cells.end(), [&](const recorded_primitive& cell) {
        return QRect(cell.points[0], cell.points[1]).normalized().contains(page_centre);
    });
    ASSERT_NE(covering, cells.end());
    EXPECT_EQ(covering->brush.color, rgb_color(128, 128, 128));

    // Beyond the page altogether: nothing.
    target.clear();
    tgrayscale_box(400, 10, 2400, 60, 0, 1, 0, 1, 0x000000, 0xFFFFFF, 0, 1).plot();
    tgrayscale_box(10, -900, 60, -300, 0, 1, 0, 1, 0x000000, 0xFFFFFF, 0, 1).plot();
    EXPECT_TRUE(shapes(entry_kind::rectangle).empty());
}

TEST_F(VectorGraphics, AColourRampRendersWithoutSeams)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        painter_drawing_target painter(image);
        current_dc = &painter;
        pixel_maxx = 297;
        pixel_maxy = 210;
        tgrayscale_box(10, 10, 110, 60, 0, 100, 0, 100, 0x000000, 0xFFFFFF, 0, 100).plot();
        current_dc = &target;
    }
    // Every pixel inside is grey, none left white between the cells, and grey rises from left to right.
    int previous = -1;
    for (int x = 11; x < 109; ++x) {
        const QRgb pixel = image.pixel(x, 175);
        EXPECT_EQ(qRed(pixel), qBlue(pixel)) << x;
        EXPECT_GE(qRed(pixel), previous) << x;
        previous = qRed(pixel);
        for (int y = 151; y < 199; ++y)
            ASSERT_EQ(image.pixel(x, y), pixel) << x << "," << y;
    }
    EXPECT_LT(qRed(image.pixel(11, 175)), 10);
    EXPECT_GT(qRed(image.pixel(108, 175)), 245);
}

// ---- Hit tests and moving ----

TEST_F(VectorGraphics, DistancesPickTheNearestPartOfAnObject)
{
    struct row {
        const char* what;
        std::function<float(const tpoint&)> distance;
        float px, py, expected;
    };
    const tline line(0, 0, 10, 0, 1, 1);
    const tline dot(2, 2, 2, 2, 1, 1);
    const tbox box(0, 0, 10, 5, 1, 1);
    const tcircle circle(0, 0, 5, 1);
    const tpoint point(1, 1, 1);
    const tgraphic_object plain;
    const row rows[] = {
        {"beyond the end of a line", [&](const tpoint& p) { return line.distance(p); }, 15, 0, 5},
        {"before the start of a line", [&](const tpoint& p) { return line.distance(p); }, -3, 4, 5},
        {"beside a line", [&](const tpoint& p) { return line.distance(p); }, 5, 3, 3},
        {"at a line without length", [&](const tpoint& p) { return dot.distance(p); }, 5, 6, 5},
        {"inside a box", [&](const tpoint& p) { return box.distance(p); }, 5, 2, 2},
        {"off a box's corner", [&](const tpoint& p) { return box.distance(p); }, 13, 9, 5},
        {"on a circle", [&](const tpoint& p) { return circle.distance(p); }, 3, 4, 0},
        {"at a circle's centre", [&](const tpoint& p) { return circle.distance(p); }, 0, 0, 5},
        {"outside a circle", [&](const tpoint& p) { return circle.distance(p); }, 6, 8, 5},
        {"from a point", [&](const tpoint& p) { return point.distance(p); }, 4, 5, 5},
        {"from a plain object", [&](const tpoint& p) { return plain.distance(p); }, 0, 0, 10},
    };
    for (const row& r : rows)
        EXPECT_NEAR(r.distance(tpoint(r.px, r.py, 1)), r.expected, 1e-5) << r.what;
}

TEST_F(VectorGraphics, InsideABoxMeansStrictlyInside)
{
    struct row {
        float x, y;
        bool inside;
    };
    const row rows[] = {{5, 2, true}, {0, 2, false}, {10, 5, false}, {5, 0, false}, {11, 2, false}, {5, -1, false}};
    const tbox box(0, 0, 10, 5, 1, 1);
    const tbox reversed(10, 5, 0, 0, 1, 1);
    for (const row& r : rows) {
        EXPECT_EQ(box.inside(tpoint(r.x, r.y, 1)), r.inside) << r.x << "," << r.y;
        EXPECT_EQ(reversed.inside(tpoint(r.x, r.y, 1)), r.inside) << r.x << "," << r.y;
    }
}

TEST_F(VectorGraphics, MovedObjectsAreFoundWhereTheyWentTo)
{
    tpoint point(1, 2, 1);
    point.move_by(1.5f, -2);
    EXPECT_EQ(point.x, 2.5f);
    EXPECT_EQ(point.y, 0.0f);

    tline line(0, 0, 10, 0, 1, 3);
    line.move_by(5, 5);
    EXPECT_EQ(line.p1.x, 5.0f);
    EXPECT_EQ(line.p1.y, 5.0f);
    EXPECT_EQ(line.p2.x, 15.0f);
    EXPECT_EQ(line.p2.y, 5.0f);
    EXPECT_NEAR(line.distance(tpoint(10, 5, 1)), 0, 1e-6);

    tgrayscale_box ramp(0, 0, 10, 5, 0, 1, 2, 3, 0, 0xFFFFFF, 0, 3);
    ramp.move_by(-10, 1);
    EXPECT_TRUE(ramp.inside(tpoint(-5, 3, 1)));
    EXPECT_FALSE(ramp.inside(tpoint(5, 3, 1)));

    tcircle circle(0, 0, 5, 1);
    circle.move_by(10, 0);
    EXPECT_NEAR(circle.distance(tpoint(10, 0, 1)), 5, 1e-6);

    tvector_text label(100, 100, 1, "Label", 3, 0, -1, -1);
    EXPECT_EQ(label.distance(tpoint(101, 101, 1)), 0);
    label.move_by(50, 0);
    EXPECT_EQ(label.distance(tpoint(101, 101, 1)), 4);
    EXPECT_EQ(label.distance(tpoint(151, 101, 1)), 0);
}

// ---- Vector texts ----

TEST_F(VectorGraphics, ASuperscriptIsSmallerAndRaised)
{
    use_page_of(20);
    // "m", then the superscript "2" at 0.7 of the size raised by 0.45 of 3 mm: 27 pixels.
    tvector_text(100, 100, 2, "m^2^", 3, 0, -1, -1).plot();
    const auto drawn = texts();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "m");
    EXPECT_EQ(drawn[0].points[0], QPoint(2000, 2200));
    EXPECT_EQ(drawn[0].font, text_font("Times New Roman", 100));
    EXPECT_EQ(drawn[1].text, "2");
    EXPECT_EQ(drawn[1].points[0], QPoint(2000 + extent_of("m", 100), 2173));
    EXPECT_EQ(drawn[1].font, text_font("Times New Roman", 70));
    for (const recorded_primitive& text : drawn) {
        EXPECT_EQ(text.text_color, 0x0000FFu);
        EXPECT_TRUE(text.background_transparent);
        EXPECT_EQ(text.alignment, (text_alignment{horizontal_text_alignment::left, vertical_text_alignment::baseline}));
    }
    // The font selected before is selected again.
    EXPECT_EQ(target.font(), logical_font());

    // A subscript is lowered by 0.3 of the height; the text after it comes back to the baseline.
    target.clear();
    tvector_text(100, 100, 2, "H_2_O", 3, 0, -1, -1).plot();
    ASSERT_EQ(texts().size(), 3u);
    EXPECT_EQ(texts()[1].points[0], QPoint(2000 + extent_of("H", 100), 2218));
    const long double after = 2000 + extent_of("H", 100) + 0.7L * extent_of("2", 100);
    EXPECT_EQ(texts()[2].points[0], QPoint(round_to_int32(after), 2200));
    EXPECT_EQ(texts()[2].font.height, 100);

    // The symbol font switched on and off.
    target.clear();
    tvector_text(100, 100, 2, "|l|=500 nm", 3, 0, -1, -1).plot();
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[0].text, "l");
    EXPECT_EQ(texts()[0].font.face_name, "Symbol");
    EXPECT_EQ(texts()[1].font.face_name, "Times New Roman");
    EXPECT_EQ(texts()[1].points[0].x(), 2000 + extent_of("l", 100));
}

TEST_F(VectorGraphics, ControlCharactersArePrintedWhenTheyAreOff)
{
    struct row {
        bool use, ignore_file_setting, always;
        bool interpreted;
    };
    const row rows[] = {{true, false, false, true},
                        {false, false, true, false},
                        {false, true, true, true},
                        {true, true, false, false}};
    use_page_of(20);
    for (const row& r : rows) {
        use_subscript_superscript_control_chars = r.use;
        ignore_control_char_file_setting = r.ignore_file_setting;
        always_use_control_chars = r.always;
        EXPECT_EQ(vector_text_control_chars_on(), r.interpreted);
        target.clear();
        tvector_text(100, 100, 1, "m^2^", 3, 0, -1, -1).plot();
        if (r.interpreted) {
            EXPECT_EQ(texts().size(), 2u);
        } else {
            ASSERT_EQ(texts().size(), 1u);
            EXPECT_EQ(texts()[0].text, "m^2^");
            EXPECT_EQ(texts()[0].font.height, 100);
        }
    }
}

TEST_F(VectorGraphics, TextsAtNinetyDegreesRunUpwards)
{
    use_page_of(20);
    tvector_text(100, 100, 1, "H_2_O", 3, 90, -1, -1).plot();
    const auto drawn = texts();
    ASSERT_EQ(drawn.size(), 3u);
    const int32_t h = extent_of("H", 100);
    // Lowered by 18 pixels in the text's own frame is 18 pixels to the right on the device.
    EXPECT_EQ(drawn[0].points[0], QPoint(2000, 2200));
    EXPECT_EQ(drawn[1].points[0], QPoint(2018, 2200 - h));
    EXPECT_EQ(drawn[2].points[0], QPoint(2000, round_to_int32(2200 - (h + 0.7L * extent_of("2", 100)))));
    for (const recorded_primitive& text : drawn)
        EXPECT_EQ(text.font.escapement, 900);
    EXPECT_GT(drawn[0].points[0].y(), drawn[1].points[0].y());
    EXPECT_GT(drawn[1].points[0].y(), drawn[2].points[0].y());
}

TEST_F(VectorGraphics, JustificationPlacesTheTextAroundItsAnchor)
{
    use_page_of(20);
    const tvector_text probe(100, 100, 1, "Label", 3, 0, -1, -1);
    const float w = probe.width("Label");
    EXPECT_NEAR(w, extent_of("Label", 100) / 20.0, 1e-4);
    struct row {
        int32_t x_justify, y_justify;
        float x_mm, baseline_mm;
    };
    const row rows[] = {{-1, -1, 100, 100}, {0, -1, 100 - w / 2, 100}, {1, -1, 100 - w, 100},
                        {-1, 0, 100, 98.5f},  {-1, 1, 100, 97},          {1, 1, 100 - w, 97}};
    for (const row& r : rows) {
        target.clear();
        tvector_text(100, 100, 1, "Label", 3, 0, r.x_justify, r.y_justify).plot();
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_EQ(texts()[0].points[0], QPoint(round_to_int32(xs(r.x_mm)), round_to_int32(ys(r.baseline_mm))))
            << r.x_justify << " " << r.y_justify;
    }
}

TEST_F(VectorGraphics, WidthsInterpretControlCharactersAndLeaveTheMeasuringFont)
{
    use_page_of(20);
    const tvector_text label(100, 100, 1, "m^2^", 3, 0, -1, -1);
    const double expected = (extent_of("m", 100) + extent_of("2", 70)) * 297.0 / 5940;
    EXPECT_NEAR(label.width("m^2^"), expected, 1e-4);
    // Whether plot interprets them or not.
    use_subscript_superscript_control_chars = false;
    EXPECT_NEAR(label.width("m^2^"), expected, 1e-4);
    EXPECT_NEAR(label.width("|m|"), extent_of("m", 100, "Symbol") / 20.0, 1e-4);
    EXPECT_EQ(target.font(), logical_font());

    // Without a measuring target texts measure as on a pixel-exact picture.
    measure_textextent_dc = nullptr;
    EXPECT_NEAR(label.width("m^2^"), expected, 1e-4);

    EXPECT_EQ(label.width(""), 0);
    EXPECT_EQ(tvector_text(0, 0, 1, "m", 0, 0, -1, -1).width("m"), 0);
    EXPECT_EQ(tvector_text(0, 0, 1, "m", -2, 0, -1, -1).width("m"), 0);
}

TEST_F(VectorGraphics, TextsWithoutHeightTextOrPenDrawNothing)
{
    tvector_text(100, 100, 1, "", 3, 0, -1, -1).plot();
    tvector_text(100, 100, 1, "x", 0, 0, -1, -1).plot();
    tvector_text(100, 100, 17, "x", 3, 0, -1, -1).plot();
    tvector_text negative(100, 100, 1, "x", 3, 0, -1, -1);
    negative.color = -1;
    negative.plot();
    EXPECT_TRUE(target.log.empty());
}

TEST_F(VectorGraphics, TextsArePickedWithinTwoMillimetresOfTheirBox)
{
    const tvector_text flat(100, 100, 1, "Label", 3, 0, -1, -1);
    const float w = flat.width("Label");
    const tvector_text upright(100, 100, 1, "Label", 3, 90, -1, -1);
    const tvector_text centred(100, 100, 1, "Label", 3, 0, 0, 0);
    struct row {
        const tvector_text& text;
        float x, y, expected;
    };
    const row rows[] = {
        {flat, 100 + w / 2, 101, 0},   {flat, 98.1f, 101, 0},         {flat, 97.9f, 101, 4},
        {flat, 100 + w / 2, 104.9f, 0}, {flat, 100 + w / 2, 105.1f, 4}, {flat, 100 + w + 1.9f, 99, 0},
        {upright, 99, 100 + w / 2, 0},  {upright, 105, 100 + w / 2, 4}, {upright, 100 + w / 2, 101, 4},
        {centred, 100, 100, 0},         {centred, 100 - w / 2 - 1.9f, 98.6f, 0}, {centred, 100, 103.6f, 4},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.text.distance(tpoint(r.x, r.y, 1)), r.expected) << r.x << "," << r.y << " " << r.text.angle;
}

TEST_F(VectorGraphics, ASuperscriptRendersAboveTheLetterBeforeIt)
{
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        painter_drawing_target painter(image);
        current_dc = &painter;
        measure_textextent_dc = &painter;
        pixel_maxx = 594;
        pixel_maxy = 420;
        // 2 px per mm: 12 mm high letters, 24 px.
        tvector_text(20, 100, 1, "m^2^", 12, 0, -1, -1).plot();
        current_dc = &target;
        measure_textextent_dc = &target;
    }
    // Baseline at ys(100) = 220: the m stands on it; the 2, a third smaller, stands 0.45 x 24 = 10.8
    // pixels higher, beside it. Below y 212 there is only the m, above y 200 only the 2.
    const auto ink = [&image](int x, int y) { return image.pixel(x, y) != qRgb(255, 255, 255); };
    int m_right = -1;
    int m_bottom = -1;
    int two_left = image.width();
    int ink_top = image.height();
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            if (!ink(x, y))
                continue;
            ink_top = std::min(ink_top, y);
            if (y > 212) {
                m_right = std::max(m_right, x);
                m_bottom = std::max(m_bottom, y);
            }
            if (y < 200)
                two_left = std::min(two_left, x);
        }
    int two_bottom = -1;
    for (int x = m_right + 1; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (ink(x, y))
                two_bottom = std::max(two_bottom, y);
    ASSERT_GT(m_right, 0);
    EXPECT_LE(m_bottom, 220);
    EXPECT_GE(m_bottom, 217);
    EXPECT_GT(two_left, m_right - 2);
    EXPECT_NEAR(two_bottom, 220 - 11, 2);
    EXPECT_LT(ink_top, 220 - 11 - 12);
}

// ---- Streams ----

TEST_F(VectorGraphics, StreamsHoldTheRawFieldsInPageMillimetres)
{
    QByteArray point_bytes = QByteArray::fromHex("01000000" "0700");
    point_bytes += little_endian_single(12.5f) + little_endian_single(-3.25f);
    EXPECT_EQ(stored(tpoint(12.5f, -3.25f, 7)), point_bytes);

    QByteArray line_bytes = QByteArray::fromHex("04000000" "0300" "01000000" "0300");
    line_bytes += little_endian_single(1) + little_endian_single(2);
    line_bytes += QByteArray::fromHex("01000000" "0300") + little_endian_single(3) + little_endian_single(4);
    line_bytes += QByteArray::fromHex("05000000");
    EXPECT_EQ(stored(tline(1, 2, 3, 4, 3, 5)), line_bytes);

    // The text as a stream string of the written generation.
    const QByteArray text_bytes = stored(tvector_text(10, 20, 4, "Tx", 3.5f, 45, 0, 1));
    EXPECT_EQ(text_bytes.size(), 14 + 4 + 4 + 16);
    EXPECT_EQ(text_bytes.mid(14, 8), QByteArray::fromHex("04000000" "54007800"));
    EXPECT_EQ(text_bytes.mid(22, 8), little_endian_single(3.5f) + little_endian_single(45));
    EXPECT_EQ(text_bytes.mid(30), QByteArray::fromHex("00000000" "01000000"));
}

TEST_F(VectorGraphics, EveryObjectComesBackFromItsStreamAndDrawsTheSame)
{
    struct row {
        std::function<std::unique_ptr<tgraphic_object>()> made;
        std::function<std::unique_ptr<tgraphic_object>()> blank;
        int size;
    };
    const auto text_size_for = [](const QString& text) { return 14 + 4 + 2 * int(text.size()) + 16; };
    const row rows[] = {
        {[] { return std::make_unique<tpoint>(12.5f, 30, 3); }, [] { return std::make_unique<tpoint>(); }, 14},
        {[] { return std::make_unique<tcircle>(12.5f, 30, 4.25f, 2); }, [] { return std::make_unique<tcircle>(); }, 18},
        {[] { return std::make_unique<tfullcircle>(50, 60, 2, 5); }, [] { return std::make_unique<tfullcircle>(); },
         18},
        {[] { return std::make_unique<tline>(1, 2, 30, 40, 3, 4); }, [] { return std::make_unique<tline>(); }, 38},
        {[] { return std::make_unique<tarrow>(10, 20, 30, 20, 2, 1); }, [] { return std::make_unique<tarrow>(); }, 38},
        {[] { return std::make_unique<tbox>(10, 20, 30, 40, 6, 2); }, [] { return std::make_unique<tbox>(); }, 38},
        {[] { return std::make_unique<tframe_box>(10, 20, 30, 40, 7, 2); },
         [] { return std::make_unique<tframe_box>(); }, 38},
        {[] { return std::make_unique<tgrayscale_box>(10, 20, 13, 22, 0, 1, 2, 3, 0x102030, 0xFF00000F, 0.5f, 2.5f); },
         [] { return std::make_unique<tgrayscale_box>(); }, 70},
        {[] { return std::make_unique<tvector_text>(10, 20, 4, "m^2^ |a|", 3.5f, 30, 0, 1); },
         [] { return std::make_unique<tvector_text>(); }, text_size_for("m^2^ |a|")},
    };
    // A reader takes the generation from the head of its stream.
    file_object_version = program_object_version;
    for (const row& r : rows) {
        const std::unique_ptr<tgraphic_object> original = r.made();
        const QByteArray bytes = stored(*original);
        EXPECT_EQ(bytes.size(), r.size) << typeid(*original).name();
        const std::unique_ptr<tgraphic_object> copy = r.blank();
        load_from(*copy, bytes);
        EXPECT_EQ(stored(*copy), bytes) << typeid(*original).name();
        EXPECT_EQ(copy->object_type, original->object_type);

        const auto drawing_of = [this](tgraphic_object& object) {
            select_pen(1);
            line_mode_left = 0;
            line_mode_last = 0;
            target.clear();
            object.plot();
            return target.describe();
        };
        const QStringList drawn = drawing_of(*original);
        EXPECT_EQ(joined(drawing_of(*copy)), joined(drawn)) << typeid(*original).name();
        EXPECT_FALSE(drawn.isEmpty()) << typeid(*original).name();
    }
}

TEST_F(VectorGraphics, TextsOfOlderGenerationsAndShortStreams)
{
    // Below 3.2 the text's place is a 4-byte field without the characters; from 3.2 on a stream
    // string (the single-byte form up to 3.18). Either way the fields behind it read back.
    struct generation_case {
        float generation;
        int text_bytes;
        const char* text_read;
    };
    for (const generation_case& c :
         {generation_case{3.0f, 4, ""}, generation_case{3.19f, 4, ""}, generation_case{3.2f, 12, "Ä^2^"}}) {
        SCOPED_TRACE(c.generation);
        program_object_version = c.generation;
        tvector_text written(10, 20, 4, "Ä^2^", 3.5f, 30, 0, 1);
        written.x_justify = -1;
        const QByteArray old_bytes = stored(written);
        EXPECT_EQ(old_bytes.size(), 14 + c.text_bytes + 16);
        EXPECT_EQ(old_bytes.mid(14, 4), QByteArray::fromHex(c.text_bytes == 4 ? "00000000" : "08000000"));
        file_object_version = c.generation;
        tvector_text loaded(1, 2, 3, "old", 1, 2, 1, 0);
        load_from(loaded, old_bytes);
        EXPECT_EQ(loaded.text, QString::fromUtf8(c.text_read));
        EXPECT_EQ(loaded.x, 10.0f);
        EXPECT_EQ(loaded.height, 3.5f);
        EXPECT_EQ(loaded.angle, 30.0f);
        EXPECT_EQ(loaded.x_justify, -1);
        EXPECT_EQ(loaded.y_justify, 1);
        EXPECT_EQ(stored(loaded), old_bytes);
    }

    program_object_version = current_program_object_version;
    const QByteArray bytes = stored(tline(1, 2, 3, 4, 1, 1));
    tline line;
    QByteArray cut = bytes.left(bytes.size() - 2);
    QBuffer buffer(&cut);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(line.load(buffer), stream_read_error);
}

// ---- Vector arithmetic ----

TEST_F(VectorGraphics, VectorArithmeticOnPoints)
{
    const tpoint a(3, 4, 5);
    const tpoint b(1, -2, 6);
    tpoint r;
    EXPECT_FLOAT_EQ(length_of_vector(a, b), std::sqrt(40.0f));
    mult_vector(2, b, r);
    EXPECT_EQ(r.x, 2.0f);
    EXPECT_EQ(r.y, -4.0f);
    EXPECT_EQ(r.color, 6);
    sum(a, b, r);
    EXPECT_EQ(r.x, 4.0f);
    EXPECT_EQ(r.y, 2.0f);
    EXPECT_EQ(r.color, 5);
    difference(a, b, r);
    EXPECT_EQ(r.x, 2.0f);
    EXPECT_EQ(r.y, 6.0f);
    EXPECT_EQ(prod(a, b), -5.0f);
    tpoint p(3, 4, 1);
    perpendic(p, p);
    EXPECT_EQ(p.x, -4.0f);
    EXPECT_EQ(p.y, 3.0f);
    // The result may be one of the operands.
    tpoint q(1, 2, 1);
    sum(q, q, q);
    EXPECT_EQ(q.x, 2.0f);
    EXPECT_EQ(q.y, 4.0f);
}

TEST_F(VectorGraphics, IntersectionsOfSegments)
{
    struct row {
        const char* what;
        tpoint p1, p2, p3, p4;
        bool crossing;
        float x, y;
    };
    const row rows[] = {
        {"crossing", {0, 0, 1}, {4, 4, 1}, {0, 4, 1}, {4, 0, 1}, true, 2, 2},
        {"touching at an end point", {0, 0, 1}, {1, 1, 1}, {1, 1, 1}, {2, 0, 1}, true, 1, 1},
        {"parallel", {0, 0, 1}, {4, 0, 1}, {0, 1, 1}, {4, 1, 1}, false, 0, 0},
        {"on one line", {0, 0, 1}, {4, 0, 1}, {2, 0, 1}, {6, 0, 1}, false, 0, 0},
        {"apart", {0, 0, 1}, {1, 1, 1}, {3, 0, 1}, {4, -5, 1}, false, 0, 0},
        {"the lines cross beyond a segment", {0, 0, 1}, {1, 0, 1}, {2, -1, 1}, {2, 1, 1}, false, 0, 0},
    };
    for (const row& r : rows) {
        tpoint crossing(9, 9, 1);
        EXPECT_EQ(intersect(r.p1, r.p2, r.p3, r.p4, crossing), r.crossing) << r.what;
        EXPECT_EQ(crossing.x, r.x) << r.what;
        EXPECT_EQ(crossing.y, r.y) << r.what;
    }
}

}  // namespace vector_graphics_cases
