#include "foundation/object_generation.h"
#include "hardware/camera_control.h"
#include "hardware/camera_viewer_frame.h"
#include "hardware/qarn_camera.h"
#include "hardware/tests/camera_fixture.h"

#include <QBuffer>
#include <QComboBox>

namespace {

class qarn_camera_test : public camera_test {
protected:
    ~qarn_camera_test() override { program_object_version = file_object_version = saved_version; }

    void round_trip(float generation, qarn_camera& from, qarn_camera& to)
    {
        program_object_version = file_object_version = generation;
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        from.store_config(buffer);
        buffer.seek(0);
        to.load_config(buffer);
        EXPECT_TRUE(buffer.atEnd());
    }

    const float saved_version = program_object_version;
};

TEST_F(qarn_camera_test, stream_keeps_camera_size_running_flag_range_and_profile)
{
    qarn_camera from;
    TFrame1& frame = *from.the_camera->frame_video1;
    source->sizes = {QStringLiteral("320 x 240"), QStringLiteral("640 x 480")};
    frame.ComboBox_Cams->setCurrentIndex(1);
    frame.SpeedButton_RunVideoClick();
    frame.ComboBox1->setCurrentIndex(1);
    from.the_camera->autofocus_range = 33;
    from.the_camera->pixel_data->change_no_points(2);
    from.the_camera->pixel_data->y_data = {4.0f, 5.0f};

    qarn_camera to;
    synthetic_video_source* target = source;
    round_trip(5.01f, from, to);
    EXPECT_EQ(to.the_camera->frame_video1->ComboBox_Cams->currentText(), QStringLiteral("right"));
    EXPECT_TRUE(target->running());
    EXPECT_EQ(target->started_device, QStringLiteral("#2"));
    EXPECT_EQ(target->width(), 640);
    EXPECT_EQ(to.the_camera->autofocus_range, 33);
    EXPECT_EQ(to.the_camera->pixel_data->y_data, (std::vector<float>{4.0f, 5.0f}));

    // Older streams: size index 0, the video stopped, no profile.
    qarn_camera old;
    target = source;
    round_trip(5.00f, from, old);
    EXPECT_EQ(old.the_camera->frame_video1->ComboBox_Cams->currentText(), QStringLiteral("right"));
    EXPECT_FALSE(target->running());
    EXPECT_EQ(old.the_camera->autofocus_range, 80);
    EXPECT_TRUE(old.the_camera->pixel_data->y_data.empty());
}

TEST_F(qarn_camera_test, command_and_request)
{
    qarn_camera camera;
    camera.the_camera->frame_video1->SpeedButton_RunVideoClick();
    source->deliver(row_picture({1, 2, 3}, 2));
    EXPECT_FALSE(camera.object_command(QStringLiteral("QARN camera"), QStringLiteral("acquire image now")));
    EXPECT_TRUE(camera.the_camera->frame_video1->my_bm.isNull());
    EXPECT_FALSE(camera.object_command(QStringLiteral("other"), QStringLiteral("acquire image")));
    EXPECT_TRUE(camera.object_command(QStringLiteral(" qarn CAMERA "), QStringLiteral("  ACQUIRE IMAGE ")));
    EXPECT_EQ(camera.the_camera->frame_video1->my_bm.size(), QSize(1, 2));

    float number = -1.0f;
    EXPECT_FALSE(camera.evaluate_request(QStringLiteral("autofocus"), number));
    EXPECT_EQ(number, -1.0f);
    EXPECT_TRUE(camera.evaluate_request(QStringLiteral("Autofocus Contrast of the stage"), number));
    EXPECT_EQ(number, 0.0f);
    EXPECT_EQ(camera.name_of_spectrum(1), QStringLiteral("Reflectance"));
    EXPECT_EQ(camera.type_spec.text(), QStringLiteral("QARN camera"));
    EXPECT_TRUE(camera.acquire());

    // Without a running video no frame comes.
    qarn_camera stopped;
    EXPECT_FALSE(stopped.acquire());
}

TEST_F(qarn_camera_test, fields_the_spectrometer_view_reads)
{
    qarn_camera camera;
    view_camera_device& seen = camera;
    EXPECT_TRUE(seen.camera_window_open());
    EXPECT_EQ(seen.camera_y_offset(), 50u);
    seen.set_camera_y_offset(7);
    EXPECT_EQ(camera.the_camera->y_offset, 7u);
    EXPECT_TRUE(seen.camera_last_frame().isNull());
    camera.the_camera->frame_video1->SpeedButton_RunVideoClick();
    source->deliver(row_picture({1, 2, 3, 4, 5, 6}, 3));
    EXPECT_EQ(seen.camera_last_frame().size(), QSize(2, 3));
    EXPECT_EQ(seen.camera_pixel_data(), camera.the_camera->pixel_data.get());
}

}  // namespace
