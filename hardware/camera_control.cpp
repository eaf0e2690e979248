/*
 * Runs a camera window around one viewer frame and measures that frame's still image. The line
 * scan, the autofocus contrast and the copy each call acquire_image first, which overwrites the
 * shared picture my_bm; without a new frame they work on the old one. Closing either hides the
 * window or stops and releases the camera, and the next show sets the frame up again.
 */
#include "hardware/camera_control.h"

#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "hardware/camera_viewer_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

Tcamera_control::Tcamera_control(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Camera control"));
    left_panel = new QWidget(this);
    setCentralWidget(left_panel);
    auto* layout = new QVBoxLayout(left_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_video1 = new TFrame1(left_panel);
    layout->addWidget(frame_video1);
    frame_video1->InitFrame();
    pixel_data = std::make_unique<nv_y_field>(QStringLiteral("camera"));
    pixel_data->change_no_points(0);

    QMenu* file_menu = menuBar()->addMenu(QStringLiteral("&File"));
    // Quit goes through closeEvent, so it only hides the window while no_close_flag is set.
    connect(file_menu->addAction(QStringLiteral("&Quit")), &QAction::triggered, this, [this] { close(); });
    connect(menuBar()->addAction(QStringLiteral("Copy")), &QAction::triggered, this, [this] { copy_image(); });
    connect(menuBar()->addAction(QStringLiteral("Edit")), &QAction::triggered, this, [this] { restore_frame(); });
    menuBar()->addAction(QStringLiteral("&About"));
    QMenu* actions_menu = menuBar()->addMenu(QStringLiteral("Actions"));
    connect(actions_menu->addAction(QStringLiteral("Get_profile")), &QAction::triggered, this,
            [this] { acquire_line_scan(); });
    connect(actions_menu->addAction(QStringLiteral("Set autofocus range")), &QAction::triggered, this,
            [this] { set_autofocus_range(); });
}

Tcamera_control::~Tcamera_control() = default;

float Tcamera_control::signal(int x, int y) const
{
    const QImage& still = frame_video1->my_bm;
    // The offset 3 * x below holds only for three-byte pixels, so other formats, a null picture
    // included, give 0.
    if (still.format() != QImage::Format_RGB888 || x < 0 || y < 0 || x >= still.width() || y >= still.height())
        return 0.0f;
    const uchar* pixel = still.constScanLine(y) + 3 * x;
    const float red = pixel[0];
    const float green = pixel[1];
    const float blue = pixel[2];
    return std::sqrt(red * red + green * green + blue * blue);
}

bool Tcamera_control::acquire_image()
{
    return frame_video1->VideoImage && frame_video1->VideoImage->newest_frame(frame_video1->my_bm);
}

void Tcamera_control::acquire_line_scan()
{
    const int points = frame_video1->my_bm.width();
    pixel_data->change_no_points(points);
    // Cleared before the check of no_scans, so a count below 1 leaves a profile of zeros.
    std::fill(pixel_data->y_data.begin(), pixel_data->y_data.end(), 0.0f);
    if (no_scans < 1)
        return;
    // Capped so that a large unsigned offset cannot turn into a negative row; signal answers 0 for
    // a row below the picture.
    const int row = static_cast<int>(std::min<uint32_t>(y_offset, INT32_MAX));
    for (int32_t scan = 0; scan < no_scans; ++scan) {
        // The answer is ignored: without a new frame the same picture is added again, which keeps
        // the divisor no_scans right.
        acquire_image();
        for (int x = 0; x < points; ++x)
            pixel_data->y_data[static_cast<size_t>(x)] += signal(x, row);
    }
    for (float& value : pixel_data->y_data)
        value /= static_cast<float>(no_scans);
}

bool Tcamera_control::acquire_autofocus_contrast()
{
    const bool new_frame = acquire_image();
    const int cx = frame_video1->my_bm.width() / 2 - 1;
    const int cy = frame_video1->my_bm.height() / 2 - 1;
    // For 640 x 480 and a range of 80 this is min(80, 319, 239) = 80. A null picture gives cx = -1
    // and ends in the branch below.
    const int r = std::min({autofocus_range, cx, cy});
    if (r < 1) {
        autofocus_contrast = 0.0f;
        return new_frame;
    }
    const auto difference = [this](int x1, int y1, int x2, int y2) { return std::fabs(signal(x1, y1) - signal(x2, y2)); };
    float sum = 0.0f;
    // Each step compares eight pairs of neighbouring points, four on the half-axes and four on the
    // edges. With r = 80 and a = 1 the first edge pair is (cx + 1, cy + 79) and (cx, cy + 80).
    for (int a = 1; a <= r - 1; ++a) {
        sum += difference(cx + a, cy, cx + a - 1, cy);
        sum += difference(cx - a, cy, cx - a + 1, cy);
        sum += difference(cx, cy + a, cx, cy + a - 1);
        sum += difference(cx, cy - a, cx, cy - a + 1);
        sum += difference(cx + a, cy + r - a, cx + a - 1, cy + r - a + 1);
        sum += difference(cx + a, cy + a - r, cx + a - 1, cy + a - r - 1);
        sum += difference(cx - a, cy + r - a, cx - a + 1, cy + r - a + 1);
        sum += difference(cx - a, cy + a - r, cx - a + 1, cy + a - r - 1);
    }
    autofocus_contrast = sum / static_cast<float>(r);
    return new_frame;
}

void Tcamera_control::set_autofocus_range()
{
    QString text = QString::number(autofocus_range);
    for (;;) {
        if (!dialogs().input_box(QStringLiteral("QARN camera"), QStringLiteral("Set autofocus range: "), text))
            return;
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // A radius of 1 would leave the contrast loop without a step. Cancelling keeps the old
        // range.
        if (ok && value >= 2) {
            autofocus_range = value;
            return;
        }
    }
}

void Tcamera_control::copy_image()
{
    acquire_image();
    QApplication::clipboard()->setImage(frame_video1->my_bm);
}

void Tcamera_control::restore_frame()
{
    if (frame_video1->parentWidget() != left_panel)
        left_panel->layout()->addWidget(frame_video1);
    frame_video1->show();
}

void Tcamera_control::showEvent(QShowEvent* event)
{
    // Does nothing while the frame is set up; after a real close it makes a new frame source.
    frame_video1->InitFrame();
    QMainWindow::showEvent(event);
}

void Tcamera_control::closeEvent(QCloseEvent* event)
{
    if (no_close_flag) {
        event->ignore();
        hide();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The cursor is drawn; the user's actions wait until the camera is closed.
        const running_work closing(QStringLiteral("the camera's close"), {this});
        handle_pending_events(closing, pending_events::without_user_input);
    }
    // Stop must come before Close, because Close destroys the source that Stop needs.
    frame_video1->Stop();
    QApplication::restoreOverrideCursor();
    frame_video1->Close();
    event->accept();
}
