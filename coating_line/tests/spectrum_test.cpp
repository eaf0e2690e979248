/*
 * Checks the spectrum object and its ring buffer, from turning the buffer to reading pixels of a
 * painted picture. The input is a made-up scan or a small file written by the test, with values
 * that tell which position, spectrum or save they came from. The drawing tests work on globals for
 * the area, the pens and the text measuring, which are set before a drawing and put back
 * afterwards. Cursor texts depend on an earlier drawing, because the spectrum keeps the scales and
 * box sizes of the last one.
 */
#include "coating_line/a_tovra_spectrum.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/tests/product_folders_fixture.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/rounding.h"
#include "foundation/scan_data.h"
#include "objects/y_field.h"

#include <QImage>

namespace {

// A scan of n positions (100, 200, ...) and s spectra of m points; value = 1000 p + 100 k + j.
scan_data make_scan(int32_t n, int32_t s, int32_t m)
{
    // set_size comes first, since the loops write by index into the vectors it sizes. The value
    // 1102 is position 1, spectrum 1, point 2, so a mixed-up index shows in the number itself. The
    // ranges shift by 1 for each spectrum for the same reason.
    scan_data scan;
    scan.set_size(n, s, m);
    for (int32_t p = 0; p < n; ++p)
        scan.positions[size_t(p)] = 100 * (p + 1);
    for (int32_t k = 0; k < s; ++k) {
        scan.no_points[size_t(k)] = m;
        scan.x_min[size_t(k)] = 400.0f + float(k);
        scan.x_max[size_t(k)] = 800.0f + float(k);
        for (int32_t p = 0; p < n; ++p)
            for (int32_t j = 0; j < m; ++j)
                scan.spectral_data[size_t(scan.the_index(p, k, j))] = float(1000 * p + 100 * k + j);
    }
    return scan;
}

TEST(a_ring_buffer, turning_resizing_and_colours)
{
    a_ring_buffer buffer;
    buffer.set_no_spectra(3);
    std::vector<int32_t> indexes;
    for (int i = 0; i < 3; ++i) {
        // The index starts at 0 and is raised before it is read, so the first slot reached is 1
        // and slot 0 comes after the last one.
        buffer.increase_index();
        indexes.push_back(buffer.current_index);
    }
    EXPECT_EQ(indexes, (std::vector<int32_t>{1, 2, 0}));

    buffer.the_spectra[0].pane_id = "kept";
    buffer.the_spectra[0].the_data = {1.0f, 2.0f};
    buffer.the_spectra[2].pane_id = "dropped";
    // Put on a slot other than 0, so that the check below shows the resize taking it back to 0.
    buffer.current_index = 2;
    buffer.set_no_spectra(4);
    ASSERT_EQ(buffer.the_spectra.size(), 4u);
    EXPECT_EQ(buffer.the_spectra[0].pane_id, "kept");
    EXPECT_EQ(buffer.the_spectra[0].the_data, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_TRUE(buffer.the_spectra[2].pane_id.isEmpty());
    EXPECT_EQ(buffer.current_index, 0);

    buffer.current_index = 2;
    // Slots from the newest backwards, going round from 0 to 3. Red and green follow 230 * (4 -
    // age) / 4 with the fraction dropped: 230, 172.5, 115, 57.5. An older slot is therefore a
    // deeper blue.
    const int32_t expected[][2] = {{2, 230}, {1, 172}, {0, 115}, {3, 57}};
    for (const auto& [slot, v] : expected)
        EXPECT_EQ(buffer.spectrum_color(slot), rgb_color(uint8_t(v), uint8_t(v), 255)) << slot;
    // Three steps back from slot 2 pass 1 and 0 and arrive at 3.
    EXPECT_EQ(buffer.slot_before_newest(3), 3);
}

TEST(a_ring_buffer, filled_from_a_scan_by_direction)
{
    const scan_data scan = make_scan(3, 2, 4);
    struct direction_case {
        int32_t direction;
        const char* x;
        const char* y;
        const char* z;
    };
    // The direction says which coordinate takes the scan position. Coordinates before it are "0",
    // those after it "-100000", and a direction outside 1 to 3 leaves all three texts empty.
    const direction_case cases[] = {{1, "200", "-100000", "-100000"}, {2, "0", "200", "-100000"},
                                    {3, "0", "0", "200"},            {7, "", "", ""}};
    for (const direction_case& c : cases) {
        a_ring_buffer buffer;
        buffer.fill_with_scan_data(scan, "P7", 1, c.direction);
        // One slot for each scan position, the last position being the newest.
        ASSERT_EQ(buffer.no_spectra, 3);
        EXPECT_EQ(buffer.current_index, 2);
        const a_ring_buffer_spectrum& slot = buffer.the_spectra[1];
        EXPECT_EQ(slot.pane_id, "P7");
        EXPECT_EQ(slot.pos_x + "|" + slot.pos_y + "|" + slot.pos_z,
                  QString::fromLatin1(c.x) + "|" + c.y + "|" + c.z)
            << c.direction;
        // Position index 1 and spectrum index 1 give 1000 + 100 + j.
        EXPECT_EQ(slot.the_data, (std::vector<float>{1100, 1101, 1102, 1103}));
    }
}

class spectrum_test : public product_folders_test {
protected:
    // An x-y text file of the values over 400, 500, ... nm.
    QString write_xy(const QString& name, const std::vector<float>& values)
    {
        // One line for each point, x and y separated by a space. Five values reach from 400 to 800
        // nm, which the import has to find from the x column.
        QStringList lines;
        for (size_t i = 0; i < values.size(); ++i)
            lines << QStringLiteral("%1 %2").arg(400 + 100 * int(i)).arg(double(values[i]));
        folders.write(name, lines);
        return folders.base() + name;
    }
    // An SPC file of the values over 400 ... 800 nm.
    QString write_spc(const QString& name, const std::vector<float>& values)
    {
        nv_y_field field(QStringLiteral("spc"));
        // The number of values goes into the range, so that it agrees with the y_data assigned
        // next. The ends stay at 400 and 800 whatever the count.
        field.set_range(400.0f, 800.0f, int32_t(values.size()), spec_unit_type::nanometer);
        field.y_data = values;
        field.export_spc(folders.base() + name);
        return folders.base() + name;
    }
};

TEST_F(spectrum_test, imports_of_measured_reference_and_correction_data)
{
    a_tovra_spectrum s;
    EXPECT_EQ(s.measured_data, std::vector<float>(10, 0.3f));
    // The option selects how measured data is read: 2 for the x-y text, 4 further down for SPC.
    s.option = 2;
    s.import_measured_data(folders.base() + "missing.xy");
    EXPECT_EQ(s.no_points_measured_data, 10) << "a missing file changes nothing";
    EXPECT_TRUE(s.filename.isEmpty());

    const QString xy = write_xy("m.xy", {10, 20, 30, 40, 50});
    s.import_measured_data(xy);
    EXPECT_EQ(s.filename, xy);
    EXPECT_EQ(s.no_points_measured_data, 5);
    EXPECT_EQ(s.measured_data, (std::vector<float>{10, 20, 30, 40, 50}));
    EXPECT_EQ(s.min_measured, 400.0f);
    EXPECT_EQ(s.max_measured, 800.0f);

    s.option = 4;
    s.import_measured_data(write_spc("m.spc", {1, 2, 3}));
    EXPECT_EQ(s.measured_data, (std::vector<float>{1, 2, 3}));

    s.import_reference(write_spc("r.spc", {5, 6, 7, 8}));
    EXPECT_EQ(s.no_points_reference_data, 4);
    EXPECT_EQ(s.reference_data, (std::vector<float>{5, 6, 7, 8}));
    EXPECT_EQ(s.max_reference, 800.0f);
    // Unlike measured data, a reference that cannot be read is emptied, so no old curve stays
    // behind.
    s.import_reference(folders.base() + "none.spc");
    EXPECT_EQ(s.no_points_reference_data, 0);
    EXPECT_TRUE(s.reference_data.empty());

    // A correction that cannot be read becomes two points of 1 over the range 0 to 1, so there is
    // still a curve to work with.
    s.import_correction(folders.base() + "none.spc");
    EXPECT_EQ(s.no_points_correction_data, 2);
    EXPECT_EQ(s.correction_data, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(s.min_correction, 0.0f);
    EXPECT_EQ(s.max_correction, 1.0f);
    // The second array has to follow the correction data after a failed import as well as after a
    // good one.
    EXPECT_EQ(s.correction_data_vararray, s.correction_data);
    s.import_correction(write_spc("c.spc", {0.5f, 2.0f}));
    EXPECT_EQ(s.correction_data_vararray, (std::vector<float>{0.5f, 2.0f}));
}

TEST_F(spectrum_test, ring_and_prediction_buffers)
{
    a_tovra_spectrum s;
    s.save_to_ring_buffer("P1", "0", "100", "5");
    EXPECT_EQ(s.my_ring_buffer, nullptr) << "no ring buffer, nothing kept";

    s.activate_ring_buffer();
    s.my_ring_buffer->set_no_spectra(3);
    // Four saves into three slots go to 1, 2, 0 and 1 again. The last replaces the first, so
    // position 100 is gone and 200, 300 and 400 remain.
    for (int i = 1; i <= 4; ++i) {
        s.measured_data.assign(10, float(i));
        s.save_to_ring_buffer("P1", "0", QString::number(100 * i), "5");
    }
    EXPECT_EQ(s.my_ring_buffer->current_index, 1);
    EXPECT_EQ(s.my_ring_buffer->the_spectra[1].pos_y, "400");
    EXPECT_EQ(s.my_ring_buffer->the_spectra[1].the_data, std::vector<float>(10, 4.0f));

    // The slot is found by its three position texts, not by its age: 300 is in slot 0 while the
    // newest is slot 1.
    s.get_prediction_spectrum_from_ring_buffer("0", "300", "5");
    EXPECT_EQ(s.prediction_buffer, std::vector<float>(10, 3.0f));
    s.get_prediction_spectrum_from_ring_buffer("0", "100", "5");
    EXPECT_EQ(s.prediction_buffer, std::vector<float>(10, 3.0f)) << "no slot of that position: unchanged";
    // Takes the measured data of the spectrum, which still holds the 4.0 of the last save.
    s.save_to_prediction_buffer();
    EXPECT_EQ(s.prediction_buffer, std::vector<float>(10, 4.0f));

    nv_y_field outside(QStringLiteral("experiment"));
    // The outside field gets its range from the measured limits, so they are changed here to tell
    // them from the defaults.
    s.min_measured = 500.0f;
    s.max_measured = 600.0f;
    s.copy_prediction_buffer_to_external_y_field(outside);
    EXPECT_EQ(outside.min, 500.0f);
    EXPECT_EQ(outside.max, 600.0f);
    EXPECT_EQ(outside.y_data, std::vector<float>(10, 4.0f));
    // Three buffered values for twelve points: the field takes the new size, but the copy is left
    // out rather than reading past the end of the buffer.
    s.prediction_buffer.resize(3);
    s.measured_data.assign(12, 0.0f);
    s.no_points_measured_data = 12;
    s.copy_prediction_buffer_to_external_y_field(outside);
    EXPECT_EQ(outside.no_points, 12) << "the new size";
    EXPECT_EQ(outside.y_data[0], 4.0f) << "old values: the buffer holds too few";

    // Five points from 400 to 800 lie 100 apart. 640 is 2.4 steps in and goes to point 2, 660 is
    // 2.6 steps in and goes to 3, and values beyond the range go to the end points.
    s.no_points_measured_data = 5;
    s.min_measured = 400.0f;
    s.max_measured = 800.0f;
    EXPECT_EQ(s.closest_point(100.0f), 0);
    EXPECT_EQ(s.closest_point(1000.0f), 4);
    EXPECT_EQ(s.closest_point(640.0f), 2);
    EXPECT_EQ(s.closest_point(660.0f), 3);
}

// The box strip of a ring buffer of 4 slots on a 594 x 420 picture (2 pixels per millimetre).
class spectrum_drawing_test : public spectrum_test {
protected:
    QImage picture{594, 420, QImage::Format_RGB32};
    a_tovra_spectrum s;
    // The pen colour before any drawing, to show later that highlighting gives the pen back.
    color_ref pen_7_colour = 0;

    void SetUp() override
    {
        spectrum_test::SetUp();
        initialize_drawing_globals();
        pen_7_colour = pen_info[7].color;
        s.name = "R";
        s.activate_ring_buffer();
        s.my_ring_buffer->set_no_spectra(4);
        s.no_points_measured_data = 5;
        s.min_measured = 400.0f;
        s.max_measured = 800.0f;
        // The index is raised before a slot is filled, so the three saves go to slots 1, 2 and 3.
        // Slot 0 stays empty on purpose, as the box without data.
        for (int i = 1; i <= 3; ++i) {
            s.measured_data = {10.0f * float(i), 20, 30, 40, 50};
            s.save_to_ring_buffer(QStringLiteral("P%1").arg(i), "0", QString::number(100 * i), "-100000");
        }
    }
    void TearDown() override
    {
        // These pointers are globals and outlive the fixture. Left set, they would lead the next
        // test to a target that has been destroyed.
        current_dc = nullptr;
        measure_textextent_dc = nullptr;
        initialize_drawing_globals();
        spectrum_test::TearDown();
    }

    void draw(int32_t mode)
    {
        // Starts from white, so that colours found afterwards come from this drawing and not from
        // the one before.
        picture.fill(Qt::white);
        painter_drawing_target target(picture);
        // The target lives as long as this call, so the pointer is set for the drawing and cleared
        // before the target goes.
        measure_textextent_dc = &target;
        prepare_area();
        s.display_spectrum(target, "VN1", "P3", mode);
        measure_textextent_dc = nullptr;
    }
    static void prepare_area()
    {
        pixel_offset_x = 0;
        pixel_offset_y = 0;
        pixel_maxx = 594;
        pixel_maxy = 420;
    }
    // A point inside box i of the strip, away from its label.
    QPoint in_box(int32_t i) const
    {
        // Box origin and step are set by display_spectrum, so a drawing has to come first. The
        // result also depends on the area globals, which must cover the whole picture.
        return {round_to_int32(xs(s.x_o + float(i) * s.x_step + 3.0f)), round_to_int32(ys(s.y_o + 1.5f))};
    }
    color_ref colour_at(QPoint p) const
    {
        // Rebuilt through rgb_color, because a QRgb orders its bytes differently and could not be
        // compared with a pen colour directly.
        const QRgb c = picture.pixel(p);
        return rgb_color(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
    }
};

TEST_F(spectrum_drawing_test, box_strip_newest_first_and_a_highlight_for_one_drawing)
{
    draw(0);
    EXPECT_EQ(s.my_display_mode, 0);
    EXPECT_EQ(s.plotpara.title, "VN1 R");
    EXPECT_EQ(pixel_maxy, 420) << "the caller's area is given back";
    // The picture is 297 mm wide, and four boxes of 70 mm take 280 of them.
    EXPECT_EQ(s.x_step, 70.0f);
    const a_ring_buffer& buffer = *s.my_ring_buffer;
    ASSERT_EQ(buffer.current_index, 3);
    // Box 0 is the newest slot, so boxes 0 to 3 show slots 3, 2, 1 and 0.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(colour_at(in_box(i)), buffer.spectrum_color(buffer.slot_before_newest(i))) << i;

    prepare_area();
    // The cursor call takes the coordinates by reference, hence a named point instead of a
    // temporary.
    QPoint mouse = in_box(1);
    EXPECT_EQ(s.get_cursor_text_spectrum(mouse.rx(), mouse.ry(), 1, 0), "high_light");
    // Box 1 is one step older than slot 3. The index is kept in the buffer until the next drawing
    // uses it up and sets it to -1.
    EXPECT_EQ(buffer.high_light_index, 2);
    QPoint empty_box = in_box(3);
    EXPECT_EQ(s.get_cursor_text_spectrum(empty_box.rx(), empty_box.ry(), 1, 0), QString()) << "slot 0 holds no data";

    draw(2);
    EXPECT_EQ(s.plotpara.title, "VN1 P3 R");
    EXPECT_EQ(colour_at(in_box(1)), rgb_color(255, 0, 0));
    EXPECT_EQ(buffer.high_light_index, -1);
    draw(2);
    EXPECT_EQ(colour_at(in_box(1)), buffer.spectrum_color(2)) << "the highlight lasts one drawing";
    EXPECT_EQ(pen_info[7].color, pen_7_colour);
}

TEST_F(spectrum_drawing_test, single_spectrum_with_its_reference)
{
    // Counts exact matches over the whole picture. The limits of 50 below ask for a drawn line,
    // not a few stray pixels.
    const auto pixels_of = [this](color_ref colour) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += colour_at({x, y}) == colour ? 1 : 0;
        return count;
    };
    s.measured_data = {10, 20, 30, 40, 50};
    draw(-1);
    EXPECT_EQ(s.my_display_mode, -1);
    EXPECT_EQ(s.plotpara.title, "VN1 P3 R");
    EXPECT_EQ(s.plotpara.pen_data, 4) << "the data pen is given back";
    EXPECT_GT(pixels_of(pen_info[2].color), 50) << "the measured curve in pen 2";
    // Without reference data pen 3 leaves no pixel, so the pixels counted after the second drawing
    // must come from the reference.
    EXPECT_EQ(pixels_of(pen_info[3].color), 0);

    s.reference_data = {60, 70, 80};
    // The reference has its own number of points and its own range; three points lie over the same
    // 400 to 800 as the five measured ones.
    s.no_points_reference_data = 3;
    s.min_reference = 400.0f;
    s.max_reference = 800.0f;
    draw(-1);
    EXPECT_GT(pixels_of(pen_info[3].color), 50) << "the reference in pen 3";
    EXPECT_EQ(s.plotpara.frame_mode, 3);
}

TEST_F(spectrum_drawing_test, cursor_texts_inside_the_plot)
{
    draw(0);
    prepare_area();
    int32_t x = 0;
    int32_t y = 0;
    // The curves take 18/20 of the height, 378 of 420 pixels, and the boxes the rest.
    // world_to_screen has to see the same height as the drawing did, and the full height is put
    // back before the cursor call.
    pixel_maxy = 420 * 18 / 20;
    world_to_screen(500.0f, 50.0f, s.plotpara, x, y);
    pixel_maxy = 420;
    EXPECT_EQ(s.get_cursor_text_spectrum(x, y, 1, 0), single_to_string(500.0f, 5, 2) + ", " + single_to_string(50.0f, 5, 2));
    // The third argument selects the kind of text: 1 gives the free position, 2 snaps to a point,
    // and 3 gives nothing here.
    EXPECT_EQ(s.get_cursor_text_spectrum(x, y, 3, 0), QString());

    // Snapped onto the newest slot: point 1 (500 nm) of slot 3 holds 20.
    prepare_area();
    // x and y go in at the height of 50 and are changed by this call, so they are compared with
    // the place of the value 20 afterwards.
    const QString snapped = s.get_cursor_text_spectrum(x, y, 2, 0);
    EXPECT_EQ(snapped, single_to_string(500.0f, 5, 2) + ", " + single_to_string(20.0f, 5, 2));
    int32_t expected_x = 0;
    int32_t expected_y = 0;
    pixel_maxy = 420 * 18 / 20;
    world_to_screen(500.0f, 20.0f, s.plotpara, expected_x, expected_y);
    EXPECT_EQ(QPoint(x, y), QPoint(expected_x, expected_y)) << "the mouse moves onto the point";

    prepare_area();
    // Near the corner of the picture and outside the plot frame, where there is no position to
    // tell.
    int32_t outside_x = 5;
    int32_t outside_y = 5;
    EXPECT_EQ(s.get_cursor_text_spectrum(outside_x, outside_y, 1, 0), QString());
}

}  // namespace
