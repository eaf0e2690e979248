#include "hardware/camera_webcam_window.h"

#include "hardware/camera_control.h"
#include "hardware/camera_viewer_frame.h"

#include <QComboBox>

namespace {

class camera_webcam_window final : public webcam_window {
public:
    camera_webcam_window() { window_.no_close_flag = true; }
    ~camera_webcam_window() override
    {
        window_.frame_video1->Stop();
        window_.no_close_flag = false;
        window_.close();
    }

    void init() override { frame().InitFrame(); }

    QStringList cameras() const override
    {
        // The camera box holds a notice, not a camera, while the source lists none.
        if (!frame().VideoImage || frame().VideoImage->devices().isEmpty())
            return {};
        QStringList listed;
        for (int i = 0; i < frame().ComboBox_Cams->count(); ++i)
            listed.append(frame().ComboBox_Cams->itemText(i));
        return listed;
    }

    QString selected_camera() const override { return frame().ComboBox_Cams->currentText(); }

    void start_video(int position) override
    {
        frame().ComboBox_Cams->setCurrentIndex(position);
        frame().SpeedButton_RunVideoClick();
    }

    bool copy_frame(QImage& into) const override
    {
        return frame().VideoImage && frame().VideoImage->newest_frame(into);
    }

    void show_window() override { window_.show(); }

private:
    TFrame1& frame() const { return *window_.frame_video1; }

    Tcamera_control window_;
};

}  // namespace

std::unique_ptr<webcam_window> make_camera_webcam_window()
{
    return std::make_unique<camera_webcam_window>();
}
