/*
 * Joins the scans of two spectrometers into one spectrum and evaluates it by the measurement kind.
 * The window's own fields lead the settings: loading, the dialog and each run push them into the
 * device window's grid. raw_spectrum starts the device and hands over to take_avantes_data, which
 * polls a flag shared with the device window, joins the two kept scans into raw and evaluates raw.
 * A dark has to be recorded before a background, and both before a reflectance or transmittance,
 * on the same output grid.
 */
#include "acquire/avantes_main_usb2_vis_nir_unit.h"

#include "acquire/avantes_multi_spectrometer.h"
#include "acquire/avantes_vis_nir_dialog_unit.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "platform/as5216/as5216_library.h"

#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace {
namespace avantes_vis_nir {

// The object generation from which the six settings of this class are in the stream. store_config
// tests the program's generation and load_config the file's, so an older file is not read past its
// end of Tmain data.
constexpr long double settings_from = 3.38L;
// Backgrounds below this many counts divide as this many.
constexpr float smallest_divisor = 0.01f;

void set_cell(QTableWidget* grid, int row, int column, const QString& text)
{
    // A cell without an item yields null, so one is created on first use; setItem hands its
    // ownership to the table.
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// Switches the country-specific number format on while it lives.
class country_number_format {
public:
    country_number_format() : previous_(use_country_specific_number_format) { use_country_specific_number_format = true; }
    ~country_number_format() { use_country_specific_number_format = previous_; }
    country_number_format(const country_number_format&) = delete;
    country_number_format& operator=(const country_number_format&) = delete;

private:
    // The value found on entry, not a plain false, so that nested guards or a format that was
    // already on come back unchanged.
    bool previous_;
};

}  // namespace avantes_vis_nir
}  // namespace

// The device window has to exist with two active channels before the hardware is opened. As this
// is the constructor, the virtual call at the end runs this class's Initialize_spectrometer, not
// an override.
Tavantes_main_usb2_vis_nir::Tavantes_main_usb2_vis_nir(QWidget* owner) : Tmain(owner)
{
    dev_spec = spec_unit_type::nanometer;
    the_parameters = new Tavsmain_hv_5216_multi(this);
    the_parameters->set_number_of_channels(2);
    the_parameters->channel_active[0] = 1;
    the_parameters->channel_active[1] = 1;
    Initialize_spectrometer();
}

Tavantes_main_usb2_vis_nir::~Tavantes_main_usb2_vis_nir() = default;

// The communication has to be opened before the devices can be counted. One device is enough to
// pass here; with only one delivering a scan, join_scans refuses later. spectrometer_ready is set
// only on success and gates record_data.
bool Tavantes_main_usb2_vis_nir::Initialize_spectrometer()
{
    the_parameters->btnCommunicationClick();
    if (as5216().GetNrOfDevices() < 1) {
        show_message(QStringLiteral("Initialization of spectrometer failed! No spectrometer detected."));
        return false;
    }
    the_parameters->btnActivateClick();
    spectrometer_ready = true;
    return true;
}

void Tavantes_main_usb2_vis_nir::send_acq_parameters()
{
    using namespace avantes_vis_nir;
    // Holds until the function returns, so both integration times are formatted under the same
    // number format.
    country_number_format country;
    QTableWidget* grid = the_parameters->settings_grid;
    set_cell(grid, 1, avaspec_column::integration_time, single_to_string_cs(it_vis, 7, 2));
    set_cell(grid, 1, avaspec_column::averages, integer_to_string(avg_vis, 4));
    set_cell(grid, 2, avaspec_column::integration_time, single_to_string_cs(it_nir, 7, 2));
    set_cell(grid, 2, avaspec_column::averages, integer_to_string(avg_nir, 4));
    the_parameters->edtNrOfScans->setText(integer_to_string(scans, 5).trimmed());
}

void Tavantes_main_usb2_vis_nir::store_config(QIODevice& stream)
{
    Tmain::store_config(stream);
    // The order and types of the six values below must match load_config exactly, as the stream
    // carries no field names.
    if (!generation_at_least(program_object_version, avantes_vis_nir::settings_from))
        return;
    write_single(stream, threshold_wavelength);
    write_single(stream, it_vis);
    write_int32(stream, avg_vis);
    write_single(stream, it_nir);
    write_int32(stream, avg_nir);
    write_int32(stream, scans);
}

void Tavantes_main_usb2_vis_nir::load_config(QIODevice& stream)
{
    Tmain::load_config(stream);
    if (generation_at_least(file_object_version, avantes_vis_nir::settings_from)) {
        threshold_wavelength = read_single(stream);
        it_vis = read_single(stream);
        avg_vis = read_int32(stream);
        it_nir = read_single(stream);
        avg_nir = read_int32(stream);
        scans = read_int32(stream);
    }
    // Runs for older files too, so that the grid shows the values in force even when none were
    // read.
    send_acq_parameters();
}

void Tavantes_main_usb2_vis_nir::Parameters1Click()
{
    the_parameters->show();
    the_parameters->raise();
}

void Tavantes_main_usb2_vis_nir::edit_parameters()
{
    Tavantes_vis_nir_dialog dialog(this);
    dialog.my_caption = QStringLiteral("Avantes Vis/NIR");
    dialog.my_description = QStringLiteral("Spectrometer settings");
    dialog.my_wl_min = min;
    dialog.my_wl_max = max;
    dialog.my_np = no_points;
    dialog.my_it_vis = it_vis;
    dialog.my_avg_vis = avg_vis;
    dialog.my_it_nir = it_nir;
    dialog.my_avg_nir = avg_nir;
    dialog.my_scans = scans;
    dialog.my_transition_wl = threshold_wavelength;
    dialog.my_time_out_ms = time_out_check_ms;
    dialog.my_time_out_repetitions = time_out_check_repetitions;
    dialog.user_interaction();
    // Nothing has been assigned up to here, so a cancelled dialog or a refused value leaves all
    // settings and spectra as they were.
    if (dialog.result() != QDialog::Accepted || !dialog.user_values_are_ok())
        return;
    threshold_wavelength = dialog.my_transition_wl;
    // The result, raw, background and dark fields get one common grid, because evaluate_kind
    // combines them index by index. The correction spectrum is left out, as it is read by
    // interpolation and may keep its own grid. The cast gives the list a single element type.
    for (Tgeneric_y_field* field : {static_cast<Tgeneric_y_field*>(this), raw.get(), ref.get(), dark.get()})
        field->set_range(dialog.my_wl_min, dialog.my_wl_max, dialog.my_np, spec_unit_type::nanometer);
    it_vis = dialog.my_it_vis;
    avg_vis = dialog.my_avg_vis;
    it_nir = dialog.my_it_nir;
    avg_nir = dialog.my_avg_nir;
    scans = dialog.my_scans;
    time_out_check_ms = dialog.my_time_out_ms;
    time_out_check_repetitions = dialog.my_time_out_repetitions;
    send_acq_parameters();
}

void Tavantes_main_usb2_vis_nir::record_data()
{
    if (!spectrometer_ready) {
        show_message(QStringLiteral("Spectrometer ") + windowTitle() + QStringLiteral(" not initialized!"));
        return;
    }
    start_raw_spectrum();
}

void Tavantes_main_usb2_vis_nir::raw_spectrum()
{
    // Raised before the start, because take_avantes_data takes a lowered flag as the end of the
    // run. The settings are sent again for each run, so the fields replace whatever was typed into
    // those grid cells.
    the_parameters->measurement_in_progress_flag = true;
    send_acq_parameters();
    the_parameters->do_a_measurement();
    take_avantes_data();
}

void Tavantes_main_usb2_vis_nir::take_avantes_data()
{
    // The wait is at least one check and at most time_out_check_ms times
    // time_out_check_repetitions. With 100 ms and 30 repetitions that is about 3 s. Each way out
    // lowers busy.
    int32_t count = 0;
    do {
        Delay(time_out_check_ms);
        ++count;
    } while (the_parameters->measurement_in_progress_flag && count < time_out_check_repetitions);
    // A run that ends only at the last check is not waited for either.
    if (count >= time_out_check_repetitions) {
        show_message(QStringLiteral("No response from spectrometer hardware!"));
        the_parameters->measurement_in_progress_flag = false;
        the_parameters->btnStopMeasurementClick();
        busy = false;
        return;
    }
    if (!join_scans()) {
        busy = false;
        return;
    }
    evaluate_kind();
    busy = false;
    data_ready = true;
    export_data();
}

bool Tavantes_main_usb2_vis_nir::join_scans()
{
    const Tavsmain_hv_5216_multi& device = *the_parameters;
    // The usable length of a scan is the shorter of its two arrays, so a missing or partial one
    // never leads to a read past the end.
    const auto pixels = [&device](size_t channel) {
        return std::min(device.my_wavelengths[channel].size(), device.my_spectral_data[channel].size());
    };
    // Fewer than two points would make the grid step below divide by zero.
    if (pixels(0) == 0 || pixels(1) == 0 || no_points < 2) {
        show_message(QStringLiteral("No spectrum joined: both spectrometers must deliver a scan, and the output grid "
                                    "needs two points or more."));
        return false;
    }
    // The lower first wavelength decides which scan is the visible one, so the order of the
    // devices does not matter here. With starts at 900 and 200 nm, vis is 1 and nir is 0; on a tie
    // channel 0 counts as visible.
    const size_t vis = device.my_wavelengths[1][0] < device.my_wavelengths[0][0] ? 1 : 0;
    const size_t nir = 1 - vis;
    raw->set_range(min, max, no_points, spec_unit_type::nanometer);
    dev_min = min;
    dev_max = max;
    dev_nop = no_points;
    std::vector<float> from_nir(size_t(no_points), 0.0f);
    // Both scans are resampled over the whole grid and the unwanted part is dropped afterwards.
    // raw must have its range by now, since resample_scan takes the number of points from the
    // target's size.
    resample_scan(device.my_wavelengths[vis], device.my_spectral_data[vis], int32_t(pixels(vis)), min, max, raw->y_data);
    resample_scan(device.my_wavelengths[nir], device.my_spectral_data[nir], int32_t(pixels(nir)), min, max, from_nir);
    // With a grid from 400 to 1700 nm in 1301 points the step is 1 nm. For a threshold of 1050 nm,
    // point 650 lies exactly on it and stays visible, and point 651 is the first from the near
    // infrared.
    for (int32_t k = 0; k < no_points; ++k)
        if (min + (max - min) * float(k) / float(no_points - 1) > threshold_wavelength)
            raw->y_data[size_t(k)] = from_nir[size_t(k)];
    return true;
}

void Tavantes_main_usb2_vis_nir::evaluate_kind()
{
    using avantes_vis_nir::smallest_divisor;
    const size_t n = raw->y_data.size();
    const std::vector<float>& r = raw->y_data;
    const bool needs_dark = typ == measurement_kind::reflectance || typ == measurement_kind::transmittance
                            || typ == measurement_kind::emission || typ == measurement_kind::background;
    const bool needs_background = typ == measurement_kind::reflectance || typ == measurement_kind::transmittance;
    // Checked before the target is touched, so a refused evaluation keeps the earlier spectrum.
    if ((needs_dark && dark->y_data.size() != n) || (needs_background && ref->y_data.size() != n)) {
        show_message(QStringLiteral("The dark or background spectrum does not match the output grid: record it again."));
        return;
    }
    Tgeneric_y_field& target = typ == measurement_kind::dark         ? *dark
                               : typ == measurement_kind::background ? *ref
                                                                     : static_cast<Tgeneric_y_field&>(*this);
    target.set_range(raw->min, raw->max, raw->no_points, raw->spectral_unit);
    for (size_t k = 0; k < n; ++k) {
        const float d = needs_dark ? dark->y_data[k] : 0.0f;
        // The background was stored with the dark already subtracted, so it is not subtracted
        // again here. Raw 600, dark 100 and a raw background of 1100 give a stored background of
        // 1000 and a transmittance of 500 / 1000 = 0.5; reflectance multiplies this by the
        // correction.
        const float b = needs_background ? std::max(ref->y_data[k], smallest_divisor) : 1.0f;
        float value = r[k] - d;
        if (typ == measurement_kind::reflectance)
            value = corr->interpol(raw->wavenumber_from_point(int32_t(k))) * value / b;
        else if (typ == measurement_kind::transmittance)
            value /= b;
        else if (!needs_dark)
            value = r[k];
        target.y_data[k] = value;
    }
    target.redraw();
}
