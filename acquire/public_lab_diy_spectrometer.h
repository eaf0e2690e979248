#pragma once

// Tpublic_lab_diy_spectrometer ("Public Lab DIY spectrometer"): a webcam looking at the spectrum a
// grating spreads across its picture. One row of the picture (y_offset from the top) is read as
// the brightness of its pixel columns, averaged over no_scans frames, and put onto the window's
// wavelength grid through the calibration file "public lab DIY spectrometer.csv" (one line per
// column, the wavelength in nm first). The camera runs in a camera window of its own, made through
// the webcam window hook. The adapter public_lab_diy_spectrometer makes the window a device.
//
// Pixels outside the picture count 0. A target wavelength outside the calibrated ones takes the
// nearest end pixel's value. A calibration file with fewer usable lines than no_pixels (but two at
// least) continues the wavelengths with the step of its last two lines.

#include "acquire/main_unit.h"
#include "acquire/webcam_window.h"
#include "acquire/window_device.h"

#include <QImage>

#include <memory>
#include <vector>

class QLabel;
class QSpinBox;

inline constexpr const char* public_lab_calibration_file_name = "public lab DIY spectrometer.csv";

class Tpublic_lab_diy_spectrometer : public Tmain {
    Q_OBJECT

public:
    explicit Tpublic_lab_diy_spectrometer(QWidget* owner = nullptr);
    ~Tpublic_lab_diy_spectrometer() override;

    // The camera window; null when the program has none.
    std::unique_ptr<webcam_window> the_camera;
    int32_t y_offset = 10;
    int32_t no_pixels = 640;
    int32_t no_scans = 10;
    std::vector<float> pixel_data;
    std::vector<float> wavelength;
    std::vector<float> pixel_weight;
    std::vector<int32_t> pixel_index_low_side;
    bool pixel_reversed = false;
    QString name_of_camera;
    QImage video_image;

    // The calibration: the file beside the program (else in the per-user folder), or the
    // "phantasy" wavelengths 1, 2, 3, ... with a message.
    void wavelength_calibration();
    // Selects the camera of exactly that name and starts its video; otherwise a message.
    void start_camera(const QString& camera_name);
    void increase_y_offset();
    void decrease_y_offset();
    // Asks for the offset; a whole number above 0 is taken, anything else is refused.
    void edit_y_offset();
    void update_y_offset();
    // The sum of the 61 pixel brightnesses of the tilted band through (x, y) of video_image.
    float column_value(int x, int y) const;

    void raw_spectrum() override;
    // Tmain's stream, then y_offset, no_scans and the camera box's text; loading starts that camera.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    QLabel* y_offset_label;
    QSpinBox* UpDown1;

private:
    void read_calibration_file(const QString& file_name);
    void Camera1Click();
};

class public_lab_diy_spectrometer : public driver_window_device {
public:
    explicit public_lab_diy_spectrometer(QWidget* parent_window = nullptr);
    ~public_lab_diy_spectrometer() override;

    std::unique_ptr<Tpublic_lab_diy_spectrometer> the_public_lab_diy_spectrometer;

    Tmain& driver() const override;
};

// Gives the kind its maker in the device list.
void provide_public_lab_diy_spectrometer_kind();
