// The goniometer and the beam family drawn into pictures: directions, set-ups, the number and the
// motion of the wave fronts, the housings; their formulas, named texts, dialogs and streams.
#include "views/optical_symbols.h"

#include "foundation/automation_clock.h"
#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/stream_string.h"
#include "foundation/tests/dialog_test_support.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/tests/view_runtime_fixture.h"
#include "views/tests/view_test_elements.h"
#include "views/view_element_factory.h"
#include "views/view_elements.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace optical_symbol_tests {

using view_tests::element_picture;
using view_tests::pixel_colour;
using view_tests::set_frame;

// Outline and filling get colours that differ from each other and from the white ground, so one
// pixel is enough to tell a wave front from a housing or from nothing.
constexpr color_ref pen = rgb_color(200, 0, 0);
constexpr color_ref fill = rgb_color(0, 0, 200);
constexpr color_ref white = rgb_color(255, 255, 255);

// The columns of the row drawn in that colour, left of before.
std::vector<int> columns_in(const QImage& image, int y, color_ref colour, int before = INT32_MAX)
{
    // Compares exact colours, so a pixel blended at an edge is not counted. The limit is
    // exclusive: with before = 500 the last column looked at is 499, which keeps a housing
    // starting at 500 out of the result. The default takes the whole row.
    std::vector<int> found;
    for (int x = 0; x < std::min(image.width(), before); ++x)
        if (pixel_colour(image, x, y) == colour)
            found.push_back(x);
    return found;
}

bool is_blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixel_colour(image, x, y) != white)
                return false;
    return true;
}

template <class Shape>
void colour_and_fill_page(Shape& shape)
{
    // The frame covers the whole page, so the centre of the element is the middle of the picture.
    // In a picture 1000 pixels wide one pixel is 10 units, in one 400 wide it is 25.
    set_frame(shape, 0, 0, 10000, 10000);
    shape.pen_color = pen;
    shape.brush_color = fill;
}

class optical_symbols : public testing::Test {
protected:
    void SetUp() override
    {
        scripted_dialogs().clear();
        // A whole second, at which the moving wave fronts stand at their starting places. The
        // clock is shared by the program, so each test sets out from the same value and TearDown
        // puts it back to 0.
        automation_time = 1000;
    }
    void TearDown() override
    {
        // Pixel factors are shared as well; a test that sets them for its own canvas must not pass
        // them on to the next one.
        reset_pixel_factors();
        automation_time = 0;
    }
};

TEST_F(optical_symbols, kinds_start_with_their_formulas_and_need_generation_3_77)
{
    // The factory needs the kinds registered before it can make one by its type name. They are
    // taken out again at the end of the loop.
    register_view_elements();
    for (const char* type : {"Goniometer", "Beam", "Light source", "Detector"}) {
        const auto made = create_view_element_of_type(QString::fromLatin1(type));
        // The values checked here belong to the common rectangle base, so one pointer type serves
        // all four kinds.
        auto* shape = dynamic_cast<rectangle*>(made.get());
        ASSERT_NE(shape, nullptr) << type;
        EXPECT_EQ(shape->type_spec.text(), QString::fromLatin1(type));
        EXPECT_EQ(shape->name(), QStringLiteral("Dummy name"));
        EXPECT_EQ(shape->brush_color, rgb_color(128, 128, 128));
        EXPECT_EQ(shape->pen_color, 0u);
        EXPECT_FLOAT_EQ(shape->required_object_generation, 3.77f);
    }
    unregister_view_elements();
    // Made directly, without the factory, to see what the constructor sets. The housing size
    // already matches its formula, 3 * 100 = 300, before anything has been evaluated.
    detector made;
    EXPECT_EQ(made.size_formula, QStringLiteral("2"));
    EXPECT_EQ(made.beam_length_formula, QStringLiteral("50"));
    EXPECT_EQ(made.wavelength_formula, QStringLiteral("4"));
    EXPECT_EQ(made.housing_size_formula, QStringLiteral("3"));
    EXPECT_FLOAT_EQ(made.housing_size, 300.0f);
}

TEST_F(optical_symbols, formulas_give_hundreds_of_units_and_fixed_values_when_they_do_not_parse)
{
    light_source lamp;
    // Expected values for one formula text put into all five fields. Lengths are the result times
    // 100, the angle is the result itself: "3" gives 300 units but 3 degrees. The last case cannot
    // be parsed, and its fixed values are taken as they stand, without the factor 100.
    struct case_ {
        const char* formula;
        float size, angle, beam_length, wavelength, housing;
    };
    for (const case_& c : {case_{"3", 300, 3, 300, 300, 300}, case_{"2*PI", 628.318542f, 6.28318548f, 628.318542f,
                                                                      628.318542f, 628.318542f},
                           case_{"+*", 1, 0, 2000, 4, 1}}) {
        const QString text = QString::fromLatin1(c.formula);
        lamp.size_formula = lamp.angle_formula = lamp.beam_length_formula = lamp.wavelength_formula =
            lamp.housing_size_formula = text;
        lamp.evaluate_formulas();
        EXPECT_FLOAT_EQ(lamp.size, c.size) << c.formula;
        EXPECT_FLOAT_EQ(lamp.angle, c.angle) << c.formula;
        EXPECT_FLOAT_EQ(lamp.beam_length, c.beam_length) << c.formula;
        EXPECT_FLOAT_EQ(lamp.wavelength, c.wavelength) << c.formula;
        EXPECT_FLOAT_EQ(lamp.housing_size, c.housing) << c.formula;
    }
    // An empty text leaves the value.
    lamp.size = 123;
    lamp.size_formula.clear();
    lamp.evaluate_formulas();
    EXPECT_FLOAT_EQ(lamp.size, 123);

    goniometer dial;
    dial.detector_angle_formula = QStringLiteral("30+1");
    dial.light_source_angle_formula = QStringLiteral("(");
    dial.evaluate_formulas();
    // Angles of the goniometer are taken in degrees as well, without the factor 100. The other
    // formula is an open bracket, which does not parse and gives 0.
    EXPECT_FLOAT_EQ(dial.detector_angle, 31);
    EXPECT_FLOAT_EQ(dial.light_source_angle, 0);
}

TEST_F(optical_symbols, named_texts_set_the_formulas_in_any_letter_case)
{
    goniometer dial;
    dial.set_string(QStringLiteral("Goniometer SETUP"), QStringLiteral("Shiny"));
    dial.set_string(QStringLiteral("detector Angle"), QStringLiteral("of(1)"));
    dial.set_string(QStringLiteral("LIGHT SOURCE ANGLE"), QStringLiteral("-30"));
    // A goniometer has no size text. The name is passed over, and the three texts set before must
    // come through unchanged.
    dial.set_string(QStringLiteral("size"), QStringLiteral("9"));
    EXPECT_EQ(dial.setup_definition, QStringLiteral("Shiny"));
    EXPECT_EQ(dial.detector_angle_formula, QStringLiteral("of(1)"));
    EXPECT_EQ(dial.light_source_angle_formula, QStringLiteral("-30"));

    detector sensor;
    sensor.set_string(QStringLiteral("Size"), QStringLiteral("1"));
    sensor.set_string(QStringLiteral("ANGLE"), QStringLiteral("2"));
    sensor.set_string(QStringLiteral("Beam Length"), QStringLiteral("3"));
    sensor.set_string(QStringLiteral("wavelength"), QStringLiteral("4.5"));
    sensor.set_string(QStringLiteral("Housing Size"), QStringLiteral("5"));
    // The reverse case: a detector does not know the set-up name, and none of its five formulas
    // may take the "x".
    sensor.set_string(QStringLiteral("goniometer setup"), QStringLiteral("x"));
    EXPECT_EQ(QStringList({sensor.size_formula, sensor.angle_formula, sensor.beam_length_formula,
                           sensor.wavelength_formula, sensor.housing_size_formula}),
              QStringList({"1", "2", "3", "4.5", "5"}));

    // A beam has no housing.
    beam ray;
    ray.set_string(QStringLiteral("housing size"), QStringLiteral("5"));
    // The four texts are still the starting ones, 45 degrees for the angle among them, so the
    // unknown name did not end up in another formula.
    EXPECT_EQ(QStringList({ray.size_formula, ray.angle_formula, ray.beam_length_formula, ray.wavelength_formula}),
              QStringList({"2", "45", "50", "4"}));
}

using optical_symbols_on_a_page = view_tests::view_runtime;

TEST_F(optical_symbols_on_a_page, element_commands_set_the_named_texts_and_the_page_draws_them)
{
    auto& dial = add<goniometer>("Goniometer", "Dial");
    auto& lamp = add<light_source>("Light source", "Lamp");
    // The element is found by its name without regard to letter case: "dial" reaches "Dial" and
    // "LAMP" reaches "Lamp". The set-up "unknown" makes the goniometer draw nothing for now.
    page.process_object_command(QStringLiteral("view object command, dial, set string, Goniometer Setup, unknown"));
    page.process_object_command(QStringLiteral("view object command, LAMP, set string, Housing Size, 7"));
    page.process_object_command(QStringLiteral("view object command, Lamp, set string, wavelength, 2.5"));
    EXPECT_EQ(dial.setup_definition, QStringLiteral("unknown"));
    EXPECT_EQ(lamp.housing_size_formula, QStringLiteral("7"));
    EXPECT_EQ(lamp.wavelength_formula, QStringLiteral("2.5"));

    // The page evaluates the formulas as it draws: the housing of the light source only.
    const QImage picture = render(page, 400, 400);
    EXPECT_FLOAT_EQ(lamp.housing_size, 700);
    EXPECT_FLOAT_EQ(lamp.wavelength, 250);
    EXPECT_GT(inked(picture, QRect(0, 0, 400, 400)), 0);
    // Until here the ink came from the lamp. With a known set-up the goniometer adds its own, so
    // the second picture must hold more.
    dial.setup_definition = QStringLiteral("Diffuse");
    EXPECT_GT(inked(render(page, 400, 400), QRect(0, 0, 400, 400)), inked(picture, QRect(0, 0, 400, 400)));
}

TEST_F(optical_symbols, goniometer_set_ups_choose_their_pieces)
{
    goniometer dial;
    colour_and_fill_page(dial);
    // The canvas is drawn into directly, without element_picture(), so the scale has to be set by
    // hand.
    set_pixel_factors(400, 400);
    struct case_ {
        const char* setup;
        size_t outlines;
        size_t dashes;
    };
    // Outlines are the housings: two for a full set-up, one for the "sample only" kinds. Names
    // match in any letter case but not with a space at the end: "diffuse " draws nothing. Both
    // diffuse set-ups have 925 dashes, of which 900 do not depend on the angles, as a later test
    // shows.
    for (const case_& c : {case_{"Shiny", 2, 75}, case_{"DiFfUsE", 2, 925}, case_{"transmittance calibration", 2, 50},
                           case_{"Reflectance Calibration", 2, 50}, case_{"shiny sample only", 1, 75},
                           case_{"diffuse sample only", 1, 925}, case_{"diffuse ", 0, 0}, case_{"", 0, 0}}) {
        dial.setup_definition = QString::fromLatin1(c.setup);
        // A new canvas for each set-up, so the counts do not add up over the loop.
        recording_drawing_target canvas;
        dial.draw(canvas);
        EXPECT_EQ(canvas.entries(recorded_primitive::kind::polyline).size(), c.outlines) << c.setup;
        EXPECT_EQ(canvas.entries(recorded_primitive::kind::line).size(), c.dashes) << c.setup;
    }
    dial.setup_definition = QStringLiteral("unknown");
    EXPECT_TRUE(is_blank(element_picture(dial, 400, 400)));
}

TEST_F(optical_symbols, goniometer_angles_turn_clockwise_from_up)
{
    // Centre (200, 200), radius 160: the lamp at 90 degrees lies right of the centre, the detector at
    // 180 degrees below it.
    goniometer dial;
    colour_and_fill_page(dial);
    dial.setup_definition = QStringLiteral("reflectance calibration");
    dial.light_source_angle_formula = QStringLiteral("90");
    dial.detector_angle_formula = QStringLiteral("180");
    const QImage image = element_picture(dial, 400, 400);
    // Column 392 is 192 pixels right of the centre, beyond the radius of 160, where the lamp's
    // housing has its outline. The detector is met at the same distance below.
    EXPECT_EQ(pixel_colour(image, 392, 200), pen);
    EXPECT_EQ(pixel_colour(image, 200, 392), pen);
    // The mirrored points, 200 - 192 = 8. They would be coloured if the angles turned the other
    // way or started from below.
    EXPECT_EQ(pixel_colour(image, 8, 200), white);
    EXPECT_EQ(pixel_colour(image, 200, 8), white);
    // The outbound cone at 360 - 90 = 270 degrees: dashes left of the centre, across the row.
    EXPECT_FALSE(columns_in(image, 200, pen).empty());
    // 77 pixels left of the centre, on a dash of the outbound cone.
    EXPECT_EQ(pixel_colour(image, 123, 200), pen);
}

TEST_F(optical_symbols, wave_fronts_are_counted_spaced_and_move_with_the_automation_clock)
{
    // Page 1000 x 1000, centre (500, 500); at 90 degrees the fronts stand upright across the row.
    // Length 5000 and wavelength 400 give 12 fronts 40 pixels apart, centred on the frame.
    beam ray;
    colour_and_fill_page(ray);
    ray.angle_formula = QStringLiteral("90");
    std::vector<int> at_one_second;
    for (int k = 1; k <= 12; ++k)
        at_one_second.push_back(500 + 40 * k - 250);
    EXPECT_EQ(columns_in(element_picture(ray, 1000, 1000), 500, pen), at_one_second);
    // 5000 / 400 = 12.5, cut down to 12 whole fronts. The value is read after the drawing, because
    // that is when the formulas are evaluated.
    EXPECT_EQ(ray.front_count(), 12);
    EXPECT_FLOAT_EQ(ray.beam_length, 5000);
    EXPECT_FLOAT_EQ(ray.wavelength, 400);

    // Half a second later they stand half a spacing further on, away from the beam's direction.
    automation_time = 1500;
    std::vector<int> half_later;
    for (int x : at_one_second)
        half_later.push_back(x - 20);
    EXPECT_EQ(columns_in(element_picture(ray, 1000, 1000), 500, pen), half_later);
    // A full second moves the fronts by one whole spacing, so the picture repeats and cannot be
    // told from the first one.
    automation_time = 2000;
    EXPECT_EQ(columns_in(element_picture(ray, 1000, 1000), 500, pen), at_one_second);

    // Each front is the size long: 200 units, 20 pixels across the row.
    const QImage image = element_picture(ray, 1000, 1000);
    // Column 290 is the first front. It reaches 10 pixels up and down from row 500, so rows 490
    // and 510 are still on it and row 512 is past its end.
    EXPECT_EQ(pixel_colour(image, 290, 490), pen);
    EXPECT_EQ(pixel_colour(image, 290, 510), pen);
    EXPECT_EQ(pixel_colour(image, 290, 512), white);
}

TEST_F(optical_symbols, light_source_and_detector_put_their_housings_toward_the_direction)
{
    // Housing size 300: h = 15 pixels. The light source's fronts end at the centre, the housing
    // (from column 500 on) before them.
    light_source lamp;
    colour_and_fill_page(lamp);
    lamp.angle_formula = QStringLiteral("90");
    // Half a second into the cycle, which shifts the fronts by 20 pixels. The detector further
    // down is drawn at the same time, so the two directions of motion can be compared.
    automation_time = 1500;
    const QImage lit = element_picture(lamp, 1000, 1000);
    std::vector<int> fronts;
    for (int k = 1; k <= 12; ++k)
        fronts.push_back(500 + 40 * k - 20 - 500);
    // Row 490 still crosses the fronts, which reach from 490 to 510. The limit of 500 leaves out
    // the outline of the housing.
    EXPECT_EQ(columns_in(lit, 490, pen, 500), fronts);
    // The lamp's housing is filled on the axis. The point 25 pixels beside the axis is outside it,
    // since the half height is 15.
    EXPECT_EQ(pixel_colour(lit, 530, 500), fill);
    EXPECT_EQ(pixel_colour(lit, 530, 525), white);

    // The detector's fronts run toward the centre; its cup is open toward them.
    detector sensor;
    colour_and_fill_page(sensor);
    sensor.angle_formula = QStringLiteral("90");
    const QImage seen = element_picture(sensor, 1000, 1000);
    std::vector<int> incoming;
    for (int k = 1; k <= 12; ++k)
        incoming.push_back(500 + 40 * k + 20 - 500);
    // The last front stands on column 500 itself, so the exclusive limit is one higher than for
    // the lamp.
    EXPECT_EQ(columns_in(seen, 490, pen, 501), incoming);
    // The inside of the cup is empty on the axis. Its two walls are hit 26 pixels above and below
    // the axis, and its closed back at column 564.
    EXPECT_EQ(pixel_colour(seen, 530, 500), white);
    EXPECT_EQ(pixel_colour(seen, 530, 526), fill);
    EXPECT_EQ(pixel_colour(seen, 530, 474), fill);
    EXPECT_EQ(pixel_colour(seen, 564, 500), fill);
}

TEST_F(optical_symbols, impossible_values_leave_out_the_fronts_and_draw_the_rest)
{
    light_source lamp;
    colour_and_fill_page(lamp);
    lamp.angle_formula = QStringLiteral("90");
    // No spacing, a negative one, a division by zero and a number too large for a float, whose
    // largest value is about 3.4 * 10^38. None of them gives a usable number of fronts, but the
    // housing does not depend on the wavelength and must still appear.
    for (const char* wavelength : {"0", "-4", "1/0", "10^40"}) {
        lamp.wavelength_formula = QString::fromLatin1(wavelength);
        const QImage image = element_picture(lamp, 1000, 1000);
        EXPECT_TRUE(columns_in(image, 490, pen, 500).empty()) << wavelength;
        EXPECT_EQ(pixel_colour(image, 530, 500), fill) << wavelength;
    }
    // Put back to a good value first, so that the missing fronts in the next picture can come only
    // from the size.
    lamp.wavelength_formula = QStringLiteral("4");
    lamp.size_formula = QStringLiteral("10^40");
    const QImage endless = element_picture(lamp, 1000, 1000);
    EXPECT_TRUE(columns_in(endless, 490, pen, 500).empty());
    EXPECT_EQ(pixel_colour(endless, 530, 500), fill);

    // An angle that fails leaves every piece out, and the page goes on.
    lamp.size_formula = QStringLiteral("2");
    lamp.angle_formula = QStringLiteral("1/0");
    EXPECT_TRUE(is_blank(element_picture(lamp, 200, 200)));
    goniometer dial;
    colour_and_fill_page(dial);
    dial.light_source_angle_formula = QStringLiteral("1/0");
    dial.detector_angle_formula = QStringLiteral("1/0");
    recording_drawing_target canvas;
    set_pixel_factors(400, 400);
    dial.draw(canvas);
    // Only the cones that do not depend on the angles stand.
    EXPECT_EQ(canvas.entries(recorded_primitive::kind::line).size(), 900u);
    EXPECT_TRUE(canvas.entries(recorded_primitive::kind::polyline).empty());
}

TEST_F(optical_symbols, streams_hold_each_value_before_its_formula)
{
    // The reader goes by the version of the file, so it is set to the one the elements are written
    // with.
    file_object_version = program_object_version;
    detector sensor;
    // Numbers and texts do not belong together on purpose: "a" is no formula for 1. They are
    // numbered in the order of the stream, where the wavelength comes before the beam length,
    // unlike in the edit dialogs.
    sensor.size = 1;
    sensor.size_formula = QStringLiteral("a");
    sensor.angle = 2;
    sensor.angle_formula = QStringLiteral("b");
    sensor.wavelength = 3;
    sensor.wavelength_formula = QStringLiteral("c");
    sensor.beam_length = 4;
    sensor.beam_length_formula = QStringLiteral("d");
    sensor.housing_size = 5;
    sensor.housing_size_formula = QStringLiteral("e");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    sensor.store_config(buffer);
    buffer.seek(0);
    // A plain rectangle reads just the part all these kinds share and leaves the buffer at the
    // first value of the detector. This spares the test from knowing how long that part is.
    rectangle front_part;
    front_part.load_config(buffer);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_FLOAT_EQ(read_single(buffer), float(k));
        QString text;
        load_string_from_stream(text, buffer);
        EXPECT_EQ(text, QString(QChar(u'a' + k - 1)));
    }
    // Nothing may be left over; surplus bytes would be taken for the start of whatever is read
    // next.
    EXPECT_EQ(buffer.bytesAvailable(), 0);

    buffer.seek(0);
    detector read;
    read.load_config(buffer);
    EXPECT_EQ(buffer.bytesAvailable(), 0);
    // The numbers come from the stream as stored. Loading does not evaluate the formulas, which
    // here could not give these values.
    EXPECT_FLOAT_EQ(read.wavelength, 3);
    EXPECT_EQ(read.beam_length_formula, QStringLiteral("d"));
    EXPECT_FLOAT_EQ(read.housing_size, 5);

    goniometer dial;
    dial.detector_angle = 10;
    dial.detector_angle_formula = QStringLiteral("x");
    dial.light_source_angle = 20;
    dial.light_source_angle_formula = QStringLiteral("y");
    dial.setup_definition = QStringLiteral("Shiny");
    QBuffer dial_buffer;
    dial_buffer.open(QIODevice::ReadWrite);
    dial.store_config(dial_buffer);
    dial_buffer.seek(0);
    rectangle dial_front;
    // Skips the shared part as above. Then come the detector angle, the light source angle, each
    // followed by its formula, and last the set-up, a text without a number.
    dial_front.load_config(dial_buffer);
    QString text;
    EXPECT_FLOAT_EQ(read_single(dial_buffer), 10);
    load_string_from_stream(text, dial_buffer);
    EXPECT_EQ(text, QStringLiteral("x"));
    EXPECT_FLOAT_EQ(read_single(dial_buffer), 20);
    load_string_from_stream(text, dial_buffer);
    EXPECT_EQ(text, QStringLiteral("y"));
    load_string_from_stream(text, dial_buffer);
    EXPECT_EQ(text, QStringLiteral("Shiny"));
    EXPECT_EQ(dial_buffer.bytesAvailable(), 0);

    // A stream that ends inside a value fails the read (the housing size's last bytes are missing).
    QByteArray cut = buffer.data().left(buffer.data().size() - 8);
    QBuffer short_buffer(&cut);
    short_buffer.open(QIODevice::ReadOnly);
    detector truncated;
    EXPECT_THROW(truncated.load_config(short_buffer), stream_read_error);
}

TEST_F(optical_symbols, edit_asks_for_each_formula_in_turn)
{
    // The colour dialogs are cancelled (the modal runner has nothing queued).
    scripted_modal_runner runner;
    detector sensor;
    // Queued in the order in which edit() asks: size, angle, beam length, wavelength, housing
    // size. Since each answer is different, a changed order would put a number into the wrong
    // formula.
    for (const char* answer : {"1", "2", "3", "4", "5"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    sensor.edit();
    EXPECT_EQ(QStringList({sensor.size_formula, sensor.angle_formula, sensor.beam_length_formula,
                           sensor.wavelength_formula, sensor.housing_size_formula}),
              QStringList({"1", "2", "3", "4", "5"}));
    QStringList asked;
    // Caption and text are joined so that one comparison covers both, along with the order and the
    // number of the dialogs.
    for (const auto& shown : scripted_dialogs().log)
        asked << shown.caption + QLatin1Char('|') + shown.text;
    EXPECT_EQ(asked, QStringList({"Size|Enter formula for size: ", "Angle|Enter formula for angle: ",
                                  "Beam length|Enter formula for beam length: ",
                                  "Wavelength|Enter formula for wavelength: ",
                                  "Housing size|Enter formula for housing size: "}));

    // Removes the five dialogs of the detector from the log, so that the entries below count from
    // the goniometer's first question.
    scripted_dialogs().clear();
    goniometer dial;
    scripted_dialogs().queue_text(QStringLiteral("10"));
    // Cancels the second question. That formula keeps its starting text "0", and the set-up is
    // still asked for, so a cancelled question does not end the editing.
    scripted_dialogs().queue_cancel();
    scripted_dialogs().queue_text(QStringLiteral("Shiny"));
    dial.edit();
    EXPECT_EQ(dial.detector_angle_formula, QStringLiteral("10"));
    EXPECT_EQ(dial.light_source_angle_formula, QStringLiteral("0"));
    EXPECT_EQ(dial.setup_definition, QStringLiteral("Shiny"));
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log[1].text, QStringLiteral("Enter formula for light source angle: "));
    EXPECT_EQ(scripted_dialogs().log[2].caption, QStringLiteral("Goniometer setup"));
    EXPECT_EQ(scripted_dialogs().log[2].text, QStringLiteral("Enter the setup definition:"));
}

}  // namespace optical_symbol_tests
