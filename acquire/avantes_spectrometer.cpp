/*
 * Turns scans of the AS161 window into finished spectra and registers the older Avantes device
 * kinds. The device window is created first, because the spectral range comes from the pixels and
 * wavelengths it has read. raw_spectrum then measures, reads the scan file into the raw spectrum,
 * evaluates it by measurement kind and smooths the result. Dark and background recordings take the
 * same path and are kept as references, so they have to come before the kinds that subtract or
 * divide by them. Integration time and number of scans are kept in the device window and stored
 * with the configuration.
 */
#include "acquire/avantes_spectrometer.h"

#include "acquire/avantes_nir.h"
#include "acquire/device_kinds.h"
#include "foundation/byte_stream.h"
#include "foundation/error_messages.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "platform/spectrometer_simulator/maker_library.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/spectrum_import_export.h"

#include <QFile>
#include <QLineEdit>

#include <algorithm>

namespace {
namespace avantes_spectrometer_unit {

// Streams of this generation and later hold the integration time and the number of scans.
constexpr long double times_from = 2.47L;
// Lowest divisor for reflectance and transmittance. A background of 0 or below would otherwise
// give infinite or sign-reversed values; with it, a difference of 5 over a background of 0 gives 5
// / 0.01 = 500.
constexpr float reference_floor = 0.01f;
constexpr int32_t smoothing_passes = 3;

}  // namespace avantes_spectrometer_unit
}  // namespace

Tavantes_spectrometer::Tavantes_spectrometer(QWidget* owner) : Tmain(owner)
{
    setWindowTitle(QStringLiteral("Avantes spectrometer"));
    // The window is a Qt child of this one and also owned by the pointer. Members are destroyed
    // before the base class deletes its remaining children, so it is deleted only once.
    the_parameters = std::make_unique<Tavantes_parameters>(this);
    // Called from a constructor, the virtual function runs in this class's version, even if a
    // derived class overrides it.
    Initialize_spectrometer();
}

Tavantes_spectrometer::~Tavantes_spectrometer() = default;

bool Tavantes_spectrometer::Initialize_spectrometer()
{
    const Tavantes_parameters& p = *the_parameters;
    dev_spec = spec_unit_type::nanometer;
    const bool device = p.hardware_check;
    // A refused library told why there is no device already.
    const bool told = library_refused(QStringLiteral("as161"));
    const size_t start = p.startpix[0];
    const size_t stop = p.stoppix[0];
    // The stop pixel needs a wavelength of its own, since dev_max is read there. A device whose
    // range fails these tests gets the fallback range as well, although the function still returns
    // true for it.
    if (device && !p.wlarray.empty() && start <= stop && stop < p.wlarray[0].size()) {
        // Both ends belong to the range: pixels 0 to 1023 are 1024 points.
        dev_nop = int32_t(stop - start + 1);
        dev_min = float(p.wlarray[0][start]);
        dev_max = float(p.wlarray[0][stop]);
    } else {
        if (!told)
            show_message(QStringLiteral("Hardware check failed!"));
        dev_min = 400.0f;
        dev_max = 1000.0f;
        dev_nop = 1024;
    }
    initialize_subobjects();
    if (!device && !told) {
        error_messages_add(1, -1, QStringLiteral("Initialization of spectrometer failed!"));
        error_messages_show_messages();
    }
    // Set without a device too, so that record_data goes on and simulated counts can be recorded.
    spectrometer_ready = true;
    return device;
}

void Tavantes_spectrometer::record_data()
{
    if (!spectrometer_ready) {
        show_message(QStringLiteral("Spectrometer ") + windowTitle() + QStringLiteral(" not initialized!"));
        return;
    }
    // take_avantes_data ends the busy state.
    start_raw_spectrum();
}

void Tavantes_spectrometer::raw_spectrum()
{
    // Returns only after its wait has ended and the scan has been processed, which is what puts
    // the new scan into the file before the next line reads it.
    the_parameters->do_a_measurement();
    take_avantes_data();
    data_smoothing(min, max, avantes_spectrometer_unit::smoothing_passes);
}

bool Tavantes_spectrometer::references_match_raw()
{
    const bool needs_background = typ == measurement_kind::reflectance || typ == measurement_kind::transmittance;
    const bool needs_dark = needs_background || typ == measurement_kind::emission || typ == measurement_kind::background;
    // References are used point by point without interpolation, so their length has to equal that
    // of raw. A dark spectrum of 1024 points cannot serve a scan of 1000.
    const auto on_grid = [this](const Tgeneric_y_field& field) {
        return field.y_data.size() == raw->y_data.size() && field.no_points == raw->no_points;
    };
    if ((!needs_dark || on_grid(*dark)) && (!needs_background || on_grid(*ref)))
        return true;
    show_message(QStringLiteral("Dark and background spectra do not match the points of the measured spectrum. "
                                "Please take a dark and a background spectrum first."));
    return false;
}

void Tavantes_spectrometer::take_avantes_data()
{
    using avantes_spectrometer_unit::reference_floor;
    const QString file = file_in_application_directory(Tavantes_parameters::last_spectrum_file_name);
    // Without the file, raw keeps the values it had.
    if (QFile::exists(file))
        import_or_keep(*raw, [this, &file] { return raw->import_xy(file, 1); });
    // Stays null for a kind not listed below; nothing is then evaluated, but the busy state still
    // ends.
    Tgeneric_y_field* target = nullptr;
    switch (typ) {
    case measurement_kind::reflectance:
    case measurement_kind::transmittance:
    case measurement_kind::emission:
        target = this;
        break;
    case measurement_kind::dark:
        target = dark.get();
        break;
    case measurement_kind::background:
        target = ref.get();
        break;
    default:
        break;
    }
    // The references are compared after the import, because the new scan decides which grid they
    // have to match.
    if (target && references_match_raw()) {
        target->set_range(raw->min, raw->max, raw->no_points, raw->spectral_unit);
        const size_t n = std::min(raw->y_data.size(), target->y_data.size());
        const std::vector<float>& r = raw->y_data;
        for (size_t i = 0; i < n; ++i) {
            // Depends on the order of the enumeration: kinds up to transmittance read ref, the
            // later ones get a divisor of 1. Moving or inserting a kind changes which ones are
            // divided.
            const float background = typ <= measurement_kind::transmittance ? std::max(ref->y_data[i], reference_floor)
                                                                            : 1.0f;
            switch (typ) {
            case measurement_kind::reflectance:
                // The dark counts were already subtracted from the background when it was
                // recorded, so only the raw counts need it here. Raw 600, dark 100, background
                // 1000 and a correction of 0.9 give 0.9 * 500 / 1000 = 0.45.
                target->y_data[i] = corr->interpol(raw->wavenumber_from_point(int32_t(i))) * (r[i] - dark->y_data[i]) /
                                    background;
                break;
            case measurement_kind::transmittance:
                target->y_data[i] = (r[i] - dark->y_data[i]) / background;
                break;
            case measurement_kind::emission:
            case measurement_kind::background:
                target->y_data[i] = r[i] - dark->y_data[i];
                break;
            default:
                target->y_data[i] = r[i];
                break;
            }
        }
        target->redraw();
    }
    // Reached after a refused evaluation too; otherwise the window would stay busy.
    busy = false;
    data_ready = true;
    export_data();
}

void Tavantes_spectrometer::edit_whole_number(const QString& caption, const QString& prompt, int32_t& value,
                                              QLineEdit& field)
{
    QString text = QString::number(value);
    if (!dialogs().input_box(caption, prompt, text))
        return;
    int32_t number = 0;
    // Zero and negative numbers are refused like text that is no number. Value and field change
    // together, because a measurement reads the field and not the member.
    if (integer_from_string(text, number) && number > 0) {
        value = number;
        field.setText(QString::number(number));
    } else {
        show_message(QStringLiteral("Error! The new value ") + text +
                     QStringLiteral(" has not been accepted. Please try again!"));
    }
}

void Tavantes_spectrometer::edit_parameters()
{
    spectrometer_ready = true;
    Tavantes_parameters& p = *the_parameters;
    edit_whole_number(QStringLiteral("Avantes Vis: Integration time"), QStringLiteral("Change integration time [ms]: "),
                      p.inttime, *p.edtInttime);
    edit_whole_number(QStringLiteral("Avantes Vis: Number of scans"), QStringLiteral("Number of scans to average: "),
                      p.avg, *p.edtAvg);
}

void Tavantes_spectrometer::Parameters1Click()
{
    Tmain::Parameters1Click();
    the_parameters->show();
}

void Tavantes_spectrometer::store_config(QIODevice& stream)
{
    Tmain::store_config(stream);
    // The two numbers follow the base's part, integration time first. load_config must read them
    // in the same order and under the same generation limit.
    if (generation_at_least(program_object_version, avantes_spectrometer_unit::times_from)) {
        write_int32(stream, the_parameters->inttime);
        write_int32(stream, the_parameters->avg);
    }
}

void Tavantes_spectrometer::load_config(QIODevice& stream)
{
    Tmain::load_config(stream);
    // An older stream does not hold these numbers. Reading them anyway would use up bytes that
    // belong to whatever follows, so the present settings stay.
    if (!generation_at_least(file_object_version, avantes_spectrometer_unit::times_from))
        return;
    Tavantes_parameters& p = *the_parameters;
    p.inttime = read_int32(stream);
    p.avg = read_int32(stream);
    // Without this the next measurement would take the old texts from the fields and overwrite the
    // loaded numbers.
    p.edtInttime->setText(QString::number(p.inttime));
    p.edtAvg->setText(QString::number(p.avg));
}

// ---- Device kinds ----

avantes_vis::avantes_vis(QWidget* parent_window)
    : avantes_driver_device<Tavantes_spectrometer>(QStringLiteral("Avantes Vis"), parent_window)
{
}

avantes_ethernet::avantes_ethernet(QWidget* parent_window) : generic_spectrometer(parent_window)
{
    type_spec.assign(QStringLiteral("Avantes Ethernet"));
    no_spectra = 1;
    ellipsometry = false;
    set_new_name(QStringLiteral("Dummy name"));
}

void provide_older_avantes_kinds()
{
    // The makers are handed over as functions, so this code itself creates no device and opens no
    // library.
    provide_device_kind(QStringLiteral("avantes_vis"), [] { return std::make_unique<avantes_vis>(); });
    provide_device_kind(QStringLiteral("avantes_nir"), [] { return std::make_unique<avantes_nir>(); });
    provide_device_kind(QStringLiteral("avantes_ethernet"), [] { return std::make_unique<avantes_ethernet>(); });
}
