/*
 * Runs a JETI spectrometer from a window: it starts a measurement, waits for it, fetches the
 * spectrum and turns it into a dark, background or sample spectrum. raw_spectrum is the centre: it
 * takes the settings from the editors, polls until the device is done or time runs out, then calls
 * pick_up to fill raw and evaluate to compute from it. The results depend on order, since a
 * background uses the stored dark spectrum and a sample uses both. The editors overrule the
 * setting fields at each measurement and each store, so a changed field must be written back with
 * set_dialog_editor_text.
 */
#include "acquire/jeti_main_unit.h"

#include "acquire/jeti/jeti_spectro_ex.h"
#include "acquire/number_text_check.h"
#include "foundation/byte_stream.h"
#include "foundation/error_messages.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "platform/jeti/jeti_library.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {
namespace jeti_main_unit {

void report(const QString& text)
{
    error_messages_add(1, -1, text);
    error_messages_show_messages();
}

// The label and the editor belong to parent, which deletes them. An editor ends 190 pixels right
// of x, so the callers' spacing of 200 leaves a gap of 10.
QLineEdit* editor(QWidget& parent, const QString& caption, int x, int y)
{
    auto* label = new QLabel(caption, &parent);
    label->move(x, y + 3);
    auto* edit = new QLineEdit(&parent);
    edit->setGeometry(x + 130, y, 60, 21);
    return edit;
}

}  // namespace jeti_main_unit
}  // namespace

Tjeti_main::Tjeti_main(QWidget* owner) : Tmain(owner), wave_buffer_(size_t(jeti_wave_buffer_size))
{
    using namespace jeti_main_unit;
    setWindowTitle(QStringLiteral("Jeti spectrometer"));
    // The editors go into the panel that already holds last_filename, in a row just below it.
    QWidget& panel = *last_filename->parentWidget();
    const int y = last_filename->y() + last_filename->height() + 4;
    integration_time_editor = editor(panel, QStringLiteral("Integration time [ms]:"), 4, y);
    averaging_editor = editor(panel, QStringLiteral("Averaging:"), 204, y);
    smooth_pixels_editor = editor(panel, QStringLiteral("Smooth pixels:"), 404, y);
    // Hidden, but still read by get_dialog_editor_text, so it needs a valid text like the other
    // two.
    smooth_pixels_editor->setVisible(false);
    set_dialog_editor_text();
    Range1->setEnabled(true);
    Range1->setVisible(true);
    // Removes the connections made earlier from this action to the window, so that one click does
    // not run two handlers.
    disconnect(Range1, nullptr, this, nullptr);
    connect(Range1, &QAction::triggered, this, [this] { Range1Click(); });

    // Stays -1 when no library is loaded, because the call then returns without touching it. The
    // window opens without a message in that case and spectrometer_ready is not set here.
    int32_t count = -1;
    JETI_GetNumSpectroEx(count);
    if (count >= 0) {
        if (JETI_OpenSpectroEx(0, device_handle) != 0)
            show_message(QStringLiteral("Error initializing Jeti spectrometer."));
        else
            spectrometer_ready = true;
    }
}

Tjeti_main::~Tjeti_main()
{
    JETI_CloseSpectroEx(device_handle);
}

int64_t Tjeti_main::time_out_ms() const
{
    // Five times the nominal duration, but no less than shortest_time_out_ms: 200 ms with 10
    // averages gives 10000 ms. The cast comes first so that the product is formed in 64 bits and
    // long settings cannot overflow.
    return std::max<int64_t>(int64_t(integration_time) * 5 * no_averages, shortest_time_out_ms);
}

void Tjeti_main::record_data()
{
    if (!spectrometer_ready) {
        error_messages_add(2, 1, QStringLiteral("Spectrometer ") + windowTitle() + QStringLiteral(" not initialized!"));
        error_messages_show_messages();
        return;
    }
    if (start_raw_spectrum())
        busy = false;
}

void Tjeti_main::raw_spectrum()
{
    // Has to come first, because the start call and the time-out both use the fields it fills.
    get_dialog_editor_text();
    // The library takes a 16-bit count; without the clamp, 65536 averages would wrap to 0.
    if (JETI_StartLightEx(device_handle, float(integration_time), uint16_t(std::clamp(no_averages, 0, 65535))) != 0)
        show_message(QStringLiteral("Jeti spectrometer reports error when starting a measurement."));
    const int64_t start = my_gettickcount();
    const int64_t time_out = time_out_ms();
    int32_t status = 1;
    do {
        Delay(poll_interval_ms);
        // A failed query counts as still measuring, so one error does not end the wait, while
        // lasting errors run into the time-out.
        if (JETI_SpectroStatusEx(device_handle, status) != 0)
            status = 1;
    } while (status != 0 && my_gettickcount() - start < time_out && !application_terminated);
    if (read_debug_info)
        show_message(QStringLiteral("Effective process time for spectrum: ") + QString::number(my_gettickcount() - start));
    // After a time-out or a failed pick_up nothing is evaluated: the dark, background and sample
    // spectra keep their values and data_ready is not set.
    if (status != 0)
        show_message(QStringLiteral("Jeti spectrometer did not finish measurement in time. No reliable spectrum."));
    else if (pick_up())
        evaluate();
    busy = false;
}

bool Tjeti_main::pick_up()
{
    const QString export_error = QStringLiteral(" when exporting spectral values.");
    int32_t pixels = 0;
    if (const int32_t error = JETI_PixelCountEx(device_handle, pixels)) {
        show_message(QStringLiteral("Jeti_pixelcountex reports error ") + QString::number(error));
        return false;
    }
    // At least one element, so that the highest index passed below is never negative. The call
    // expects the last index, not the count: 1024 pixels are passed as 1023.
    pixel_counts_.resize(size_t(std::max(pixels, 1)));
    if (const int32_t error = JETI_LightPixEx(device_handle, pixel_counts_.data(), int32_t(pixel_counts_.size()) - 1)) {
        show_message(QStringLiteral("Jeti spectrometer reports error ") + QString::number(error) + export_error);
        return false;
    }
    dev_min = float(grid_first_nm);
    dev_max = float(grid_last_nm);
    dev_nop = grid_points;
    raw->set_range(dev_min, dev_max, dev_nop, spec_unit_type::nanometer);
    // The grid includes both ends, so there is one interval fewer than there are points.
    const float step = float(grid_last_nm - grid_first_nm) / float(grid_points - 1);
    // The wrapper hands the library a span of jeti_wave_buffer_size values whatever the grid size,
    // so wave_buffer_ must keep the length given in the constructor.
    if (const int32_t error = JETI_LightWaveEx(device_handle, grid_first_nm, grid_last_nm, step, wave_buffer_.data())) {
        show_message(QStringLiteral("Jeti spectrometer reports error ") + QString::number(error) + export_error);
        return false;
    }
    std::copy_n(wave_buffer_.begin(), std::min(raw->y_data.size(), wave_buffer_.size()), raw->y_data.begin());
    return true;
}

// Gives the field's value at raw point i, which must be a valid index of raw. A field with the
// same size and limits is read directly; one taken or loaded on another grid is interpolated.
float Tjeti_main::on_raw_grid(const Tgeneric_y_field& field, int32_t i) const
{
    if (field.y_data.size() == raw->y_data.size() && field.min == raw->min && field.max == raw->max)
        return field.y_data[size_t(i)];
    return field.interpol(raw->wavenumber_from_point(i));
}

void Tjeti_main::evaluate()
{
    OK = true;
    // The check may clear OK, and then no spectrum is updated. The steps after the block still
    // run, so data_ready also marks a rejected cycle as finished.
    if (stability_check)
        do_stability_check_on_new_raw_data(OK);
    if (OK) {
        const float f = dark_signal_factor;
        const auto n = int32_t(raw->y_data.size());
        const std::vector<float>& r = raw->y_data;
        const auto take_raw_range = [this](Tgeneric_y_field& field) {
            field.set_range(raw->min, raw->max, raw->no_points, raw->spectral_unit);
        };
        switch (typ) {
        case measurement_kind::reflectance:
        case measurement_kind::transmittance:
        case measurement_kind::emission: {
            std::vector<float> dark_points(static_cast<size_t>(n));
            std::vector<float> background_points(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) {
                dark_points[size_t(i)] = on_raw_grid(*dark, i);
                background_points[size_t(i)] = on_raw_grid(*ref, i);
            }
            // Gives this window's own spectrum the raw grid before y_data is indexed and before
            // wavenumber_from_point is used for the correction.
            take_raw_range(*this);
            for (int32_t i = 0; i < n; ++i) {
                const float signal = r[size_t(i)] - f * dark_points[size_t(i)];
                if (typ == measurement_kind::emission)
                    y_data[size_t(i)] = signal;
                else {
                    const float c = typ == measurement_kind::reflectance ? corr->interpol(wavenumber_from_point(i)) : 1.0f;
                    // The background had its dark signal removed when it was stored, so only the
                    // signal needs it here. With raw 1100, dark 100, factor 1, background 2000 and
                    // correction 0.9 the result is 0.9 * 1000 / 2000 = 0.45. The lower limit of
                    // 0.01 prevents division by zero or a negative background.
                    y_data[size_t(i)] = c * signal / std::max(background_points[size_t(i)], 0.01f);
                }
            }
            redraw();
            break;
        }
        case measurement_kind::dark:
            take_raw_range(*dark);
            dark->y_data = r;
            dark->redraw();
            break;
        case measurement_kind::background: {
            std::vector<float> dark_points(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i)
                dark_points[size_t(i)] = on_raw_grid(*dark, i);
            take_raw_range(*ref);
            // With a floating background the new raw data go into the ring buffer first, and its
            // pixel values then replace the raw counts. The dark signal is subtracted either way.
            const bool floating = ring_buffer->floating_background_active();
            if (floating)
                ring_buffer->floating_background_absorb_new_data(r);
            for (int32_t i = 0; i < n; ++i)
                ref->y_data[size_t(i)] =
                    (floating ? ring_buffer->floating_background_pixel_value(i) : r[size_t(i)]) - f * dark_points[size_t(i)];
            ref->redraw();
            break;
        }
        default:
            break;
        }
    }
    busy = false;
    data_ready = true;
    export_data();
}

QString Tjeti_main::status_text() const
{
    if (!stability_check)
        return QString();
    const QString line_break = QStringLiteral("\n\r");
    QString text = line_break + (learning ? QStringLiteral("Stability check on - learning ...")
                                          : QStringLiteral("Stability check on"));
    text += line_break + QString::number(stability_check_classification) + QStringLiteral("  ") +
            stability_check_status(stability_check_classification);
    text += line_break + QString::number(double(raw_average()));
    text += line_break + QString::number(double(stability_check_difference));
    return text;
}

void Tjeti_main::set_dialog_editor_text()
{
    integration_time_editor->setText(QString::number(integration_time));
    averaging_editor->setText(QString::number(no_averages));
    smooth_pixels_editor->setText(QString::number(no_smoothing_pixels));
}

void Tjeti_main::get_dialog_editor_text()
{
    using namespace jeti_main_unit;
    const QString problem = QStringLiteral(" undefined. This string caused the problem: ");
    // On failure the field keeps its last value and the measurement goes on with it. The limit of
    // 2.0e9 keeps the rounded number within int32_t; 12.6 is taken as 13.
    const auto take = [](const QString& text, int32_t& field) {
        float value = 0.0f;
        if (!number_from_string(text.trimmed(), value) || std::fabs(value) > 2.0e9f)
            return false;
        field = int32_t(std::lround(value));
        return true;
    };
    const QString time_text = integration_time_editor->text();
    if (!take(time_text, integration_time))
        report(QStringLiteral("Error ") + QString::number(first_wrong_character(time_text)) +
               QStringLiteral(": Integration time") + problem + time_text);
    const QString averaging_text = averaging_editor->text();
    if (!take(averaging_text, no_averages))
        report(QStringLiteral("Error: Number of averages") + problem + averaging_text);
    const QString smoothing_text = smooth_pixels_editor->text();
    if (!take(smoothing_text, no_smoothing_pixels))
        report(QStringLiteral("Error: Number of pixels for data smoothing") + problem + smoothing_text);
}

void Tjeti_main::Range1Click()
{
    // The range becomes the device range only until the next pick_up, which sets dev_min, dev_max
    // and dev_nop from the fixed grid again.
    Tgeneric_y_field::Range1Click();
    take_window_range_as_device_range();
    dev_spec = spec_unit_type::nanometer;
}

void Tjeti_main::store_config(QIODevice& stream)
{
    // Takes over entries typed since the last measurement, so that the stored settings match what
    // the window shows.
    get_dialog_editor_text();
    Tmain::store_config(stream);
    // load_config reads these three in the same order after the base part; a change here must be
    // made there too.
    write_int32(stream, integration_time);
    write_int32(stream, no_averages);
    write_int32(stream, no_smoothing_pixels);
}

void Tjeti_main::load_config(QIODevice& stream)
{
    Tmain::load_config(stream);
    integration_time = read_int32(stream);
    no_averages = read_int32(stream);
    no_smoothing_pixels = read_int32(stream);
    // Needed because the next measurement or store reads the editors and would otherwise replace
    // the loaded settings with the old texts.
    set_dialog_editor_text();
}
