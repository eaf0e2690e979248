/*
 * Drives a NIR spectrometer through an automation object and feeds its scans into the base
 * window's raw spectrum. Initialisation runs a scan and takes point count and wavelength limits
 * from it; later recordings are accepted only if they match those values. Both paths go through
 * wait_for_scan first and read the arrays only after it succeeds, which also guarantees that the
 * automation object exists. Configuration changes and loading end in a new initialisation.
 */
#include "acquire/avantes_nir.h"

#include "foundation/stream_string.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace {
namespace avantes_nir_unit {

// The hourglass for the life of the object.
class hourglass {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; copying is
    // deleted because a copy would restore twice.
    hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~hourglass() { QGuiApplication::restoreOverrideCursor(); }
    hourglass(const hourglass&) = delete;
    hourglass& operator=(const hourglass&) = delete;
};

}  // namespace avantes_nir_unit
}  // namespace

Tavantes_nir_main::Tavantes_nir_main(QWidget* owner) : Tmain(owner)
{
    setWindowTitle(QStringLiteral("Avantes NIR spectrometer"));
    import_dialog.filter = QStringLiteral("Avantes NIR configuration|*.stp");
    import_dialog.default_extension = QStringLiteral("stp");
    if (Import1)
        Import1->menuAction()->setVisible(false);
    // Drops the connections already made to the button's signals, so a click runs only the handler
    // connected next.
    conf_button->disconnect();
    connect(conf_button, &QToolButton::clicked, this, &Tavantes_nir_main::SpeedButton2Click);
    try {
        the_spectrometer = create_automation_object(nir_instrument_programmatic_name);
    } catch (const automation_object_error& error) {
        // Without the instrument program the window stays unready, and a configuration that holds
        // the device still loads.
        show_message(QStringLiteral("The NIR instrument program (") + nir_instrument_programmatic_name +
                     QStringLiteral(") cannot be reached: ") + QString::fromLocal8Bit(error.what()));
    }
}

Tavantes_nir_main::~Tavantes_nir_main() = default;

bool Tavantes_nir_main::wait_for_scan()
{
    // A missing automation object takes the same path as a timeout, so callers need no null check
    // of their own.
    if (!the_spectrometer)
        return false;
    the_spectrometer->Scan();
    int32_t elapsed = 0;
    for (;;) {
        Delay(poll_ms);
        elapsed += poll_ms;
        // Tested before the status: with 200 ms polls the last status query comes at 7800 ms, and
        // the 40th wait ends in false. Only the nominal waits are counted, not the time spent in
        // the calls.
        if (elapsed >= scan_timeout_ms)
            return false;
        if (the_spectrometer->status() == 0)
            return true;
    }
}

int32_t Tavantes_nir_main::received_arrays(std::vector<double>& wavelengths, std::vector<double>& counts)
{
    const int32_t points = the_spectrometer->getarrays(wavelengths, counts);
    // A nonzero result guarantees that front() and index points - 1 are valid in both arrays,
    // which may be longer than the count.
    if (points < 1 || size_t(points) > wavelengths.size() || size_t(points) > counts.size())
        return 0;
    return points;
}

bool Tavantes_nir_main::Initialize_spectrometer()
{
    {
        const avantes_nir_unit::hourglass cursor;
        std::vector<double> wavelengths;
        std::vector<double> counts;
        const bool completed = wait_for_scan();
        if (!completed)
            show_message(QStringLiteral("No response from Avantes NIR spectrometer!"));
        const int32_t points = completed ? received_arrays(wavelengths, counts) : 0;
        // On failure the previous range stays in the dev_ fields; only this flag tells that it is
        // not confirmed.
        spectrometer_ready = points > 0;
        if (spectrometer_ready) {
            dev_nop = points;
            dev_min = float(wavelengths.front());
            dev_max = float(wavelengths[size_t(points - 1)]);
            dev_spec = spec_unit_type::nanometer;
            initialize_subobjects();
        }
    }
    if (!spectrometer_ready)
        show_message(QStringLiteral("Initialization of spectrometer failed!"));
    redraw();
    return spectrometer_ready;
}

void Tavantes_nir_main::raw_spectrum()
{
    const avantes_nir_unit::hourglass cursor;
    if (!wait_for_scan()) {
        show_message(QStringLiteral("No response from NIR spectrometer!\n\r\n\r"
                                    "Please check if test_ocx_hv.exe is running properly!"));
        return;
    }
    std::vector<double> wavelengths;
    std::vector<double> counts;
    const int32_t points = received_arrays(wavelengths, counts);
    // A different point count leaves the raw spectrum untouched, without a message.
    if (points != dev_nop || raw->y_data.size() != size_t(points))
        return;
    // Exact comparison works because both sides went through the same double to float rounding; an
    // uncast 900.1 would differ from its stored float.
    if (float(wavelengths.front()) != dev_min || float(wavelengths[size_t(points - 1)]) != dev_max) {
        show_message(QStringLiteral("Spectral range of the received spectrum does not match the expected range!\n\r"
                                    "Please contact Halvik Hard- and Software."));
        return;
    }
    std::transform(counts.begin(), counts.begin() + points, raw->y_data.begin(), [](double c) { return float(c); });
}

void Tavantes_nir_main::edit_parameters()
{
    Initialize_spectrometer();
}

void Tavantes_nir_main::SpeedButton2Click()
{
    if (the_spectrometer) {
        QString file;
        the_spectrometer->CDefaults(file);
        the_config_file = file;
    }
    Initialize_spectrometer();
}

void Tavantes_nir_main::store_config(QIODevice& stream)
{
    Tmain::store_config(stream);
    // The file name follows the base's data, and load_config must read in the same order.
    save_string_to_stream(the_config_file, stream);
}

void Tavantes_nir_main::load_config(QIODevice& stream)
{
    Tmain::load_config(stream);
    load_string_from_stream(the_config_file, stream);
    import_dialog.file_name = the_config_file;
    // Loading therefore runs a scan, which can take about 8 seconds and show messages when the
    // instrument does not answer.
    Initialize_spectrometer();
}

avantes_nir::avantes_nir(QWidget* parent_window)
    : avantes_driver_device<Tavantes_nir_main>(QStringLiteral("Avantes NIR"), parent_window)
{
}
