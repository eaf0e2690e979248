#pragma once

// Tbasler_camera_form ("PylonCamViewer"): a GigE camera as an imaging detector. "Enumeration" binds
// the camera library, opens the first camera and sets it up for 8-bit monochrome pictures; each
// grab takes one picture through five buffers. The picture is analysed into a grey-value
// histogram and intensity profiles along a row or a column, which can be exported as SPC files.
//
// Files the window names with a drive ("C:\Test.PFS", "c:\temp\testbild.bmp") lie in the per-user
// folder, in a subfolder named after the drive letter ("c/Test.PFS", "c/temp/testbild.bmp"); names
// without a folder lie in the per-user folder itself.

#include "objects/y_field.h"
#include "platform/pylon/pylon_dll.h"

#include <QImage>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

inline constexpr int basler_grab_buffer_count = 5;

struct TPylonCamera {
    std::array<std::vector<uint8_t>, basler_grab_buffer_count> Buffers;
    std::array<pylon_handle, basler_grab_buffer_count> BufferHandles{};
    int32_t PayloadSize = 0;
    int32_t AOIWidth = 0;
    int32_t AOIHeight = 0;
    pylon_handle DeviceHandle = 0;
    pylon_handle DeviceInfoHandle = 0;
    struct device_info {
        QString FullName;
        QString FriendlyName;
        QString VendorName;
        QString ModelName;
        QString SerialNumber;
        QString DeviceClass;
        QString DeviceVersion;
        QString UserDefinedName;
    } DeviceInfo;
    pylon_handle NodeMapHandle = 0;
    bool IsReady = false;
};

// The camera of the process (one per process), as the last "Enumeration" left it.
struct basler_camera_unit_state {
    std::unique_ptr<TPylonDLL> PylonDLL;
    std::unique_ptr<TPylonCamera> PylonCamera;
    pylon_handle hGrabber = 0;
    pylon_handle hWait = 0;
    pylon_handle hCb = 0;
    pylon_handle hNodemap = 0;
    pylon_handle hNode = 0;
    int64_t TimeoutValue = 0;
    pylon_grab_result GrabResult;
    // The device and stream grabber are open.
    bool camera_open = false;
};
basler_camera_unit_state& basler_camera_state();
// Closes an open camera and forgets the binding (tests, and before a new enumeration).
void close_basler_camera();

// A failed step of the window; its text is shown as the error.
class basler_camera_error : public std::runtime_error {
public:
    explicit basler_camera_error(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// 1, 2, 3 or 4 for 8-, 16-, 24- and 32-bit pixels, -1 for any other format.
int32_t BytesPerPixel(pylon_pixel_type format);
// Copies the packed rows of buffer into bitmap's rows, width x bytes per pixel each, for the
// bitmap's current size; a short buffer fills as many rows as it holds and no row is written past
// the bitmap's own. Any other format raises "Unknown pixel format".
void BytesToBitmap(std::span<const uint8_t> buffer, QImage& bitmap, pylon_pixel_type format);
// The removal message ("Camera removed!"), shown on the GUI thread whatever thread calls.
void DeviceRemovalCallback(pylon_handle device);

// The per-user file for a name the window uses (see above).
QString basler_camera_file(const QString& name);

class Tbasler_camera_form : public QMainWindow {
public:
    explicit Tbasler_camera_form(QWidget* parent = nullptr);
    ~Tbasler_camera_form() override;

    std::unique_ptr<nv_y_field> histogram;
    std::unique_ptr<nv_y_field> line_scan_x;
    std::unique_ptr<nv_y_field> line_scan_y;
    // The picture the window shows and analyses.
    QImage image;

    // "Enumeration": binds the library and opens and sets up the first camera. Failures raise
    // basler_camera_error.
    void enumerate();
    // One picture into image. False, with a message, when no camera is open or the grab timed out
    // or failed; the picture then stays as it was. Buffer failures raise basler_camera_error.
    bool grab_image();
    // The mean of the red, green and blue of the pixel; 0 outside the picture.
    float pixel_signal(int x, int y) const;
    void compute_histogram();
    void compute_line_scan_along_x_axis(int y);
    void compute_line_scan_along_y_axis(int x);
    // The 41 columns x - 20 to x + 20 summed per row; only for x above 20.
    void compute_integrated_line_scan_along_y_axis(int x);
    void load_image_from_file();
    // The clipboard's picture, when it holds one.
    void paste_from_clipboard();
    void export_linescan_along_x_axis();
    void export_linescan_along_y_axis();
    // Runs a step as a button does: a basler_camera_error becomes an error box.
    void guarded(const std::function<void()>& step);
    // A mouse press at (x, y) on the picture: the profiles through that point.
    void image_pressed(int x, int y);

    QLabel* PylonImage;
    QPushButton* enumeration_button;
    QPushButton* grab_button;
    QPushButton* load_button;
    QPushButton* paste_button;
    QPushButton* line_scan_button;
    QPushButton* histogram_button;
    QPushButton* integrated_line_scan_button;
    QPushButton* export_y_button;
    QPushButton* export_x_button;
    QPlainTextEdit* memo;
    QLineEdit* log_field;
    QLabel* Image1;
    QLabel* Image2;
    // The last plots drawn into Image1 and Image2.
    QImage image1_picture;
    QImage image2_picture;

protected:
    // The paste button acts on a double click.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_image();
    void read_device_info();
    void set_up_camera();
    // The field is made on first use.
    nv_y_field& field(std::unique_ptr<nv_y_field>& made, const QString& name);
    // Automatic scales, then the field drawn into the picture that label shows.
    void plot_into(nv_y_field& field, QImage& picture, QLabel* label);
    // A profile's axis texts and title, then plot_into.
    void plot_profile(nv_y_field& scan, const QString& title, QImage& picture, QLabel* label);
};
