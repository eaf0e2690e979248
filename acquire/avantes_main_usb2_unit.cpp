/*
 * Runs an Avantes spectrometer through the multichannel AvaSpec form and feeds its scans into the
 * general measurement window Tmain. A scan, whether measured directly or found by a gap or sample
 * search, lies in channel 0 of the form; take_avantes_data resamples it onto an even wavelength
 * grid in raw, and evaluate_raw corrects it and hands it on according to typ. So typ has to be set
 * before the data are taken. The settings live both in members and in row 1 of the form's grid,
 * and are copied across explicitly before storing and after loading. Initialize_spectrometer must
 * have succeeded before record_data will measure.
 */
#include "acquire/avantes_main_usb2_unit.h"

#include "acquire/number_text_check.h"

#include "foundation/byte_stream.h"
#include "foundation/error_messages.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/poi.h"
#include "platform/spectrometer_simulator/maker_library.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {
namespace avantes_main_usb2 {

// Object versions from which a configuration carries the integration time and averages, and from
// which it also carries the smoothing pixels.
constexpr long double settings_from = 3.68L;
constexpr long double smoothing_from = 4.05L;
// Upper limit for the resampled spectrum, whatever the pixel spacing asks for.
constexpr int32_t most_points = 5000;

void collect_and_show(const QString& text)
{
    error_messages_add(1, -1, text);
    show_message(text);
}

// Row 1 is the first row below the header. A cell that was never filled has no item and reads as
// empty text.
QString grid_cell(const QTableWidget* grid, int column)
{
    const QTableWidgetItem* item = grid->item(1, column);
    return item ? item->text() : QString();
}

void set_grid_cell(QTableWidget* grid, int column, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(1, column))
        item->setText(text);
    else
        grid->setItem(1, column, new QTableWidgetItem(text));
}

}  // namespace avantes_main_usb2
}  // namespace

Tavantes_main_usb2::Tavantes_main_usb2(QWidget* owner) : Tmain(owner)
{
    dev_spec = spec_unit_type::nanometer;
    my_avantes = new Tavantes_avaspec_multichannel_form(this);

    Initialize1 = File1->addAction(QStringLiteral("Initialize"));
    connect(Initialize1, &QAction::triggered, this, [this] { Initialize_spectrometer(false); });
    scanfornextsample1 = Test1->addAction(QStringLiteral("scan for next sample"));
    connect(scanfornextsample1, &QAction::triggered, this, [this] { scan_for_next_sample(); });
    Recomputespectrum1 = Test1->addAction(QStringLiteral("Re-compute reflectance spectrum"));
    connect(Recomputespectrum1, &QAction::triggered, this,
            [this] { recompute_from_stored_spectra(measurement_kind::reflectance); });
    Recomputebackgroundspectrum1 = Test1->addAction(QStringLiteral("Re-compute background spectrum"));
    connect(Recomputebackgroundspectrum1, &QAction::triggered, this,
            [this] { recompute_from_stored_spectra(measurement_kind::background); });

    // Disconnecting with null receiver and slot removes every connection of the button's clicked
    // signal; otherwise a handler connected earlier would run as well and measure twice. The new
    // connection resets the form to a plain single scan before calling the Tmain handler.
    const auto plain = [this](QToolButton* button, void (Tmain::*handler)()) {
        disconnect(button, &QToolButton::clicked, nullptr, nullptr);
        connect(button, &QToolButton::clicked, this, [this, handler] {
            plain_measurement();
            (this->*handler)();
        });
    };
    plain(Reflectance, &Tmain::ReflectanceClick);
    plain(Transmittance, &Tmain::TransmittanceClick);
    plain(Emission, &Tmain::EmissionClick);
    plain(DarkSpectrum, &Tmain::DarkSpectrumClick);
    plain(Background, &Tmain::BackgroundClick);
    disconnect(learn_button, &QToolButton::clicked, nullptr, nullptr);
    connect(learn_button, &QToolButton::clicked, this, [this] { learn_glass_gap(); });
    disconnect(scan_button, &QToolButton::clicked, nullptr, nullptr);
    connect(scan_button, &QToolButton::clicked, this, [this] { scan_for_gap(); });

    // Silent, so no question is asked, and the result is ignored: the window is also built when no
    // spectrometer answers, and can be initialized later from the menu. The form must exist by
    // now, as the initialization works through its controls.
    Initialize_spectrometer(true);
    set_dialog_editor_text();
}

Tavantes_main_usb2::~Tavantes_main_usb2() = default;

// Clears what a training or search leaves behind, such as the gap_not_found mode, so that the next
// measurement is an ordinary one of a single scan.
void Tavantes_main_usb2::plain_measurement()
{
    my_avantes->operation_mode = avaspec_mode::measuring;
    my_avantes->edtNrOfScans->setText(QStringLiteral("1"));
}

void Tavantes_main_usb2::set_dialog_editor_text()
{
    using namespace avantes_main_usb2;
    set_grid_cell(my_avantes->settings_grid, avaspec_column::integration_time, QString::number(integration_time));
    set_grid_cell(my_avantes->settings_grid, avaspec_column::averages, QString::number(no_averages));
    set_grid_cell(my_avantes->settings_grid, avaspec_column::smoothing_pixels, QString::number(no_smoothing_pixels));
    my_avantes->edtNrOfScans->setText(QStringLiteral("1"));
}

// The three cells are taken independently: a faulty one is reported and the others are still read.
void Tavantes_main_usb2::get_dialog_editor_text()
{
    using namespace avantes_main_usb2;
    const QString integration = grid_cell(my_avantes->settings_grid, avaspec_column::integration_time);
    float value = 0.0f;
    // A decimal entry is accepted and rounded to a whole number, so "2.5" gives 3. Parsing into a
    // separate variable keeps the old integration time when the text is wrong.
    if (number_from_string(integration.trimmed(), value))
        integration_time = int32_t(std::lround(value));
    else
        collect_and_show(QStringLiteral("Error ") + QString::number(first_wrong_character(integration))
                         + QStringLiteral(": Integration time undefined. This string caused the problem: ") + integration);
    const QString averages = grid_cell(my_avantes->settings_grid, avaspec_column::averages);
    if (!integer_from_string(averages.trimmed(), no_averages))
        collect_and_show(QStringLiteral("Error: Number of averages undefined. This string caused the problem: ") + averages);
    const QString smoothing = grid_cell(my_avantes->settings_grid, avaspec_column::smoothing_pixels);
    if (!integer_from_string(smoothing.trimmed(), no_smoothing_pixels))
        collect_and_show(QStringLiteral("Error: Number of pixels for data smoothing undefined. This string caused the problem: ")
                         + smoothing);
}

// Fetches the grid first, so that what the user typed last is what gets stored. The fields follow
// the Tmain part in exactly the order load_config reads them; a change to one needs the same
// change in the other.
void Tavantes_main_usb2::store_config(QIODevice& stream)
{
    using namespace avantes_main_usb2;
    get_dialog_editor_text();
    Tmain::store_config(stream);
    if (generation_at_least(program_object_version, settings_from)) {
        write_int32(stream, integration_time);
        write_int32(stream, no_averages);
    }
    if (generation_at_least(program_object_version, smoothing_from))
        write_int32(stream, no_smoothing_pixels);
}

// The version of the file decides what is read. A 4.00 file, for example, yields integration time
// and averages but no smoothing, which then becomes 10; a file before 3.68 leaves the first two
// members as they are.
void Tavantes_main_usb2::load_config(QIODevice& stream)
{
    using namespace avantes_main_usb2;
    Tmain::load_config(stream);
    if (generation_at_least(file_object_version, settings_from)) {
        integration_time = read_int32(stream);
        no_averages = read_int32(stream);
    }
    no_smoothing_pixels = generation_at_least(file_object_version, smoothing_from) ? read_int32(stream) : 10;
    no_spectral_range_info = false;
    // Without this the grid would keep the old texts, and the next store_config would read them
    // back over the loaded values.
    set_dialog_editor_text();
}

void Tavantes_main_usb2::edit_parameters()
{
    my_avantes->show();
    my_avantes->raise();
}

// Tries USB first and turns to Ethernet only when no USB device is listed. False means the user
// declined or nothing was found; the members describing the device are then left unchanged.
bool Tavantes_main_usb2::Initialize_spectrometer(bool silent)
{
    if (!silent && !ask_yes_no(QStringLiteral("Want to initialize the Avantes spectrometer?"),
                               QStringLiteral("Avantes USB spectrometer")))
        return false;
    my_avantes->connect_usb->setChecked(true);
    my_avantes->btnCommunicationClick();
    bool ethernet = false;
    if (AVS_GetNrOfDevices() <= 0) {
        my_avantes->connect_ethernet->setChecked(true);
        my_avantes->btnCommunicationClick();
        if (AVS_GetNrOfDevices() <= 0) {
            // A refused library told why there is none already.
            if (!library_refused(QStringLiteral("avaspec")))
                avantes_main_usb2::collect_and_show(
                    QStringLiteral("Initialization of spectrometer failed! No USB and ethernet spectrometer detected."));
            return false;
        }
        ethernet = true;
    }
    spectrometer_index = -1;
    // Takes the first device whose status text contains AVAILABLE. Device i stands in grid row i +
    // 1, below the header.
    for (int32_t i = 0; i < my_avantes->records.m_NrOfDevices; ++i) {
        const QTableWidgetItem* status = my_avantes->device_grid->item(i + 1, 1);
        if (status && status->text().contains(QStringLiteral("AVAILABLE"))) {
            spectrometer_index = i;
            break;
        }
    }
    my_avantes->btnActivateClick();
    if (ethernet)
        set_dialog_editor_text();
    const MeasConfigType& stand_alone = my_avantes->records.m_Device[0].config.m_StandAlone_Meas;
    // Both pixel limits are included, hence the + 1: start 0 and stop 2047 give 2048 pixels.
    dev_nop = int32_t(stand_alone.m_StopPixel) - int32_t(stand_alone.m_StartPixel) + 1;
    spectrometer_ready = true;
    initialize_ring_buffer();
    return true;
}

void Tavantes_main_usb2::record_data()
{
    if (!spectrometer_ready) {
        avantes_main_usb2::collect_and_show(QStringLiteral("Spectrometer ") + windowTitle() + QStringLiteral(" not initialized!"));
        return;
    }
    if (start_raw_spectrum())
        busy = false;
}

// Device index 0 is grid row 1. When the measurement fails nothing is taken over, and raw keeps
// the previous spectrum.
void Tavantes_main_usb2::raw_spectrum()
{
    my_avantes->settings_grid->setCurrentCell(spectrometer_index + 1, 0);
    if (my_avantes->do_a_measurement())
        take_avantes_data();
}

// Turns the scan in channel 0 of the form, with its unevenly spaced pixels, into raw with evenly
// spaced wavelengths, by linear interpolation. It does not care how the scan came about, which
// lets the searches use it too.
void Tavantes_main_usb2::take_avantes_data()
{
    using namespace avantes_main_usb2;
    // The smaller of the reported pixel count and the data held, so that no index below runs past
    // the signal; the wavelengths are checked against it next.
    const int32_t n = std::min<int32_t>(my_avantes->my_np[0], int32_t(my_avantes->my_spectral_data[0].size()));
    const std::vector<double>& w = my_avantes->my_wavelengths[0];
    const std::vector<double>& s = my_avantes->my_spectral_data[0];
    if (n <= 0 || w.size() < size_t(n))
        return;
    dev_min = float(w[0]);
    dev_max = float(w[size_t(n - 1)]);
    if (read_debug_info)
        read_debug_info_message(QStringLiteral("Avantes pixels: ") + QString::number(dev_nop));

    // The narrowest pixel spacing sets the grid, so no detail is lost unless the limit applies.
    // Starting from the whole range makes a single pixel end at 0, and a repeated or falling
    // wavelength gives 0 or less; both go to the fallback below.
    double step = double(dev_max) - double(dev_min);
    for (int32_t i = 1; i < n; ++i)
        step = std::min(step, w[size_t(i)] - w[size_t(i - 1)]);
    int32_t points = 0;
    if (step > 0.0) {
        // From 200 to 1100 nm with a narrowest spacing of 0.5 this gives 1800 + 1 = 1801 points;
        // with a spacing of 0.1 the 9001 points are cut to 5000.
        points = int32_t(std::min<double>(std::trunc((double(dev_max) - double(dev_min)) / step) + 1.0, most_points));
    } else {
        collect_and_show(QStringLiteral("Problem with Avantes wavelength import: data interval is zero! Import continues anyway ... please check spectrum!"));
        if (read_debug_info) {
            read_debug_info_message(QStringLiteral("Avantes pixel data"));
            for (int32_t i = 0; i < n; ++i)
                read_debug_info_message(QString::number(w[size_t(i)]) + QStringLiteral("     ")
                                        + QString::number(s[size_t(i)]));
        }
        // Without a usable spacing the pixel count itself is used, within the same limit.
        points = std::min(n, most_points);
    }
    raw->set_range(dev_min, dev_max, points, spec_unit_type::nanometer);
    // The later arithmetic goes point by point, so the result, dark and reference spectra need as
    // many points as raw. Those that already match are not touched.
    for (Tgeneric_y_field* field : {static_cast<Tgeneric_y_field*>(this), dark.get(), ref.get()})
        if (field->no_points != points)
            field->change_no_points(points);

    std::vector<float>& r = raw->y_data;
    r[0] = float(s[0]);
    // j is the upper neighbour of x and only moves forward, since x rises with k; one pass over
    // the pixels serves all points. It starts at 1 so that j - 1 is a valid pixel.
    size_t j = 1;
    const size_t last = size_t(n - 1);
    for (int32_t k = 1; k < points; ++k) {
        // Dividing by points - 1 puts the last point on dev_max. Pixels at 200, 201 and 203 give
        // four points; at x = 202 the neighbours are 201 and 203, so the value is the mean of
        // their signals. With one point the loop does not run, so there is no division by zero.
        const double x = double(dev_min) + (double(dev_max) - double(dev_min)) * k / (points - 1);
        while (j < last && w[j] < x)
            ++j;
        const double width = w[std::min(j, last)] - w[j - 1];
        if (x >= double(dev_max) || j > last)
            r[size_t(k)] = float(s[last]);
        else if (width > 0.0)
            r[size_t(k)] = float(s[j - 1] + (s[j] - s[j - 1]) * (x - w[j - 1]) / width);
        else
            r[size_t(k)] = float(s[j]);
    }
    const auto [smallest, largest] = std::minmax_element(r.begin(), r.end());
    min_signal = int32_t(std::lround(*smallest));
    max_signal = int32_t(std::lround(*largest));
    no_spectral_range_info = true;
    evaluate_raw(true);
}

// Common end of every evaluation. Straylight subtraction comes before the stability check, so the
// check judges the corrected signal. If OK does not survive the check, the spectrum is not taken
// over, but the flags are still set and export_data still runs.
void Tavantes_main_usb2::evaluate_raw(bool with_corrections)
{
    compute_dark_signal_factor();
    OK = true;
    if (with_corrections) {
        if (straylight_factor > 0.0f)
            subtract_straylight_from_raw_signal();
        if (stability_check)
            do_stability_check_on_new_raw_data(OK);
    }
    if (OK) {
        if (typ == measurement_kind::background && ring_buffer->floating_background_active()) {
            // With a floating background the reference is taken from the ring buffer after the new
            // scan has been absorbed, not from this scan alone. The scaled dark signal is
            // subtracted per pixel: a value of 1000, a factor of 0.5 and a dark of 200 give 900.
            // Pixels beyond the dark spectrum count as having dark 0.
            ring_buffer->floating_background_absorb_new_data(raw->y_data);
            ref->set_range(raw->min, raw->max, raw->no_points, raw->spectral_unit);
            for (int32_t i = 0; i < ref->no_points; ++i)
                ref->y_data[size_t(i)] = ring_buffer->floating_background_pixel_value(i)
                                         - dark_signal_factor * (size_t(i) < dark->y_data.size() ? dark->y_data[size_t(i)] : 0.0f);
            ref->redraw();
        } else {
            take_raw_data();
        }
    }
    busy = false;
    data_ready = true;
    export_data();
}

// Works on the raw spectrum already held, without a new scan; the straylight subtraction and the
// stability check are left out.
void Tavantes_main_usb2::recompute_from_stored_spectra(int32_t kind)
{
    typ = kind;
    evaluate_raw(false);
}

// The scan a search stopped at is still in the form, so it is evaluated directly instead of
// measuring again, when the glass may have moved on. The kind must be set first because
// evaluate_raw branches on it.
void Tavantes_main_usb2::take_found_scan(int32_t kind)
{
    typ = kind;
    take_avantes_data();
}

// Only a successful training puts the form back into measuring mode.
bool Tavantes_main_usb2::learn_glass_gap()
{
    if (!my_avantes->do_the_training(glass_gap_training_scans))
        return false;
    my_avantes->operation_mode = avaspec_mode::measuring;
    return true;
}

bool Tavantes_main_usb2::scan_for_gap()
{
    if (!my_avantes->find_next_gap(glass_gap_max_sample_scans, glass_gap_avg_signal_threshold))
        return false;
    take_found_scan(measurement_kind::background);
    return true;
}

// Two searches in a fixed order: the gap between panes supplies the background, then the next pane
// supplies the reflectance, which needs that background. On failure operation_mode tells which
// search gave up; if it was the second, the new background stays.
bool Tavantes_main_usb2::find_next_sample()
{
    if (!my_avantes->find_next_gap(glass_gap_max_reference_scans, glass_gap_avg_signal_threshold)) {
        my_avantes->operation_mode = avaspec_mode::gap_not_found;
        return false;
    }
    const MeasConfigType& stand_alone = my_avantes->records.m_Device[0].config.m_StandAlone_Meas;
    dev_nop = int32_t(stand_alone.m_StopPixel) - int32_t(stand_alone.m_StartPixel) + 1;
    take_found_scan(measurement_kind::background);
    if (!my_avantes->find_next_sample(glass_gap_max_sample_scans, glass_gap_avg_signal_threshold)) {
        my_avantes->operation_mode = avaspec_mode::pane_not_found;
        return false;
    }
    take_found_scan(measurement_kind::reflectance);
    // Gives the result the same wavelength range and point count as the reference it was computed
    // against.
    set_range(ref->min, ref->max, ref->no_points, ref->spectral_unit);
    return true;
}

// Searches only for the pane and relies on the background taken earlier, unlike find_next_sample.
bool Tavantes_main_usb2::scan_for_next_sample()
{
    if (!my_avantes->find_next_sample(glass_gap_max_sample_scans, glass_gap_avg_signal_threshold))
        return false;
    take_found_scan(measurement_kind::reflectance);
    return true;
}

// Without the stability check this is a plain reflectance measurement. With it, the spectrum is
// copied to the result only when the check classed the scan as a sample; after any other class the
// copy is left out.
void Tavantes_main_usb2::acquire_for_device()
{
    if (!stability_check) {
        plain_measurement();
        ReflectanceClick();
        return;
    }
    record_data();
    if (stability_check_classification == stability_class::sample)
        copy_spectrum_to_y_data();
}

// Averages the device's own pixels, not the resampled points of raw. Both limits are included, so
// 10 to 14 divides by 5. A range that is negative, reversed or past the end of the scan gives 0,
// as does an empty scan.
float Tavantes_main_usb2::avantes_average() const
{
    const std::vector<double>& scan = my_avantes->my_spectral_data[0];
    const int32_t length = std::min<int32_t>(my_avantes->my_np[0], int32_t(scan.size()));
    if (average_pixel_range_max >= length || average_pixel_range_min < 0
        || average_pixel_range_max < average_pixel_range_min)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t i = average_pixel_range_min; i <= average_pixel_range_max; ++i)
        sum += float(scan[size_t(i)]);
    return sum / float(average_pixel_range_max - average_pixel_range_min + 1);
}

QString Tavantes_main_usb2::status_text() const
{
    const QString line_break = QStringLiteral("\n\r");
    const QTableWidgetItem* serial = my_avantes->device_grid->item(1, 0);
    QString text = serial ? serial->text() : QString();
    if (stability_check) {
        text += line_break + (learning ? QStringLiteral("Stability check on - learning ...") : QStringLiteral("Stability check on"));
        text += line_break + QString::number(stability_check_classification) + QStringLiteral("  ")
                + stability_check_status(stability_check_classification);
        float mean = 0.0f;
        for (float value : raw->y_data)
            mean += value;
        // An empty raw spectrum shows 0 instead of dividing by zero.
        text += line_break + QString::number(raw->y_data.empty() ? 0.0 : double(mean) / double(raw->y_data.size()));
        text += line_break + QString::number(double(stability_check_difference));
    }
    // Only the training and the two running searches add a text; measuring and the not-found modes
    // add none.
    switch (my_avantes->operation_mode) {
    case avaspec_mode::training:
        text += QStringLiteral(" Doing training ...");
        break;
    case avaspec_mode::gap_search:
        text += QStringLiteral(" Finding next gap ...");
        break;
    case avaspec_mode::sample_search:
        text += QStringLiteral(" Finding next sample ...");
        break;
    default:
        break;
    }
    text += line_break + (my_avantes->measurement_in_progress_flag ? QStringLiteral("... busy ...") : QStringLiteral("... idle ..."));
    return text;
}
