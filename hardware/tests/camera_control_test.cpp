/*
 * Runs a camera window on pictures made in memory and checks its autofocus contrast, its line
 * scan, the question for the autofocus range and its closing. The fixture starts the video while
 * it is built, so each test begins with a running source. The measuring tests first deliver a
 * picture to the source and then call the window's acquire method; answers to questions are queued
 * before the method that asks.
 */
#include "hardware/camera_control.h"
#include "hardware/camera_viewer_frame.h"
#include "hardware/tests/camera_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <cmath>

namespace {

class camera_control_test : public camera_test {
protected:
    camera_control_test()
    {
        window.frame_video1->SpeedButton_RunVideoClick();
        EXPECT_TRUE(source->running());
    }

    // A black picture with white pixels.
    static QImage picture_with_white(int width, int height, const std::vector<QPoint>& white)
    {
        QImage picture(width, height, QImage::Format_RGB888);
        picture.fill(Qt::black);
        for (const QPoint& p : white)
            picture.setPixelColor(p, Qt::white);
        return picture;
    }

    // Built after the base class has installed its factory and destroyed before the old factory
    // returns, so the window works on the synthetic source that `source` points to.
    Tcamera_control window;
};

TEST_F(camera_control_test, autofocus_range_limited_by_the_centre)
{
    // 640 x 480: centre (319, 239). A white pixel on the right half-axis counts in two pairs for any
    // range; one on the lower right edge of the diamond of radius 80 only for that radius.
    const float white = std::sqrt(3.0f * 255.0f * 255.0f);
    // White differs from black by about 441.67. The second pixel lies 1 + 79 = 80 steps from the
    // centre, so four differences over the range of 80 give about 22.08.
    source->deliver(picture_with_white(640, 480, {{319 + 5, 239}, {319 + 1, 239 + 79}}));
    window.acquire_autofocus_contrast();
    EXPECT_FLOAT_EQ(window.autofocus_contrast, (white + white + white + white) / 80.0f);

    // The range is cut to 239, the smaller centre coordinate; the second pixel is off that
    // diamond, which leaves 2 · 441.67 / 239, about 3.70.
    window.autofocus_range = 300;
    window.acquire_autofocus_contrast();
    EXPECT_FLOAT_EQ(window.autofocus_contrast, (white + white) / 239.0f);

    // Pictures too small for a pattern.
    for (const QSize size : {QSize(2, 2), QSize(4, 4), QSize(640, 3)}) {
        source->deliver(picture_with_white(size.width(), size.height(), {{0, 0}, {1, 1}}));
        // A value no measurement gives, so the 0 below must have been written by the call.
        window.autofocus_contrast = -1.0f;
        window.acquire_autofocus_contrast();
        EXPECT_EQ(window.autofocus_contrast, 0.0f) << size.width() << " x " << size.height();
    }
}

TEST_F(camera_control_test, line_scan_sized_by_the_still_image_before)
{
    window.no_scans = 2;
    std::vector<int> row;
    // The pixels (0, 0, 0), (30, 40, 0) and (60, 80, 0) have the lengths 0, 50 and 100; two scans
    // must not add up to 100 and 200.
    for (int x = 0; x < 3; ++x)
        row.insert(row.end(), {30 * x, 40 * x, 0});
    source->deliver(row_picture(row, 60));
    // No frame was taken before: no points.
    window.acquire_line_scan();
    EXPECT_EQ(window.pixel_data->y_data.size(), 0u);

    window.acquire_line_scan();
    EXPECT_EQ(window.pixel_data->y_data, (std::vector<float>{0.0f, 50.0f, 100.0f}));

    // The picture has 60 rows, so this offset puts the line outside it and the points become 0.
    window.y_offset = 60;
    window.acquire_line_scan();
    EXPECT_EQ(window.pixel_data->y_data, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(window.signal(-1, 0), 0.0f);
    EXPECT_EQ(window.signal(3, 0), 0.0f);
}

TEST_F(camera_control_test, autofocus_range_asked_until_a_whole_number_of_two_or_more)
{
    // The first three answers are each refused and asked again; the blanks around 7 do no harm.
    for (const char* answer : {"abc", "1", "2.5", " 7 "})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    window.set_autofocus_range();
    EXPECT_EQ(window.autofocus_range, 7);
    EXPECT_EQ(scripted_dialogs().log.size(), 4u);
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("QARN camera"));

    scripted_dialogs().queue_cancel();
    window.set_autofocus_range();
    EXPECT_EQ(window.autofocus_range, 7);
}

TEST_F(camera_control_test, closing_only_hides_while_the_flag_is_set)
{
    window.show();
    // With the flag set the close is refused but the window hides, and the video and the frame
    // stay alive for the next show.
    window.no_close_flag = true;
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(source->running());
    EXPECT_TRUE(window.frame_video1->Initialized);

    window.show();
    window.no_close_flag = false;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.frame_video1->Initialized);
}

}  // namespace
