#include "coating_line/tests/product_folders_fixture.h"

#include "coating_line/coating_line.h"
#include "foundation/modal_dialog.h"
#include "foundation/plot/recording_drawing_target.h"

#include <QDialog>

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
        line_scale.pixel_width = 1000;
        line_scale.pixel_height = 1000;
        line_scale.width_m = 200.0f;
        line_scale.height_m = 200.0f;
        line_scale.base_rect = {10, 0, 1015, 1002};
    }

    void TearDown() override
    {
        install_modal_runner(previous_runner_);
        product_folders_test::TearDown();
    }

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
    EXPECT_TRUE(line.mouse_down_processed(300, 100, canvas));
    EXPECT_EQ(dialogs_opened, QStringList({line.name}));
    dialogs_opened.clear();
    EXPECT_FALSE(line.mouse_down_processed(900, 100, canvas));
    EXPECT_TRUE(dialogs_opened.isEmpty());
}

}  // namespace
