/*
 * Checks the drawing primitives pixel by pixel on white images, then one shared drawing on a
 * recording, a picture, a widget and a PDF page. Free functions such as select_pen reach their
 * target through the global current_dc, while the page transforms and pen widths follow pixel_maxx
 * and pixel_maxy, so these globals are set before pens are selected or page positions computed.
 * Colours handed to a target carry red in the lowest byte, whereas pixels are compared as
 * qRgb(red, green, blue): 0x0000FF is drawn and qRgb(255, 0, 0) is read back.
 */
#include "foundation/plot/font_faces.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/rounding.h"
#include "test_support/recording_drawing_target.h"

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace drawing_target_cases {

class DrawingTarget : public testing::Test {
protected:
    void SetUp() override { initialize_drawing_globals(); }
    void TearDown() override
    {
        // A test may end with current_dc still pointing at its own local target, as the recording
        // test does; that target is gone by now, so the pointer must not reach the next test.
        current_dc = nullptr;
        initialize_drawing_globals();
    }
};

QImage white_image(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels; without the fill the ink counts would mean nothing.
    image.fill(Qt::white);
    return image;
}

bool is_white(const QImage& image, int x, int y)
{
    // The pixel must lie inside the image. An RGB32 image reports full alpha, so the whole value
    // can be compared with qRgb.
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

// The bounding box of every pixel that is not white; empty for a white image.
QRect ink_bounds(const QImage& image)
{
    // A null rectangle united with another gives the other, so the first inked pixel starts the
    // box and an image without ink returns the null one.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!is_white(image, x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

int ink_in_column(const QImage& image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += is_white(image, x, y) ? 0 : 1;
    return count;
}

// Fields that are not passed keep the values of the global font_info. A positive height is the
// cell height, a negative one the em size; the escapement counts tenths of a degree, so 900 stands
// the text upright.
logical_font font_of(const QString& face, int32_t height, int32_t escapement = 0)
{
    logical_font font = font_info;
    font.face_name = face;
    font.height = height;
    font.escapement = escapement;
    return font;
}

// One piece of drawing code for every kind of target: the page diagonal in pen 1, a red box and a
// caption, placed by the page transforms.
void draw_sample()
{
    select_pen(1);
    current_dc->move_to(round_to_int32(xs(0)), round_to_int32(ys(0)));
    // Page y grows upwards and pixel y downwards: on 594 by 420 pixels the diagonal runs from (0,
    // 420) to (594, 0).
    current_dc->line_to(round_to_int32(xs(pagewidth)), round_to_int32(ys(pageheight)));
    select_pen(2);
    current_dc->select_brush({false, 0x0000FF});
    // At two pixels per page unit, as on 594 by 420, the corners become (400, 20) and (560, 120).
    current_dc->rectangle(round_to_int32(xs(200)), round_to_int32(ys(200)), round_to_int32(xs(280)),
                          round_to_int32(ys(150)));
    // The height is a share of the page, so the caption scales with the device: 10 of 210 units on
    // 420 pixels gives 20 pixels.
    current_dc->select_font(font_of("Arial", round_to_int32(10 / pageheight * pixel_maxy)));
    current_dc->set_background_transparent(true);
    current_dc->text_out(round_to_int32(xs(10)), round_to_int32(ys(200)), "Sample");
}

// Returns void because ASSERT_TRUE needs it; a failed assertion leaves this function only, and the
// calling test goes on.
void draw_into(QPaintDevice& device, int32_t width, int32_t height)
{
    painter_drawing_target target(device);
    ASSERT_TRUE(target.is_active());
    current_dc = &target;
    // The size has to be in place before draw_sample, whose positions, pen widths and font height
    // are all computed from it.
    pixel_maxx = width;
    pixel_maxy = height;
    draw_sample();
    // Cleared while the target still exists, so the global never points at a destroyed one.
    current_dc = nullptr;
}

class sample_widget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Covers the widget's own background, so that untouched pixels can be tested for white.
        painter.fillRect(rect(), Qt::white);
        // Here the target works with a painter that already exists. It is declared after that
        // painter and therefore destroyed before it.
        painter_drawing_target target(painter);
        current_dc = &target;
        pixel_maxx = width();
        pixel_maxy = height();
        draw_sample();
        current_dc = nullptr;
    }
};


TEST_F(DrawingTarget, AnImageShowsTheLineInPenOne)
{
    QImage image = white_image(500, 300);
    {
        painter_drawing_target target(image);
        current_dc = &target;
        select_pen(1);
        target.move_to(10, 150);
        target.line_to(490, 150);
        target.move_to(250, 10);
        target.line_to(250, 100);
        current_dc = nullptr;
    }
    for (int x : {10, 100, 250, 489})
        EXPECT_EQ(image.pixel(x, 150), qRgb(0, 0, 0)) << x;
    EXPECT_TRUE(is_white(image, 100, 149));
    EXPECT_TRUE(is_white(image, 100, 151));
    EXPECT_TRUE(is_white(image, 5, 150));
    EXPECT_TRUE(is_white(image, 495, 150));
    EXPECT_EQ(ink_in_column(image, 100), 1);
    EXPECT_EQ(image.pixel(250, 50), qRgb(0, 0, 0));
    // Both corners of this rectangle are inclusive, so the right edge of 490 shows that a line
    // inks its end point too.
    EXPECT_EQ(ink_bounds(image), QRect(QPoint(10, 10), QPoint(490, 150)));
}

TEST_F(DrawingTarget, PenOneIsTenPixelsWideOnAFiveThousandPixelPage)
{
    QImage image = white_image(5000, 400);
    {
        painter_drawing_target target(image);
        current_dc = &target;
        // Pen width is worked out when the pen is selected, so the page width comes first: 5000
        // pixels give a width of 10, 594 give 1.
        pixel_maxx = 5000;
        select_pen(2);
        target.move_to(100, 200);
        target.line_to(4900, 200);
        current_dc = nullptr;
    }
    EXPECT_EQ(ink_in_column(image, 2500), 10);
    EXPECT_EQ(image.pixel(2500, 200), qRgb(255, 0, 0));
}

TEST_F(DrawingTarget, ShapesCoverThePixelsOfTheirRectangle)
{
    QImage image = white_image(200, 200);
    {
        painter_drawing_target target(image);
        target.select_pen({ps_solid, 1, 0, 0x000000});
        target.select_brush({false, 0x00FF00});
        // Sorted, the corners are (10, 20) and (60, 50). Right and bottom are exclusive, so the
        // outline's last column is 59 and its last row 49, while column 60 and row 50 stay white.
        target.rectangle(60, 50, 10, 20);  // corners in any order
        target.select_brush(hollow_brush);
        // Covers pixels 100 to 180 by 100 to 160. The odd size of 81 by 61 puts the centre on a
        // whole pixel, (140, 130), and the extremes on row 130 and column 140.
        target.ellipse(100, 100, 181, 161);
        target.select_pen({ps_null, 1, 0, 0});
        target.select_brush({false, 0xFF0000});
        target.polygon(QPolygon({QPoint(100, 10), QPoint(190, 10), QPoint(100, 80)}));
    }
    // The outline runs along left/top and just inside right/bottom; the brush fills the rest.
    EXPECT_EQ(image.pixel(10, 30), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(59, 30), qRgb(0, 0, 0));
    EXPECT_TRUE(is_white(image, 60, 30));
    EXPECT_EQ(image.pixel(30, 49), qRgb(0, 0, 0));
    EXPECT_TRUE(is_white(image, 30, 50));
    EXPECT_EQ(image.pixel(30, 35), qRgb(0, 255, 0));

    // A hollow ellipse: outline at its extremes, inside and corners white.
    EXPECT_EQ(image.pixel(100, 130), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(140, 100), qRgb(0, 0, 0));
    EXPECT_TRUE(is_white(image, 140, 130));
    EXPECT_TRUE(is_white(image, 102, 102));

    // At x = 120 the slanted side lies near y = 64, so (120, 20) is inside the triangle; (180, 70)
    // is within its bounding box but beyond that side. Brush 0xFF0000 shows as blue.
    EXPECT_EQ(image.pixel(120, 20), qRgb(0, 0, 255));
    EXPECT_TRUE(is_white(image, 180, 70));
}

TEST_F(DrawingTarget, TextsStandAtTheirReferencePointAndTurnWithTheEscapement)
{
    struct row {
        text_alignment alignment;
        int32_t escapement;
    };
    const row rows[] = {
        {{horizontal_text_alignment::left, vertical_text_alignment::top}, 0},
        {{horizontal_text_alignment::right, vertical_text_alignment::bottom}, 0},
        {{horizontal_text_alignment::center, vertical_text_alignment::baseline}, 0},
        {{horizontal_text_alignment::left, vertical_text_alignment::top}, 900},
    };
    const QPoint reference(200, 200);
    for (const row& r : rows) {
        QImage image = white_image(400, 400);
        QSize extent;
        {
            painter_drawing_target target(image);
            target.select_font(font_of("Times New Roman", 40, r.escapement));
            target.set_text_alignment(r.alignment);
            target.set_background_transparent(true);
            // The extent is that of the unturned text even when the font has an escapement, which
            // is why width and height change places in the box for 900.
            extent = target.text_extent("Hello");
            target.text_out(reference.x(), reference.y(), "Hello");
        }
        const QRect ink = ink_bounds(image);
        ASSERT_FALSE(ink.isEmpty());
        // The ink lies in the box the extent gives, placed by the alignment, with a pixel to spare.
        QRect box;
        if (r.escapement == 900) {
            // Turned by 90 degrees the text runs upwards from the reference point, and the top of
            // its letters faces left, so the cell extends to the right.
            box = QRect(reference.x(), reference.y() - extent.width(), extent.height(), extent.width());
        } else {
            int left = reference.x();
            if (r.alignment.horizontal == horizontal_text_alignment::right)
                left -= extent.width();
            else if (r.alignment.horizontal == horizontal_text_alignment::center)
                left -= extent.width() / 2;
            int top = reference.y();
            if (r.alignment.vertical == vertical_text_alignment::bottom)
                top -= extent.height();
            else if (r.alignment.vertical == vertical_text_alignment::baseline)
                top -= extent.height() * 3 / 4;
            // For the baseline case the ascent is taken as three quarters of the cell. That is
            // close enough because "Hello" has no letters reaching below the baseline.
            box = QRect(left, top, extent.width(), extent.height());
        }
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink)) << r.escapement << " " << int(r.alignment.horizontal);
        // ... and fills most of its length.
        const int length = r.escapement == 900 ? ink.height() : ink.width();
        // Lying inside the box is not enough: a stray dot or a text drawn far too small would pass
        // that check as well.
        EXPECT_GT(length, extent.width() * 8 / 10);
    }
}

TEST_F(DrawingTarget, AnOpaqueBackgroundFillsTheTextCell)
{
    QImage image = white_image(300, 100);
    QSize extent;
    {
        painter_drawing_target target(image);
        target.select_font(font_of("Arial", 30));
        // Red and green bytes set and blue zero give yellow, qRgb(255, 255, 0). The background is
        // never made transparent here, so the fresh target fills the cell.
        target.set_background_color(0x00FFFF);
        target.set_text_color(0x0000FF);
        extent = target.text_extent("ab");
        target.text_out(10, 10, "ab");
    }
    EXPECT_EQ(image.pixel(11, 11), qRgb(255, 255, 0));
    // The cell ends at 10 + width - 1, so this probe sits one pixel inside the far corner, and the
    // next one lies just beyond the right edge.
    EXPECT_EQ(image.pixel(10 + extent.width() - 2, 10 + extent.height() - 2), qRgb(255, 255, 0));
    EXPECT_TRUE(is_white(image, 10 + extent.width() + 2, 20));
    bool red = false;
    // Only a pixel in the exact text colour counts; edge pixels blended with the yellow do not.
    for (int y = 10; y < 10 + extent.height(); ++y)
        for (int x = 10; x < 10 + extent.width(); ++x)
            red = red || image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(DrawingTarget, StoredFaceNamesMeasureLikeTheFontsTheyName)
{
    struct row {
        const char* face;
        uint8_t pitch_and_family;
        const char* family;
        double hello_em;  // advance of "Hello" in em of the named font
    };
    // The widths add up the advances of H, e, l, l and o: 2.222 em for the serif row. A zero skips
    // the width check, leaving only the family to compare. "ARIAL" shows that the case of a face
    // name does not matter.
    const row rows[] = {
        {"Times New Roman", 0, "Liberation Serif", 0.722 + 0.444 + 0.278 + 0.278 + 0.5},
        {"ARIAL", 0, "Liberation Sans", 0.722 + 0.556 + 0.222 + 0.222 + 0.556},
        {"Courier New", 0, "Liberation Mono", 5 * 0.6},
        {"Current_font", 0x10, "Liberation Serif", 0},
        {"MS Sans Serif", 0x20, "Liberation Sans", 0},
    };
    for (const row& r : rows) {
        // Height -100 makes one em 100 pixels, so 2.222 em must measure about 222 pixels.
        logical_font font = font_of(r.face, -100);
        font.pitch_and_family = r.pitch_and_family;
        // QFontInfo names the font Qt really uses, not the one requested, so the Liberation
        // families must be available where this test runs.
        EXPECT_EQ(QFontInfo(qt_font(font)).family(), r.family) << r.face;
        if (r.hello_em > 0) {
            EXPECT_NEAR(text_size(font, "Hello").width(), 100 * r.hello_em, 1.0) << r.face;
        }
    }

    // A positive height is the cell height: ascent and descent together.
    EXPECT_NEAR(text_size(font_of("Times New Roman", 115), "x").height(), 115, 1.5);
    // An average character width stretches the letters.
    logical_font wide = font_of("Arial", 40);
    // Measured before the width is set, since the same font object is widened afterwards.
    const double natural = text_size(wide, "abcdef").width();
    wide.width = 40;
    EXPECT_GT(text_size(wide, "abcdef").width(), natural * 1.5);
}

TEST_F(DrawingTarget, SymbolTextsShowGreekLetters)
{
    EXPECT_EQ(symbol_to_unicode("abDl1"), QString::fromUtf8("αβΔλ1"));
    // Characters from 0xF000 up are read by their low byte: 0xF06D is 0x6D, the letter m, and
    // becomes μ as a plain m does.
    EXPECT_EQ(symbol_to_unicode(QString(QChar(0xB0)) + QChar(0xA3) + QChar(0xF06D)), QString::fromUtf8("°≤μ"));
    EXPECT_EQ(displayed_text(font_of("symbol", 20), "m"), QString::fromUtf8("μ"));
    EXPECT_EQ(displayed_text(font_of("Arial", 20), "m"), "m");

    const QSizeF symbol = text_size(font_of("Symbol", -100), "p");
    const QSizeF latin = text_size(font_of("Times New Roman", -100), "p");
    // Differing widths show that a Symbol text is not measured as the Latin letter it is stored
    // as.
    EXPECT_NE(symbol.width(), latin.width());
}

TEST_F(DrawingTarget, TheRecordingLogsPrimitivesWithTheirState)
{
    recording_drawing_target target;
    current_dc = &target;
    pixel_maxx = 5000;
    select_pen(3);
    target.move_to(1, 2);
    target.line_to(3, 4);
    target.select_brush(hollow_brush);
    target.ellipse(30, 40, 10, 20);
    target.polyline(QPolygon({QPoint(0, 0), QPoint(5, 5), QPoint(9, 0)}));
    target.select_font(font_of("Times New Roman", 25, 450));
    target.set_text_alignment({horizontal_text_alignment::left, vertical_text_alignment::baseline});
    target.text_out(100, 200, "Title");
    // An empty text leaves no entry, so the log still ends with "Title".
    target.text_out(0, 0, "");

    // Selections are logged in order together with the shapes. move_to has no entry of its own;
    // its point turns up as the start of the line. The ellipse's corners come out sorted.
    EXPECT_EQ(target.describe(), QStringList({
                                     "pen solid 10 0x00ff00",
                                     "line 1,2 3,4",
                                     "brush hollow",
                                     "ellipse 10,20 30,40",
                                     "polyline 0,0 5,5 9,0",
                                     "font \"Times New Roman\" 25 400 450",
                                     "alignment 0 1",
                                     "text 100,200 \"Title\" \"Times New Roman\" 25 400 450",
                                 }));
    const recorded_primitive& line = target.log[1];
    EXPECT_EQ(line.pen, (logical_pen{ps_solid, 10, 0, 0x00FF00}));
    const recorded_primitive& text = target.log.back();
    // An escapement of 450 tenths of a degree is 45 degrees.
    EXPECT_EQ(text.angle(), 45.0);
    EXPECT_EQ(text.font.face_name, "Times New Roman");
    EXPECT_EQ(text.alignment.vertical, vertical_text_alignment::baseline);
    // The end of line_to stays the current position; neither the ellipse, the polyline nor the
    // texts move it.
    EXPECT_EQ(target.current_position(), QPoint(3, 4));

    // Measured with the same fonts as a real target.
    QImage image = white_image(10, 10);
    painter_drawing_target painter_target(image);
    painter_target.select_font(target.font());
    EXPECT_EQ(target.text_extent("Title"), painter_target.text_extent("Title"));
}

TEST_F(DrawingTarget, TheSameCodeDrawsIntoEveryKindOfTarget)
{
    // Recorded.
    recording_drawing_target recording;
    // The recording comes first: it pins down the exact coordinates that the pixel probes below
    // rely on.
    current_dc = &recording;
    pixel_maxx = 594;
    pixel_maxy = 420;
    draw_sample();
    current_dc = nullptr;
    const auto lines = recording.entries(recorded_primitive::kind::line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, QPolygon({QPoint(0, 420), QPoint(594, 0)}));
    EXPECT_EQ(lines[0].pen.width_x, 1);
    const auto boxes = recording.entries(recorded_primitive::kind::rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].points, QPolygon({QPoint(400, 20), QPoint(560, 120)}));
    EXPECT_EQ(boxes[0].brush.color, 0x0000FFu);
    EXPECT_EQ(recording.entries(recorded_primitive::kind::text).size(), 1u);

    // Into a picture.
    QImage image = white_image(594, 420);
    draw_into(image, 594, 420);
    // The middle of the diagonal; the next probe is the middle of the box.
    EXPECT_EQ(image.pixel(297, 210), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(480, 70), qRgb(255, 0, 0));
    // The caption starts at (20, 20). The diagonal is still below y = 260 in these columns and the
    // box begins at x = 400, so ink found here can only be the caption's.
    EXPECT_FALSE(ink_bounds(image.copy(QRect(20, 20, 200, 40))).isEmpty());

    // Into a widget.
    sample_widget widget;
    widget.resize(594, 420);
    // grab() runs paintEvent without showing the widget; the conversion gives the format the pixel
    // comparisons expect.
    const QImage grabbed = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(grabbed.size(), QSize(594, 420));
    EXPECT_EQ(grabbed.pixel(297, 210), qRgb(0, 0, 0));
    EXPECT_EQ(grabbed.pixel(480, 70), qRgb(255, 0, 0));
    EXPECT_TRUE(is_white(grabbed, 100, 300));

    // Onto a PDF page.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sample.pdf");
    {
        QPdfWriter writer(pdf);
        // Page size and orientation are set before painting begins; later changes would only apply
        // to a following page.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(300);
        const QSize page = writer.pageLayout().paintRectPixels(300).size();
        draw_into(writer, page.width(), page.height());
    }
    // Read only after the block above has ended both painter and writer, because the PDF is
    // completed when they finish.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Type /Page"));
}

TEST_F(DrawingTarget, ATargetThatCannotPaintDrawsNothing)
{
    QImage null_image;
    painter_drawing_target target(null_image);
    EXPECT_FALSE(target.is_active());
    target.line_to(10, 10);
    target.rectangle(0, 0, 5, 5);
    target.text_out(0, 0, "x");
    // The target keeps the position itself, so line_to moves it even though no painter is active;
    // text is likewise measured without one.
    EXPECT_EQ(target.current_position(), QPoint(10, 10));
    EXPECT_GT(target.text_extent("x").width(), 0);
}

}  // namespace drawing_target_cases
