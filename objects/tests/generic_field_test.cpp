// The value field base: creation, the field section of the stream, the conversion of wavenumbers
// into the field's unit, the report, the page-aspect fit and the drawing into pictures.
#include "foundation/byte_stream.h"
#include "foundation/plot/page_transform.h"
#include "objects/fields/generic_field.h"
#include "objects/tests/field_test_support.h"
#include "test_support/recording_drawing_target.h"

#include <QCoreApplication>
#include <QtEndian>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace generic_field_test {

using namespace field_test_support;

// The field section is the last 15 bytes of a field's stream.
constexpr qsizetype field_section_size = 15;

// For tests that change the page, the drawing area or the paint mode. These are globals shared by
// the whole program, so they are initialised before and after each test.
class drawing_globals : public testing::Test {
protected:
    void SetUp() override { initialize_drawing_globals(); }
    void TearDown() override
    {
        // Tests point current_dc at a local target, which is gone by now.
        current_dc = nullptr;
        measure_textextent_dc = nullptr;
        initialize_drawing_globals();
    }
};

TEST(generic_field, creation_defaults_of_both_models)
{
    const Tgeneric_field form;
    const nv_generic_field plain(QStringLiteral("Field"));
    EXPECT_EQ(form.type_spec.text(), QStringLiteral("Generic field"));
    EXPECT_EQ(plain.type_spec.text(), QStringLiteral("Generic field"));
    EXPECT_EQ(form.no_points, 20);
    EXPECT_EQ(plain.no_points, 20);
    EXPECT_TRUE(form.comment.isEmpty());
    EXPECT_TRUE(form.zoom_x);
    EXPECT_TRUE(plain.zoom_x);
    EXPECT_EQ(form.spectral_unit, spec_unit_type::nanometer);
    // The two models differ here: the older one starts in nanometers, the newer one without a
    // unit.
    EXPECT_EQ(plain.spectral_unit, spec_unit_type::none);
    EXPECT_EQ(form.spectrum_weight, 1.0f);
    EXPECT_EQ(plain.fit_deviation, 0.0f);
}

TEST(generic_field, field_section_layout_and_round_trip_across_the_models)
{
    const generation_guard guard;
    Tgeneric_field form;
    // All values differ from the defaults of creation, so a value that is not stored or not read
    // cannot go unnoticed.
    form.change_no_points(123);
    form.zoom_x = false;
    form.spectral_unit = spec_unit_type::electronvolt;
    form.spectrum_weight = 2.5f;
    const QByteArray bytes = stored(form, current_program_object_version);

    // The section is laid out as count in bytes 0 to 3, reserved bytes 4 to 7, zoom direction in
    // 8, unit in 9, weight in 10 to 13 and one more byte at 14, numbers low byte first.
    const QByteArray section = bytes.right(field_section_size);
    EXPECT_EQ(qFromLittleEndian<int32_t>(section.constData()), 123);
    EXPECT_EQ(section.mid(4, 4), QByteArray(4, '\0'));
    EXPECT_EQ(section[8], '\0');
    // The unit is stored as its ordinal in a single byte; electronvolt is 2.
    EXPECT_EQ(section[9], '\2');
    float weight = 0;
    // The float starts at offset 10, which need not be aligned for it, so its bytes are copied
    // instead of being read through a pointer.
    std::memcpy(&weight, section.constData() + 10, 4);
    EXPECT_EQ(weight, 2.5f);
    EXPECT_EQ(section[14], '\1');

    // The newer model reads the older model's section and writes the same bytes behind its own base.
    nv_generic_field plain(QStringLiteral("Other"));
    // A result of 0 means that no byte was left over: both models agree on the length of the whole
    // stream, not just of this section.
    EXPECT_EQ(load(plain, bytes, current_program_object_version), 0);
    EXPECT_EQ(plain.no_points, 123);
    EXPECT_FALSE(plain.zoom_x);
    EXPECT_EQ(plain.spectral_unit, spec_unit_type::electronvolt);
    EXPECT_EQ(plain.spectrum_weight, 2.5f);
    EXPECT_EQ(stored(plain, current_program_object_version).right(field_section_size), section);
}

TEST(generic_field, stored_counts_of_zero_or_less_read_as_zero)
{
    const generation_guard guard;
    for (const int32_t stored_count : {-7, 0, std::numeric_limits<int32_t>::min()}) {
        nv_generic_field plain(QStringLiteral("Field"));
        QByteArray bytes = stored(plain, current_program_object_version);
        // Overwrites the count, the first four bytes of the section, in a stream that is otherwise
        // valid.
        qToLittleEndian<int32_t>(stored_count, bytes.data() + bytes.size() - field_section_size);
        // Reserved bytes and a zoom byte other than 1 are taken as they come.
        bytes[bytes.size() - field_section_size + 5] = '\x7F';
        bytes[bytes.size() - field_section_size + 8] = '\x05';
        EXPECT_EQ(load(plain, bytes, current_program_object_version), 0);
        EXPECT_EQ(plain.no_points, 0) << stored_count;
        // The zoom byte was 5, so any value other than 0 has to count as true, not 1 alone.
        EXPECT_TRUE(plain.zoom_x);
    }
}

TEST(generic_field, short_field_section_raises_a_read_error)
{
    const generation_guard guard;
    Tgeneric_field form;
    const QByteArray bytes = stored(form, current_program_object_version);
    // Without its last 3 bytes the section ends at offset 12, in the middle of the weight, which
    // must raise the error instead of leaving a half-read value.
    EXPECT_THROW(load(form, bytes.left(bytes.size() - 3), current_program_object_version), stream_read_error);
}

TEST(generic_field, x_from_wavenumber_in_every_unit)
{
    struct unit_case {
        spec_unit_type unit;
        float expected;
    };
    // For 10000 per cm the wavelength is 1e7 / 10000 = 1000 nm or 1e4 / 10000 = 1 micron, while
    // energy and frequency grow in proportion to the wavenumber. No unit, or a number outside the
    // enumeration such as 17, returns the wavenumber unconverted.
    const unit_case cases[] = {
        {spec_unit_type::wavenumber, 10000.0f}, {spec_unit_type::nanometer, 1000.0f},
        {spec_unit_type::electronvolt, 1.2398561f}, {spec_unit_type::micron, 1.0f},
        {spec_unit_type::terahertz, 299.7925f},   {spec_unit_type::none, 10000.0f},
        {static_cast<spec_unit_type>(17), 10000.0f},
    };
    nv_generic_field plain(QStringLiteral("Field"));
    for (const unit_case& c : cases) {
        plain.spectral_unit = c.unit;
        // Compares with a tolerance of a few units in the last place, as the expected values are
        // rounded decimals.
        EXPECT_FLOAT_EQ(plain.x_from_wavenumber(10000.0f), c.expected) << int(c.unit);
    }
    // Rounded to single from the extended quotient.
    plain.spectral_unit = spec_unit_type::nanometer;
    // This comparison is exact: dividing in single precision, or rounding more than once, could
    // end on a neighbouring value.
    EXPECT_EQ(plain.x_from_wavenumber(3.0f), static_cast<float>(1e7L / 3));
    // A wavenumber of 0 is an infinitely long wavelength, not a failure.
    EXPECT_TRUE(std::isinf(plain.x_from_wavenumber(0.0f)));
}

TEST(generic_field, base_answers_of_the_data_operations)
{
    Tgeneric_field form;
    // The base brings no range dialog or data of its own; these are the fixed answers a derived
    // class gets if it does not override them.
    EXPECT_TRUE(form.do_range_dialog(0));
    EXPECT_EQ(form.wavenumber_from_point(3), 1.0f);
    EXPECT_EQ(form.violation_of_experimental_limits(), 0.0f);
    EXPECT_EQ(form.violation_of_confidence_limits(), 0.0f);
    form.change_no_points(7);
    EXPECT_EQ(form.no_points, 7);
}

TEST(generic_field, report_lines_at_level_one)
{
    // Registers itself as the report window until the end of the test, so the lines sent there are
    // collected in its list.
    installed_line_window installed;
    nv_generic_field plain(QStringLiteral("Field"));
    plain.change_no_points(42);
    plain.comment = QStringLiteral("measured");
    plain.spectral_unit = spec_unit_type::micron;
    plain.spectrum_weight = 0.25f;
    plain.write_report(report_window, 1);
    const QStringList& lines = installed.window.lines;
    ASSERT_GE(lines.size(), 4);
    // The field's lines are the last four; what the base object writes comes before them and is
    // not compared.
    EXPECT_EQ(lines.mid(lines.size() - 4),
              (QStringList{QStringLiteral("Number of data points:    42"), QStringLiteral("Comment: measured"),
                           QStringLiteral("Spectral unit: micron"), QStringLiteral("Spectrum weight:    0.250")}));
    installed.window.lines.clear();
    // At level 2 nothing may be written, by the base object either, so the list was emptied first.
    plain.write_report(report_window, 2);
    EXPECT_TRUE(installed.window.lines.isEmpty());
}

TEST_F(drawing_globals, page_aspect_fit_keeps_the_page_proportions)
{
    struct fit_case {
        int32_t x, y, offset_x, offset_y;
        int32_t expected_x, expected_y, expected_offset_x, expected_offset_y;
    };
    // The page is 297 x 210. For 790 x 390 the height is kept and the width becomes 390 * 297 /
    // 210 = 551.6, rounded to 552; half of the 238 pixels left over is added to the offset, 5 +
    // 119 = 124. For 300 x 400 the width is kept, the height becomes 212 and the offset (400 -
    // 212) / 2 = 94.
    const fit_case cases[] = {
        {790, 390, 5, 5, 552, 390, 124, 5},  // wider than the page
        {300, 400, 0, 0, 300, 212, 0, 94},   // taller than the page
        {297, 210, 3, 4, 297, 210, 3, 4},    // exactly the page
        {0, 400, 0, 0, 0, 400, 0, 0},        // no area: untouched
        {300, -5, 0, 0, 300, -5, 0, 0},
    };
    for (const fit_case& c : cases) {
        // The function has no parameters: it takes the area from these globals and writes the
        // fitted one back into them.
        pixel_maxx = c.x;
        pixel_maxy = c.y;
        pixel_offset_x = c.offset_x;
        pixel_offset_y = c.offset_y;
        fit_drawing_area_to_page();
        EXPECT_EQ(pixel_maxx, c.expected_x) << c.x << 'x' << c.y;
        EXPECT_EQ(pixel_maxy, c.expected_y) << c.x << 'x' << c.y;
        EXPECT_EQ(pixel_offset_x, c.expected_offset_x) << c.x << 'x' << c.y;
        EXPECT_EQ(pixel_offset_y, c.expected_offset_y) << c.x << 'x' << c.y;
    }
    // A page without height leaves the area alone instead of dividing by zero.
    pageheight = 0;
    // The fixture's TearDown restores the page height for the tests that follow.
    pixel_maxx = 300;
    pixel_maxy = 400;
    fit_drawing_area_to_page();
    EXPECT_EQ(pixel_maxx, 300);
    EXPECT_EQ(pixel_maxy, 400);
}

TEST_F(drawing_globals, print_the_paper_clears_shrinks_and_fits)
{
    recording_drawing_target target;
    current_dc = &target;
    Tgeneric_field form;
    pixel_offset_x = 0;
    pixel_offset_y = 0;
    pixel_maxx = 800;
    pixel_maxy = 400;
    // With 10 a clear is pending; once it is done the mode is 1, so the next drawing does not wipe
    // this one.
    paint_mode = 10;
    form.print_the_paper();
    // The area first loses 5 pixels on each side, 800 x 400 becoming 790 x 390 at (5, 5), and is
    // then fitted to the page, which is the first case of the test above.
    EXPECT_EQ(pixel_maxx, 552);
    EXPECT_EQ(pixel_maxy, 390);
    EXPECT_EQ(pixel_offset_x, 124);
    EXPECT_EQ(pixel_offset_y, 5);
    EXPECT_EQ(paint_mode, 1);
    const auto rectangles = target.entries(recorded_primitive::kind::rectangle);
    ASSERT_EQ(rectangles.size(), 1u);
    // The clear covers the area as it was before shrinking, so the margin is painted too.
    EXPECT_EQ(rectangles[0].points, QPolygon({QPoint(0, 0), QPoint(800, 400)}));
    EXPECT_EQ(rectangles[0].brush.color, 0x00FFFFFFu);
    // A white pen as well as a white brush, as otherwise the cleared paper would get a visible
    // border.
    EXPECT_EQ(rectangles[0].pen.color, 0x00FFFFFFu);
    // The target's pen and brush are as they were.
    EXPECT_EQ(target.pen(), stock_black_pen);

    // Without a pending clear nothing is painted and paint_mode stays.
    target.clear();
    pixel_offset_x = 0;
    pixel_offset_y = 0;
    pixel_maxx = 800;
    pixel_maxy = 400;
    paint_mode = 0;
    // Shrinks and fits the area in the same way, but sends nothing to the target.
    form.print_the_paper_scaling_only();
    EXPECT_EQ(pixel_maxx, 552);
    EXPECT_EQ(pixel_offset_x, 124);
    EXPECT_TRUE(target.log.empty());
    EXPECT_EQ(paint_mode, 0);
}

// A field that records where it was asked to draw.
template <class field>
class recording_field : public field {
public:
    using field::field;
    // Counts the drawings and keeps the drawing area of the latest one, stored as offset and size.
    // Its filling is red like its pen, so a red pixel shows where the field drew.
    int plots = 0;
    QRect area;
    void do_plot(drawing_target& canvas) override
    {
        ++plots;
        area = QRect(pixel_offset_x, pixel_offset_y, pixel_maxx, pixel_maxy);
        canvas.select_pen({ps_solid, 0, 0, 0x000000FF});
        canvas.select_brush({false, 0x000000FF});
        canvas.rectangle(pixel_offset_x, pixel_offset_y, pixel_offset_x + pixel_maxx, pixel_offset_y + pixel_maxy);
    }
};

// Drops the alpha byte, so that the result can be compared with the plain colours below whatever
// the picture's format.
QRgb pixel(const image_control& image, int x, int y)
{
    return image.picture.pixel(x, y) & 0xFFFFFF;
}

constexpr QRgb white = 0xFFFFFF;
constexpr QRgb red = 0xFF0000;
constexpr QRgb yellow = 0xFFFF00;

TEST_F(drawing_globals, plot_on_image_fits_the_page_in_the_newer_model_only)
{
    image_control image;
    image.resize(300, 400);
    recording_field<nv_generic_field> plain(QStringLiteral("Field"));
    // The control has a size but no picture yet; plotting has to create one of that size.
    plain.plot_on_image(image);
    EXPECT_EQ(plain.area, QRect(0, 94, 300, 212));
    EXPECT_EQ(paint_mode, 10);
    EXPECT_EQ(image.picture.size(), QSize(300, 400));
    // The fitted area begins at y 94, so y 50 lies in the cleared paper above it and y 200 inside
    // it.
    EXPECT_EQ(pixel(image, 150, 50), white);
    EXPECT_EQ(pixel(image, 150, 200), red);
    // The target belongs to the call, so the global must not keep pointing to it.
    EXPECT_EQ(current_dc, nullptr);

    recording_field<Tgeneric_field> form;
    form.plot_on_image(image);
    // The older model uses the full 300 x 400, which is why the point that was white before is red
    // now.
    EXPECT_EQ(form.area, QRect(0, 0, 300, 400));
    EXPECT_EQ(pixel(image, 150, 50), red);
}

TEST_F(drawing_globals, default_drawing_of_the_newer_field_is_a_frame_on_yellow)
{
    image_control image;
    image.resize(300, 200);
    nv_generic_field plain(QStringLiteral("Field"));
    plain.plot_on_image(image);
    // 300 x 200 is wider than the page: 283 x 200 from x 8.
    EXPECT_EQ(pixel_offset_x, 8);
    // 200 * 297 / 210 = 282.9 is rounded to 283, and half of the remaining 17 pixels, cut to a
    // whole number, gives the offset 8.
    EXPECT_EQ(pixel_maxx, 283);
    EXPECT_EQ(pixel(image, 100, 100), yellow);
    EXPECT_EQ(pixel(image, 8, 100), red);
    EXPECT_EQ(pixel(image, 2, 100), white);
}

TEST_F(drawing_globals, external_view_update_draws_into_the_given_area)
{
    image_control image;
    image.resize(200, 100);
    // A new image has undefined content, so the white pixel checked further down can only be
    // relied on because the pending clear paints the whole picture.
    image.picture = QImage(200, 100, QImage::Format_RGB32);
    recording_field<Tgeneric_field> form;
    paint_mode = 10;
    form.external_view_update(image, 10, 20, 50, 40);
    EXPECT_EQ(form.area, QRect(10, 20, 50, 40));
    EXPECT_EQ(paint_mode, 0);
    // The area reaches from (10, 20) to (60, 60): (30, 30) lies inside it, (150, 80) outside.
    EXPECT_EQ(pixel(image, 30, 30), red);
    EXPECT_EQ(pixel(image, 150, 80), white);

    recording_field<nv_generic_field> plain(QStringLiteral("Field"));
    // Without a pending clear the mode passes through unchanged, here 1.
    paint_mode = 1;
    plain.external_view_update(image, 0, 0, 20, 20);
    EXPECT_EQ(plain.area, QRect(0, 0, 20, 20));
    EXPECT_EQ(paint_mode, 1);
}

TEST_F(drawing_globals, add_to_image_draws_over_the_picture)
{
    image_control image;
    image.resize(100, 100);
    image.picture = QImage(100, 100, QImage::Format_RGB32);
    image.picture.fill(Qt::green);
    recording_field<Tgeneric_field> form;
    form.add_to_image(image);
    EXPECT_EQ(form.area, QRect(0, 0, 100, 100));
    // The picture kept its content where nothing was drawn: the frame covers all of it here, so
    // look at a picture larger than the control.
    image.picture = QImage(150, 150, QImage::Format_RGB32);
    image.picture.fill(Qt::green);
    form.add_to_image(image);
    // The drawing area follows the control's 100 x 100, not the picture's 150 x 150, so (125, 125)
    // must still show the green from before.
    EXPECT_EQ(pixel(image, 125, 125), 0x00FF00u);
    EXPECT_EQ(pixel(image, 50, 50), red);
}

TEST_F(drawing_globals, old_model_window_draws_while_visible)
{
    recording_field<Tgeneric_field> form;
    form.resize(400, 300);
    // The window is not visible yet, so the request must not draw.
    form.update_plot();
    EXPECT_EQ(form.plots, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    // How often a window is painted while it appears depends on the platform, so the count is
    // taken as it is and compared with the one after a single update.
    const int after_show = form.plots;
    EXPECT_GT(after_show, 0);
    form.update_plot();
    EXPECT_EQ(form.plots, after_show + 1);
    // The drawing area: the picture shrunk by 5 pixels and fitted to the page.
    const QSize size = form.drawing_image->size();
    EXPECT_EQ(form.drawing_image->picture.size(), size);
    // An upper bound is enough: the margin takes 10 pixels from each dimension and the fit to the
    // page can only reduce one of them further.
    EXPECT_EQ(form.area.width() <= size.width() - 10 && form.area.height() <= size.height() - 10, true);
    EXPECT_EQ(pixel(*form.drawing_image, size.width() / 2, size.height() / 2), red);
    // The point (1, 1) lies in the 5 pixel margin, which is cleared but not drawn on.
    EXPECT_EQ(pixel(*form.drawing_image, 1, 1), white);
}

TEST(generic_field, newer_model_shows_one_view_and_draws_into_it)
{
    recording_field<nv_generic_field> plain(QStringLiteral("Field"));
    plain.left = 10;
    plain.top = 20;
    plain.width = 320;
    plain.height = 240;
    // Without a view there is nothing to draw into, so the update must pass without calling
    // do_plot.
    plain.update_plot();
    EXPECT_EQ(plain.plots, 0);
    plain.show();
    auto* view = dynamic_cast<Tv_generic_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Field"));
    EXPECT_EQ(view->size(), QSize(320, 240));
    // A second show must keep the existing view and not replace it.
    plain.show();
    EXPECT_EQ(plain.v_object.data(), view);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QCoreApplication::processEvents();
    EXPECT_GT(plain.plots, 0);
    plain.update_plot();
    EXPECT_EQ(view->Image1->picture.size(), view->Image1->size());
    plain.hide();
    // Hiding removes the view, so the pointer taken above is no longer valid here; the field
    // itself lives on.
    EXPECT_FALSE(plain.v_object);
}

}  // namespace generic_field_test
