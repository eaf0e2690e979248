/*
 * Opens a camera through the pylon library, grabs single pictures from it and evaluates them.
 * Enumeration closes an earlier connection, opens the first camera and sizes the picture to it;
 * grabbing needs that open connection and copies one frame into the picture. A picture can also
 * come from a file or the clipboard, and the line scans and the histogram work on whichever was
 * set last. The connection lives in one program-wide state, not in the window, so several windows
 * would share it. Camera steps that must succeed throw, and guarded turns the error into a
 * message.
 */
#include "hardware/basler_camera_form.h"

#include "foundation/folders.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/field_pictures.h"
#include "objects/formats/spc_format.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

namespace {
namespace basler_camera_form_unit {

// The longest wait for a frame in grab_image; a later frame counts as a failed grab and the old
// picture stays.
constexpr uint32_t grab_wait_ms = 300;
constexpr int32_t access_control_and_stream = pylon_access_mode_control | pylon_access_mode_stream;
constexpr int32_t heartbeat_timeout_ms = 30000;
// Columns added on each side of the chosen one: 20 gives a sum over 41 columns.
constexpr int half_integration_width = 20;
constexpr int fixed_line_scan_row = 10;
// Has to be greater than half_integration_width, or the integrated scan returns without a result.
// With 180 the sum covers columns 160 to 200.
constexpr int fixed_integrated_column = 180;
const QSize plot_size(300, 200);

// The picture that shows the camera's image and reports mouse presses on it in picture pixels.
class pressable_label final : public QLabel {
public:
    // The form is not owned. The label sits inside the form's own widgets, so the pointer stays
    // valid as long as presses can arrive.
    explicit pressable_label(Tbasler_camera_form* form) : form_(form) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The position counts from the label's corner, which is also the picture's corner. A press
        // beside a small picture gives coordinates outside it, which pixel_signal reads as 0.
        const QPoint at = event->position().toPoint();
        form_->guarded([this, at] { form_->image_pressed(at.x(), at.y()); });
    }

private:
    Tbasler_camera_form* form_;
};

// The cast to unsigned gives negative codes their eight-digit form: -1 becomes FFFFFFFF and 5
// becomes 00000005.
QString hex_code(int32_t code) { return QStringLiteral("%1").arg(static_cast<uint32_t>(code), 8, 16, QLatin1Char('0')).toUpper(); }

// Turns a failed pylon result into an exception. With an empty text the message is the result code
// in hex.
void check(int32_t result, const QString& failure)
{
    if (result != pylon_ok)
        throw basler_camera_error(failure.isEmpty() ? hex_code(result) : failure);
}

}  // namespace basler_camera_form_unit
}  // namespace

using namespace basler_camera_form_unit;

// Created at the first call and shared by enumeration, grabbing and closing, so every caller sees
// the same handles.
basler_camera_unit_state& basler_camera_state()
{
    static basler_camera_unit_state state;
    return state;
}

// Undoes enumerate in reverse: the removal callback and the stream grabber go while the device is
// still open, then the device is closed and destroyed, and the library is terminated last. Without
// an open camera only the state is reset.
void close_basler_camera()
{
    basler_camera_unit_state& s = basler_camera_state();
    if (s.camera_open && s.PylonDLL && s.PylonCamera) {
        TPylonDLL& pylon = *s.PylonDLL;
        const pylon_handle device = s.PylonCamera->DeviceHandle;
        if (s.hCb != 0)
            pylon.PylonDeviceDeregisterRemovalCallback(device, s.hCb);
        pylon.PylonStreamGrabberClose(s.hGrabber);
        pylon.PylonDeviceClose(device);
        pylon.PylonDestroyDevice(device);
        pylon.PylonTerminate();
    }
    // Comes after the calls above, because the reset drops the library object and the handles they
    // use.
    s = basler_camera_unit_state();
}

// Returns -1 for a format it does not know, which BytesToBitmap turns into an error.
int32_t BytesPerPixel(pylon_pixel_type format)
{
    switch (format) {
    case pylon_pixel_type::mono8:
        return 1;
    case pylon_pixel_type::mono16:
        return 2;
    case pylon_pixel_type::rgb8_packed:
        return 3;
    case pylon_pixel_type::rgba8_packed:
        return 4;
    default:
        return -1;
    }
}

// Copies tightly packed camera rows into the picture. It goes row by row because QImage pads its
// lines to four bytes: at 5 mono8 pixels per row, row 2 starts at byte 10 of the buffer but at
// byte 16 of the picture.
void BytesToBitmap(std::span<const uint8_t> buffer, QImage& bitmap, pylon_pixel_type format)
{
    const int32_t bytes_per_pixel = BytesPerPixel(format);
    if (bytes_per_pixel < 0)
        throw basler_camera_error(QStringLiteral("Unknown pixel format"));
    const size_t row_bytes = static_cast<size_t>(bitmap.width()) * static_cast<size_t>(bytes_per_pixel);
    // The smaller of both row lengths, so that a format with more bytes per pixel than the picture
    // holds does not write past the line.
    const size_t copied = std::min(row_bytes, static_cast<size_t>(std::max<qsizetype>(bitmap.bytesPerLine(), 0)));
    if (row_bytes == 0)
        return;
    for (int y = 0; y < bitmap.height(); ++y) {
        const size_t from = static_cast<size_t>(y) * row_bytes;
        // A short buffer ends the copy at the first row it cannot fill, and the rows below keep
        // their old content. With 1000 bytes and rows of 300, rows 0 to 2 are copied; row 3 would
        // need 1200.
        if (from + copied > buffer.size())
            return;
        std::memcpy(bitmap.scanLine(y), buffer.data() + from, copied);
    }
}

void DeviceRemovalCallback(pylon_handle)
{
    // The message is queued to the application object, so the dialog opens from the event loop of
    // its thread, where widgets may be used, and the callback returns to pylon without waiting for
    // an answer.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            dialogs().message_box(QStringLiteral("Camera removed!"), QStringLiteral("DeviceRemovalCallback"),
                                  dialog_buttons::ok_cancel, dialog_icon::none);
        },
        Qt::QueuedConnection);
}

// Maps a Windows path to a file below the application directory and creates its folder, so that a
// writer can open it. The drive letter becomes a folder: "c:\temp\testbild.bmp" turns into
// "c/temp/testbild.bmp", while "Test.PFS" stays as it is.
QString basler_camera_file(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString drive;
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter()) {
        drive = path.left(1).toLower() + QLatin1Char('/');
        path.remove(0, 2);
    }
    // Leading slashes go before the drive folder is put in front, so the result stays relative and
    // has no double slash.
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    path.prepend(drive);
    const QString file = file_in_application_directory(path);
    QDir().mkpath(QFileInfo(file).absolutePath());
    return file;
}

// Builds the widgets and connects them without touching the camera, which is first opened by the
// enumeration button. The widgets belong to their Qt parents, so the destructor has nothing to
// delete by hand.
Tbasler_camera_form::Tbasler_camera_form(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("PylonCamViewer"));
    auto* centre = new QWidget(this);
    setCentralWidget(centre);
    auto* layout = new QHBoxLayout(centre);
    auto* left_panel = new QWidget(centre);
    left_panel->setFixedWidth(320);
    auto* left = new QVBoxLayout(left_panel);
    const auto button = [left_panel, left](const QString& text) {
        auto* made = new QPushButton(text, left_panel);
        left->addWidget(made);
        return made;
    };
    enumeration_button = button(QStringLiteral("Enumeration"));
    grab_button = button(QStringLiteral("Grab Single Image"));
    load_button = button(QStringLiteral("Load from file"));
    paste_button = button(QStringLiteral("Paste from clipboard"));
    line_scan_button = button(QStringLiteral("Compute line scan"));
    histogram_button = button(QStringLiteral("Compute histogram"));
    integrated_line_scan_button = button(QStringLiteral("Compute integrated line scan"));
    export_y_button = button(QStringLiteral("Export line scan along y-axis"));
    export_x_button = button(QStringLiteral("Export linescan along x-axis"));
    memo = new QPlainTextEdit(left_panel);
    memo->setReadOnly(true);
    left->addWidget(memo);
    log_field = new QLineEdit(left_panel);
    log_field->setReadOnly(true);
    left->addWidget(log_field);
    Image1 = new QLabel(left_panel);
    Image1->setFixedSize(plot_size);
    left->addWidget(Image1);
    Image2 = new QLabel(left_panel);
    Image2->setFixedSize(plot_size);
    left->addWidget(Image2);
    layout->addWidget(left_panel);

    PylonImage = new pressable_label(this);
    // The label is stretched to the scroll area, so a small picture does not fill it. Top-left
    // alignment keeps pixel (0, 0) at the label's origin, which the mouse presses rely on.
    PylonImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroller = new QScrollArea(centre);
    scroller->setWidget(PylonImage);
    scroller->setWidgetResizable(true);
    layout->addWidget(scroller, 1);

    // The two camera buttons run through guarded because their steps throw, and an exception must
    // not leave a Qt slot.
    connect(enumeration_button, &QPushButton::clicked, this, [this] { guarded([this] { enumerate(); }); });
    connect(grab_button, &QPushButton::clicked, this, [this] { guarded([this] { grab_image(); }); });
    connect(load_button, &QPushButton::clicked, this, [this] { load_image_from_file(); });
    // The paste acts on a double click only.
    paste_button->installEventFilter(this);
    connect(line_scan_button, &QPushButton::clicked, this,
            [this] { compute_line_scan_along_x_axis(fixed_line_scan_row); });
    connect(histogram_button, &QPushButton::clicked, this, [this] { compute_histogram(); });
    connect(integrated_line_scan_button, &QPushButton::clicked, this,
            [this] { compute_integrated_line_scan_along_y_axis(fixed_integrated_column); });
    connect(export_y_button, &QPushButton::clicked, this, [this] { export_linescan_along_y_axis(); });
    connect(export_x_button, &QPushButton::clicked, this, [this] { export_linescan_along_x_axis(); });
}

Tbasler_camera_form::~Tbasler_camera_form() = default;

// Returning true ends the double click here, so the button does not handle it as well. Other
// events take the normal path.
bool Tbasler_camera_form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == paste_button && event->type() == QEvent::MouseButtonDblClick) {
        paste_from_clipboard();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Runs a step and shows a camera error as a message. Other exceptions pass through. The step has
// no return value, so a caller that needs a result captures a variable, as the device's acquire
// does.
void Tbasler_camera_form::guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const basler_camera_error& error) {
        dialogs().message_box(QString::fromUtf8(error.what()), windowTitle(), dialog_buttons::ok, dialog_icon::error);
    }
}

// Connects to the first camera found. Closing first makes a repeated press a clean reconnect.
// Without the library or without a camera it returns quietly with camera_open still false, and
// grab_image then asks for an enumeration.
void Tbasler_camera_form::enumerate()
{
    log_field->setText(QStringLiteral("hello"));
    close_basler_camera();
    basler_camera_unit_state& s = basler_camera_state();
    s.PylonDLL = std::make_unique<TPylonDLL>();
    if (s.PylonDLL->DLLHandle == nullptr)
        return;
    TPylonDLL& pylon = *s.PylonDLL;
    pylon.PylonInitialize();
    size_t cameras = 0;
    if (pylon.PylonEnumerateDevices(cameras) != pylon_ok || cameras == 0) {
        // Balances PylonInitialize here, since close_basler_camera terminates the library only for
        // an open camera.
        pylon.PylonTerminate();
        return;
    }
    s.PylonCamera = std::make_unique<TPylonCamera>();
    TPylonCamera& camera = *s.PylonCamera;
    check(pylon.PylonCreateDeviceByIndex(0, camera.DeviceHandle), QStringLiteral("Failed to create device"));
    // Runs before the device is opened: the details are read by index from the enumerated list,
    // not from the open camera.
    read_device_info();
    check(pylon.PylonDeviceOpen(camera.DeviceHandle, access_control_and_stream),
          QStringLiteral("Failed to open device"));
    // Set directly after the opening, so that if a later step throws, the next close_basler_camera
    // still releases the device.
    s.camera_open = true;
    check(pylon.PylonDeviceGetNodeMap(camera.DeviceHandle, camera.NodeMapHandle), QString());
    check(pylon.PylonFeaturePersistanceSave(camera.NodeMapHandle, basler_camera_file(QStringLiteral("Test.PFS"))),
          QString());
    // This path maps to "c/Test.PFS" below the application directory and so does not overwrite the
    // "Test.PFS" saved above. A failure here is tolerated, unlike the one above.
    if (pylon.PylonDeviceGetTLNodeMap(camera.DeviceHandle, s.hNodemap) == pylon_ok)
        pylon.PylonFeaturePersistanceSave(s.hNodemap, basler_camera_file(QStringLiteral("C:\\Test.PFS")));
    // The heartbeat timeout is how long the camera waits for a sign of life from the program
    // before it drops the connection. It is read again after the write, so TimeoutValue ends up
    // with what the camera really took.
    if (pylon.GenApiNodeMapGetNode(s.hNodemap, "HeartbeatTimeout", s.hNode) == pylon_ok) {
        pylon.GenApiIntegerGetValue(s.hNode, s.TimeoutValue);
        pylon.GenApiIntegerSetValueInt32(s.hNode, heartbeat_timeout_ms);
        pylon.GenApiIntegerGetValue(s.hNode, s.TimeoutValue);
    }
    // The handle is kept in the state because closing needs it to deregister; 0 there means that
    // no callback was registered.
    pylon.PylonDeviceRegisterRemovalCallback(camera.DeviceHandle, DeviceRemovalCallback, s.hCb);
    set_up_camera();
}

// Reads six properties of the first device and lists them in the memo. The first failure skips the
// remaining reads and leaves just an error line, but it does not stop the enumeration.
void Tbasler_camera_form::read_device_info()
{
    basler_camera_unit_state& s = basler_camera_state();
    TPylonDLL& pylon = *s.PylonDLL;
    TPylonCamera& camera = *s.PylonCamera;
    bool failed = pylon.PylonGetDeviceInfoHandle(0, camera.DeviceInfoHandle) != pylon_ok;
    // Runs parallel to the names below: index l pairs a property name with the field that takes
    // its value, so both lists must keep the same order.
    QString* const values[] = {&camera.DeviceInfo.FullName,     &camera.DeviceInfo.FriendlyName,
                               &camera.DeviceInfo.VendorName,   &camera.DeviceInfo.ModelName,
                               &camera.DeviceInfo.SerialNumber, &camera.DeviceInfo.DeviceClass};
    const char* const names[] = {"FullName", "FriendlyName", "VendorName", "ModelName", "SerialNumber", "DeviceClass"};
    for (size_t l = 0; !failed && l < std::size(names); ++l) {
        std::array<char, 1024> buffer{};
        size_t size = buffer.size();
        // The name fetched here is overwritten by the value below; the call matters for its
        // result, as a failure ends the reading.
        failed = pylon.PylonDeviceInfoGetPropertyName(camera.DeviceInfoHandle, l, buffer.data(), size) != pylon_ok;
        // Set back to the full buffer length, as the call before may have changed it.
        size = buffer.size();
        if (!failed)
            failed = pylon.PylonDeviceInfoGetPropertyValueByName(camera.DeviceInfoHandle, names[l], buffer.data(),
                                                                 size) != pylon_ok;
        if (!failed)
            *values[l] = QString::fromLatin1(buffer.data(), static_cast<qsizetype>(strnlen(buffer.data(), size)));
    }
    memo->clear();
    if (failed) {
        memo->appendPlainText(QStringLiteral("Error..."));
        return;
    }
    const TPylonCamera::device_info& info = camera.DeviceInfo;
    for (const auto& [label, value] : std::initializer_list<std::pair<const char*, const QString*>>{
             {"Name            : ", &info.FullName},
             {"FriendlyName    : ", &info.FriendlyName},
             {"VendorName      : ", &info.VendorName},
             {"ModelName       : ", &info.ModelName},
             {"SerialNumber    : ", &info.SerialNumber},
             {"DeviceClass     : ", &info.DeviceClass},
             {"DeviceVersion   : ", &info.DeviceVersion},
             {"UserDefinedName : ", &info.UserDefinedName}})
        memo->appendPlainText(QLatin1String(label) + *value);
}

// Sets the camera's features, reads the resulting picture size, opens the stream grabber and
// prepares an empty picture. The device must already be open. The feature calls are not checked,
// but the grabber calls are, because no grab works without them.
void Tbasler_camera_form::set_up_camera()
{
    basler_camera_unit_state& s = basler_camera_state();
    TPylonDLL& pylon = *s.PylonDLL;
    TPylonCamera& camera = *s.PylonCamera;
    const pylon_handle device = camera.DeviceHandle;
    // Mono8 ties three places together: one byte per pixel here, the Indexed8 picture below and
    // the mono8 copy in grab_image. Another format needs a change in all of them.
    pylon.PylonDeviceFeatureFromString(device, "PixelFormat", "Mono8");
    pylon.PylonDeviceFeatureFromString(device, "AcquisitionMode", "Continuous");
    pylon.PylonDeviceSetIntegerFeatureInt32(device, "GainRaw", 320);
    pylon.PylonDeviceSetIntegerFeatureInt32(device, "GevSCPSPacketSize", 1500);
    pylon.PylonDeviceGetIntegerFeatureInt32(device, "Width", camera.AOIWidth);
    pylon.PylonDeviceGetIntegerFeatureInt32(device, "Height", camera.AOIHeight);
    log_field->setText(QString::number(camera.AOIWidth) + QStringLiteral(", ") + QString::number(camera.AOIHeight));
    // Read after the pixel format and the picture size are settled, because the payload depends on
    // both; grab_image sizes its buffers with it.
    pylon.PylonDeviceGetIntegerFeatureInt32(device, "PayloadSize", camera.PayloadSize);
    check(pylon.PylonDeviceGetStreamGrabber(device, 0, s.hGrabber), QString());
    check(pylon.PylonStreamGrabberOpen(s.hGrabber), QString());
    check(pylon.PylonStreamGrabberGetWaitObject(s.hGrabber, s.hWait), QString());
    if (camera.AOIWidth <= 0 || camera.AOIHeight <= 0) {
        image = QImage();
    } else {
        image = QImage(camera.AOIWidth, camera.AOIHeight, QImage::Format_Indexed8);
        // The table maps index i to grey level i, so camera bytes can be copied straight into the
        // picture's rows and show their own brightness.
        QList<QRgb> grey(256);
        for (int i = 0; i < 256; ++i)
            grey[i] = qRgb(i, i, i);
        image.setColorTable(grey);
        image.fill(0);
    }
    show_image();
}

// Grabs one frame: buffers are registered and queued, the acquisition started, the first result
// copied, then the acquisition stopped and the buffers handed back. Returns true only if a new
// frame reached the picture. Failures after the start show a message and return false; a failure
// while preparing the buffers throws, so callers go through guarded.
bool Tbasler_camera_form::grab_image()
{
    basler_camera_unit_state& s = basler_camera_state();
    if (!s.camera_open || !s.PylonDLL || !s.PylonCamera || s.hGrabber == 0) {
        show_message(QStringLiteral("No camera is open: press \"Enumeration\" first."));
        return false;
    }
    TPylonDLL& pylon = *s.PylonDLL;
    TPylonCamera& camera = *s.PylonCamera;
    // A negative size would turn into a huge unsigned one, so it becomes 0.
    const size_t payload = static_cast<size_t>(std::max(camera.PayloadSize, 0));
    // Number and size of the buffers have to be set before PrepareGrab, which reserves resources
    // for them; registering follows it.
    pylon.PylonStreamGrabberSetMaxNumBuffer(s.hGrabber, basler_grab_buffer_count);
    pylon.PylonStreamGrabberSetMaxBufferSize(s.hGrabber, payload);
    pylon.PylonStreamGrabberPrepareGrab(s.hGrabber);
    // Counts successful registrations, so that release hands back no more than those. If the third
    // buffer fails to register, the count is 2 and buffers 0 and 1 are released.
    int registered = 0;
    // The buffers are handed back and the grab finished however the grab ends.
    const auto release = [&] {
        for (int i = 0; i < registered; ++i) {
            pylon.PylonStreamGrabberDeregisterBuffer(s.hGrabber, camera.BufferHandles[static_cast<size_t>(i)]);
            // The memory is freed after deregistering, since until then the grabber holds a
            // pointer into the vector. For the same reason a registered buffer must not be
            // resized.
            camera.Buffers[static_cast<size_t>(i)] = std::vector<uint8_t>();
        }
        pylon.PylonStreamGrabberFinishGrab(s.hGrabber);
    };
    try {
        for (int i = 0; i < basler_grab_buffer_count; ++i) {
            std::vector<uint8_t>& buffer = camera.Buffers[static_cast<size_t>(i)];
            buffer.assign(payload, 0);
            check(pylon.PylonStreamGrabberRegisterBuffer(s.hGrabber, buffer.data(), buffer.size(),
                                                         camera.BufferHandles[static_cast<size_t>(i)]),
                  QStringLiteral("Failed to register buffer"));
            ++registered;
            // The index i travels with the buffer as its context and comes back in the grab
            // result, where it tells which buffer was filled.
            check(pylon.PylonStreamGrabberQueueBuffer(s.hGrabber, camera.BufferHandles[static_cast<size_t>(i)], i),
                  QStringLiteral("Failed to queue buffer"));
        }
    } catch (const basler_camera_error&) {
        // Cancelling moves the queued buffers to the output queue. They have to be fetched from
        // there before they can be deregistered, hence the empty loop ahead of release.
        pylon.PylonStreamGrabberCancelGrab(s.hGrabber);
        bool more = true;
        while (more && pylon.PylonStreamGrabberRetrieveResult(s.hGrabber, s.GrabResult, more) == pylon_ok && more) {
        }
        release();
        throw;
    }
    pylon.PylonDeviceExecuteCommandFeature(camera.DeviceHandle, "AcquisitionStart");
    camera.IsReady = false;
    QString failure;
    // Each stage is tried only if the one before succeeded. Errors are kept as text instead of
    // thrown, so that the stopping and releasing below run in every case.
    if (pylon.PylonWaitObjectWait(s.hWait, grab_wait_ms, camera.IsReady) != pylon_ok || !camera.IsReady) {
        failure = QStringLiteral("The camera delivered no image within %1 ms; the image is kept.").arg(grab_wait_ms);
    } else if (pylon.PylonStreamGrabberRetrieveResult(s.hGrabber, s.GrabResult, camera.IsReady) != pylon_ok ||
               !camera.IsReady) {
        failure = QStringLiteral("No grab result could be retrieved; the image is kept.");
    } else if (s.GrabResult.status != pylon_grab_status::grabbed) {
        failure = QStringLiteral("The grab failed (error %1); the image is kept.").arg(hex_code(s.GrabResult.error_code));
    } else {
        // The reported size is limited to the range from 0 to the buffer's length, so the span
        // stays inside the memory.
        const size_t available = std::min(static_cast<size_t>(std::max(s.GrabResult.payload_size, 0)), payload);
        const std::vector<uint8_t>& grabbed = camera.Buffers[static_cast<size_t>(
            std::clamp<intptr_t>(s.GrabResult.context, 0, basler_grab_buffer_count - 1))];
        BytesToBitmap(std::span<const uint8_t>(grabbed.data(), available), image, pylon_pixel_type::mono8);
        show_image();
    }
    // The camera runs in continuous mode and would go on sending, so it is stopped before the
    // queue is cancelled and emptied.
    pylon.PylonDeviceExecuteCommandFeature(camera.DeviceHandle, "AcquisitionStop");
    pylon.PylonStreamGrabberCancelGrab(s.hGrabber);
    // A separate result for the leftovers, so the state keeps the one that was evaluated.
    pylon_grab_result rest;
    bool more = true;
    while (more && pylon.PylonStreamGrabberRetrieveResult(s.hGrabber, rest, more) == pylon_ok && more) {
    }
    release();
    // Reported after the release, so a message does not keep the buffers registered while it is
    // shown.
    if (!failure.isEmpty()) {
        show_message(failure);
        return false;
    }
    return true;
}

// The mean of the three colour channels: (30, 60, 90) gives 60, and a grey pixel gives its own
// level. Pixels outside the picture count as 0, so the scans need no range checks of their own.
float Tbasler_camera_form::pixel_signal(int x, int y) const
{
    if (!image.valid(x, y))
        return 0.0f;
    const QRgb pixel = image.pixel(x, y);
    return static_cast<float>(qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3.0f;
}

// Makes the field at its first use and returns the same one afterwards, so the name matters only
// once. Old values remain in it until the caller overwrites them.
nv_y_field& Tbasler_camera_form::field(std::unique_ptr<nv_y_field>& made, const QString& name)
{
    if (!made)
        made = std::make_unique<nv_y_field>(name);
    return *made;
}

void Tbasler_camera_form::plot_into(nv_y_field& shown, QImage& picture, QLabel* label)
{
    // Scaling comes first, because the picture is drawn with the axes it sets.
    shown.auto_scale_graphics(true, true);
    picture = image_of(shown, plot_size);
    label->setPixmap(QPixmap::fromImage(picture));
}

void Tbasler_camera_form::plot_profile(nv_y_field& scan, const QString& title, QImage& picture, QLabel* label)
{
    scan.plotpara.x_axis.text = QStringLiteral("Pixel #");
    scan.plotpara.y_axis.text = QStringLiteral("Intensity");
    scan.plotpara.y_axis.unit_str = QStringLiteral("a.u.");
    scan.plotpara.title = title;
    plot_into(scan, picture, label);
}

// Counts the pixels per intensity. With 256 points from 0 to 255 the index of a point is its
// intensity: a mean of 10.33 is rounded to 10 and raises point 10 by one. The counts add up to
// width times height.
void Tbasler_camera_form::compute_histogram()
{
    nv_y_field& counts = field(histogram, QStringLiteral("histogram"));
    counts.set_range(0.0f, 255.0f, 256, spec_unit_type::none);
    // The field is reused between calls, so the old counts must go first.
    std::fill(counts.y_data.begin(), counts.y_data.end(), 0.0f);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto point = static_cast<size_t>(std::nearbyint(pixel_signal(x, y)));
            if (point < counts.y_data.size())
                counts.y_data[point] += 1.0f;
        }
    counts.plotpara.x_axis.text = QStringLiteral("Intensity");
    counts.plotpara.x_axis.offset = 60;
    counts.plotpara.y_axis.text = QStringLiteral("Counts");
    counts.plotpara.y_axis.unit_str.clear();
    counts.plotpara.title = QStringLiteral("Histogram");
    plot_into(counts, image1_picture, Image1);
}

// Plots row y and keeps it for the export. The axis counts pixels from 1, so pixel 0 stands at 1.
// Without a picture the scan has a single point of 0, which avoids an empty range.
void Tbasler_camera_form::compute_line_scan_along_x_axis(int y)
{
    nv_y_field& scan = field(line_scan_x, QStringLiteral("line_scan_x"));
    const int width = std::max(image.width(), 1);
    scan.set_range(1.0f, static_cast<float>(width), width, spec_unit_type::none);
    for (int i = 0; i < width; ++i)
        scan.y_data[static_cast<size_t>(i)] = pixel_signal(i, y);
    plot_profile(scan, QStringLiteral("Line scan at y = ") + QString::number(y), image1_picture, Image1);
}

// Fills the same field as the integrated scan, so each replaces the other's result, both in the
// plot and for the export.
void Tbasler_camera_form::compute_line_scan_along_y_axis(int x)
{
    nv_y_field& scan = field(line_scan_y, QStringLiteral("line_scan_y"));
    const int height = std::max(image.height(), 1);
    scan.set_range(1.0f, static_cast<float>(height), height, spec_unit_type::none);
    for (int i = 0; i < height; ++i)
        scan.y_data[static_cast<size_t>(i)] = pixel_signal(x, i);
    plot_profile(scan, QStringLiteral("Line scan at x = ") + QString::number(x), image2_picture, Image2);
}

// Sums 41 columns around x for each row. The values are sums, not means: a uniform level of 100
// gives 4100. Columns beyond the right edge add 0.
void Tbasler_camera_form::compute_integrated_line_scan_along_y_axis(int x)
{
    // Near the left edge nothing is computed and the previous plot stays. The smallest accepted x
    // is 21, which covers columns 1 to 41.
    if (x <= half_integration_width)
        return;
    nv_y_field& scan = field(line_scan_y, QStringLiteral("line_scan_y"));
    const int height = std::max(image.height(), 1);
    scan.set_range(1.0f, static_cast<float>(height), height, spec_unit_type::none);
    for (int i = 0; i < height; ++i) {
        float sum = 0.0f;
        for (int j = -half_integration_width; j <= half_integration_width; ++j)
            sum += pixel_signal(x + j, i);
        scan.y_data[static_cast<size_t>(i)] = sum;
    }
    plot_profile(scan, QStringLiteral("Line scan at x = ") + QString::number(x), image2_picture, Image2);
}

// The horizontal scan goes to the upper plot, where it replaces a histogram, and the vertical one
// to the lower plot.
void Tbasler_camera_form::image_pressed(int x, int y)
{
    compute_line_scan_along_x_axis(y);
    compute_line_scan_along_y_axis(x);
}

void Tbasler_camera_form::load_image_from_file()
{
    const QString file = basler_camera_file(QStringLiteral("c:\\temp\\testbild.bmp"));
    // Loaded into a separate picture, because a failed load leaves a QImage null and would lose
    // the current one.
    QImage loaded;
    if (!loaded.load(file)) {
        show_message(QStringLiteral("The picture ") + file + QStringLiteral(" cannot be read."));
        return;
    }
    image = loaded;
    show_image();
}

void Tbasler_camera_form::paste_from_clipboard()
{
    const QImage pasted = QApplication::clipboard()->image();
    // The clipboard returns a null picture when it holds no image; the current one is then kept.
    if (pasted.isNull())
        return;
    image = pasted;
    show_image();
}

// Writes the scan as last computed. It is not renewed when the picture changes, so a new picture
// needs a new scan before the export.
void Tbasler_camera_form::export_linescan_along_x_axis()
{
    if (!line_scan_x) {
        show_message(QStringLiteral("There is no line scan along the x-axis to export yet."));
        return;
    }
    export_spc(*line_scan_x, basler_camera_file(QStringLiteral("c:\\temp\\testbild_linescan_along_x_axis.spc")));
}

// Writes whichever vertical scan came last, the single column or the integrated one, as both share
// the field.
void Tbasler_camera_form::export_linescan_along_y_axis()
{
    if (!line_scan_y) {
        show_message(QStringLiteral("There is no line scan along the y-axis to export yet."));
        return;
    }
    export_spc(*line_scan_y, basler_camera_file(QStringLiteral("c:\\temp\\testbild_linescan_along_y_axis.spc")));
}

void Tbasler_camera_form::show_image()
{
    // The pixmap is a copy, so this has to run after each change of the picture for the change to
    // be seen.
    PylonImage->setPixmap(QPixmap::fromImage(image));
}
