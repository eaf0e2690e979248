#pragma once

// TFrame1: the embeddable camera viewer. It shows the live picture of a video source with start,
// pause and stop buttons, a camera box, a video-size box, ten video property rows and six display
// modes (normal, inverted, gray scale, difference map, highlighted differences, surveillance), and
// keeps a still image (my_bm) that its owner fills with single frames.
//
// Frames are 24-bit pictures in Format_RGB888: each pixel's bytes are red, green, blue in memory.
// The gray weights belong to the colours, blue 100, green 128, red 28 (of 256).
//
// While the video runs, "Open video properties dialog" and "Open video stream properties dialog"
// show our dialogs of the camera's properties and of its sizes. A camera that fails while running
// stops the video with the start error's box.

#include "platform/video/video_frame_source.h"

#include <QFrame>
#include <QImage>

#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QToolButton;
class QWidget;

class TFrame1 : public QFrame {
public:
    explicit TFrame1(QWidget* parent = nullptr);
    ~TFrame1() override;

    bool Initialized = false;
    bool OnNewFrameBusy = false;
    int32_t fFrameCnt = 0;
    int32_t fSkipCnt = 0;
    // Milliseconds at the last multiple of 30 frames; 0 while there is none.
    int64_t f30FrameTick = 0;
    int VideoBMPIndex = 0;
    std::array<QImage, 2> VideoBMP;
    QImage ModeBMP;
    // The entry for v (-255 to 255) is at v + 255.
    std::array<uint8_t, 511> DiffCol{};
    double DiffRatio = 0.0;
    struct property_row {
        QLabel* label = nullptr;
        QSlider* track_bar = nullptr;
        QCheckBox* check_box = nullptr;
    };
    std::array<property_row, video_property_count> PropCtrl{};
    std::unique_ptr<video_frame_source> VideoImage;
    QImage my_bm;

    // ---- Operations ----
    // Prepares the frame once: the capture source, the camera list, the bitmaps, DiffCol and the
    // property rows.
    void InitFrame();
    void UpdateCamList();
    // Runs the stop button's action when that button is enabled.
    void Stop();
    // Frees the capture source; a later InitFrame prepares everything again.
    void Close();

    // ---- Handlers ----
    void SpeedButton_RunVideoClick();
    void SpeedButton_PauseClick();
    void SpeedButton_StopClick();
    void SpeedButton_VidSettingsClick();
    void SpeedButton_VidSizeClick();
    void ComboBox1Change();
    void SpeedButton1Click();
    void Updatelistofcameras1Click();
    void PropertyTrackBarChange(int row);
    void PropertyCheckBoxClick(int row);
    void OnNewFrame();

    // ---- Image operations on 24-bit pictures; the result keeps its storage when its size holds ----
    void CalcInvertedImage(const QImage& source, QImage& result) const;
    void CalcGrayScaleImage(const QImage& source, QImage& result) const;
    // The difference map of the newest and the previous frame through DiffCol, and the share of
    // changed picture (0 to 1). Frames of different size or format give a 1 x 1 map and ratio 0.
    void CalcDiffImage(const QImage& newest, const QImage& previous, QImage& result, double& ratio) const;
    // The difference map with the newest frame ORed on, so that the changes light up over the picture.
    void CalcDiffImage2(const QImage& newest, const QImage& previous, QImage& result, double& ratio) const;
    void CleanPaintBoxVideo();

    // ---- Controls ----
    QWidget* Panel_Top;
    QLabel* Label_Camera;
    QComboBox* ComboBox_Cams;
    QAction* Updatelistofcameras1;
    QComboBox* ComboBox_DisplayMode;
    QLabel* Label_VideoSizeBox;
    QComboBox* ComboBox1;
    QToolButton* SpeedButton_RunVideo;
    QToolButton* SpeedButton_Pause;
    QToolButton* SpeedButton_Stop;
    QToolButton* SpeedButton_VidSettings;
    QToolButton* SpeedButton_VidSize;
    QToolButton* SpeedButton1;
    QLabel* Label_VideoSize;
    QLabel* Label_fps;
    QLabel* Label_Diff;
    // Shows shown_picture at the top left, on the frame's colour.
    class paint_box;
    paint_box* PaintBox_Video;

private:
    void create_property_rows();
    void fill_property_rows();
    void show_start_error(int32_t error);
    void show_running_buttons();
    // Start and the camera box enabled, the other video buttons disabled.
    void show_stopped_buttons();
    void video_failed(int32_t error);
    void show_video_size();
    void show_picture(const QImage* picture);
};
