/*
 * Reads a spectrum from webcam frames. The calibration gives each pixel column a wavelength and
 * prepares, for each point of the output grid, a lower pixel and a weight; each measurement then
 * sums a tilted band of pixels per column, averages over the frames and interpolates with these
 * prepared pairs. The calibration must therefore run again whenever dev_min, dev_max, dev_nop or
 * no_pixels change. The camera window is optional, so its pointer is tested before use. A small
 * device class at the end owns the window and offers it to the device list.
 */
#include "acquire/public_lab_diy_spectrometer.h"

#include "acquire/device_kinds.h"
#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/stream_string.h"
#include "foundation/string_list_file.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QPainter>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {
namespace public_lab_diy_spectrometer_unit {

constexpr float range_minimum_nm = 380.0f;
constexpr float range_maximum_nm = 700.0f;
// 321 points from 380 to 700 nm make a step of 320 / 320 = 1 nm.
constexpr int32_t range_points = 321;
// Rows read on each side of the centre row; with three pixels per row the band has 1 + 10 * 2 * 3
// = 61 pixels.
constexpr int band_half_length = 10;

// The length of the colour vector, so white (255, 255, 255) gives about 441.7 and not 255. Needs
// three bytes from the pointer on, which column_value ensures by checking the image format.
float brightness(const uchar* pixel)
{
    const float red = pixel[0];
    const float green = pixel[1];
    const float blue = pixel[2];
    return std::sqrt(red * red + green * green + blue * blue);
}

}  // namespace public_lab_diy_spectrometer_unit
}  // namespace

using namespace public_lab_diy_spectrometer_unit;

Tpublic_lab_diy_spectrometer::Tpublic_lab_diy_spectrometer(QWidget* owner) : Tmain(owner)
{
    setWindowTitle(QStringLiteral("Public Lab DIY spectrometer"));
    dev_min = range_minimum_nm;
    dev_max = range_maximum_nm;
    dev_nop = range_points;
    dev_spec = spec_unit_type::nanometer;
    initialize_subobjects();
    initialize_ring_buffer();
    spectrometer_ready = true;

    QToolButton* set_button = add_speed_button(QString(), QIcon(), QStringLiteral("Set"));
    UpDown1 = new QSpinBox(Panel2);
    // One step of room to either side of 0 is enough, since the handler below puts the value back
    // after each step.
    UpDown1->setRange(-1, 1);
    UpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    UpDown1->setFixedSize(18, set_button->height());
    add_tool_bar_control(UpDown1);
    y_offset_label = new QLabel(Panel2);
    y_offset_label->setMinimumWidth(110);
    add_tool_bar_control(y_offset_label);
    connect(set_button, &QToolButton::clicked, this, [this] { edit_y_offset(); });
    // The spin box serves as up-down buttons: each step moves the offset by one and returns to 0.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int step) {
        if (step == 0)
            return;
        if (step > 0)
            increase_y_offset();
        else
            decrease_y_offset();
        // Without the blocker, going back to 0 would send valueChanged and enter this handler a
        // second time.
        const QSignalBlocker quiet(UpDown1);
        UpDown1->setValue(0);
        update_y_offset();
    });
    QAction* camera_item = MainMenu1->addAction(QStringLiteral("Camera"));
    connect(camera_item, &QAction::triggered, this, [this] { Camera1Click(); });

    // Needs the dev_ values set above, from which it builds the output grid; the label used by the
    // next call must exist by now too.
    wavelength_calibration();
    update_y_offset();
    the_camera = make_webcam_window();
    if (the_camera)
        the_camera->init();
}

Tpublic_lab_diy_spectrometer::~Tpublic_lab_diy_spectrometer()
{
    // Closes the camera window before the other members and the base window are destroyed.
    the_camera.reset();
}

void Tpublic_lab_diy_spectrometer::read_calibration_file(const QString& file_name)
{
    QStringList lines;
    if (!load_string_list(file_name, lines))
        return;
    for (const QString& line : lines) {
        const float value = single_from_string_nan(item_from_string_comma(line, 1));
        // Reading ends at the first line without a finite first item, so the entries stay one per
        // column without gaps. Lines beyond no_pixels are ignored.
        if (!std::isfinite(value) || wavelength.size() == size_t(no_pixels))
            break;
        wavelength.push_back(value);
    }
}

void Tpublic_lab_diy_spectrometer::wavelength_calibration()
{
    // At least one pixel, so that the front, back and last-pixel accesses later on have an entry
    // to reach.
    const size_t pixels = size_t(std::max(no_pixels, 1));
    pixel_data.assign(pixels, 0.0f);
    pixel_weight.assign(size_t(std::max(dev_nop, 0)), 0.0f);
    pixel_index_low_side.assign(size_t(std::max(dev_nop, 0)), 0);
    wavelength.clear();
    QString file = file_in_executable_directory(QLatin1String(public_lab_calibration_file_name));
    if (!QFile::exists(file))
        file = file_in_application_directory(QLatin1String(public_lab_calibration_file_name));
    if (QFile::exists(file))
        read_calibration_file(file);
    // A single wavelength gives no step to continue with, so it is dropped as well: the loop
    // overwrites each entry.
    if (wavelength.size() < 2) {
        show_message(QStringLiteral("No wavelength calibration data found. Using phantasy wavelengths ..."));
        wavelength.resize(pixels);
        for (size_t i = 0; i < pixels; ++i)
            wavelength[i] = float(i + 1);
    } else if (wavelength.size() < pixels) {
        const size_t given = wavelength.size();
        show_message(QStringLiteral("The wavelength calibration holds ") + QString::number(given) +
                     QStringLiteral(" of ") + QString::number(pixels) +
                     QStringLiteral(" pixels; the others continue with the step of its last two lines."));
        // Last lines of 400 and 400.5 nm, for example, continue with 401, 401.5 and so on; a
        // falling list goes on falling.
        const float step = wavelength[given - 1] - wavelength[given - 2];
        for (size_t i = given; i < pixels; ++i)
            wavelength.push_back(wavelength[i - 1] + step);
    }
    // The search below needs rising wavelengths. A falling list is turned round, and
    // pixel_reversed tells raw_spectrum to mirror the indexes, as pixel_data keeps the picture's
    // order.
    pixel_reversed = wavelength.front() > wavelength.back();
    if (pixel_reversed)
        std::reverse(wavelength.begin(), wavelength.end());

    size_t a = 0;
    const float step = dev_nop > 1 ? (dev_max - dev_min) / float(dev_nop - 1) : 0.0f;
    for (size_t i = 0; i < pixel_weight.size(); ++i) {
        const float c = dev_min + step * float(i);
        // Targets rise, so the search goes on from the last pixel found. With 500, 502, 504 nm and
        // a target of 503, a runs to 2, steps back to 1, and the weight is 1 / 2 = 0.5.
        while (a < pixels && wavelength[a] < c)
            ++a;
        // Also brings a back into range when the target lies above the last wavelength: a had
        // reached pixels and becomes the last pixel.
        if (a > 0)
            --a;
        pixel_index_low_side[i] = int32_t(a);
        float weight = 1.0f;
        // Equal neighbours would divide by zero and keep the weight 1. The clamp gives a target
        // below the first wavelength the weight 0, hence the first pixel alone.
        if (a < pixels - 1 && wavelength[a + 1] != wavelength[a])
            weight = std::clamp((c - wavelength[a]) / (wavelength[a + 1] - wavelength[a]), 0.0f, 1.0f);
        pixel_weight[i] = weight;
    }
}

float Tpublic_lab_diy_spectrometer::column_value(int x, int y) const
{
    const auto at = [this](int px, int py) {
        if (!video_image.valid(px, py) || video_image.format() != QImage::Format_RGB888)
            return 0.0f;
        return brightness(video_image.constScanLine(py) + 3 * px);
    };
    float sum = at(x, y);
    // Rows above the centre take the columns x - 2 to x, rows below x to x + 2, which tilts the
    // band.
    for (int i = 1; i <= band_half_length; ++i)
        sum += at(x, y - i) + at(x, y + i) + at(x - 1, y - i) + at(x + 1, y + i) + at(x - 2, y - i) +
               at(x + 2, y + i);
    return sum;
}

void Tpublic_lab_diy_spectrometer::raw_spectrum()
{
    // Remembered and put back at the end, so a caller that had set busy already finds it still
    // set.
    const bool was_busy = busy;
    busy = true;
    std::fill(pixel_data.begin(), pixel_data.end(), 0.0f);
    // A loaded no_scans of 0 or less counts as one scan, which also keeps the division below
    // valid.
    const int32_t scans = std::max(no_scans, 1);
    for (int32_t scan = 0; scan < scans; ++scan) {
        if (the_camera)
            the_camera->copy_frame(video_image);
        for (int x = 0; x < int(pixel_data.size()); ++x)
            pixel_data[size_t(x)] += column_value(x, y_offset);
    }
    for (float& value : pixel_data)
        value /= float(scans);

    raw->set_range(dev_min, dev_max, dev_nop, dev_spec);
    const int32_t last = int32_t(pixel_data.size()) - 1;
    for (size_t i = 0; i < raw->y_data.size() && i < pixel_weight.size(); ++i) {
        const int32_t a = pixel_index_low_side[i];
        const float f = pixel_weight[i];
        // Mirrors the index for a reversed calibration: with 640 pixels, a = 0 reads pixel 639 as
        // the low side and 638 as the high side.
        const int32_t low = pixel_reversed ? last - a : a;
        const int32_t high = pixel_reversed ? last - 1 - a : a + 1;
        // The last calibrated pixel has no upper neighbour; reading one would leave pixel_data at
        // either end.
        if (a >= last)
            raw->y_data[i] = pixel_data[size_t(low)];
        else
            raw->y_data[i] = pixel_data[size_t(low)] * (1.0f - f) + pixel_data[size_t(high)] * f;
    }
    if (!raw->y_data.empty()) {
        const auto [smallest, largest] = std::minmax_element(raw->y_data.begin(), raw->y_data.end());
        min_signal = int32_t(std::nearbyint(*smallest));
        max_signal = int32_t(std::nearbyint(*largest));
    }
    // Drawn only after the columns are summed, because the white line lies on the very row that is
    // read and would raise the sums. A null image cannot be painted on.
    if (!video_image.isNull()) {
        QPainter painter(&video_image);
        painter.setPen(Qt::white);
        painter.drawLine(0, y_offset, video_image.width() - 1, y_offset);
    }
    busy = was_busy;
}

void Tpublic_lab_diy_spectrometer::start_camera(const QString& camera_name)
{
    // Without a camera window the list is empty, so the search fails and the_camera is not reached
    // below.
    const QStringList cameras = the_camera ? the_camera->cameras() : QStringList();
    const qsizetype position = cameras.indexOf(camera_name);
    if (position < 0) {
        show_message(QStringLiteral("The camera \"") + camera_name +
                     QStringLiteral("\" is not available at present - no data acquisition!"));
        return;
    }
    the_camera->start_video(int(position));
}

void Tpublic_lab_diy_spectrometer::increase_y_offset() { ++y_offset; }

void Tpublic_lab_diy_spectrometer::decrease_y_offset() { --y_offset; }

void Tpublic_lab_diy_spectrometer::edit_y_offset()
{
    QString answer = QString::number(y_offset);
    if (dialogs().input_box(QStringLiteral("Y offset video image"), QStringLiteral("Change Y offset: "), answer)) {
        bool whole = false;
        const int value = answer.toInt(&whole);
        // toInt must accept the whole text; "12a" or "0" leaves y_offset as it was and brings the
        // message.
        if (whole && value > 0)
            y_offset = value;
        else
            show_message(QStringLiteral("Selected Y offset: ") + answer +
                         QStringLiteral(".  This value is not accepted. Please try again!"));
    }
    update_y_offset();
}

void Tpublic_lab_diy_spectrometer::update_y_offset()
{
    y_offset_label->setText(QStringLiteral("Y offset: ") + QString::number(y_offset));
}

void Tpublic_lab_diy_spectrometer::Camera1Click()
{
    if (!the_camera) {
        show_message(QStringLiteral("This program has no camera window."));
        return;
    }
    the_camera->show_window();
}

void Tpublic_lab_diy_spectrometer::store_config(QIODevice& stream)
{
    Tmain::store_config(stream);
    write_int32(stream, y_offset);
    write_int32(stream, no_scans);
    // Without a camera window the name loaded earlier is written back, so saving does not lose it.
    save_string_to_stream(the_camera ? the_camera->selected_camera() : name_of_camera, stream);
}

void Tpublic_lab_diy_spectrometer::load_config(QIODevice& stream)
{
    Tmain::load_config(stream);
    // The order must match store_config, since the stream is read strictly in sequence.
    y_offset = read_int32(stream);
    no_scans = read_int32(stream);
    load_string_from_stream(name_of_camera, stream);
    update_y_offset();
    start_camera(name_of_camera);
}

// ---- The device ----

public_lab_diy_spectrometer::public_lab_diy_spectrometer(QWidget* parent_window)
    : driver_window_device(parent_window)
{
    type_spec.assign(QStringLiteral("Public Lab DIY spectrometer"));
    no_spectra = 1;
    ellipsometry = false;
    required_object_generation = 4.0f;
    // The window must exist before driver() is called, which dereferences it without a test.
    the_public_lab_diy_spectrometer = std::make_unique<Tpublic_lab_diy_spectrometer>(parent);
    set_new_name(QStringLiteral("Public Lab DIY spectrometer"));
}

public_lab_diy_spectrometer::~public_lab_diy_spectrometer() = default;

Tmain& public_lab_diy_spectrometer::driver() const
{
    return *the_public_lab_diy_spectrometer;
}

void provide_public_lab_diy_spectrometer_kind()
{
    provide_device_kind(QStringLiteral("public_lab_diy_spectrometer"),
                        [] { return std::make_unique<public_lab_diy_spectrometer>(); });
}
