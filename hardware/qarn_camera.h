#pragma once

// qarn_camera: the webcam of the QARN hardware as a device. It delivers no spectrum: acquiring
// computes the camera window's autofocus contrast, which the request "autofocus contrast" returns,
// and the command "acquire image" takes a frame into the window's still image.

#include "hardware/qarn_device.h"
#include "views/view_devices.h"

#include <memory>

class Tcamera_control;

class qarn_camera : public qarn_device, public view_camera_device {
public:
    explicit qarn_camera(QWidget* parent_window = nullptr);
    ~qarn_camera() override;

    std::unique_ptr<Tcamera_control> the_camera;

    // After the base block: the camera name; from 5.01 on the video-size index, the running flag,
    // autofocus_range and pixel_data.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    bool acquire() override;
    bool object_command(const QString& object, const QString& command) override;
    // The first 18 characters of the request decide.
    bool evaluate_request(const QString& request, float& number) override;

    bool camera_window_open() const override;
    uint32_t camera_y_offset() const override;
    void set_camera_y_offset(uint32_t row) override;
    const QImage& camera_last_frame() const override;
    generic_keldo_object* camera_pixel_data() override;
    bool counts_as_spectrometer() const override { return false; }
};
