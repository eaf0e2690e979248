/*
 * Checks where the objects of a coating line land on the screen, which of them answer a click and
 * what they paint. The click tests rely on a modal runner that notes each caption and cancels, so
 * no dialog waits for input. The drawing tests paint on a real QImage where pixel colours matter
 * and on a recording target where texts and their positions do. The runner and line_scale are
 * shared with the code under test and must be set before the first click or pixel_rect() call.
 */
#include "coating_line/tests/product_folders_fixture.h"

#include "coating_line/coating_line.h"
#include "foundation/modal_dialog.h"
#include "foundation/plot/painter_drawing_target.h"
#include "test_support/recording_drawing_target.h"
#include "views/tests/red_metafile.h"

#include <QDialog>
#include <QImage>

#include <memory>

namespace {

// Records the caption of every dialog that opens and cancels it.
class line_drawing_test : public product_folders_test {
protected:
    QStringList dialogs_opened;

    void SetUp() override
    {
        product_folders_test::SetUp();
        previous_runner_ = install_modal_runner([this](QDialog& dialog) {
            dialogs_opened << dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        // 1000 pixels over 200 m give 5 pixels per metre, and base_rect starts at x = 10. An
        // object at 20 m therefore begins at 10 + 20 * 5 = 110.
        line_scale.pixel_width = 1000;
        line_scale.pixel_height = 1000;
        line_scale.width_m = 200.0f;
        line_scale.height_m = 200.0f;
        line_scale.base_rect = {10, 0, 1015, 1002};
    }

    void TearDown() override
    {
        // The installed runner captures this, so it must be replaced before the fixture is
        // destroyed.
        install_modal_runner(previous_runner_);
        product_folders_test::TearDown();
    }

    // The line owns the object through a unique_ptr, so the returned reference survives growth of
    // the_objects but not the line itself.
    base_object& add(coating_line& line, const QString& name, float left, float width)
    {
        auto object = std::make_unique<base_object>();
        object->name = name;
        object->left = left;
        object->width = width;
        object->top = 0.0f;
        object->height = 10.0f;
        base_object& result = *object;
        line.the_objects.emplace_back(name, std::move(object));
        return result;
    }

private:
    modal_runner previous_runner_;
};

TEST_F(line_drawing_test, the_hit_test_is_strict_and_overlapping_objects_open_one_dialog_each)
{
    coating_line line;
    line.width = 0.0f;  // the line's own rectangle takes no click
    base_object& first = add(line, "DD1", 20.0f, 1.0f);
    add(line, "VN1", 20.0f, 2.0f);
    const device_rect r = first.pixel_rect();
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.right, 115);

    recording_drawing_target canvas;
    struct click {
        int32_t x;
        QStringList dialogs;
    };
    // DD1 covers x 110 to 115 and VN1 110 to 120. An edge pixel is a miss: 110 hits neither and
    // 115 only VN1. Where both cover the point, both dialogs open, in list order.
    const click clicks[] = {
        {110, {}},
        {111, {"DD1", "VN1"}},
        {115, {"VN1"}},
        {121, {}},
    };
    for (const click& c : clicks) {
        dialogs_opened.clear();
        EXPECT_EQ(line.mouse_down_processed(c.x, 5, canvas), !c.dialogs.isEmpty()) << c.x;
        EXPECT_EQ(dialogs_opened, c.dialogs) << c.x;
    }
}

TEST_F(line_drawing_test, a_click_beside_every_object_falls_to_the_line_itself)
{
    coating_line line;
    line.left = 0.0f;
    line.width = 100.0f;
    line.top = 0.0f;
    line.height = 50.0f;
    add(line, "DD1", 20.0f, 1.0f);
    recording_drawing_target canvas;
    // The line spans x 10 to 510, so 300 is inside it but clear of DD1, while 900 is beyond both.
    EXPECT_TRUE(line.mouse_down_processed(300, 100, canvas));
    EXPECT_EQ(dialogs_opened, QStringList({line.name}));
    dialogs_opened.clear();
    EXPECT_FALSE(line.mouse_down_processed(900, 100, canvas));
    EXPECT_TRUE(dialogs_opened.isEmpty());
}

}  // namespace

namespace {

TEST_F(line_drawing_test, an_object_with_a_picture_shows_it_stretched_over_its_rectangle)
{
    base_object object;
    object.left = 20.0f;
    object.width = 60.0f;
    object.top = 20.0f;
    object.height = 40.0f;
    object.bk_color = rgb_color(0, 255, 0);
    const device_rect r = object.pixel_rect();
    const QPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const auto drawn = [&object] {
        QImage image(1100, 1100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the canvas before the image it paints on is returned.
            painter_drawing_target canvas(image);
            object.draw(canvas);
        }
        return image;
    };
    struct case_ {
        const char* what;
        std::optional<QByteArray> picture;
        QColor middle;
    };
    // Bytes that cannot be shown as a picture must fall back to the background colour, just as a
    // missing picture does.
    for (const case_& c : {case_{"no picture", std::nullopt, QColor(0, 255, 0)},
                           case_{"a metafile", view_tests::red_metafile(QSize(40, 20)), QColor(255, 0, 0)},
                           case_{"no enhanced metafile", QByteArray("\xD7\xCD\xC6\x9A not one"), QColor(0, 255, 0)}}) {
        SCOPED_TRACE(c.what);
        object.the_metafile = c.picture;
        const QImage image = drawn();
        EXPECT_EQ(image.pixelColor(middle), c.middle);
        EXPECT_EQ(image.pixelColor(r.right + 5, middle.y()), QColor(Qt::white));
    }
}

TEST_F(line_drawing_test, a_device_labels_itself_and_lists_its_parameters_when_zoomed)
{
    deposition_device device;
    device.name = "DD1";
    device.left = 20.0f;
    device.width = 40.0f;
    device.top = 10.0f;
    auto p = std::make_unique<a_parameter>();
    p->name = "Ag";
    p->permanent_target_value = 12.345f;
    p->production_value = 3.0f;
    p->optical_value = 4.5f;
    device.the_parameters.push_back(std::move(p));
    const device_rect r = device.pixel_rect();
    const int32_t centre = r.left + 100;

    recording_drawing_target canvas;
    device.draw(canvas);
    const auto texts = canvas.entries(recorded_primitive::kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "DD1");
    EXPECT_EQ(texts[0].points[0].y(), r.top + 5);
    EXPECT_EQ(texts[0].points[0].x(), centre - canvas.text_extent("DD1").width() / 2);
    EXPECT_TRUE(texts[0].brush.hollow);

    const auto lines_of = [&](void (deposition_device::*draw)(drawing_target&)) {
        canvas.clear();
        (device.*draw)(canvas);
        QStringList lines;
        for (const recorded_primitive& text : canvas.entries(recorded_primitive::kind::text))
            lines << text.text;
        return lines;
    };
    // Numbers are right-aligned in ten characters, so 12.345 reads as five blanks and 12.35. The
    // two zooms differ in the last line: production value 3 against optical value 4.5.
    EXPECT_EQ(lines_of(&deposition_device::zoom_draw), QStringList({"DD1", "Ag", "     12.35", "      3.00"}));
    EXPECT_EQ(lines_of(&deposition_device::zoom_draw_2), QStringList({"DD1", "Ag", "     12.35", "      4.50"}));
    const int32_t h = canvas.text_extent("M").height();
    // The canvas still holds the second zoom, because lines_of clears it only before drawing. Each
    // line sits one text height plus 2 pixels below the previous one.
    EXPECT_EQ(canvas.entries(recorded_primitive::kind::text)[3].points[0].y(), r.top + 3 * (h + 2) + 5);
}

}  // namespace
