/*
 * Checks the camera frame from the list of cameras to the painted picture, on a synthetic source
 * whose frames, failures and clock the tests control. A frame is initialised, then started, and
 * after that each delivered picture passes through its counting, its display mode and its paint
 * box. Some tests call the click handlers directly, others send mouse clicks, which also need the
 * button to be enabled. The image calculations are called without a running video and compared
 * byte by byte with values worked out by hand. The last test uses the Qt Multimedia source in
 * place of the synthetic one.
 */
#include "foundation/modal_dialog.h"
#include "hardware/camera_viewer_frame.h"
#include "hardware/tests/camera_fixture.h"
#include "hardware/video_properties_dialog.h"
#include "hardware/video_stream_dialog.h"
#include "platform/video/qt_multimedia_video_source.h"
#include "test_support/scripted_user_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

// The frame is a member, so it is built after the base class has installed the synthetic factory
// and destroyed before the earlier factory is put back.
class camera_viewer_frame_test : public camera_test {
protected:
    // An initialised frame with its video running.
    void start_video()
    {
        frame.InitFrame();
        frame.SpeedButton_RunVideoClick();
        // A failed ASSERT leaves only this helper; the calling test would go on.
        ASSERT_TRUE(source->running());
    }

    TFrame1 frame;
};

TEST_F(camera_viewer_frame_test, camera_list_and_start)
{
    // The text before a search has no full stop, while the one after a search without result has;
    // the two checks in this test therefore tell the states apart.
    EXPECT_EQ(frame.ComboBox_Cams->currentText(), QStringLiteral("No cameras found"));
    frame.InitFrame();
    EXPECT_TRUE(frame.Initialized);
    EXPECT_EQ(frame.ComboBox_Cams->count(), 2);
    EXPECT_TRUE(frame.SpeedButton_RunVideo->isEnabled());
    EXPECT_FALSE(frame.SpeedButton_Pause->isEnabled());

    frame.ComboBox_Cams->setCurrentIndex(1);
    frame.SpeedButton_RunVideoClick();
    // The device name counts from one: list index 1 starts "#2".
    EXPECT_EQ(source->started_device, QStringLiteral("#2"));
    EXPECT_EQ(frame.Label_VideoSize->text(), QStringLiteral("Video size 640 x 480"));
    EXPECT_FALSE(frame.SpeedButton_RunVideo->isEnabled());
    EXPECT_FALSE(frame.ComboBox_Cams->isEnabled());
    EXPECT_TRUE(frame.SpeedButton_Stop->isEnabled());
    EXPECT_EQ(frame.ComboBox1->count(), 1);

    // Only the readable property takes the device's settings; writing back goes to the device.
    const auto& contrast = frame.PropCtrl[1];
    // The fixture gives the source the contrast alone, with maximum 200, step 10, actual value 120
    // and automatic on. Row 1 must show these numbers, and row 0 stays disabled because its
    // property cannot be read.
    EXPECT_TRUE(contrast.track_bar->isEnabled());
    EXPECT_EQ(contrast.track_bar->maximum(), 200);
    EXPECT_EQ(contrast.track_bar->value(), 120);
    EXPECT_EQ(contrast.track_bar->tickInterval(), 10);
    EXPECT_TRUE(contrast.check_box->isChecked());
    EXPECT_FALSE(frame.PropCtrl[0].label->isEnabled());
    EXPECT_FALSE(frame.PropCtrl[0].track_bar->isEnabled());
    EXPECT_EQ(frame.PropCtrl[9].label->text(), QStringLiteral("Gain"));
    // Moving the slider is enough to write to the device. The automatic flag goes back with the
    // value, so it must still be set afterwards.
    contrast.track_bar->setValue(150);
    video_property_settings settings;
    ASSERT_TRUE(source->property_settings(video_property::contrast, settings));
    EXPECT_EQ(settings.actual, 150);
    EXPECT_TRUE(settings.automatic);

    frame.SpeedButton_PauseClick();
    EXPECT_TRUE(source->paused());
    // On a paused video the run button resumes.
    frame.SpeedButton_RunVideoClick();
    EXPECT_FALSE(source->paused());
    frame.Stop();
    EXPECT_FALSE(source->running());
    EXPECT_TRUE(frame.SpeedButton_RunVideo->isEnabled());
    EXPECT_TRUE(frame.ComboBox_Cams->isEnabled());

    // The factory copies this list when it makes a source, so clearing it affects only a source
    // made later. That is why the frame is closed and initialised again before the empty list
    // shows.
    cameras.clear();
    frame.Close();
    EXPECT_FALSE(frame.Initialized);
    frame.InitFrame();
    EXPECT_EQ(frame.ComboBox_Cams->currentText(), QStringLiteral("No cameras found."));
    EXPECT_FALSE(frame.SpeedButton_RunVideo->isEnabled());
}

TEST_F(camera_viewer_frame_test, a_failed_start_shows_the_error_and_keeps_the_buttons)
{
    frame.InitFrame();
    // Set after InitFrame, when the source exists, and before the start that is to return it.
    source->start_result = 5;
    frame.SpeedButton_RunVideoClick();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Could not start video (Error 5)")});
    EXPECT_TRUE(frame.SpeedButton_RunVideo->isEnabled());
    EXPECT_FALSE(frame.SpeedButton_Stop->isEnabled());
}

TEST_F(camera_viewer_frame_test, property_dialogs_are_offered_while_the_video_runs_and_set_the_camera)
{
    frame.InitFrame();
    // The sizes must be in place before the start, since the stream dialog below is expected to
    // offer them with the first one current.
    source->sizes = {QStringLiteral("320 x 240"), QStringLiteral("1280 x 720")};
    frame.show();
    const auto video_buttons = [this] {
        return std::vector<bool>{frame.SpeedButton_VidSettings->isEnabled(), frame.SpeedButton_VidSize->isEnabled()};
    };
    EXPECT_EQ(video_buttons(), std::vector<bool>({false, false}));
    QTest::mouseClick(frame.SpeedButton_RunVideo, Qt::LeftButton);
    EXPECT_EQ(video_buttons(), std::vector<bool>({true, true}));

    QStringList row_names;
    std::vector<bool> rows_enabled;
    // The runner stands in for the user: it gets the dialog that would be shown, works its widgets
    // and returns the result the dialog is closed with. The cast to a reference throws if a
    // different dialog is opened. The runner installed before is kept for the end of the test.
    const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
        auto& properties = dynamic_cast<video_properties_dialog&>(dialog);
        for (const auto& row : properties.rows) {
            row_names << row.label->text();
            rows_enabled.push_back(row.track_bar->isEnabled() && row.automatic->isEnabled());
        }
        EXPECT_EQ(properties.rows[1].track_bar->maximum(), 200);
        EXPECT_EQ(properties.rows[1].track_bar->value(), 120);
        // The value goes from 120 to 160, and the click switches automatic off because the row
        // started with it on. Both must reach the source once the dialog is accepted.
        properties.rows[1].track_bar->setValue(160);
        properties.rows[1].automatic->click();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(frame.SpeedButton_VidSettings, Qt::LeftButton);
    EXPECT_EQ(row_names, QStringList({QStringLiteral("Brightness"), QStringLiteral("Contrast"), QStringLiteral("Hue"),
                                      QStringLiteral("Saturation"), QStringLiteral("Sharpness"), QStringLiteral("Gamma"),
                                      QStringLiteral("ColorEnable"), QStringLiteral("WhiteBalance"),
                                      QStringLiteral("Backlight"), QStringLiteral("Gain")}));
    // Ten rows in the order of the names above; contrast is index 1.
    std::vector<bool> only_contrast(10, false);
    only_contrast[1] = true;
    EXPECT_EQ(rows_enabled, only_contrast) << "the camera has only the contrast";
    video_property_settings contrast;
    ASSERT_TRUE(source->property_settings(video_property::contrast, contrast));
    EXPECT_EQ(contrast.actual, 160);
    EXPECT_FALSE(contrast.automatic);
    EXPECT_EQ(frame.PropCtrl[1].track_bar->value(), 160) << "the frame's rows show what the dialog set";

    // The second size of the stream dialog is the camera's index 1.
    QStringList offered;
    // The returned runner is dropped here on purpose of order: `previous` already holds the one to
    // restore.
    install_modal_runner([&](QDialog& dialog) {
        auto& stream = dynamic_cast<video_stream_dialog&>(dialog);
        for (int i = 0; i < stream.sizes->count(); ++i)
            offered << stream.sizes->item(i)->text();
        EXPECT_EQ(stream.sizes->currentRow(), 0);
        stream.sizes->setCurrentRow(1);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(frame.SpeedButton_VidSize, Qt::LeftButton);
    EXPECT_EQ(offered, source->sizes);
    EXPECT_EQ(source->width(), 1280);
    EXPECT_EQ(frame.Label_VideoSize->text(), QStringLiteral("Video size 1280 x 720"));
    EXPECT_EQ(frame.ComboBox1->currentIndex(), 1);
    // Another row is selected before the dialog is rejected, so a size applied in spite of Cancel
    // would show as a width of 320.
    install_modal_runner([](QDialog& dialog) {
        dynamic_cast<video_stream_dialog&>(dialog).sizes->setCurrentRow(0);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(frame.SpeedButton_VidSize, Qt::LeftButton);
    EXPECT_EQ(source->width(), 1280) << "Cancel keeps the size";
    // The runners above capture local variables by reference, so none of them may stay installed
    // after this test.
    install_modal_runner(previous);

    // Pausing takes the two dialog buttons away just as stopping does, and resuming brings them
    // back.
    QTest::mouseClick(frame.SpeedButton_Pause, Qt::LeftButton);
    EXPECT_EQ(video_buttons(), std::vector<bool>({false, false}));
    QTest::mouseClick(frame.SpeedButton_RunVideo, Qt::LeftButton);
    EXPECT_EQ(video_buttons(), std::vector<bool>({true, true}));
    QTest::mouseClick(frame.SpeedButton_Stop, Qt::LeftButton);
    EXPECT_EQ(video_buttons(), std::vector<bool>({false, false}));
}

TEST_F(camera_viewer_frame_test, a_camera_failing_after_its_start_stops_the_video_with_one_box)
{
    start_video();
    source->fail(3);
    // The first failure has already stopped the video, so the second must add no further message.
    source->fail(3);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Could not start video (Error 3)")});
    EXPECT_FALSE(source->running());
    EXPECT_TRUE(frame.SpeedButton_RunVideo->isEnabled());
    EXPECT_TRUE(frame.ComboBox_Cams->isEnabled());
    for (QToolButton* button : {frame.SpeedButton_Stop, frame.SpeedButton_Pause, frame.SpeedButton_VidSettings,
                                frame.SpeedButton_VidSize})
        EXPECT_FALSE(button->isEnabled()) << button->toolTip().toStdString();
    QTest::mouseClick(frame.SpeedButton_RunVideo, Qt::LeftButton);
    EXPECT_TRUE(source->running()) << "the video starts again";
}

TEST_F(camera_viewer_frame_test, settings_button_folds_and_unfolds_the_property_rows)
{
    EXPECT_EQ(frame.Panel_Top->height(), 104);
    frame.SpeedButton1Click();
    EXPECT_EQ(frame.Panel_Top->height(), 377);
    frame.SpeedButton1Click();
    EXPECT_EQ(frame.Panel_Top->height(), 104);
}

TEST_F(camera_viewer_frame_test, frame_rate_text_first_at_frame_60_and_busy_frames_skipped)
{
    start_video();
    const QImage picture = row_picture({1, 2, 3});
    const QString initial = frame.Label_fps->text();
    // The manual clock stands still except for one step of 1000 before frame 31. Frame 30 is a
    // multiple of 30 too, but the text must not change there.
    for (int i = 1; i <= 59; ++i) {
        if (i == 31)
            ticks.source().now += 1000;
        source->deliver(picture);
    }
    EXPECT_EQ(frame.Label_fps->text(), initial);
    // Setting the flag by hand imitates a frame that arrives while the one before is still being
    // handled.
    frame.OnNewFrameBusy = true;
    source->deliver(picture);
    EXPECT_EQ(frame.fSkipCnt, 1);
    frame.OnNewFrameBusy = false;
    // Frame 60 was skipped: the next multiple of 30 shows the rate.
    for (int i = 61; i <= 90; ++i)
        source->deliver(picture);
    // The 25.0 is the frame rate the fixture gives the source, and the 1 is the busy frame.
    EXPECT_EQ(frame.Label_fps->text(), QStringLiteral("fps: 30.0 [25.0] (1 [0] skipped)"));
    // A skipped frame is counted as well: 59 + 1 + 30 = 90.
    EXPECT_EQ(frame.fFrameCnt, 90);
}

TEST_F(camera_viewer_frame_test, identical_frames_give_a_black_map_and_no_difference)
{
    start_video();
    frame.ComboBox_DisplayMode->setCurrentIndex(3);
    const QImage picture = row_picture({10, 200, 30, 40, 50, 60, 70, 80, 90, 255, 0, 128});
    // The first frame has no predecessor to compare with, so the ratio must read zero here; the
    // second delivery makes the real comparison.
    source->deliver(picture);
    EXPECT_EQ(frame.Label_Diff->text(), QStringLiteral("Diff-Ratio: 0.000%"));
    source->deliver(picture);
    EXPECT_EQ(frame.ModeBMP.size(), picture.size());
    // Four pixels of three bytes each, all zero.
    EXPECT_EQ(row_bytes(frame.ModeBMP), std::vector<int>(12, 0));
    EXPECT_EQ(frame.Label_Diff->text(), QStringLiteral("Diff-Ratio: 0.000%"));

    // Highlighted differences: nothing changed, so the picture itself.
    frame.ComboBox_DisplayMode->setCurrentIndex(4);
    source->deliver(picture);
    EXPECT_EQ(row_bytes(frame.ModeBMP), row_bytes(picture));
}

TEST_F(camera_viewer_frame_test, difference_map_through_the_table)
{
    frame.InitFrame();
    // Channel differences 60, 40 and 190 over three pixels and two rows; only the middle pixel is written.
    const QImage newest = row_picture({60, 40, 190, 60, 40, 190, 60, 40, 190}, 2);
    const QImage previous = row_picture(std::vector<int>(9, 0), 2);
    QImage result;
    double ratio = -1.0;
    // In each channel the differences of the left, middle and right pixel are weighted 1, 2 and 1,
    // and the sum a is divided by 4. Equal pixels give back 60, 40 and 190. The expected entries
    // fit 4 · (value − 48), held between 0 and 255: 60 gives 48, 40 gives 0 and 190 gives 255.
    frame.CalcDiffImage(newest, previous, result, ratio);
    EXPECT_EQ(row_bytes(result, 0), (std::vector<int>{0, 0, 0, 48, 0, 255, 0, 0, 0}));
    EXPECT_EQ(row_bytes(result, 1), (std::vector<int>{0, 0, 0, 48, 0, 255, 0, 0, 0}));
    // The sum of the map's bytes over its largest possible sum: two rows of 48 + 0 + 255 make 606,
    // and a pixel can reach 3 · 255 = 765.
    EXPECT_DOUBLE_EQ(ratio, 606.0 / (3.0 * 2.0 * 765.0));

    // With the frames swapped the differences turn negative, but the map must be the same.
    frame.CalcDiffImage(previous, newest, result, ratio);
    EXPECT_EQ(row_bytes(result), (std::vector<int>{0, 0, 0, 48, 0, 255, 0, 0, 0}));

    // a = -195 divides to -48 toward zero (entry 0); rounding down would give -49 (entry 4).
    // a = 448 gives 112, the first full entry; a = 447 gives 111 → 252; a = 196 gives 49 → 4.
    struct weighted {
        // The green values of the left, middle and right pixel. For {1, 97, 0} against zeros, a =
        // −(1 + 2 · 97 + 0) = −195.
        std::vector<int> previous;
        std::vector<int> newest;
        int expected;
    };
    for (const weighted& c : {weighted{{1, 97, 0}, {0, 0, 0}, 0}, weighted{{0, 0, 0}, {0, 224, 0}, 255},
                              weighted{{0, 0, 0}, {1, 223, 0}, 252}, weighted{{0, 0, 0}, {0, 98, 0}, 4}}) {
        // One channel (green) carries the case; the others stay equal.
        auto bytes = [](const std::vector<int>& green) {
            return row_picture({0, green[0], 0, 0, green[1], 0, 0, green[2], 0});
        };
        frame.CalcDiffImage(bytes(c.newest), bytes(c.previous), result, ratio);
        // Byte 4 is the green of the middle pixel, at 1 · 3 + 1.
        EXPECT_EQ(result.constScanLine(0)[4], c.expected) << c.newest[1];
    }

    // Different sizes: a 1 x 1 map, ratio 0; the surveillance mode then leaves it alone.
    ratio = 1.0;
    frame.CalcDiffImage2(newest, row_picture(std::vector<int>(6, 0)), result, ratio);
    EXPECT_EQ(result.size(), QSize(1, 1));
    EXPECT_EQ(ratio, 0.0);
}

TEST_F(camera_viewer_frame_test, highlighted_differences_or_the_newest_frame_on)
{
    frame.InitFrame();
    const QImage newest = row_picture({60, 40, 190, 1, 2, 4, 8, 16, 32});
    const QImage previous = row_picture({60, 40, 190, 1, 2, 4 + 220, 8, 16, 32});
    QImage result;
    double ratio = 0.0;
    // The edge pixels, which are black in the plain map, keep the newest frame's bytes here. In
    // the middle, 248 | 4 gives 252, while the unchanged red and green are ORed with 0 and stay 1
    // and 2.
    frame.CalcDiffImage2(newest, previous, result, ratio);
    // The blue byte of the middle pixel differs by -220 twice weighted: a / 4 = -110 → 248, ORed with 4.
    EXPECT_EQ(row_bytes(result), (std::vector<int>{60, 40, 190, 1, 2, 248 | 4, 8, 16, 32}));
}

TEST_F(camera_viewer_frame_test, gray_weights_belong_to_blue_green_red)
{
    frame.InitFrame();
    QImage result;
    // Bytes red 90, green 60, blue 30: (100·30 + 128·60 + 28·90) div 256 = 51.
    frame.CalcGrayScaleImage(row_picture({90, 60, 30, 255, 255, 255, 0, 0, 255, 255, 0, 0}), result);
    // The weights add up to 256, so white stays 255. Pure blue gives 100 · 255 div 256 = 99 and
    // pure red 28 · 255 div 256 = 27; swapped channels would exchange these two.
    EXPECT_EQ(row_bytes(result), (std::vector<int>{51, 51, 51, 255, 255, 255, 99, 99, 99, 27, 27, 27}));

    frame.CalcInvertedImage(row_picture({0, 1, 254, 255, 128, 127}), result);
    // Each byte becomes 255 minus itself.
    EXPECT_EQ(row_bytes(result), (std::vector<int>{255, 254, 1, 0, 127, 128}));
}

}  // namespace

namespace {

TEST_F(camera_viewer_frame_test, the_paint_box_shows_the_frame_of_the_display_mode)
{
    start_video();
    frame.resize(400, 400);
    QImage picture(8, 4, QImage::Format_RGB888);
    picture.fill(QColor(200, 100, 50));
    source->deliver(picture);
    // The paint box is the last widget of the frame's layout.
    QWidget* paint_box = frame.layout()->itemAt(frame.layout()->count() - 1)->widget();
    // The layout item may hold something other than a widget, which would give null here and break
    // the grab below.
    ASSERT_NE(paint_box, nullptr);
    const QImage normal = paint_box->grab().toImage();
    // The picture is 8 x 4 and drawn unscaled from the top left corner, so (3, 2) lies inside it
    // and (20, 20) on the background.
    EXPECT_EQ(normal.pixelColor(3, 2), QColor(200, 100, 50));
    EXPECT_EQ(normal.pixelColor(20, 20), paint_box->palette().window().color());

    // Gray scale: (100 * 50 + 128 * 100 + 28 * 200) div 256 = 91.
    frame.ComboBox_DisplayMode->setCurrentIndex(2);
    // The picture is delivered again so that it passes through the newly chosen mode before the
    // grab.
    source->deliver(picture);
    const QImage gray = paint_box->grab().toImage();
    EXPECT_EQ(gray.pixelColor(3, 2), QColor(91, 91, 91));
}

TEST(camera_viewer_frame_on_the_program_source, no_camera_gives_the_notice_and_a_refused_start)
{
    // The expectations below hold only without a camera. The skip comes before the factory is
    // exchanged, so it leaves nothing to restore.
    if (!make_qt_multimedia_video_source()->devices().isEmpty())
        GTEST_SKIP() << "a camera is attached to this machine";
    // This test has no fixture, so it installs the factory itself, before the frame is built, and
    // puts the earlier one back at the end.
    const video_frame_source_factory previous = install_video_frame_source_factory(make_qt_multimedia_video_source);
    TFrame1 frame;
    frame.InitFrame();
    EXPECT_EQ(frame.ComboBox_Cams->currentText(), QStringLiteral("No cameras found."));
    EXPECT_FALSE(frame.SpeedButton_RunVideo->isEnabled());
    // The scripted dialogs are shared between tests; clearing them leaves only the message of the
    // start below.
    scripted_dialogs().clear();
    // The handler is called directly because the button is disabled and would ignore a mouse
    // click.
    frame.SpeedButton_RunVideoClick();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Could not start video (Error 1)")});
    EXPECT_FALSE(frame.SpeedButton_Stop->isEnabled());
    install_video_frame_source_factory(previous);
}

}  // namespace
