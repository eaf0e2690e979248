/*
 * Checks colour conversion, colour names, page sizes and the placement of text. Colours hold red
 * in the lowest byte, and a top byte of 0xFF marks an index into the desktop colours, which are
 * compared with the palette in force during the run. Most text tests write to a recording target
 * and then look at the point and font of the recorded text; one paints an image and measures its
 * ink. Expected positions are worked out from measured text sizes, so they follow the installed
 * fonts.
 */
#include "foundation/colours_and_text.h"
#include "foundation/plot/font_faces.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/plot/vector_graphics.h"
#include "foundation/rounding.h"
#include "test_support/recording_drawing_target.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace colours_cases {

// The palette is read at each call, so expected values follow the desktop's theme. It needs a
// running QGuiApplication.
color_ref palette_rgb(QPalette::ColorGroup group, QPalette::ColorRole role)
{
    const QColor c = QGuiApplication::palette().color(group, role);
    return rgb_color(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

// Members not set here keep their defaults, so two fonts made with the same arguments compare
// equal as a whole.
logical_font canvas_font(const QString& face, int32_t height)
{
    logical_font font;
    font.height = height;
    font.weight = 400;
    font.face_name = face;
    return font;
}

QSize extent_of(const logical_font& font, const QString& text)
{
    // Text is placed at whole pixels, so the size is rounded before a test halves or subtracts it.
    const QSizeF size = text_size(font, text);
    return {round_to_int32(size.width()), round_to_int32(size.height())};
}

// The bounding box of every pixel that is not white.
QRect ink_bounds(const QImage& image)
{
    // A null rectangle united with a pixel becomes that pixel, so no first case is needed, and an
    // all-white image leaves the result empty. right() and bottom() then name the last inked
    // column and row.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}


TEST(Colours, ColoursSplitIntoTheirBytesWithSystemColoursResolved)
{
    uint8_t r = 0, g = 0, b = 0;
    rgb_from_color(0x123456, r, g, b);
    EXPECT_EQ(r, 0x56);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(r_from_color(0x0000FF), 255);
    EXPECT_EQ(g_from_color(0x0000FF), 0);
    EXPECT_EQ(b_from_color(0xFF0000), 255);

    // The face of buttons, the window background and window text as the desktop shows them now.
    EXPECT_EQ(color_to_rgb(0xFF00000F), palette_rgb(QPalette::Active, QPalette::Button));
    EXPECT_EQ(color_to_rgb(0xFF000005), palette_rgb(QPalette::Active, QPalette::Base));
    EXPECT_EQ(color_to_rgb(0xFF000008), palette_rgb(QPalette::Active, QPalette::Text));
    const color_ref face = palette_rgb(QPalette::Active, QPalette::Button);
    // The system colour must be resolved before it is split; otherwise red would be the index
    // 0x0F.
    rgb_from_color(0xFF00000F, r, g, b);
    EXPECT_EQ(rgb_color(r, g, b), face);
    // Stored as a signed 32-bit colour the same value is negative.
    EXPECT_EQ(r_from_color(static_cast<color_ref>(int32_t(-16777201))), face & 0xFF);
    // Indices the desktop has no colour for are black.
    EXPECT_EQ(color_to_rgb(0xFF000019), 0u);
    EXPECT_EQ(color_to_rgb(0xFF0000C8), 0u);
}

TEST(Colours, LighteningGoesHalfwayToWhite)
{
    struct row {
        color_ref color, light;
    };
    // Each channel becomes (c + 255) / 2, rounded down: 0x20 is 32, and 287 / 2 gives 143, or
    // 0x8F. Black therefore ends at 0x7F.
    const row rows[] = {{0x000000, 0x7F7F7F}, {0xFFFFFF, 0xFFFFFF}, {0x0000FF, 0x7F7FFF}, {0x204060, 0x8F9FAF}};
    for (const row& r : rows)
        EXPECT_EQ(color_light(r.color), r.light) << std::hex << r.color;

    const color_ref face = palette_rgb(QPalette::Active, QPalette::Button);
    // The channel is cut out, halved and only then shifted back, so the rounding stays within the
    // channel and no bit spills into its neighbour.
    const auto lighter = [](color_ref c, int shift) { return ((c >> shift & 0xFF) + 255) / 2 << shift; };
    EXPECT_EQ(color_light(0xFF00000F), lighter(face, 0) | lighter(face, 8) | lighter(face, 16));
}

TEST(Colours, ImpressionsNameTheChromaticityInEnglishAndGerman)
{
    struct row {
        float a, b;
        const char* english;
        const char* german;
    };
    // Negative a leans to green and positive to red, negative b to blue and positive to yellow. In
    // the two-part names the stronger part comes first: -10, -20 is Blue-green and -20, -10 is
    // Green-blue, while the tie at -10, -10 goes to Blue-green. A weak second part is dropped, as
    // in -10, -5, and NaN counts as Neutral.
    const row rows[] = {
        {-10, -20, "Blue-green", "Blau-Grün"}, {-20, -10, "Green-blue", "Grün-Blau"},
        {-10, -5, "Green", "Grün"},            {-4, 10, "Yellow-green", "Gelb-grün"},
        {-20, 10, "Green-yellow", "Grün-Gelb"}, {5, -10, "Violet", "Violett"},
        {0, 0, "Neutral", "Neutral"},          {0, -9, "Blue", "Blau"},
        {5, 0, "Red", "Rot"},                  {5, 5, "Orange", "Orange"},
        {0, 5, "Yellow", "Gelb"},              {-3, 5, "Yellow", "Gelb"},
        {1, -9, "Blue", "Blau"},               {-3.5f, 0, "Green", "Grün"},
        {-10, -10, "Blue-green", "Blau-Grün"}, {std::nanf(""), 20, "Neutral", "Neutral"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(color_impression(50, r.a, r.b), QString::fromUtf8(r.english)) << r.a << " " << r.b;
        EXPECT_EQ(color_impression_german(50, r.a, r.b), QString::fromUtf8(r.german)) << r.a << " " << r.b;
    }
    // The lightness plays no part.
    EXPECT_EQ(color_impression(0, -10, -20), color_impression(100, -10, -20));
}

TEST(Colours, APageOfA4PixelsLiesAlongThePicture)
{
    struct row {
        float ratio;
        int32_t width, height;
    };
    // The ratio is width over height. At 1.5 the width is 29232 and the height 29232 / 1.5 =
    // 19488; at 0.5 the width is 20669 and the height 20669 / 0.5 = 41338.
    const row rows[] = {{1.5f, 29232, 19488},
                        {1, 20669, 20669},
                        {0.5f, 20669, 41338},
                        {297.0f / 210, 29232, 20669},
                        // Ratios that are not positive numbers count as square.
                        {0, 20669, 20669},
                        {-2, 20669, 20669},
                        {std::numeric_limits<float>::quiet_NaN(), 20669, 20669}};
    for (const row& r : rows) {
        int32_t width = 0;
        int32_t height = 0;
        set_dina4_pixels(width, height, r.ratio);
        EXPECT_EQ(width, r.width) << r.ratio;
        EXPECT_EQ(height, r.height) << r.ratio;
    }
    int32_t width = 0;
    int32_t height = 0;
    // 20669 / 1e-30 is far beyond int32_t, so the height has to stop at the largest value instead
    // of overflowing.
    set_dina4_pixels(width, height, 1e-30f);
    EXPECT_EQ(height, std::numeric_limits<int32_t>::max());
}

TEST(Colours, CopyPointTakesPositionAndColour)
{
    // 12.5 and -3.25 are exact in a float, so plain equality is enough below.
    const tvector_text source(12.5f, -3.25f, 7, "label", 3, 0, -1, -1);
    tpoint target(0, 0, 1);
    copy_point(target, source);
    EXPECT_EQ(target.x, 12.5f);
    EXPECT_EQ(target.y, -3.25f);
    EXPECT_EQ(target.color, 7);
    EXPECT_EQ(target.object_type, 1);
}

// Gives each test a fresh recording canvas with Arial 20 selected. The tests rely on this known
// font when they check what a helper leaves behind.
class TextHelpers : public testing::Test {
protected:
    void SetUp() override { canvas.select_font(canvas_font("Arial", 20)); }

    // Returns a new vector at each call, so no reference to one of its elements may outlive the
    // statement.
    std::vector<recorded_primitive> texts() const { return canvas.entries(recorded_primitive::kind::text); }

    recording_drawing_target canvas;
};

TEST_F(TextHelpers, AlignedTextsStandWhereTheirJustificationPutsThem)
{
    // Measured with the canvas font, which VerticalText also uses at 0 degrees despite the face
    // and height passed to it.
    const QSize extent = extent_of(canvas.font(), "Caption");
    struct row {
        int32_t horizontal, vertical;
        // An empty point stands for a row in which VerticalText writes nothing, so it is not
        // compared.
        QPoint my_textout_at, vertical_text_at;
    };
    const int32_t x = 300;
    const int32_t y = 200;
    const int32_t w = extent.width();
    const int32_t h = extent.height();
    // my_textout takes 1 (right, bottom), 2 (centred) and anything else (left, top); VerticalText
    // takes -1 (right, bottom), 0 (centred) and 1 (left, top).
    const row rows[] = {
        {1, 1, {x - w, y - h}, {x + 0, y + 0}},
        {2, 2, {x - w / 2, y - h / 2}, {}},
        {0, 0, {x, y}, {x - w / 2, y - h / 2}},
        {-1, -1, {x, y}, {x - w, y - h}},
        {1, -1, {x - w, y}, {x, y - h}},
    };
    // The last row tells the two axes apart: with horizontal 1 and vertical -1, my_textout moves
    // left by the width alone and VerticalText up by the height alone.
    for (const row& r : rows) {
        canvas.clear();
        my_textout(canvas, x, y, "Caption", r.horizontal, r.vertical);
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_EQ(texts()[0].points[0], r.my_textout_at) << r.horizontal << " " << r.vertical;

        canvas.clear();
        // Vertical comes before horizontal here, the reverse of my_textout.
        VerticalText(0, x, y, "Caption", canvas, "Times New Roman", 40, r.vertical, r.horizontal);
        // One value outside -1 to 1 is enough to suppress the text, as 2, 2 shows.
        const bool writes = r.horizontal >= -1 && r.horizontal <= 1 && r.vertical >= -1 && r.vertical <= 1;
        ASSERT_EQ(texts().size(), writes ? 1u : 0u) << r.horizontal << " " << r.vertical;
        if (writes) {
            EXPECT_EQ(texts()[0].points[0], r.vertical_text_at) << r.horizontal << " " << r.vertical;
            // Unturned texts keep the canvas font.
            EXPECT_EQ(texts()[0].font, canvas_font("Arial", 20));
        }
    }
}

TEST_F(TextHelpers, MyTextoutPutsTheBottomRightCornerOnThePoint)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The target lives in a block of its own, so painting has ended before the image is
        // searched for ink.
        painter_drawing_target target(image);
        target.select_font(canvas_font("Arial", 40));
        // A filled background could count as ink and hide where the letters end.
        target.set_background_transparent(true);
        my_textout(target, 300, 150, "HE", 1, 1);
    }
    const QRect ink = ink_bounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // The letters end at the point with at most their side bearing and descent to spare.
    EXPECT_LE(ink.right(), 300);
    EXPECT_GE(ink.right(), 294);
    EXPECT_LE(ink.bottom(), 150);
    EXPECT_GE(ink.bottom(), 138);
    // With the bottom at 138 or lower, this also proves that letters of real height were drawn
    // above the point.
    EXPECT_LT(ink.top(), 120);
}

TEST_F(TextHelpers, TurnedVerticalTextsTakeTheFaceNameForGood)
{
    // At 0 degrees a justification of 7 would suppress the text; a turned one is written all the
    // same.
    VerticalText(90, 50, 400, "Reflectance", canvas, "Times New Roman", 32, 7, 7);
    ASSERT_EQ(texts().size(), 1u);
    // A copy is needed, since the vector returned by texts() is gone after this statement.
    const recorded_primitive text = texts()[0];
    // Written at the point without justification, whatever the justification values.
    EXPECT_EQ(text.points[0], QPoint(50, 400));
    EXPECT_EQ(text.font.face_name, "Times New Roman");
    EXPECT_EQ(text.font.height, 32);
    // Angles are given in degrees, but the font holds tenths of a degree: 90 becomes 900.
    EXPECT_EQ(text.font.escapement, 900);
    EXPECT_EQ(text.font.orientation, 900);
    EXPECT_EQ(text.font.quality, antialiased_quality);
    // Afterwards the canvas font is the one it had, under the new face name.
    logical_font expected = canvas_font("Arial", 20);
    expected.face_name = "Times New Roman";
    EXPECT_EQ(canvas.font(), expected);
}

TEST_F(TextHelpers, RotatedTextsStandHalfTheirExtentAwayAndLeaveTheFont)
{
    // Measured unturned. At 90 degrees the sides swap, so half the height shifts x and half the
    // width shifts y.
    const QSize extent = extent_of(canvas.font(), "Wavelength");
    rotated_textout(canvas, "Wavelength", 100, 300, 90);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].points[0], QPoint(100 + extent.height() / 2, 300 + extent.width() / 2));
    EXPECT_EQ(texts()[0].font.escapement, 900);
    EXPECT_EQ(texts()[0].font.orientation, 900);
    EXPECT_EQ(texts()[0].font.face_name, "Arial");
    // Unlike VerticalText, this helper puts the whole font back, face name included.
    EXPECT_EQ(canvas.font(), canvas_font("Arial", 20));

    canvas.clear();
    rotated_textout(canvas, "x", 10, 10, -45);
    // A negative angle keeps its sign and is not turned into 3150.
    EXPECT_EQ(texts()[0].font.escapement, -450);
}

}  // namespace colours_cases
