#include "hardware/qarn_camera.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "hardware/camera_control.h"
#include "hardware/camera_viewer_frame.h"

#include <QComboBox>

namespace {

constexpr long double stream_with_video_settings = 5.01L;

}  // namespace

qarn_camera::qarn_camera(QWidget* parent_window)
    : qarn_device(QStringLiteral("QARN camera"), 1, 4.03f, parent_window),
      the_camera(std::make_unique<Tcamera_control>())
{
    the_camera->no_close_flag = true;
}

qarn_camera::~qarn_camera()
{
    the_camera->frame_video1->Stop();
    the_camera->no_close_flag = false;
    the_camera->close();
}

void qarn_camera::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    TFrame1& frame = *the_camera->frame_video1;
    save_string_to_stream(frame.ComboBox_Cams->currentText(), stream);
    if (!generation_at_least(program_object_version, stream_with_video_settings))
        return;
    write_int32(stream, frame.ComboBox1->currentIndex());
    write_int32(stream, frame.VideoImage && frame.VideoImage->paused() ? 0 : 1);
    write_int32(stream, the_camera->autofocus_range);
    the_camera->pixel_data->store_config(stream);
}

void qarn_camera::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    TFrame1& frame = *the_camera->frame_video1;
    QString camera_name;
    load_string_from_stream(camera_name, stream);
    const int found = frame.ComboBox_Cams->findText(camera_name);
    if (found >= 0)
        frame.ComboBox_Cams->setCurrentIndex(found);
    int32_t size_index = 0;
    int32_t running = 0;
    if (generation_at_least(file_object_version, stream_with_video_settings)) {
        size_index = read_int32(stream);
        running = read_int32(stream);
        the_camera->autofocus_range = read_int32(stream);
        the_camera->pixel_data->load_config(stream);
    } else {
        the_camera->pixel_data->change_no_points(0);
    }
    if (running == 1 && frame.SpeedButton_RunVideo->isEnabled())
        frame.SpeedButton_RunVideoClick();
    if (frame.VideoImage && frame.VideoImage->set_size_by_index(size_index))
        frame.ComboBox1->setCurrentIndex(size_index);
}

void qarn_camera::edit() { the_camera->show(); }

bool qarn_camera::acquire()
{
    return the_camera->acquire_autofocus_contrast();
}

bool qarn_camera::object_command(const QString& object, const QString& command)
{
    if (!addressed(object) || command.trimmed().toLower() != u"acquire image")
        return false;
    the_camera->acquire_image();
    return true;
}

bool qarn_camera::evaluate_request(const QString& request, float& number)
{
    if (request.left(18).toLower() != u"autofocus contrast")
        return false;
    the_camera->acquire_autofocus_contrast();
    number = the_camera->autofocus_contrast;
    return true;
}

bool qarn_camera::camera_window_open() const { return the_camera->no_close_flag; }

uint32_t qarn_camera::camera_y_offset() const { return the_camera->y_offset; }

void qarn_camera::set_camera_y_offset(uint32_t row) { the_camera->y_offset = row; }

const QImage& qarn_camera::camera_last_frame() const
{
    const TFrame1& frame = *the_camera->frame_video1;
    return frame.VideoBMP[static_cast<size_t>(frame.VideoBMPIndex)];
}

generic_keldo_object* qarn_camera::camera_pixel_data() { return the_camera->pixel_data.get(); }
