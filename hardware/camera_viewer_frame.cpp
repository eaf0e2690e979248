/*
 * Shows live video from one camera and drives it through buttons, size and property controls.
 * InitFrame makes the frame source and Close destroys it, after which InitFrame can make another.
 * The click methods keep the buttons' enabled state in step with the source, and Stop relies on
 * that state. A frame announced by the source enters OnNewFrame, which reads it into one of two
 * alternating pictures, derives a third for the display modes other than Normal, and gives the
 * paint box a pointer to the result.
 */
#include "hardware/camera_viewer_frame.h"

#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "hardware/video_properties_dialog.h"
#include "hardware/video_stream_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

// Draws the picture unscaled from the top left corner. The background is filled first, so a
// smaller or absent picture leaves no remains of an earlier one.
class TFrame1::paint_box final : public QWidget {
public:
    using QWidget::QWidget;
    // Not owned: it points at a picture member of the frame, which must stay alive until the next
    // paint. Null shows the background alone.
    const QImage* shown_picture = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (shown_picture != nullptr && !shown_picture->isNull())
            painter.drawImage(0, 0, *shown_picture);
    }
};

namespace {

// Folding only changes the panel's fixed height. The first property slider starts at 112 - 8 =
// 104, so at this height the property rows lie below the visible part.
constexpr int panel_height_folded = 104;
constexpr int panel_height_unfolded = 377;

// result as a 24-bit picture of size: its storage is kept when it already fits, else new and black.
void prepare_result(QImage& result, const QSize& size)
{
    if (result.size() == size && result.format() == QImage::Format_RGB888)
        return;
    // The inverted and grey modes pass an empty size for a source that is not 24-bit; the null
    // result has no rows, so their loops do not run.
    if (size.isEmpty()) {
        result = QImage();
        return;
    }
    result = QImage(size, QImage::Format_RGB888);
    result.fill(Qt::black);
}

bool is_24_bit(const QImage& picture) { return !picture.isNull() && picture.format() == QImage::Format_RGB888; }

QToolButton* speed_button(QWidget* parent, const QString& hint, const QString& text = QString())
{
    auto* button = new QToolButton(parent);
    button->setToolTip(hint);
    button->setText(text.isEmpty() ? hint : text);
    return button;
}

QString one_decimal(double value) { return float_to_text_fixed(value, 15, 1); }

}  // namespace

// Builds the controls without a frame source. Until InitFrame makes one, the handlers that need it
// return at once.
TFrame1::TFrame1(QWidget* parent) : QFrame(parent)
{
    Panel_Top = new QWidget(this);
    Panel_Top->setFixedHeight(panel_height_folded);
    Label_Camera = new QLabel(QStringLiteral("Camera #1"), Panel_Top);
    Label_Camera->setGeometry(8, 4, 90, 21);
    ComboBox_Cams = new QComboBox(Panel_Top);
    ComboBox_Cams->setGeometry(100, 4, 250, 21);
    ComboBox_Cams->addItem(QStringLiteral("No cameras found"));
    ComboBox_Cams->setContextMenuPolicy(Qt::ActionsContextMenu);
    Updatelistofcameras1 = new QAction(QStringLiteral("Update list of cameras"), ComboBox_Cams);
    ComboBox_Cams->addAction(Updatelistofcameras1);
    connect(Updatelistofcameras1, &QAction::triggered, this, [this] { Updatelistofcameras1Click(); });

    SpeedButton_RunVideo = speed_button(Panel_Top, QStringLiteral("Start/Resume Video"));
    SpeedButton_Pause = speed_button(Panel_Top, QStringLiteral("Pause Video"));
    SpeedButton_Stop = speed_button(Panel_Top, QStringLiteral("Stop Video"));
    SpeedButton_VidSettings = speed_button(Panel_Top, QStringLiteral("Open video properties dialog"));
    SpeedButton_VidSize = speed_button(Panel_Top, QStringLiteral("Open video stream properties dialog"));
    SpeedButton1 = speed_button(Panel_Top, QString(), QStringLiteral("Settings  "));
    // The five buttons of 48 pixels start at 8, 60, 112, 164 and 216, and the wider settings
    // button at 268.
    int left = 8;
    for (QToolButton* button : {SpeedButton_RunVideo, SpeedButton_Pause, SpeedButton_Stop, SpeedButton_VidSettings,
                                SpeedButton_VidSize, SpeedButton1}) {
        button->setGeometry(left, 30, button == SpeedButton1 ? 70 : 48, 25);
        left += button->width() + 4;
    }
    SpeedButton_RunVideo->setEnabled(false);
    SpeedButton_Pause->setEnabled(false);
    SpeedButton_Stop->setEnabled(false);
    SpeedButton_VidSettings->setEnabled(false);
    SpeedButton_VidSize->setEnabled(false);
    connect(SpeedButton_RunVideo, &QToolButton::clicked, this, [this] { SpeedButton_RunVideoClick(); });
    connect(SpeedButton_Pause, &QToolButton::clicked, this, [this] { SpeedButton_PauseClick(); });
    connect(SpeedButton_Stop, &QToolButton::clicked, this, [this] { SpeedButton_StopClick(); });
    connect(SpeedButton_VidSettings, &QToolButton::clicked, this, [this] { SpeedButton_VidSettingsClick(); });
    connect(SpeedButton_VidSize, &QToolButton::clicked, this, [this] { SpeedButton_VidSizeClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    ComboBox_DisplayMode = new QComboBox(Panel_Top);
    ComboBox_DisplayMode->addItems({QStringLiteral("Normal"), QStringLiteral("Inverted"), QStringLiteral("Gray Scale"),
                                    QStringLiteral("Difference map"), QStringLiteral("Highlighted differences"),
                                    QStringLiteral("Surveillance")});
    ComboBox_DisplayMode->setToolTip(QStringLiteral("Display mode"));
    ComboBox_DisplayMode->setGeometry(8, 58, 160, 21);
    Label_VideoSizeBox = new QLabel(QStringLiteral("Video size "), Panel_Top);
    Label_VideoSizeBox->setGeometry(176, 58, 70, 21);
    ComboBox1 = new QComboBox(Panel_Top);
    ComboBox1->setGeometry(250, 58, 100, 21);
    // The activated signal comes only from the user's choice, so filling the box or setting its
    // index in code does not change the camera's size.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });

    Label_VideoSize = new QLabel(QStringLiteral("Video Size"), Panel_Top);
    Label_VideoSize->setGeometry(8, 84, 110, 17);
    Label_fps = new QLabel(QStringLiteral("Frames per second"), Panel_Top);
    Label_fps->setGeometry(120, 84, 250, 17);
    Label_Diff = new QLabel(QStringLiteral("Difference"), this);

    PaintBox_Video = new paint_box(this);
    PaintBox_Video->setMinimumSize(320, 240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel_Top);
    layout->addWidget(Label_Diff);
    layout->addWidget(PaintBox_Video, 1);
}

TFrame1::~TFrame1() = default;

// Safe to call repeatedly: the camera window calls it in its constructor and on each show, and
// only the first call after construction or Close does the work.
void TFrame1::InitFrame()
{
    if (Initialized)
        return;
    Initialized = true;
    OnNewFrameBusy = false;
    fFrameCnt = 0;
    fSkipCnt = 0;
    f30FrameTick = 0;
    VideoBMPIndex = 0;
    DiffRatio = 0.0;
    SpeedButton_Stop->setEnabled(false);
    VideoImage = make_video_frame_source();
    // The callbacks capture this and are in place before the source is asked for its cameras.
    VideoImage->on_new_frame = [this] { OnNewFrame(); };
    VideoImage->on_error = [this](int32_t error) { video_failed(error); };
    UpdateCamList();
    for (QImage& picture : VideoBMP)
        picture = QImage();
    ModeBMP = QImage();
    // Fills the table that turns a difference of -255 to 255, shifted by 255 to an index of 0 to
    // 510, into a brightness. Magnitudes below 48 count as noise and give 0, those from 112 give
    // 255, and between them the value rises by 4 per step: -60 gives (60 - 48) * 4 = 48.
    for (int v = -255; v <= 255; ++v) {
        const int magnitude = std::abs(v);
        DiffCol[static_cast<size_t>(v + 255)] =
            static_cast<uint8_t>(magnitude < 48 ? 0 : magnitude >= 112 ? 255 : (magnitude - 48) * 4);
    }
    create_property_rows();
}

void TFrame1::create_property_rows()
{
    // The rows outlive Close, so a second InitFrame must not create them and their connections
    // again.
    if (PropCtrl[0].label != nullptr)
        return;
    for (int i = 0; i < video_property_count; ++i) {
        property_row& row = PropCtrl[static_cast<size_t>(i)];
        const int top = 112 + 26 * i;
        row.label = new QLabel(video_property_name(static_cast<video_property>(i)), Panel_Top);
        row.label->move(8, top);
        row.track_bar = new QSlider(Qt::Horizontal, Panel_Top);
        row.track_bar->setGeometry(100, top - 8, 218, 25);
        row.track_bar->setTickPosition(QSlider::TicksBothSides);
        row.track_bar->setProperty("tag", i);
        row.track_bar->setEnabled(false);
        row.check_box = new QCheckBox(Panel_Top);
        row.check_box->move(100 + 218 + 8, top - 3);
        row.check_box->setProperty("tag", i);
        row.check_box->setEnabled(false);
        connect(row.track_bar, &QSlider::valueChanged, this, [this, i] { PropertyTrackBarChange(i); });
        connect(row.check_box, &QCheckBox::clicked, this, [this, i] { PropertyCheckBoxClick(i); });
    }
}

// Reads the cameras anew and enables the run button only when there is one. Callers that also use
// show_stopped_buttons must call this afterwards, because that method enables the run button
// whether or not a camera is left.
void TFrame1::UpdateCamList()
{
    if (!VideoImage)
        return;
    const QStringList cameras = VideoImage->devices();
    ComboBox_Cams->clear();
    SpeedButton_RunVideo->setEnabled(false);
    if (cameras.isEmpty()) {
        // This text takes index 0 like a camera would; the disabled run button keeps it from being
        // started.
        ComboBox_Cams->addItem(QStringLiteral("No cameras found."));
        return;
    }
    ComboBox_Cams->addItems(cameras);
    if (ComboBox_Cams->currentIndex() < 0)
        ComboBox_Cams->setCurrentIndex(0);
    SpeedButton_RunVideo->setEnabled(true);
}

void TFrame1::Stop()
{
    // The stop button is enabled while the video runs or is paused, so its state decides whether
    // there is anything to stop.
    if (SpeedButton_Stop->isEnabled())
        SpeedButton_StopClick();
}

void TFrame1::Close()
{
    // The source goes first; clearing Initialized then lets the next InitFrame build a new one.
    // The run button is disabled last because show_stopped_buttons has just enabled it.
    VideoImage.reset();
    Initialized = false;
    show_stopped_buttons();
    SpeedButton_RunVideo->setEnabled(false);
}

// Resumes a paused video, or else starts the chosen camera. A resumed video keeps its size list
// and property rows; a start fills them anew, and a failed start leaves the buttons as they were.
void TFrame1::SpeedButton_RunVideoClick()
{
    if (!VideoImage)
        return;
    if (VideoImage->paused()) {
        VideoImage->resume();
        show_running_buttons();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CleanPaintBoxVideo();
    // The cursor and the cleared picture are drawn; the user's actions wait until the camera has
    // answered, as they could stop or close it meanwhile.
    int32_t result = 0;
    {
        const running_work starting(QStringLiteral("the camera's start"), {this});
        handle_pending_events(starting, pending_events::without_user_input);
        // The camera is named by its place in the list counted from 1, so index 0 becomes "#1".
        result = VideoImage->start(QStringLiteral("#") + QString::number(ComboBox_Cams->currentIndex() + 1));
        QApplication::restoreOverrideCursor();
        handle_pending_events(starting, pending_events::without_user_input);
    }
    if (result != 0) {
        show_start_error(result);
        return;
    }
    show_video_size();
    fFrameCnt = 0;
    show_running_buttons();
    // The choice of camera stays locked through a pause, until show_stopped_buttons releases it.
    ComboBox_Cams->setEnabled(false);
    ComboBox1->clear();
    ComboBox1->addItems(VideoImage->supported_sizes());
    fill_property_rows();
}

void TFrame1::show_start_error(int32_t error)
{
    dialogs().message_box(QStringLiteral("Could not start video (Error ") + QString::number(error) + QStringLiteral(")"),
                          QString(), dialog_buttons::ok, dialog_icon::error);
}

void TFrame1::show_running_buttons()
{
    SpeedButton_VidSettings->setEnabled(true);
    SpeedButton_VidSize->setEnabled(true);
    SpeedButton_Stop->setEnabled(true);
    SpeedButton_Pause->setEnabled(true);
    SpeedButton_RunVideo->setEnabled(false);
}

void TFrame1::show_stopped_buttons()
{
    SpeedButton_VidSettings->setEnabled(false);
    SpeedButton_VidSize->setEnabled(false);
    SpeedButton_Stop->setEnabled(false);
    SpeedButton_Pause->setEnabled(false);
    SpeedButton_RunVideo->setEnabled(true);
    ComboBox_Cams->setEnabled(true);
}

void TFrame1::video_failed(int32_t error)
{
    // A device may report one failure several times; the first one stops the video.
    if (!VideoImage->running())
        return;
    // The controls reach their stopped state before the error box appears. The list is read after
    // the buttons are set, so the run button goes off again if the failed camera has vanished.
    VideoImage->stop();
    show_stopped_buttons();
    UpdateCamList();
    show_start_error(error);
}

// The row number is also the video_property value, here and in PropertyCheckBoxClick. VideoImage
// must not be null.
void TFrame1::fill_property_rows()
{
    for (int i = 0; i < video_property_count; ++i) {
        property_row& row = PropCtrl[static_cast<size_t>(i)];
        show_video_property(*VideoImage, static_cast<video_property>(i), *row.label, *row.track_bar, *row.check_box);
    }
}

void TFrame1::show_video_size()
{
    Label_VideoSize->setText(QStringLiteral("Video size ") + QString::number(VideoImage->width()) +
                             QStringLiteral(" x ") + QString::number(VideoImage->height()));
}

// The source stays alive and the stop button enabled. The run button then leads to the resume path
// of SpeedButton_RunVideoClick.
void TFrame1::SpeedButton_PauseClick()
{
    if (!VideoImage)
        return;
    VideoImage->pause();
    SpeedButton_VidSettings->setEnabled(false);
    SpeedButton_VidSize->setEnabled(false);
    SpeedButton_Pause->setEnabled(false);
    SpeedButton_Stop->setEnabled(true);
    SpeedButton_RunVideo->setEnabled(true);
}

void TFrame1::SpeedButton_StopClick()
{
    if (!VideoImage)
        return;
    SpeedButton_VidSettings->setEnabled(false);
    SpeedButton_VidSize->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        const running_work stopping(QStringLiteral("the camera's stop"), {this});
        // Lets the wait cursor be drawn before the stop, while user input is held back.
        handle_pending_events(stopping, pending_events::without_user_input);
    }
    VideoImage->stop();
    QApplication::restoreOverrideCursor();
    show_stopped_buttons();
    UpdateCamList();
}

void TFrame1::SpeedButton_VidSettingsClick()
{
    if (!VideoImage || !VideoImage->running())
        return;
    video_properties_dialog properties(*VideoImage, this);
    run_modal(properties);
    // The dialog works on the same source, so the rows are read again to show what it may have
    // changed.
    fill_property_rows();
    CleanPaintBoxVideo();
}

void TFrame1::SpeedButton_VidSizeClick()
{
    if (!VideoImage || !VideoImage->running())
        return;
    CleanPaintBoxVideo();
    video_stream_dialog stream(*VideoImage, this);
    // The size box follows only when the dialog was accepted and the source took the size. Setting
    // its index here does not set the size a second time.
    if (run_modal(stream) == QDialog::Accepted && VideoImage->set_size_by_index(stream.chosen_index()))
        ComboBox1->setCurrentIndex(stream.chosen_index());
    show_video_size();
}

void TFrame1::ComboBox1Change()
{
    if (!VideoImage)
        return;
    VideoImage->set_size_by_index(ComboBox1->currentIndex());
    show_video_size();
}

void TFrame1::SpeedButton1Click()
{
    // Any height other than the unfolded one unfolds the panel.
    Panel_Top->setFixedHeight(Panel_Top->height() == panel_height_unfolded ? panel_height_folded
                                                                           : panel_height_unfolded);
}

void TFrame1::Updatelistofcameras1Click() { UpdateCamList(); }

// The source takes value and check mark together, so a moved slider sends the same pair as a
// clicked box.
void TFrame1::PropertyTrackBarChange(int row) { PropertyCheckBoxClick(row); }

void TFrame1::PropertyCheckBoxClick(int row)
{
    if (!VideoImage)
        return;
    const property_row& controls = PropCtrl[static_cast<size_t>(row)];
    VideoImage->set_property(static_cast<video_property>(row), controls.track_bar->value(),
                             controls.check_box->isChecked());
}

// Handles one announced frame: counts it, updates the rate, reads the picture and shows it in the
// chosen mode.
void TFrame1::OnNewFrame()
{
    ++fFrameCnt;
    // A frame announced while an earlier one is still being handled is only counted as skipped,
    // since handling it would swap the two pictures in the middle of their use.
    if (OnNewFrameBusy) {
        ++fSkipCnt;
        return;
    }
    OnNewFrameBusy = true;
    // The rate is measured over 30 frames: marks 1200 ms apart give 30000 / 1200 = 25.0. A tick of
    // 0 means there is no earlier mark. The bracketed numbers are the driver's own.
    if (fFrameCnt % 30 == 0) {
        const int64_t now = my_gettickcount();
        // Two marks within one millisecond give no rate.
        if (f30FrameTick != 0 && now > f30FrameTick)
            Label_fps->setText(QStringLiteral("fps: ") + one_decimal(30000.0 / double(now - f30FrameTick)) +
                               QStringLiteral(" [") + one_decimal(VideoImage->driver_frame_rate()) +
                               QStringLiteral("] (") + QString::number(fSkipCnt) + QStringLiteral(" [") +
                               QString::number(VideoImage->driver_skip_count()) + QStringLiteral("] skipped)"));
        f30FrameTick = now;
    }
    // The two pictures swap roles: with index 0 becoming 1, the frame is read into picture 1 and
    // picture 0 is the previous one. The references may be bound before the read because they name
    // the array's elements, not their content.
    VideoBMPIndex = 1 - VideoBMPIndex;
    const QImage& newest = VideoBMP[static_cast<size_t>(VideoBMPIndex)];
    const QImage& previous = VideoBMP[static_cast<size_t>(1 - VideoBMPIndex)];
    VideoImage->newest_frame(VideoBMP[static_cast<size_t>(VideoBMPIndex)]);
    const int mode = ComboBox_DisplayMode->currentIndex();
    // An index of -1, no selection, is treated as Normal. The difference label is left alone here.
    if (mode <= 0) {
        show_picture(&newest);
    } else {
        // Inverted and Gray Scale do not set the ratio, so the label shows 0 for them. The last
        // two modes both use CalcDiffImage2.
        DiffRatio = 0.0;
        if (mode == 1)
            CalcInvertedImage(newest, ModeBMP);
        else if (mode == 2)
            CalcGrayScaleImage(newest, ModeBMP);
        else if (mode == 3)
            CalcDiffImage(newest, previous, ModeBMP, DiffRatio);
        else
            CalcDiffImage2(newest, previous, ModeBMP, DiffRatio);
        show_picture(&ModeBMP);
        Label_Diff->setText(QStringLiteral("Diff-Ratio: ") + float_to_text_fixed(100.0 * DiffRatio, 15, 3) +
                            QStringLiteral("%"));
    }
    OnNewFrameBusy = false;
}

void TFrame1::CalcInvertedImage(const QImage& source, QImage& result) const
{
    prepare_result(result, is_24_bit(source) ? source.size() : QSize());
    // Only the pixel bytes are touched: QImage pads rows to multiples of four bytes, so a width of
    // 5 uses 15 of 16.
    const size_t row_bytes = static_cast<size_t>(result.width()) * 3;
    for (int y = 0; y < result.height(); ++y) {
        const uchar* from = source.constScanLine(y);
        uchar* into = result.scanLine(y);
        for (size_t i = 0; i < row_bytes; ++i)
            into[i] = static_cast<uchar>(255 - from[i]);
    }
}

void TFrame1::CalcGrayScaleImage(const QImage& source, QImage& result) const
{
    prepare_result(result, is_24_bit(source) ? source.size() : QSize());
    const int width = result.width();
    for (int y = 0; y < result.height(); ++y) {
        const uchar* from = source.constScanLine(y);
        uchar* into = result.scanLine(y);
        for (int x = 0; x < width; ++x, from += 3, into += 3) {
            const unsigned blue = from[2];
            const unsigned green = from[1];
            const unsigned red = from[0];
            // The weights add up to 256, so the shift by 8 brings the sum back to 0 to 255: three
            // channels of 255 give exactly 255.
            const auto gray = static_cast<uchar>((100 * blue + 128 * green + 28 * red) >> 8);
            into[0] = gray;
            into[1] = gray;
            into[2] = gray;
        }
    }
}

// Compares two frames byte by byte, smoothed along the row, and writes the brightness from
// DiffCol. The ratio is the share of the brightest possible result.
void TFrame1::CalcDiffImage(const QImage& newest, const QImage& previous, QImage& result, double& ratio) const
{
    // The first frame after InitFrame has no previous picture, and a change of size makes the two
    // differ; both give a picture of one pixel and a ratio of 0.
    if (!is_24_bit(newest) || !is_24_bit(previous) || newest.size() != previous.size()) {
        prepare_result(result, QSize(1, 1));
        ratio = 0.0;
        return;
    }
    prepare_result(result, newest.size());
    const int width = newest.width();
    // The loop reads one pixel to each side, so it covers neither the first nor the last column. A
    // width of 4 gives last = 8, and bytes 3 to 8 are the two inner pixels.
    const int last = 3 * width - 4;
    uint64_t sum = 0;
    for (int y = 0; y < newest.height(); ++y) {
        const uchar* n = newest.constScanLine(y);
        const uchar* p = previous.constScanLine(y);
        uchar* r = result.scanLine(y);
        for (int i = 3; i <= last; ++i) {
            // The neighbours of the same colour lie 3 bytes away and are weighted 1, 2, 1. A lone
            // byte that rose by 100 gives 200 / 4 = 50 and a brightness of 8, while an even rise
            // of 60 gives 240 / 4 = 60 and 48.
            const int a = n[i - 3] + 2 * n[i] + n[i + 3] - p[i - 3] - 2 * p[i] - p[i + 3];
            // The sum lies between -1020 and 1020, so the division by 4 keeps the index within 0
            // to 510.
            const uint8_t value = DiffCol[static_cast<size_t>(a / 4 + 255)];
            r[i] = value;
            sum += value;
        }
    }
    // 765 is three channels of 255. The outer columns count in the area but not in the sum, so a
    // row of 4 pixels with full differences gives 1530 / 3060 = 0.5.
    ratio = double(sum) / (double(width) * double(newest.height()) * 765.0);
}

// Lays the difference picture over the newest frame; the ratio is the one CalcDiffImage found.
void TFrame1::CalcDiffImage2(const QImage& newest, const QImage& previous, QImage& result, double& ratio) const
{
    CalcDiffImage(newest, previous, result, ratio);
    // The one-pixel result for unusable pictures does not match the frame's width and is left as
    // it is.
    if (result.width() != newest.width())
        return;
    const size_t row_bytes = static_cast<size_t>(result.width()) * 3;
    for (int y = 0; y < result.height(); ++y) {
        const uchar* from = newest.constScanLine(y);
        uchar* into = result.scanLine(y);
        // A difference of 0 leaves the frame's byte unchanged and one of 255 makes it 255, so
        // changes light up within the picture.
        for (size_t i = 0; i < row_bytes; ++i)
            into[i] = static_cast<uchar>(into[i] | from[i]);
    }
}

void TFrame1::CleanPaintBoxVideo() { show_picture(nullptr); }

void TFrame1::show_picture(const QImage* picture)
{
    PaintBox_Video->shown_picture = picture;
    // This only requests a repaint. The paint happens later from the event loop and reads the
    // picture as it is then.
    PaintBox_Video->update();
}
