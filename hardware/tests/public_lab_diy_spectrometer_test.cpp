#include "acquire/public_lab_diy_spectrometer.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/string_list_file.h"
#include "hardware/camera_webcam_window.h"
#include "hardware/tests/camera_fixture.h"
#include "platform/video/webcam_spectrometer_scene.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>

#include <cmath>

namespace {

class public_lab_test : public camera_test {
protected:
    public_lab_test()
    {
        previous_maker = install_webcam_window_maker(make_camera_webcam_window);
        QFile::remove(calibration_file());
    }
    ~public_lab_test() override
    {
        install_webcam_window_maker(previous_maker);
        QFile::remove(calibration_file());
    }

    static QString calibration_file()
    {
        return file_in_application_directory(QLatin1String(public_lab_calibration_file_name));
    }

    // One line per pixel: "nm,column".
    static void write_calibration(int lines, float first_nm, float step_nm)
    {
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text.append(QString::number(double(first_nm + step_nm * float(i))) + QStringLiteral(",") +
                        QString::number(i));
        ASSERT_TRUE(save_string_list(text, calibration_file()));
    }

    // Vertical stripes: column x has grey value (x * 7) mod 256 on every row.
    static QImage stripes(bool mirrored)
    {
        QImage picture(640, 480, QImage::Format_RGB888);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int v = ((mirrored ? 639 - x : x) * 7) % 256;
                picture.setPixelColor(x, y, QColor(v, v, v));
            }
        return picture;
    }

    // The window with its camera running on the first camera of the fixture.
    std::unique_ptr<Tpublic_lab_diy_spectrometer> running_window()
    {
        auto window = std::make_unique<Tpublic_lab_diy_spectrometer>();
        window->start_camera(QStringLiteral("left"));
        EXPECT_TRUE(source->running());
        window->no_scans = 1;
        return window;
    }

    webcam_window_maker previous_maker;
};

// Stores and loads at the program's generation.
struct same_generation {
    same_generation() { file_object_version = program_object_version; }
    ~same_generation() { file_object_version = saved; }
    const float saved = file_object_version;
};

TEST_F(public_lab_test, missing_calibration_gives_phantasy_wavelengths)
{
    Tpublic_lab_diy_spectrometer window;
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("No wavelength calibration data found. Using phantasy wavelengths ...")});
    ASSERT_EQ(window.wavelength.size(), 640u);
    EXPECT_EQ(window.wavelength.front(), 1.0f);
    EXPECT_EQ(window.wavelength.back(), 640.0f);
    EXPECT_EQ(window.dev_nop, 321);
    EXPECT_EQ(window.raw->no_points, 321);
    EXPECT_TRUE(window.spectrometer_ready);
    EXPECT_EQ(window.y_offset_label->text(), u"Y offset: 10");
    // 380 nm is pixel 379 (wavelength 380): the low side 378 with weight 1.
    EXPECT_EQ(window.pixel_index_low_side[0], 378);
    EXPECT_EQ(window.pixel_weight[0], 1.0f);
}

TEST_F(public_lab_test, descending_calibration_reads_the_mirrored_picture)
{
    write_calibration(640, 380.0f, 0.5f);
    auto ascending = running_window();
    source->deliver(stripes(false));
    ascending->raw_spectrum();
    EXPECT_FALSE(ascending->pixel_reversed);

    write_calibration(640, 699.5f, -0.5f);
    auto descending = running_window();
    source->deliver(stripes(true));
    descending->raw_spectrum();
    EXPECT_TRUE(descending->pixel_reversed);
    EXPECT_EQ(descending->wavelength, ascending->wavelength);
    ASSERT_EQ(descending->raw->y_data.size(), 321u);
    // The band's sums add the same pixels in another order.
    for (size_t i = 0; i < 321; ++i)
        EXPECT_NEAR(descending->raw->y_data[i], ascending->raw->y_data[i], 1e-6f * ascending->raw->y_data[i]) << i;

    // Targets on calibrated wavelengths: 380 + k nm is pixel 2k, exactly.
    for (size_t k : {0u, 1u, 100u, 319u})
        EXPECT_EQ(ascending->raw->y_data[k], ascending->pixel_data[2 * k]) << k;
    // 700 nm lies above the last calibrated 699.5: the last pixel's value.
    EXPECT_EQ(ascending->raw->y_data[320], ascending->pixel_data[639]);
    EXPECT_EQ(ascending->min_signal, int32_t(std::nearbyint(*std::min_element(
                                         ascending->raw->y_data.begin(), ascending->raw->y_data.end()))));
    // The row read is marked white.
    EXPECT_EQ(ascending->video_image.pixelColor(5, 10), QColor(Qt::white));
    EXPECT_NE(ascending->video_image.pixelColor(5, 11), QColor(Qt::white));
}

TEST_F(public_lab_test, partial_calibration_and_targets_outside_stay_inside)
{
    // 100 lines from 400 nm in steps of 2: continued to 640 pixels; 380 nm lies below.
    write_calibration(100, 400.0f, 2.0f);
    auto window = running_window();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    ASSERT_EQ(window->wavelength.size(), 640u);
    EXPECT_FLOAT_EQ(window->wavelength[639], 400.0f + 2.0f * 639.0f);
    EXPECT_EQ(window->pixel_index_low_side[0], 0);
    EXPECT_EQ(window->pixel_weight[0], 0.0f);
    source->deliver(stripes(false));
    window->raw_spectrum();
    EXPECT_EQ(window->raw->y_data[0], window->pixel_data[0]);

    // A file that is no calibration at all counts as missing.
    ASSERT_TRUE(save_string_list({QStringLiteral("abc"), QStringLiteral("def")}, calibration_file()));
    scripted_dialogs().clear();
    Tpublic_lab_diy_spectrometer phantasy;
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(phantasy.wavelength[5], 6.0f);
}

TEST_F(public_lab_test, band_of_61_pixels_with_outside_pixels_zero)
{
    auto window = running_window();
    QImage grey(50, 40, QImage::Format_RGB888);
    grey.fill(QColor(10, 20, 20));
    source->deliver(grey);
    window->the_camera->copy_frame(window->video_image);
    const float one = 30.0f;
    EXPECT_FLOAT_EQ(window->column_value(25, 20), 61.0f * one);
    // At the top left corner only the pixel itself and the rows below, on and right of it count.
    EXPECT_FLOAT_EQ(window->column_value(0, 0), 31.0f * one);
    EXPECT_FLOAT_EQ(window->column_value(-5, 1000), 0.0f);
    // The picture is narrower than no_pixels and the offset far below it: zeros, no fault.
    window->y_offset = 5000;
    window->raw_spectrum();
    EXPECT_EQ(window->max_signal, 0);
}

TEST_F(public_lab_test, set_refuses_zero_and_text_and_keeps_the_offset)
{
    Tpublic_lab_diy_spectrometer window;
    for (const QString& answer : {QStringLiteral("0"), QStringLiteral("abc")}) {
        scripted_dialogs().clear();
        scripted_dialogs().queue_text(answer);
        window.edit_y_offset();
        EXPECT_EQ(window.y_offset, 10);
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Selected Y offset: ") + answer +
                              QStringLiteral(".  This value is not accepted. Please try again!")});
        ASSERT_EQ(scripted_dialogs().log.size(), 2u);
        EXPECT_EQ(scripted_dialogs().log[0].caption, u"Y offset video image");
        EXPECT_EQ(scripted_dialogs().log[0].text, u"Change Y offset: ");
    }
    scripted_dialogs().queue_text(QStringLiteral("25"));
    window.edit_y_offset();
    EXPECT_EQ(window.y_offset, 25);
    window.UpDown1->stepUp();
    EXPECT_EQ(window.y_offset, 26);
    window.UpDown1->stepDown();
    window.UpDown1->stepDown();
    EXPECT_EQ(window.y_offset, 24);
    EXPECT_EQ(window.y_offset_label->text(), u"Y offset: 24");
}

TEST_F(public_lab_test, device_stream_starts_the_camera_by_exact_name)
{
    write_calibration(640, 380.0f, 0.5f);
    const same_generation generation;
    public_lab_diy_spectrometer stored;
    EXPECT_EQ(stored.type_spec.text(), u"Public Lab DIY spectrometer");
    EXPECT_EQ(stored.required_object_generation, 4.0f);
    stored.the_public_lab_diy_spectrometer->start_camera(QStringLiteral("right"));
    stored.the_public_lab_diy_spectrometer->y_offset = 240;
    stored.the_public_lab_diy_spectrometer->no_scans = 3;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    stored.store_config(buffer);

    public_lab_diy_spectrometer loaded;
    buffer.seek(0);
    loaded.load_config(buffer);
    EXPECT_TRUE(buffer.atEnd());
    EXPECT_EQ(loaded.the_public_lab_diy_spectrometer->y_offset, 240);
    EXPECT_EQ(loaded.the_public_lab_diy_spectrometer->no_scans, 3);
    EXPECT_EQ(loaded.the_public_lab_diy_spectrometer->name_of_camera, u"right");
    EXPECT_EQ(source->started_device, u"#2");

    // The simulated spectrometer's lamp: the measured reflectance follows the raw spectrum.
    webcam_spectrometer_scene scene;
    scene.noise_amplitude = 2.0;
    source->deliver(scene.next_frame());
    loaded.acquire();
    const std::vector<float>& raw = loaded.the_public_lab_diy_spectrometer->raw->y_data;
    // Brighter towards the red end of the lamp, and the band's 61 pixels summed.
    EXPECT_GT(raw[250], raw[20]);
    EXPECT_GT(raw[250], 61.0f * 50.0f);
    std::vector<float> data;
    float first = 0.0f;
    float last = 0.0f;
    int32_t points = 0;
    spec_unit_type unit = spec_unit_type::none;
    loaded.export_spectrum(first, last, points, unit, data, 1);
    EXPECT_EQ(points, 321);
    EXPECT_EQ(first, 380.0f);
    EXPECT_EQ(last, 700.0f);

    // A camera of another name is refused with the message.
    scripted_dialogs().clear();
    loaded.the_public_lab_diy_spectrometer->start_camera(QStringLiteral("Right"));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("The camera \"Right\" is not available at present - no data acquisition!")});
}

TEST_F(public_lab_test, without_cameras_no_camera_can_start)
{
    cameras.clear();
    Tpublic_lab_diy_spectrometer window;
    scripted_dialogs().clear();
    window.start_camera(QStringLiteral("No cameras found."));
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_FALSE(source->running());
}

}  // namespace
