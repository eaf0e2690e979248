/*
 * Runs the array spectrometer window: initialization sets the device up and builds the wavelength
 * grid, after which each raw spectrum is acquired, resampled onto that grid and checked for its
 * extremes. The grid in wl_array ties the two together: it is computed once per successful
 * initialization and read for each spectrum, so dev_nop, the arrays and wl_array must change
 * together. Without a library both paths branch off early, and random counts take the place of the
 * device's. The parameter dialog feeds new settings in by running the initialization again.
 */
#include "acquire/omt_main_unit.h"

#include "acquire/pixel_grid.h"
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/spectrum_import_export.h"
#include "platform/omt/omt.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <random>

namespace {
namespace omt_main_unit {

// Lies above signal_limit on purpose: 70000 < 65500 is false, so a kind that has no maximum yet
// cannot get its flag set in record_data.
constexpr int32_t no_signal_yet = 70000;

// The text as a whole number above 0; none otherwise.
bool positive_integer(const QString& text, uint32_t& value)
{
    int32_t number = 0;
    if (!integer_from_string(text.trimmed(), number) || number <= 0)
        return false;
    // Written only after the text has passed, so a caller's earlier value survives a text such as
    // "0" or "abc".
    value = uint32_t(number);
    return true;
}

}  // namespace omt_main_unit
}  // namespace

Tomt_parameters::Tomt_parameters(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Device ID:"), this), 0, 0);
    device_id_edit = new QLineEdit(this);
    layout->addWidget(device_id_edit, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Integration time [ms]"), this), 1, 0);
    integration_time_edit = new QLineEdit(this);
    layout->addWidget(integration_time_edit, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Average over"), this), 2, 0);
    averaging_edit = new QLineEdit(this);
    layout->addWidget(averaging_edit, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("spectra"), this), 2, 2);
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(ok_button, 3, 1);
    layout->addWidget(cancel_button, 3, 2);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

Tomt_main::Tomt_main(QWidget* owner) : Tmain(owner), hardware_present(omt_library_present())
{
    using namespace omt_main_unit;
    setWindowTitle(QStringLiteral("omt array spectrometer"));
    // Shares the parent of last_filename, because the position below is computed in that parent's
    // coordinates.
    spectrometer_info = new QLabel(QStringLiteral("Spectrometer status"), last_filename->parentWidget());
    spectrometer_info->move(last_filename->x(), last_filename->y() + last_filename->height() + 2);
    spectrometer_info->resize(600, 16);

    dev_spec = spec_unit_type::nanometer;
    corr->set_range(200.0f, 2500.0f, 20, spec_unit_type::nanometer);
    // The correction starts as 1 at each point, which is what remains when the mirror file does
    // not exist.
    std::fill(corr->y_data.begin(), corr->y_data.end(), 1.0f);
    const QString mirror = file_in_executable_directory(QStringLiteral("reference_mirror_reflectance.txt"));
    if (QFileInfo::exists(mirror))
        import_or_keep(*corr, [this, &mirror] { return corr->import_xy(mirror, 0); });
    dark_ok = false;
    signal_ok = false;
    background_ok = false;
    dark_max = no_signal_yet;
    background_max = no_signal_yet;
    signal_max = no_signal_yet;
}

void Tomt_main::size_arrays()
{
    // One entry more than there are pixels; raw_spectrum passes the size less one to the device as
    // its limit. A negative dev_nop counts as 0 and still leaves one entry.
    const size_t entries = size_t(std::max(dev_nop, 0)) + 1;
    wavelengths.assign(entries, 0.0);
    spectral_data.assign(entries, 0.0);
    wl_array.assign(entries, 0.0f);
}

void Tomt_main::hardware_initialization()
{
    // Ready without a device call. The wavelength grid is not computed here, so dev_min, dev_max
    // and dev_nop stay as they were.
    if (!hardware_present) {
        hardware_check = true;
        spectrometer_ready = true;
        size_arrays();
        return;
    }
    bool success = true;
    // Each failing step shows its message and clears success, and the steps after it are then
    // skipped.
    const auto step = [&success](int32_t error, const char* what) {
        if (error != 0) {
            show_message(QLatin1String(what) + QString::number(error));
            success = false;
        }
    };
    const int32_t time_error = osp_SetIntTime(device, integration_time);
    // An adjusted time is no failure. The time the device really uses is read back in raw_spectrum
    // for the status line.
    if (time_error != osp_error_time_adjusted)
        step(time_error, "osp_setinttime error ");
    if (success)
        step(osp_SetAverage(device, averaging), "osp_setaverage error ");
    if (success) {
        int32_t pixels = 0;
        step(osp_GetPixels(device, pixels), "osp_getpixels error ");
        // The window's arrays and its resampling need two pixels at least.
        if (success && pixels < 2) {
            show_message(QStringLiteral("osp_getpixels error: the device reports ") + QString::number(pixels) +
                         QStringLiteral(" pixels"));
            success = false;
        }
        if (success) {
            // dev_nop changes only once the pixel count has been accepted, and the arrays follow
            // at once, because the next step lets the device write up to dev_nop wavelengths into
            // them.
            dev_nop = pixels;
            size_arrays();
        }
    }
    if (success) {
        dev_spec = spec_unit_type::nanometer;
        int32_t pixels = 0;
        step(osp_GetWlArray(device, wavelengths.data(), dev_nop, pixels), "osp_getwlarray error ");
        if (success) {
            // The grid comes before the subobjects, so dev_min and dev_max already hold the range
            // of this device.
            compute_wavelength_grid();
            initialize_subobjects();
        }
    }
    if (!success)
        show_message(QStringLiteral("Initialization failed"));
    // Both flags follow the last run: a failed repeat takes back the readiness an earlier run had
    // given.
    hardware_check = success;
    spectrometer_ready = success;
}

void Tomt_main::compute_wavelength_grid()
{
    const int32_t n = dev_nop;
    // With fewer than two pixels there is no range to span, and the old limits and grid stay.
    if (n < 2 || wavelengths.size() < size_t(n))
        return;
    dev_min = float(wavelengths[0]);
    dev_max = float(wavelengths[size_t(n - 1)]);
    compute_pixel_positions(wavelengths, n, wl_array);
    // compute_pixel_positions leaves the two ends alone. These entries hold wavelengths, not pixel
    // positions, which does no harm because value_at_grid_point takes the first and last pixel
    // directly without reading them.
    wl_array[0] = dev_min;
    wl_array[size_t(n - 1)] = dev_max;
}

void Tomt_main::take_signal_extremes()
{
    // An empty spectrum has no extremes to dereference; the former ones stay.
    if (raw->y_data.empty())
        return;
    const auto [smallest, largest] = std::minmax_element(raw->y_data.begin(), raw->y_data.end());
    min_signal = int32_t(std::lround(*smallest));
    max_signal = int32_t(std::lround(*largest));
}

QString Tomt_main::signal_text() const
{
    QString text = QStringLiteral("Signal: ") + QString::number(min_signal) + QStringLiteral(" ... ") +
                   QString::number(max_signal);
    // The warning needs more than 65500 while record_data needs less, so a maximum of exactly
    // 65500 gives no warning but no flag either.
    if (max_signal > signal_limit)
        text += QStringLiteral("   !!! Warning: Signal too strong !!!");
    return text;
}

void Tomt_main::raw_spectrum()
{
    // Sets the axis first; the number of points for both branches is then taken from the resulting
    // y_data.
    raw->set_range(dev_min, dev_max, dev_nop, dev_spec);
    const int32_t n = int32_t(raw->y_data.size());
    if (!hardware_present) {
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        spectral_data.resize(std::max(spectral_data.size(), size_t(n)));
        for (int32_t j = 0; j < n; ++j) {
            // Gives counts from 100 to about 30100, well below signal_limit, so made-up spectra do
            // not bring up the warning.
            spectral_data[size_t(j)] = 100.0 + 30000.0 * uniform(random_gauss_engine());
            raw->y_data[size_t(j)] = float(spectral_data[size_t(j)]);
        }
        take_signal_extremes();
        spectrometer_info->setText(QStringLiteral("No hardware      ") + QStringLiteral("  ") + signal_text());
        last_spectrum_ok_ = true;
        return;
    }
    // Cleared before the device is asked, so each early return below leaves the spectrum marked as
    // not OK for get_OK.
    last_spectrum_ok_ = false;
    if (const int32_t error = osp_Acquire(device, 1))
        show_message(QStringLiteral("osp_acquire error ") + QString::number(error));
    const int64_t start = my_gettickcount();
    int32_t status = 0;
    // The wait ends when the device reports finished, when the 6000 ms are over or when the
    // program closes; Delay(1) spaces the status calls.
    while (status != osp_status_finished && my_gettickcount() - start <= osp_timeout_period &&
           !application_terminated) {
        if (const int32_t error = osp_GetStatus(device, status))
            show_message(QStringLiteral("osp_getstatus error ") + QString::number(error));
        if (status != osp_status_finished)
            Delay(1);
    }
    int32_t pixels = 0;
    if (const int32_t error =
            osp_GetAcquisition(device, spectral_data.data(), int32_t(spectral_data.size()) - 1, pixels)) {
        show_message(QStringLiteral("osp_getacquisition error ") + QString::number(error));
        return;
    }
    if (n < 2 || spectral_data.size() < size_t(n) || wl_array.size() < size_t(n))
        return;
    // Mixes the two neighbouring pixels by the fraction in wl_array: a position of 3.25 gives 0.75
    // of pixel 3 plus 0.25 of pixel 4.
    for (int32_t j = 0; j < n; ++j)
        raw->y_data[size_t(j)] = float(value_at_grid_point(spectral_data, wl_array, n, j));
    take_signal_extremes();
    float device_time = 0.0f;
    const QString time_text =
        osp_GetIntTime(device, device_time) == 0
            ? QStringLiteral("Integration time: ") + QString::number(double(device_time), 'f', 0) +
                  QStringLiteral(" ms     ")
            : QStringLiteral("Error getting device integration time   ");
    spectrometer_info->setText(QStringLiteral("Hardware present      ") + time_text + signal_text());
    last_spectrum_ok_ = true;
}

void Tomt_main::get_OK()
{
    OK = last_spectrum_ok_;
}

void Tomt_main::record_data()
{
    // The base's cycle has to run first, so that the flags judge the maxima as it leaves them.
    Tmain::record_data();
    dark_ok = dark_max < signal_limit;
    background_ok = background_max < signal_limit;
    signal_ok = signal_max < signal_limit;
}

void Tomt_main::edit_parameters()
{
    using omt_main_unit::positive_integer;
    device_name = QStringLiteral("No assignment");
    Tomt_parameters dialog(this);
    dialog.device_id_edit->setText(device_name);
    dialog.integration_time_edit->setText(QString::number(integration_time));
    dialog.averaging_edit->setText(QString::number(averaging));
    centre_on_screen(dialog);
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    // A text that is no whole number above 0 keeps the old setting, and the initialization below
    // then runs with that one.
    positive_integer(dialog.averaging_edit->text(), averaging);
    positive_integer(dialog.integration_time_edit->text(), integration_time);
    hardware_initialization();
}
